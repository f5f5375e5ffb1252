#!/usr/bin/env bash
# Runs every built fuzz target inside one total time budget (FUZZ_BUDGET seconds
# of wall time, default 150), shared among the targets and never under
# FUZZ_MIN_SECONDS (default 5) each, several at once, so adding targets does not
# lengthen the run. Each target keeps its corpus in the build directory between
# runs. Any crash, leak or sanitizer report fails.
set -euo pipefail
build=${1:-build-test}
budget=${FUZZ_BUDGET:-150}
min_seconds=${FUZZ_MIN_SECONDS:-5}
targets=()
for f in "$build"/fuzz/*_fuzz; do
  [ -f "$f" ] && [ -x "$f" ] && targets+=("$f")
done
[ ${#targets[@]} -eq 0 ] && { echo "fuzz: no targets built"; exit 0; }

# The tests have finished by now: one target a core.
parallel=$(nproc)
count=${#targets[@]}
rounds=$(( (count + parallel - 1) / parallel ))
seconds=$(( budget / rounds ))
[ "$seconds" -lt "$min_seconds" ] && seconds=$min_seconds
echo "fuzz: $count targets, ${seconds}s each, $parallel at a time"

run_one() {
  local target=$1 seconds=$2 build=$3
  local name fuzz_dir corpus artifacts
  name=$(basename "$target")
  # Absolute: a target may change its working directory before it reads.
  fuzz_dir="$(cd "$build" && pwd)/fuzz"
  corpus="$fuzz_dir/corpus/$name"
  # Crashing and slow inputs land beside the corpus, not in the source tree.
  artifacts="$fuzz_dir/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  if ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts/" -print_final_stats=0 "$corpus" > "$build/fuzz/$name.log" 2>&1; then
    echo "fuzz: $name clean"
  else
    tail -n 60 "$build/fuzz/$name.log"
    echo "fuzz: $name FAILED"
    return 1
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$build" \
  || { echo "fuzz: a target failed"; exit 1; }
echo "fuzz: $count targets ran clean"
