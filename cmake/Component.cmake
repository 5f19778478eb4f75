# Each folder of the library is one static component named nettoyer_<folder>,
# built from its sources and those of its internal/ folder (units that only
# the component itself uses). A source whose name ends in _posix or _windows
# belongs to that platform only. nettoyer_core (top level) links them all.
function(nettoyer_component name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/internal/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  add_library(nettoyer_${name} STATIC ${sources})
  target_include_directories(nettoyer_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(nettoyer_${name} PRIVATE NETTOYER_BUILDING)
  target_link_libraries(nettoyer_${name} PUBLIC ${ARG_DEPENDS})
  nettoyer_warnings(nettoyer_${name})
endfunction()

# Each test folder tests/<area> builds one GoogleTest program per
# *_test.cpp, its internal/ folder's included (the tests of the component's
# internal units), linked to the given libraries, and registers its cases.
function(nettoyer_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/internal/*_test.cpp)
  foreach(test ${tests})
    get_filename_component(name ${test} NAME_WE)
    add_executable(${name} ${test})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
    nettoyer_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "NETTOYER_TOOL=$<TARGET_FILE:nettoyer_cli>\;NETTOYER_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endforeach()
endfunction()
