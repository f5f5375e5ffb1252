#!/usr/bin/env bash
# Builds the program (optimised, no sanitizers) with the demo tools, and runs
# the demo: demo data, the development server on 127.0.0.1, the program.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/dev/setup-debian.sh

build=${KORRIN_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORRIN_TESTS=OFF -DKORRIN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target ZorvoZavorAvezov ZorvoRanchUpdate Quillpick zorvo_demo_data zorvo_demo_login \
  zorvo_dev_server zorvo_run_keeper
exec bash tools/dev/run-demo.sh "$build" "$@"
