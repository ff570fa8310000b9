# The one-way dependencies between the folders of src, as data: each folder
# (library irvalta_<folder>) and the folders it may use. "*" allows every
# folder. Checked whenever the project is configured: a library that links
# an irvalta_* library of a folder it may not use, or a source or header
# that includes "<folder>/..." of such a folder, stops the configuration
# with the file, the include and the rule. Every source and header is a
# configure dependency, so an edited include is checked again at the next
# build.
set(IRVALTA_DEPENDENCY_RULES
  "util:"
  "data: util"
  "report: util"
  "paycode: util"
  "templates: report util"
  "document: report data util"
  "slip: document templates paycode report data util"
  "pages: document report data util"
  "mail: data util"
  "month: pages slip mail document templates paycode report data util"
  "app: *"
  "cli: *")

# Sets IRVALTA_FOLDERS and, for each folder, IRVALTA_ALLOWED_<folder>.
function(irvalta_read_dependency_rules)
  set(folders "")
  foreach(rule IN LISTS IRVALTA_DEPENDENCY_RULES)
    string(REGEX MATCH "^([a-z]+):(.*)$" matched "${rule}")
    if(NOT matched)
      message(FATAL_ERROR "src/Dependencies.cmake: unreadable rule \"${rule}\"")
    endif()
    set(folder "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" allowed)
    separate_arguments(allowed UNIX_COMMAND "${allowed}")
    list(APPEND folders ${folder})
    set(IRVALTA_ALLOWED_${folder} "${allowed}" PARENT_SCOPE)
  endforeach()
  set(IRVALTA_FOLDERS "${folders}" PARENT_SCOPE)
endfunction()

# Whether `folder` may use `used`: itself, a folder of its rule, or anything
# when its rule says "*".
function(irvalta_may_use folder used result)
  set(allowed ${IRVALTA_ALLOWED_${folder}})
  if(used STREQUAL folder OR used IN_LIST allowed OR "*" IN_LIST allowed)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(irvalta_rule_text folder result)
  list(JOIN IRVALTA_ALLOWED_${folder} " " allowed)
  set(${result} "the rule \"${folder}: ${allowed}\" of src/Dependencies.cmake" PARENT_SCOPE)
endfunction()

# (a) What each folder's library links.
function(irvalta_check_links folder)
  set(target irvalta_${folder})
  if(NOT TARGET ${target})
    message(FATAL_ERROR "src/Dependencies.cmake: ${folder} has no library ${target}")
  endif()
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links interface)
    if(link MATCHES "^irvalta_([a-z]+)$" AND CMAKE_MATCH_1 IN_LIST IRVALTA_FOLDERS)
      set(used ${CMAKE_MATCH_1})
      irvalta_may_use(${folder} ${used} ok)
      if(NOT ok)
        irvalta_rule_text(${folder} rule)
        message(FATAL_ERROR "Dependency rule broken: ${target} (src/${folder}/CMakeLists.txt) links ${link}, "
                            "which ${rule} does not allow.")
      endif()
    endif()
  endforeach()
endfunction()

# (b) What each source and header of the folder includes.
function(irvalta_check_includes folder)
  file(GLOB files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h"
                                    "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(include IN LISTS includes)
      string(REGEX MATCH "\"([a-z]+)/[^\"]*\"" name "${include}")
      set(used ${CMAKE_MATCH_1})
      if(used IN_LIST IRVALTA_FOLDERS)
        irvalta_may_use(${folder} ${used} ok)
        if(NOT ok)
          file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${file}")
          irvalta_rule_text(${folder} rule)
          message(FATAL_ERROR "Dependency rule broken: ${shown} includes ${name}, "
                              "which ${rule} does not allow.")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

irvalta_read_dependency_rules()
foreach(folder IN LISTS IRVALTA_FOLDERS)
  irvalta_check_links(${folder})
  irvalta_check_includes(${folder})
endforeach()
