# The test build runs under AddressSanitizer and UBSan; any report fails the run.
if(KORRIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Reports need file and line, not variables: line tables alone keep the
  # objects small, which the test build's few hundred compiles and links
  # feel on a machine of two cores.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-gline-tables-only)
  endif()
endif()

# ThreadSanitizer cannot share a build with AddressSanitizer; it has a build of
# its own for the tests whose threads meet (tools/dev/run-tsan.sh).
if(KORRIN_SANITIZE_THREAD)
  if(KORRIN_SANITIZE OR KORRIN_FUZZ)
    message(FATAL_ERROR "KORRIN_SANITIZE_THREAD excludes KORRIN_SANITIZE and KORRIN_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Fuzz targets need the libraries they call instrumented for coverage too.
if(KORRIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KORRIN_FUZZ needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
