# CMake toolchain for 64-bit Windows with Debian's mingw-w64 cross compilers
# (the posix-threads ones: std::thread and std::mutex need them). Used by
# scripts/windows for Qt, zint, libcurl and the project itself.
#
# IRVALTA_WINDOWS_PREFIX, when set in the environment, is the cache folder
# that holds the cross-built Qt and libraries (scripts/windows sets it): it
# is searched for packages, libraries and headers, the build machine's own
# folders are not.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(IRVALTA_MINGW_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER /usr/bin/${IRVALTA_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${IRVALTA_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${IRVALTA_MINGW_HOST}-windres)
set(CMAKE_AR /usr/bin/${IRVALTA_MINGW_HOST}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${IRVALTA_MINGW_HOST}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${IRVALTA_MINGW_HOST})
if(DEFINED ENV{IRVALTA_WINDOWS_PREFIX})
  list(PREPEND CMAKE_FIND_ROOT_PATH $ENV{IRVALTA_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows runs the programs made here with wine on the build machine.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/wine)
