include(GoogleTest)
find_package(GTest REQUIRED)

# korrin_add_test(<name> SOURCES a_test.cpp ... LABELS pure|files|gl|net|display [LIBS ...])
# One executable per test source family; every test it holds gets the labels.
function(korrin_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LABELS;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:korrin_sanitizer_options>)
  korrin_warnings(${name})
  target_link_libraries(${name} PRIVATE korrin_test_support ${T_LIBS} GTest::gtest GTest::gtest_main)
  # A list would be split into separate property arguments on its way through
  # gtest_discover_tests; escaped, it reaches each test as one list.
  string(REPLACE ";" "\\;" labels "${T_LABELS}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${labels}" TIMEOUT 120)
endfunction()
