#!/usr/bin/env bash
# Builds every test program whose threads meet with ThreadSanitizer in a build
# of its own and runs them; any report fails the run. Those are all the
# programs of tests/app, tests/client/net, tests/client/update and
# tests/client/ui (worker threads, loopback servers, update threads, replies
# applied while frames run), every program labelled `net` (it starts a
# server), and the programs elsewhere that start threads of their own.
# Usage: run-tsan.sh [test program ...]   (default: those programs)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${KORRIN_TSAN_BUILD:-build-tsan}
jobs=${KORRIN_JOBS:-$(nproc)}

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORRIN_SANITIZE_THREAD=ON -DKORRIN_BENCH=OFF >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  # Programs outside those folders that start threads without a server.
  own_threads='client_game_farm_life_test|client_game_scene_control_test|client_game_user_input_test'
  own_threads+='|engine_core_log_test|engine_gui_event_queue_test|engine_gui_manager_test|engine_scene_engine_frame_test'
  own_threads+='|engine_scene_engine_teardown_test|platform_text_gbk_text_test|platform_window_game_window_test'
  mapfile -t targets < <(ctest --test-dir "$build" --show-only=json-v1 | jq -r --arg own "^(${own_threads})\$" '
    .tests[]
    | select((.name | test("^(app|client_net|client_update|client_ui)_") or test($own))
             or ([.properties[]? | select(.name == "LABELS") | .value[]] | index("net")))
    | .name' | sort -u)
fi
# Only tests that are programs of this build (a script test, such as the
# installed game's, has nothing to build or instrument).
programs=()
for t in "${targets[@]}"; do
  ninja -C "$build" -t query "$t" >/dev/null 2>&1 && programs+=("$t")
done
targets=("${programs[@]}")
[ ${#targets[@]} -gt 0 ] || { echo "run-tsan.sh: no test programs found" >&2; exit 1; }

cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Mesa's rasteriser runs its own threads; the tests draw on one.
export LP_NUM_THREADS=0
regex="^($(IFS='|'; echo "${targets[*]}"))\$"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 -R "$regex"
