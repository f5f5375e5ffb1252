#!/usr/bin/env bash
# Builds the program (optimised, no sanitizers) and runs it from its own folder.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/dev/setup-debian.sh

build=${KORRIN_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORRIN_TESTS=OFF -DKORRIN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target ZorvoZavorAvezov
cd "$build/app"
exec ./ZorvoZavorAvezov "$@"
