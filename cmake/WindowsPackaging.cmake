# Installing on Windows, and the installer: `cpack -G NSIS` (and -G ZIP, the
# portable copy) in the cross build folder makes
# package/Irvalta-<version>-win64.exe, which installs into Program Files with
# a Start-menu entry and an uninstaller. Everything the programs need is
# beside them, so the machine needs nothing else:
#   irvalta.exe, irvalta-cli.exe, makedb.exe
#   the Qt, libcurl, zint and compiler runtime DLLs
#   plugins/platforms (windows, offscreen), plugins/styles (windowsvista),
#   plugins/imageformats; qt.conf tells Qt to look there
#   translations/qtbase_es.qm, Qt's own texts in Spanish
#   fonts/: the Liberation fonts the PDFs embed, the very files the build
#   machine's fontconfig gives (document/BundledFonts.h)
#   Boletas/: the standard slip templates (data/OfficeFolder.h)
# IRVALTA_WINDOWS_PREFIX (scripts/windows) is the cache folder holding Qt and
# the libraries.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(IRVALTA_WINDOWS_PREFIX "$ENV{IRVALTA_WINDOWS_PREFIX}" CACHE PATH "the cross-built Qt and libraries")

# The programs' icon and version resource (windows/irvalta.rc.in); the icon
# is the Linux one's PNG images in one .ico, also the installer's.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(IRVALTA_ICO ${PROJECT_BINARY_DIR}/irvalta.ico)
set(icon_pngs)
foreach(size 16 32 48 64 128 256)
  list(APPEND icon_pngs ${PROJECT_SOURCE_DIR}/packaging/icons/ar.irvalta.Irvalta-${size}.png)
endforeach()
execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/IcoFromPngs.py ${IRVALTA_ICO} ${icon_pngs}
                COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${icon_pngs})
foreach(program IN ITEMS irvalta irvalta-cli)
  set(IRVALTA_PROGRAM ${program})
  set(IRVALTA_FILE_DESCRIPTION Irvalta)
  if(program STREQUAL irvalta-cli)
    set(IRVALTA_FILE_DESCRIPTION "Irvalta, programa de consola")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/windows/irvalta.rc.in ${PROJECT_BINARY_DIR}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${PROJECT_BINARY_DIR}/${program}.rc)
endforeach()

install(TARGETS irvalta irvalta-cli makedb RUNTIME DESTINATION .)
# The standard slip templates, beside the programs (data/OfficeFolder.h).
install(FILES ${IRVALTA_STANDARD_TEMPLATES} DESTINATION Boletas)

# DLLs: Qt's, the libraries', and the compiler's runtime (posix threads).
set(dlls
  ${IRVALTA_WINDOWS_PREFIX}/bin/Qt6Core.dll
  ${IRVALTA_WINDOWS_PREFIX}/bin/Qt6Gui.dll
  ${IRVALTA_WINDOWS_PREFIX}/bin/Qt6Widgets.dll
  ${IRVALTA_WINDOWS_PREFIX}/bin/libcurl.dll
  ${IRVALTA_WINDOWS_PREFIX}/bin/libzint.dll)
