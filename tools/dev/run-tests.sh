#!/usr/bin/env bash
# Builds and tests twice: with AddressSanitizer and UBSan (clang, so the
# libFuzzer targets come from the same build) and optimised without them, as
# players run the game; every test runs through CTest in both, then each fuzz
# target for a short bounded time in the sanitizer build. Any failure or
# sanitizer report fails; every phase runs even when one before it failed, so
# one run shows what fails where, but for what a failed build leaves nothing
# to run (the sanitizer build's tests and fuzzers, the optimised build's tests).
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/dev/setup-debian.sh

build=${KORRIN_TEST_BUILD:-build-test}
rel_build=${KORRIN_TEST_REL_BUILD:-build-test-rel}

# Let ccache share objects between clones of the tree in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
jobs=$(nproc)
# The tests spend a fifth of their time waiting (on servers they start, the
# X server, each other's sockets): half as many again as there are cores
# keeps the cores busy; on two cores that took a tenth off each test phase.
test_jobs=$(( jobs + (jobs + 1) / 2 ))
# The software GL driver's own threads. Its rasteriser's would put a core's
# worth in each test and game, beside tests already more than the cores.
# Its shader cache's writer runs at the lowest priority: beside a busy loop
# on every core, one took minutes to end, and held a test program at exit
# or the game at its window's close waiting for it. Each program draws on
# its own thread and keeps no shader cache, as the ThreadSanitizer run does.
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
# The time-out of a test that sets none: a guard against a hang, as the
# test programs' own (the benchmarks measure speed).
test_timeout=600

phase_start=$SECONDS
phases=()
failed=()
phase_done() {
  phases+=("$1: $((SECONDS - phase_start)) s")
  phase_start=$SECONDS
}
# Each phase's time and what failed; a failure ends the run with 1.
finish() {
  printf 'time: %s\n' "${phases[@]}"
  if [ ${#failed[@]} -gt 0 ]; then
    printf 'FAILED: %s\n' "${failed[@]}"
    exit 1
  fi
  echo "all passed: both builds' tests and the fuzzers"
}

# The benchmarks are timed in the optimised build only; the sanitizer build
# leaves them out: compiling them twice costs minutes on a two-core machine.
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORRIN_SANITIZE=ON -DKORRIN_FUZZ=ON -DKORRIN_BENCH=OFF >/dev/null
# The optimised build runs the code as players do, without sanitizers, and
# without debug information, which only slowed its compiling by a quarter
# (it stays a test build: a Release build refuses the tests' update keys).
# It leaves out the fuzz targets, which need the sanitizers, and keeps the
# benchmarks, whose frame counter a test of the program reads.
cmake -S . -B "$rel_build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORRIN_SANITIZE=OFF -DKORRIN_FUZZ=OFF >/dev/null

# A build that fails stops the run: its tests would only repeat that.
cmake --build "$build" -j "$jobs"
phase_done "sanitizer build"

# The sanitizer tests leave the cores idle part of the time (they wait on the
# servers and X servers they start); the optimised build fills that time
# beside them at idle priority, so a test never waits for a compiler.
rel_log="$rel_build/build-output.log"
chrt --idle 0 cmake --build "$rel_build" -j "$jobs" >"$rel_log" 2>&1 &
rel_pid=$!
# A script's background job ignores the interrupt: a stopped run ends it.
trap 'pkill -TERM -P "$rel_pid" 2>/dev/null; kill "$rel_pid" 2>/dev/null || true' EXIT

echo "tests: sanitizer build ($build), the optimised build beside them"
ctest --test-dir "$build" -j "$test_jobs" --output-on-failure --timeout "$test_timeout" || failed+=("tests in $build")
phase_done "sanitizer tests"

rel_built=0
if kill -0 "$rel_pid" 2>/dev/null; then
  # Beside other work that keeps every core busy an idle-priority build
  # never gets a core: what is left of it runs at normal priority (ninja
  # ends its compilers when stopped and keeps what it finished).
  pkill -TERM -P "$rel_pid" 2>/dev/null || true
  kill "$rel_pid" 2>/dev/null || true
  wait "$rel_pid" 2>/dev/null || true
  cmake --build "$rel_build" -j "$jobs" >>"$rel_log" 2>&1 || rel_built=$?
else
  wait "$rel_pid" || rel_built=$?
fi
trap - EXIT
tail -n 3 "$rel_log"
phase_done "optimised build, its rest"
if [ "$rel_built" -ne 0 ]; then
  # Its tests cannot run; the fuzzers, from the sanitizer build, still do.
  cat "$rel_log"
  failed+=("the optimised build")
else
  echo "tests: optimised build ($rel_build)"
  ctest --test-dir "$rel_build" -j "$test_jobs" --output-on-failure --timeout "$test_timeout" || failed+=("tests in $rel_build")
  phase_done "optimised tests"
fi

bash tools/dev/run-fuzzers.sh "$build" || failed+=("fuzzers")
phase_done "fuzzers"

finish
