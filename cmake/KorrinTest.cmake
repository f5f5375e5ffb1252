include(GoogleTest)
find_package(GTest REQUIRED)

# By default each test program is one CTest test: a process per program keeps
# the sanitizer and GL start-up cost to one per program, which matters on a
# two-core CI machine. Developers who want one CTest entry per test case (to
# run or rerun a single case through ctest) switch this on.
option(KORRIN_TEST_PER_CASE "One CTest test per GoogleTest case (one process each; slower)" OFF)

# korrin_add_test(<name> SOURCES a_test.cpp ... LABELS pure|files|gl|net|display [LIBS ...])
# One executable per test source family; every test it holds gets the labels.
function(korrin_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LABELS;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:korrin_sanitizer_options>)
  korrin_warnings(${name})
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
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300)
  endif()
endfunction()
