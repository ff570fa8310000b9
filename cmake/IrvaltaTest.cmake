# irvalta_add_test(<name> [REGIONAL] SOURCES <files...> LIBS <targets...>)
# One Qt Test program per source folder; widgets run on the offscreen platform.
# Each test class registers itself (IRVALTA_TEST in tests/support/TestRegistry.h)
# and the one main of tests/support runs them in the order of SOURCES.
# REGIONAL runs the program a second time as <name>_es_AR on an Argentine
# machine's locale (decimal comma in the C library), for tests that read
# numbers back from PDFs: no number text may depend on the C library's locale.
function(irvalta_add_test name)
  cmake_parse_arguments(ARG "REGIONAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} irvalta_test_support)
  target_compile_definitions(${name} PRIVATE
    IRVALTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    IRVALTA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 600)
  if(ARG_REGIONAL)
    add_test(NAME ${name}_es_AR COMMAND ${name})
    set_tests_properties(${name}_es_AR PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=es_AR.UTF-8;LC_ALL=es_AR.UTF-8"
      TIMEOUT 600)
  endif()
endfunction()
