#!/usr/bin/env bash
# Runs every built fuzz target for a bounded time (FUZZ_SECONDS each, default 20).
set -euo pipefail
build=${1:-build-test}
seconds=${FUZZ_SECONDS:-20}
targets=()
for f in "$build"/fuzz/*_fuzz; do
  [ -f "$f" ] && [ -x "$f" ] && targets+=("$f")
done
[ ${#targets[@]} -eq 0 ] && { echo "fuzz: no targets built"; exit 0; }
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="$build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzz: $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=0 "$corpus" > "$build/fuzz/$name.log" 2>&1 \
    || { tail -n 60 "$build/fuzz/$name.log"; echo "fuzz: $name FAILED"; exit 1; }
done
echo "fuzz: ${#targets[@]} targets ran clean"
