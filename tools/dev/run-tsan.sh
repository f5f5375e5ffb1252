#!/usr/bin/env bash
# Builds the whole suite with ThreadSanitizer in a build of its own and runs
# every test through CTest; any report fails the run. Every test, not only
# those that start threads of their own: a reply the request worker applies
# while a test sets the same state races as well in a test of one panel as
# in one of the protocol, and the script tests run this build's programs.
# Usage: run-tsan.sh [test program ...]   (default: every test of the build)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${KORRIN_TSAN_BUILD:-build-tsan}
jobs=${KORRIN_JOBS:-$(nproc)}

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORRIN_SANITIZE_THREAD=ON -DKORRIN_BENCH=OFF >/dev/null

selection=()
if [ $# -eq 0 ]; then
  cmake --build "$build" -j "$jobs"
else
  # Only tests that are programs of this build (a script test, such as the
  # installed game's, needs the whole build: run it without arguments).
  targets=()
  for t in "$@"; do
    ninja -C "$build" -t query "$t" >/dev/null 2>&1 && targets+=("$t")
  done
  [ ${#targets[@]} -gt 0 ] || { echo "run-tsan.sh: no test programs among: $*" >&2; exit 1; }
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
  selection=(-R "^($(IFS='|'; echo "${targets[*]}"))\$")
fi

# Mesa's rasteriser runs its own threads; the tests draw on one. The
# program under Xvfb also starts Mesa's shader disk cache threads, whose
# barrier at exit ThreadSanitizer reports inside the uninstrumented driver
# (seen once in the play-through): the tests keep no shader cache.
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 ${selection[@]+"${selection[@]}"}
