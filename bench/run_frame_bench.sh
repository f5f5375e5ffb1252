#!/bin/sh
# Runs every whole-frame case in a process of its own, with 4 and with 1
# llvmpipe thread, and prints the median of each. Measure a Release build
# without sanitizers:
#   bench/run_frame_bench.sh build-rel/bench/frame_bench
set -e
bin=${1:-build-rel/bench/frame_bench}
for threads in 4 1; do
    for name in WholeFrame FrameWithoutHud HudAlone Floor; do
        LP_NUM_THREADS=$threads "$bin" --benchmark_filter="^BM_$name/" --benchmark_repetitions=9 \
            --benchmark_report_aggregates_only=true --benchmark_min_time=0.5 2>/dev/null |
            sed -n "s/^\(BM_$name[^ ]*_median\)/LP_NUM_THREADS=$threads \1/p"
    done
done
