#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan (clang, so the libFuzzer
# targets come from the same build), runs every test through CTest, then each
# fuzz target for a short bounded time. Any failure or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/dev/setup-debian.sh

build=${KORRIN_TEST_BUILD:-build-test}

# Let ccache share objects between clones of the tree in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORRIN_SANITIZE=ON -DKORRIN_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs"

ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300

bash tools/dev/run-fuzzers.sh "$build"
