#!/usr/bin/env bash
# Where the launcher installs, over configures of one build folder: the
# default follows the prefix each time; a folder the builder named stays.
# Usage: launcher_dir_test.sh <packaging source folder>
set -euo pipefail
module=$(cd "$1" && pwd)/launcher_dir.cmake
work=$(mktemp -d "${TMPDIR:-/tmp}/zorvo-launcher-dir.XXXXXX")
trap 'rm -rf "$work"' EXIT
cat > "$work/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.20)
project(launcher_dir NONE)
include($module)
zorvo_launcher_dir()
file(WRITE \${CMAKE_BINARY_DIR}/dir.txt "\${ZORVO_LAUNCHER_DIR}")
END
# A cache written before the default followed the prefix.
echo 'set(ZORVO_LAUNCHER_DIR bin CACHE STRING "Where under the prefix the launcher zorvo-ranch goes")' > "$work/old.cmake"
failed=0
# Each case: configures of one fresh build folder ("|" between them), and
# the folder after each.
while IFS=';' read -r name steps expected; do
  build=$work/$name
  got=()
  IFS='|' read -r -a configures <<< "$steps"
  for options in "${configures[@]}"; do
    # shellcheck disable=SC2086
    cmake -S "$work" -B "$build" $options > "$build.log" 2>&1 || { cat "$build.log"; exit 1; }
    got+=("$(cat "$build/dir.txt")")
  done
  if [ "${got[*]}" != "$expected" ]; then
    echo "FAIL: $name: $steps gave ${got[*]}, not $expected" >&2
    failed=1
  fi
done <<CASES
usr later;-DCMAKE_INSTALL_PREFIX=/opt/z|-DCMAKE_INSTALL_PREFIX=/usr|-DCMAKE_INSTALL_PREFIX=/opt/z;bin games bin
usr first;-DCMAKE_INSTALL_PREFIX=/usr|-DCMAKE_INSTALL_PREFIX=/usr/local;games bin
named;-DZORVO_LAUNCHER_DIR=bin -DCMAKE_INSTALL_PREFIX=/usr|-DCMAKE_INSTALL_PREFIX=/usr/local|-DCMAKE_INSTALL_PREFIX=/usr;bin bin bin
named typed;-DZORVO_LAUNCHER_DIR:STRING=play -DCMAKE_INSTALL_PREFIX=/opt/z|-DCMAKE_INSTALL_PREFIX=/usr;play play
named later;-DCMAKE_INSTALL_PREFIX=/usr|-DZORVO_LAUNCHER_DIR=sbin|-DCMAKE_INSTALL_PREFIX=/opt/z;games sbin sbin
kept from before;-C $work/old.cmake|-DCMAKE_INSTALL_PREFIX=/usr;bin games
named, then unset;-DZORVO_LAUNCHER_DIR=sbin|-UZORVO_LAUNCHER_DIR -DCMAKE_INSTALL_PREFIX=/usr;sbin games
CASES
exit $failed
