# Each folder of the library is one static component named nettoyer_<folder>,
# built from its sources and those of its internal/ folder (units that only
# the component itself uses). A source whose name ends in _posix or _windows
# belongs to that platform only. nettoyer_core (top level) links them all.
#
# The direction of the layers is enforced by the include roots: a component
# compiles against a folder of its own that holds links to its own folder
# and to the folders it USES, and to nothing else, so that an include of a
# folder above it fails to compile. Includes keep the form "folder/Header.h".

# The sources of the current folder, or of the sub-folders named after
# `out`, for the platform being built.
function(nettoyer_platform_sources out)
  set(folders ${ARGN})
  if(NOT folders)
    set(folders . internal)
  endif()
  set(patterns)
  foreach(folder ${folders})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# What only the tool links of platform/, platform/tool/, is in the roots
# of the targets declared below these folders alone (the layer check reads
# them here too). Elsewhere a root's platform/ holds the rest of platform/
# without it, so that an include of it from the library fails to compile.
set(NETTOYER_TOOL_FOLDERS cli profile platform/tool)

# Gives `target` an include root that holds only the project folders named.
function(nettoyer_include_root target)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(here "${here}/")
  set(tool_target FALSE)
  foreach(folder ${NETTOYER_TOOL_FOLDERS})
    string(FIND "${here}" "${folder}/" at)
    if(at EQUAL 0)
      set(tool_target TRUE)
    endif()
  endforeach()
  foreach(folder ${ARGN})
    if(folder STREQUAL platform AND NOT tool_target)
      file(GLOB entries CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/platform/*)
      list(REMOVE_ITEM entries tool)
      file(MAKE_DIRECTORY ${root}/platform)
      foreach(entry ${entries})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/platform/${entry} ${root}/platform/${entry} SYMBOLIC)
      endforeach()
    else()
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

function(nettoyer_component name)
  cmake_parse_arguments(ARG "" "" "USES;DEPENDS" ${ARGN})
  nettoyer_platform_sources(sources)
  add_library(nettoyer_${name} STATIC ${sources})
  nettoyer_include_root(nettoyer_${name} ${name} ${ARG_USES})
  target_compile_definitions(nettoyer_${name} PRIVATE NETTOYER_BUILDING)
  target_link_libraries(nettoyer_${name} PUBLIC ${ARG_DEPENDS})
  nettoyer_warnings(nettoyer_${name})
endfunction()

# Tests, benchmarks and fuzzers look at the whole tree.
add_library(nettoyer_whole_tree INTERFACE)
target_include_directories(nettoyer_whole_tree INTERFACE ${PROJECT_SOURCE_DIR})

# Each test folder tests/<area> builds one GoogleTest program per
# *_test.cpp, its internal/ folder's included (the tests of the component's
# internal units) and those of the FOLDERS given (the rooms of an area
# that has them), linked to the given libraries, and registers its cases.
function(nettoyer_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;FOLDERS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/internal/*_test.cpp)
  foreach(folder ${ARG_FOLDERS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  endforeach()
  file(GLOB tests CONFIGURE_DEPENDS ${patterns})
  foreach(test ${tests})
    get_filename_component(name ${test} NAME_WE)
    add_executable(${name} ${test})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} nettoyer_whole_tree GTest::gtest_main)
    nettoyer_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "NETTOYER_TOOL=$<TARGET_FILE:nettoyer_cli>")
  endforeach()
endfunction()
