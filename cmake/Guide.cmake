# The user's guide in Spanish (docs/guia), made into HTML at build time in
# <build>/docs/guia/ and installed beside the other documentation, where the
# window's "Ayuda" menu opens it.
find_program(IRVALTA_CMARK cmark)
if(NOT IRVALTA_CMARK)
  message(STATUS "cmark not found: the user's guide is installed as Markdown (apt-get install cmark)")
  set(IRVALTA_CMARK "")
endif()
file(GLOB irvalta_guide_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/guia/*.md)
file(GLOB irvalta_guide_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/screenshots/*.png)
set(IRVALTA_GUIDE_DIR ${PROJECT_BINARY_DIR}/docs/guia)
add_custom_command(OUTPUT ${IRVALTA_GUIDE_DIR}/.made
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/docs/guia -DSCREENSHOTS=${PROJECT_SOURCE_DIR}/docs/screenshots
          -DOUT=${IRVALTA_GUIDE_DIR} -DCMARK=${IRVALTA_CMARK} -P ${PROJECT_SOURCE_DIR}/cmake/MakeGuide.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${IRVALTA_GUIDE_DIR}/.made
  DEPENDS ${irvalta_guide_sources} ${irvalta_guide_pictures} ${PROJECT_SOURCE_DIR}/cmake/MakeGuide.cmake
  COMMENT "Making the user's guide (docs/guia)" VERBATIM)
add_custom_target(irvalta_guide ALL DEPENDS ${IRVALTA_GUIDE_DIR}/.made)
