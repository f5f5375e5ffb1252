# Warnings for our own targets only; third-party headers come in as SYSTEM.
function(korrin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # A log line may be its tag alone: logPrint(tag, "") is meant.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-format-zero-length)
  endif()
endfunction()