file(GLOB pxlib_dll ${IRVALTA_WINDOWS_PREFIX}/bin/libpx*.dll) # only when pxlib came from its source package
list(APPEND dlls ${pxlib_dll})
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(IRVALTA_WINPTHREAD libwinpthread-1.dll PATHS /usr/${IRVALTA_MINGW_HOST}/lib NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
list(APPEND dlls ${libstdcxx} ${libgcc} ${IRVALTA_WINPTHREAD})
foreach(dll IN LISTS dlls)
  if(NOT EXISTS ${dll})
    message(FATAL_ERROR "Windows packaging: ${dll} is missing (run scripts/windows)")
  endif()
endforeach()
install(FILES ${dlls} DESTINATION .)

set(qt_plugins ${IRVALTA_WINDOWS_PREFIX}/plugins)
install(FILES ${qt_plugins}/platforms/qwindows.dll ${qt_plugins}/platforms/qoffscreen.dll DESTINATION plugins/platforms)
install(FILES ${qt_plugins}/styles/qwindowsvistastyle.dll DESTINATION plugins/styles)
install(DIRECTORY ${qt_plugins}/imageformats DESTINATION plugins FILES_MATCHING PATTERN "*.dll")
file(WRITE ${PROJECT_BINARY_DIR}/qt.conf "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")
install(FILES ${PROJECT_BINARY_DIR}/qt.conf DESTINATION .)
# Qt's own texts (the buttons of the questions) in Spanish: the build
# machine's, of the same Qt version.
find_file(IRVALTA_QTBASE_ES qtbase_es.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${IRVALTA_QTBASE_ES} DESTINATION translations)

# The fonts: every style of Liberation Sans, Serif and Mono as fontconfig
# finds them here, with their license.
find_program(FC_MATCH fc-match REQUIRED)
set(fonts)
foreach(family "Liberation Sans" "Liberation Serif" "Liberation Mono")
  foreach(style Regular Bold Italic "Bold Italic")
    execute_process(COMMAND ${FC_MATCH} -f "%{file}" "${family}:style=${style}"
                    OUTPUT_VARIABLE font OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT font MATCHES "Liberation")
      message(FATAL_ERROR "Windows packaging: no ${family} ${style} here (install fonts-liberation)")
    endif()
    list(APPEND fonts ${font})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES fonts)
install(FILES ${fonts} DESTINATION fonts)
find_file(IRVALTA_FONT_LICENSE copyright PATHS /usr/share/doc/fonts-liberation NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(IRVALTA_FONT_LICENSE)
  install(FILES ${IRVALTA_FONT_LICENSE} DESTINATION fonts RENAME LICENSE-Liberation.txt)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/windows.md DESTINATION doc)
install(DIRECTORY ${IRVALTA_GUIDE_DIR}/ DESTINATION doc/guia PATTERN .made EXCLUDE)

# The installer: CPack's NSIS template with Spanish as its one language, made
# a 64-bit program like the ones it installs (it runs under a 64-bit wine
# too, and writes the 64-bit registry and Program Files).
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in template)
string(FIND "${template}" "\n" first_line_end) # after its first line, a comment behind a byte order mark
math(EXPR rest_start "${first_line_end} + 1")
string(SUBSTRING "${template}" 0 ${rest_start} first_line)
string(SUBSTRING "${template}" ${rest_start} -1 rest)
set(template "${first_line}Target amd64-unicode\n${rest}")
string(REGEX REPLACE "  !insertmacro MUI_LANGUAGE \"[A-Za-z]+\"[^\n]*\n" "" template "${template}")
string(REPLACE ";Languages\n" ";Languages\n  !insertmacro MUI_LANGUAGE \"Spanish\"\n" template "${template}")
string(REPLACE "Uninstall.lnk" "Desinstalar Irvalta.lnk" template "${template}")
string(REPLACE "\"Install Options\" \"Choose options for installing @CPACK_NSIS_PACKAGE_NAME@\""
               "\"Opciones de instalación\" \"Opciones para instalar @CPACK_NSIS_PACKAGE_NAME@\"" template "${template}")
file(WRITE ${PROJECT_BINARY_DIR}/nsis/NSIS.template.in "${template}")
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_BINARY_DIR}/nsis)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Irvalta)
set(CPACK_PACKAGE_VENDOR Irvalta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Expensas en PDF para cada propietario, enviadas por correo")
set(CPACK_PACKAGE_FILE_NAME Irvalta-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Irvalta)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Irvalta)
set(CPACK_PACKAGE_EXECUTABLES irvalta Irvalta)
# The programs sit in the installation folder itself, not in bin\ (CPack's
# default for the Start-menu entry and the finish page's "Ejecutar Irvalta").
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME Irvalta)
set(CPACK_NSIS_DISPLAY_NAME "Irvalta ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL OFF)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_INSTALLED_ICON_NAME irvalta.exe)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN irvalta.exe)
set(CPACK_NSIS_WELCOME_TITLE "Instalación de Irvalta ${PROJECT_VERSION}")
set(CPACK_NSIS_FINISH_TITLE "Irvalta quedó instalado")
set(CPACK_NSIS_CONTACT "irvalta@irvalta.ar")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_MUI_ICON ${IRVALTA_ICO})
set(CPACK_NSIS_MUI_UNIICON ${IRVALTA_ICO})
# The portable copy: the same files in one folder of the zip.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
