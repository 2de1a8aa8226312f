#!/bin/sh
# Benchmarks pyramid from outside and prints a table of medians over several
# runs (5 unless --runs N is given). Each run starts the program on a private
# virtual X server under /usr/bin/time, waits for its window, measures 5 s of
# idling, presses the button and times 121 frames. See bench/README.md.
#
#   bench/run.sh [--runs N]
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
runs=5
pyramid_options "bench/run.sh [--runs N]" runs -- "$@"
. bench/common.sh

out=$(mktemp -d)
i=1
while [ "$i" -le "$runs" ]; do
    pyramid_xvfb "$probe" timing --idle 5 --ticks 120 --log "$out/program.$i.log" -- \
        /usr/bin/time -f "%M" -o "$out/time.$i" "$program" >"$out/run.$i" \
        || { echo "run $i failed:"; cat "$out/run.$i" "$out/program.$i.log"; exit 1; }
    echo "time_max_rss_kib $(tail -n 1 "$out/time.$i")" >>"$out/run.$i"
    printed_nothing "$out/program.$i.log" "run $i" || exit 1
    sed "s/^/program /" "$out/run.$i" >>"$out/runs"
    i=$((i + 1))
done

row() { # label key unit target
    printf "| %-38s | %10s | %-19s | %-20s |\n" "$1" "$(median program "$2") $3" "$(range program "$2")" "$4"
}

echo "pyramid benchmark: medians of $runs runs, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "machine: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)," \
    "load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo
printf "| %-38s | %10s | %-19s | %-20s |\n" "measure" "median" "range" "target"
echo "|----------------------------------------|------------|---------------------|----------------------|"
row "launch to window mapped" launch_to_mapped_ms ms ""
row "launch to window shown (first paint)" launch_to_shown_ms ms ""
row "idle before the press: CPU over 5 s" idle_cpu_ms ms "< 10 ms"
row "idle before the press: wake-ups in 5 s" idle_context_switches "" "0"
row "idle before the press: frames drawn" idle_frames "" "0"
row "first tick after the press (timer)" first_tick_ms ms "100 - 105 ms"
row "first frame on screen after the press" first_frame_ms ms ""
row "tick period: mean (120 periods)" period_mean_ms ms "100 +- 1 ms"
row "tick period: median" period_median_ms ms ""
row "tick period: p99" period_p99_ms ms "<= 105 ms"
row "tick period: max" period_max_ms ms ""
row "tick period: min" period_min_ms ms ""
row "CPU per frame (all threads)" cpu_per_frame_ms ms ""
row "context switches per frame" switches_per_frame "" ""
row "peak resident memory (/usr/bin/time)" time_max_rss_kib KiB ""
row "threads" threads "" ""
