include(GoogleTest)
find_package(GTest REQUIRED)

# By default each test program is one CTest test: a process per program keeps
# the sanitizer and GL start-up cost to one per program, which matters on a
# two-core CI machine. Developers who want one CTest entry per test case (to
# run or rerun a single case through ctest) switch this on.
option(KORRIN_TEST_PER_CASE "One CTest test per GoogleTest case (one process each; slower)" OFF)

# How the tests' own sources are compiled. The product's objects keep the
# build's flags (optimised in both builds, under the sanitizers in the
# sanitizer build) and the tests call them as they are; a test's own code
# only sets up and compares, and at -O2 the optimiser spent most of a test
# object's time on its expanded assertions. The sanitizers stay on for it
# in the sanitizer build. The fuzzers' coverage instrumentation does not:
# only a fuzz target reads it, and none links test code.
set(KORRIN_TEST_CODE_OPTIONS -O0)
if(KORRIN_FUZZ)
  list(APPEND KORRIN_TEST_CODE_OPTIONS -fno-sanitize=fuzzer-no-link)
endif()

# The test framework and the standard library, parsed once per build into one
# precompiled header that every test program reuses: parsing them was a good
# part of each test object's time.
set(KORRIN_TEST_PCH_HEADERS <gtest/gtest.h> ${KORRIN_STD_PCH_HEADERS}
  <array> <condition_variable> <fstream> <set> <sstream> <unordered_map>)

# Every test program gets the options above and the precompiled header; a
# test program only adds its own sources, libraries and definitions (a
# definition of a test's own does not touch the header's contents).
function(korrin_test_code target)
  target_compile_options(${target} PRIVATE ${KORRIN_TEST_CODE_OPTIONS})
  korrin_pch_reader(${target})
endfunction()

# A header's owner: compiled exactly as a test program's sources are (an
# executable's position-independent code, the options above, the usage
# requirements of what every test links), so each test program can reuse it.
function(korrin_test_pch_owner owner)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${owner}.cpp
    CONTENT "// A precompiled header of the test programs is built beside this empty file.\n")
  add_library(${owner} OBJECT ${CMAKE_BINARY_DIR}/${owner}.cpp)
  set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${owner} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  korrin_warnings(${owner})
  korrin_test_code(${owner})
  target_link_libraries(${owner} PRIVATE korrin_test_support GTest::gtest GTest::gtest_main)
  target_precompile_headers(${owner} PRIVATE ${ARGN})
endfunction()
korrin_test_pch_owner(korrin_test_pch ${KORRIN_TEST_PCH_HEADERS})
# Test programs that speak HTTP themselves (they name cpp-httplib among their
# libraries) get its header too: a whole-header library, it was most of
# their parsing.
korrin_test_pch_owner(korrin_test_http_pch ${KORRIN_TEST_PCH_HEADERS} <httplib.h>)

# korrin_add_test(<name> SOURCES a_test.cpp ... LABELS pure|files|gl|net|display [LIBS ...])
# One executable per test source family; every test it holds gets the labels.
function(korrin_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LABELS;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:korrin_sanitizer_options>)
  korrin_warnings(${name})
  korrin_test_code(${name})
  if("PkgConfig::HTTPLIB" IN_LIST T_LIBS)
    target_precompile_headers(${name} REUSE_FROM korrin_test_http_pch)
  else()
    target_precompile_headers(${name} REUSE_FROM korrin_test_pch)
  endif()
  target_link_libraries(${name} PRIVATE korrin_test_support ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(KORRIN_TEST_PER_CASE)
    # A list would be split into separate property arguments on its way through
    # gtest_discover_tests; escaped, it reaches each test as one list.
    string(REPLACE ";" "\\;" labels "${T_LABELS}")
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS "${labels}" TIMEOUT 120)
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    # A hang guard, not a measure of speed: beside a busy loop on every core
    # the server's test programs took from 180 s to past 300 s.
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 600)
  endif()
endfunction()
