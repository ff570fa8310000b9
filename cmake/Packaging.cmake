# Installing, and the Debian package: `cpack -G DEB` in any build folder
# makes a package installed under /usr (scripts/package). Nothing in the
# programs depends on where they are installed (data/OfficeFolder.h).
include(GNUInstallDirs)
# Installing (and so cpack) takes what is built and builds nothing more: the
# package needs the two programs, not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(IRVALTA_APP_ID ar.irvalta.Irvalta)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS irvalta irvalta-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The standard slip templates, where an installed program looks for them.
install(FILES ${IRVALTA_STANDARD_TEMPLATES} DESTINATION ${CMAKE_INSTALL_DATADIR}/irvalta/boletas)

# The month's unattended send: a systemd user timer and its service,
# installed disabled (README.md, "The month in one go").
install(FILES ${packaging}/irvalta-month.service ${packaging}/irvalta-month.timer
        DESTINATION lib/systemd/user)

# The menu entry, its icon in the hicolor theme, and the AppStream metainfo.
install(FILES ${packaging}/${IRVALTA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/icons/${IRVALTA_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${packaging}/icons/${IRVALTA_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${IRVALTA_APP_ID}.png)
endforeach()
configure_file(${packaging}/${IRVALTA_APP_ID}.metainfo.xml ${generated}/${IRVALTA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${IRVALTA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man pages, the changelog and the docs, compressed as Debian keeps them
# (gzip -n: no name or time stamp, so the package is reproducible).
find_program(GZIP gzip REQUIRED)
set(compressed)
function(irvalta_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP} -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  set(compressed ${compressed} ${output} PARENT_SCOPE)
endfunction()
foreach(page irvalta irvalta-cli)
  configure_file(${packaging}/${page}.1 ${generated}/${page}.1 @ONLY)
  irvalta_gzip(${generated}/${page}.1 ${generated}/${page}.1.gz)
  install(FILES ${generated}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
configure_file(${packaging}/changelog ${generated}/changelog @ONLY)
# A native package (no Debian revision) keeps its changelog as changelog.gz.
irvalta_gzip(${generated}/changelog ${generated}/changelog.gz)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/irvalta)
install(FILES ${generated}/changelog.gz ${packaging}/copyright DESTINATION ${docdir})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${docdir})
foreach(doc settings database sending slip-template)
  irvalta_gzip(${PROJECT_SOURCE_DIR}/docs/${doc}.md ${generated}/${doc}.md.gz)
  install(FILES ${generated}/${doc}.md.gz DESTINATION ${docdir})
endforeach()
add_custom_target(irvalta_packaging_files ALL DEPENDS ${compressed})
install(DIRECTORY ${IRVALTA_GUIDE_DIR}/ DESTINATION ${docdir}/guia PATTERN .made EXCLUDE)

set(CPACK_PACKAGE_NAME irvalta)
set(CPACK_PACKAGE_VENDOR "Irvalta")
set(CPACK_PACKAGE_CONTACT "Irvalta <irvalta@irvalta.ar>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "condominium expense PDFs for each owner, sent by e-mail")
set(CPACK_PACKAGE_DESCRIPTION
    "Irvalta reads the Paradox tables of a condominium administration office and,
for one building and its latest settlement, writes one PDF per unit owner
(cover, salaries, paid expenses, statements, balance sheet, apportionment
sheets and the payment slip with its bar codes), then e-mails each owner his
PDF. irvalta-cli does the same work without a window.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Arial's metrics lay the documents out; the slip's bar codes need no font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
