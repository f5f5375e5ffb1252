#!/usr/bin/env bash
# Builds the tests whose threads meet (the update flow: check thread, download
# thread, frames and clicks; the login and game dialogs: their waiting threads,
# the panels on the window thread, the loopback servers; the friend strip:
# replies applied while frames run) with ThreadSanitizer
# in a build of their own and runs them once; any report fails the run.
# Usage: run-tsan.sh [test program ...]   (default: those tests)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${KORRIN_TSAN_BUILD:-build-tsan}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(client_update_flow_test app_dialog_loopback_test app_dialog_panels_test
  app_login_loopback_test client_ui_social_friend_strip_test client_ui_social_visit_frames_test)

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORRIN_SANITIZE_THREAD=ON -DKORRIN_BENCH=OFF >/dev/null
cmake --build "$build" -j "${KORRIN_JOBS:-$(nproc)}" --target "${targets[@]}"

# Mesa's rasteriser runs its own threads; the tests draw on one.
export LP_NUM_THREADS=0
status=0
for t in "${targets[@]}"; do
  ctest --test-dir "$build" --output-on-failure --timeout 600 -R "^${t}\$" || status=1
done
exit "$status"
