# qelmo_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENV ...] [XVFB] [OWN_HEADERS])
# Builds one GoogleTest program and registers it with CTest.
# XVFB runs the program as one test on a real X server: under xvfb-run on
# the xcb platform, whatever platform the caller's environment names, one
# such test at a time (xvfb-run -a picks a display number without a lock).
# Programs labelled "gui" get a main that makes one QApplication on the
# offscreen platform (qelmo_gui_test_main); the others use gtest_main.
# OWN_HEADERS: the program does not reuse the shared precompiled headers.
# Tests run with the build's bin/ folder and the source fixtures known to them:
#   QELMO_BIN_DIR  - the folder of the four programs and the kit
#   QELMO_TEST_DATA_DIR - the shared fixtures in tests/
#   QELMO_SOURCE_DIR - the source tree
#
# QELMO_TEST_WHOLE_PROGRAMS (on by default) registers each program as one
# CTest test: a run pays each program's start-up (Qt, the sanitizers, the
# listing of its cases) once, not once per case, which takes 40 % off a run
# on two cores. Off, every case is a CTest test of its own (ctest -R <case>);
# a single case of a whole program runs with
# tests/<program> --gtest_filter=<Suite.Case>.

# qelmo_compile_as_test_code(<name>)
# Test code is compiled to build quickly, not to run fast: in the optimised
# builds it is compiled without optimisation (-O0), which takes about a third
# of the time of -O2 -g on a GoogleTest batch; what the tests spend their time in is the
# code under test, whose libraries keep the build's own options (they are the
# ones the programs ship with). A precompiled header is only taken by a
# program compiled with the same options, so the two test header owners and
# everything that reuses them get these.
set(QELMO_TEST_CODE_OPTIONS "")
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(QELMO_TEST_CODE_OPTIONS -O0)
endif()
function(qelmo_compile_as_test_code name)
  target_compile_options(${name} PRIVATE ${QELMO_TEST_CODE_OPTIONS})
endfunction()

# qelmo_use_test_headers(<name> <owner>)
# Compiles <name> with the precompiled test headers of <owner>. GCC 12 loses,
# through a precompiled header, that the standard library's headers are
# system headers, and then reports its known false buffer warnings inside
# std::string's inlined copies; the same sources without the precompiled
# header give none, so those warnings are off for these targets alone.
function(qelmo_use_test_headers name owner)
  target_precompile_headers(${name} REUSE_FROM ${owner})
  qelmo_compile_as_test_code(${name})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# qelmo_add_test_library(<name> SOURCES ... [LIBS ...])
# A static library of the fixtures and helpers that several test programs
# share, so that each of their sources is compiled once. It knows the same
# folders as the tests.
function(qelmo_add_test_library name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${T_SOURCES})
  target_link_libraries(${name} PUBLIC ${T_LIBS} GTest::gmock GTest::gtest)
  qelmo_use_test_headers(${name} qelmo_test_headers)
  target_compile_definitions(${name} PRIVATE
    QELMO_BIN_DIR="${QELMO_BIN_DIR}"
    QELMO_TEST_DATA_DIR="${QELMO_TEST_DATA_DIR}"
    QELMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

option(QELMO_TEST_WHOLE_PROGRAMS "Register each test program as one CTest test" ON)

function(qelmo_add_gtest name)
  cmake_parse_arguments(T "XVFB;OWN_HEADERS" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  qelmo_link_machine_code(${name})
  # The heavy headers (GoogleTest, and Qt Widgets for the GUI tests) come
  # precompiled, compiled once for all test programs (qelmo_test_headers,
  # qelmo_gui_test_main).
  # OWN_HEADERS: a program compiled with other options than the shared
  # headers (Qt's position-independent code without the GUI test main, which
  # belongs to the IDE) compiles its headers itself, as clang will not take
  # a precompiled header built for other code.
  if("gui" IN_LIST T_LABELS)
    target_link_libraries(${name} PRIVATE ${T_LIBS} qelmo_gui_test_main GTest::gmock GTest::gtest)
    qelmo_use_test_headers(${name} qelmo_gui_test_main)
  elseif(T_OWN_HEADERS)
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
    qelmo_compile_as_test_code(${name})
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
    qelmo_use_test_headers(${name} qelmo_test_headers)
  endif()
  target_compile_definitions(${name} PRIVATE
    QELMO_BIN_DIR="${QELMO_BIN_DIR}"
    QELMO_TEST_DATA_DIR="${QELMO_TEST_DATA_DIR}"
    QELMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(T_XVFB)
    # One CTest test for the program, its command under xvfb-run.
    find_program(QELMO_XVFB_RUN xvfb-run REQUIRED)
    add_test(NAME ${name}
      COMMAND ${QELMO_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 900 RESOURCE_LOCK xvfb)
    set_property(TEST ${name} PROPERTY ENVIRONMENT QELMO_BIN_DIR=${QELMO_BIN_DIR} QT_QPA_PLATFORM=xcb ${T_ENV})
    return()
  endif()
  if(QELMO_TEST_WHOLE_PROGRAMS)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES
      LABELS "${T_LABELS}" ENVIRONMENT "QELMO_BIN_DIR=${QELMO_BIN_DIR};${T_ENV}" TIMEOUT 900)
    return()
  endif()
  # One variable per ENV entry; a list would be split by the discovery step.
  set(env QELMO_BIN_DIR=${QELMO_BIN_DIR})
  if(T_ENV)
    string(REPLACE ";" "\\;" extra "${T_ENV}")
    set(env "${env}\\;${extra}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  # The labels are a list, which the discovery's properties cannot carry (it
  # splits them into names and values); a file CTest reads after the
  # discovered tests gives them all of them.
  set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE "${labels_file}"
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
endfunction()

# qelmo_add_planted_tests(<prefix> <source> [<plant> <regex>]...)
# A compile-time check tried on planted faults: <source> compiled on its own
# (syntax only) must compile as it stands (test <prefix>Unplanted) and must
# not compile with -DPLANT_<plant>, under a diagnostic matching <regex> (test
# <prefix>Planted<plant>), so that each failure is the one planted.
function(qelmo_add_planted_tests prefix source)
  set(compile ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${CMAKE_SOURCE_DIR} ${source})
  add_test(NAME ${prefix}Unplanted COMMAND ${compile})
  set(tests ${prefix}Unplanted)
  while(ARGN)
    list(POP_FRONT ARGN plant regex)
    add_test(NAME ${prefix}Planted${plant} COMMAND ${compile} -DPLANT_${plant})
    set_tests_properties(${prefix}Planted${plant} PROPERTIES PASS_REGULAR_EXPRESSION "${regex}")
    list(APPEND tests ${prefix}Planted${plant})
  endwhile()
  set_tests_properties(${tests} PROPERTIES LABELS unit)
endfunction()
