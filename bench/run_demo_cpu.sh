#!/usr/bin/env bash
# The program's CPU on the demo farm: runs the demo from a Release build
# folder under its own Xvfb (tools/dev/run-demo.sh, logged in
# automatically), waits until the farm has loaded and a few seconds more,
# then measures three cases for a while each (60 s by default): the farm
# idle in a visible window without the focus, the window iconified, and the
# farm played (focused, dragged to and fro without a pause). For each it
# prints the program's share of one core from /proc, its pictures per second
# (swaps counted by the preloaded libzorvo_swap_count) and its resident
# memory, then the peak RSS of the whole run.
# llvmpipe draws with LP_NUM_THREADS worker threads (4 unless set). Builds
# nothing itself; build the Release folder's program, demo tools, server,
# zorvo_swap_count and zorvo_x_drive first:
#   bench/run_demo_cpu.sh build-rel [seconds]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
shim="$build/bench/libzorvo_swap_count.so"
drive="$build/bench/zorvo_x_drive"
program="$build/app/ZorvoZavorAvezov"
[ -f "$shim" ] || { echo "no $shim: build zorvo_swap_count" >&2; exit 1; }
[ -x "$drive" ] || { echo "no $drive: build zorvo_x_drive" >&2; exit 1; }
[ -x "$program" ] || { echo "no $program" >&2; exit 1; }

work=$(mktemp -d)
xvfb="" demo=""
cleanup() {
  [ -n "$demo" ] && kill -- "-$demo" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display" >&2; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done

# The run command in a session of its own, so that it ends as one group.
DISPLAY="$display" XDG_RUNTIME_DIR="$work" ZORVO_DEMO_LOGIN=auto ZORVO_DEMO_STORE="$work/store" \
  LP_NUM_THREADS="${LP_NUM_THREADS:-4}" LD_PRELOAD="$shim" ZORVO_SWAP_COUNT_FILE="$work/swaps" \
  setsid "$here/../tools/dev/run-demo.sh" "$build" > "$work/demo.log" 2>&1 &
demo=$!

# The program: the process of this run whose executable is the build's program.
pid=""
for _ in $(seq 1 600); do
  for p in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$program" ] || continue
    [ "$(ps -o sid= -p "$p" 2>/dev/null | tr -d ' ')" = "$demo" ] && pid=$p && break
  done
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || { cat "$work/demo.log" >&2; echo "the program did not start" >&2; exit 1; }
for _ in $(seq 1 1200); do
  grep -q "(farm state of 10001)" "$build/demo-server.log" 2>/dev/null && break
  sleep 0.1
done
grep -q "(farm state of 10001)" "$build/demo-server.log" || { echo "the farm did not load" >&2; exit 1; }
sleep 5

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
swaps() { tr -d ' \n' < "$work/swaps" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)
window=$(DISPLAY="$display" "$drive" find)
[ "$window" != 0 ] || { echo "no game window" >&2; exit 1; }
x() { DISPLAY="$display" "$drive" "$@"; }

# One case: CPU share, pictures per second and resident memory over $seconds.
measure() {
  local cpu0 cpu1 swaps0 swaps1 t0 t1 rss
  cpu0=$(ticks) swaps0=$(swaps) t0=$(date +%s.%N)
  sleep "$seconds"
  cpu1=$(ticks) swaps1=$(swaps) t1=$(date +%s.%N)
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  awk -v what="$1" -v c0="$cpu0" -v c1="$cpu1" -v s0="$swaps0" -v s1="$swaps1" -v t0="$t0" -v t1="$t1" \
    -v hz="$hz" -v rss="$rss" 'BEGIN {
      wall = t1 - t0
      printf "%-28s over %.1f s: program CPU %5.1f %% of a core, %5.1f pictures/s, RSS %.0f MiB\n",
             what, wall, 100 * (c1 - c0) / hz / wall, (s1 - s0) / wall, rss / 1024
    }'
}

echo "LP_NUM_THREADS=${LP_NUM_THREADS:-4}, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
# Idle: the pointer and the focus elsewhere, past the full-rate time after input.
x unfocus "$window"
sleep 4
measure "idle, visible, unfocused"
# Iconified, as a window manager does it: unmapped.
x unmap "$window"
sleep 1
measure "iconified"
x map "$window"
x play "$window" $((seconds + 3)) &
player=$!
sleep 2
measure "played"
wait "$player" || true
peak=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
echo "peak RSS $((peak / 1024)) MiB; load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
