# Precompiled headers: headers that never change with the tree, parsed once
# per target instead of once per source. Parsing the standard library was a
# third of a product object's compile time and more of a test object's.

set(KORRIN_STD_PCH_HEADERS
  <algorithm> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <list> <map> <memory> <mutex> <string> <thread> <utility> <vector>)

# ccache caches a compile that reads a precompiled header only when the header
# carries no time stamp and ccache is told to trust it.
set(KORRIN_PCH_OPTIONS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND KORRIN_PCH_OPTIONS "SHELL:-Xclang -fno-pch-timestamp")
endif()
if(CCACHE_PROGRAM)
  set(KORRIN_PCH_LAUNCHER ${CMAKE_COMMAND} -E env
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
endif()

# A target whose sources read a precompiled header: its own or one it reuses.
function(korrin_pch_reader target)
  target_compile_options(${target} PRIVATE ${KORRIN_PCH_OPTIONS})
  if(KORRIN_PCH_LAUNCHER)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${KORRIN_PCH_LAUNCHER}")
  endif()
endfunction()

# A library of many sources: the standard library precompiled for it alone
# (its flags, position-independent or not, are its own).
function(korrin_std_pch target)
  korrin_pch_reader(${target})
  target_precompile_headers(${target} PRIVATE ${KORRIN_STD_PCH_HEADERS})
endfunction()
