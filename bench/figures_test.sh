#!/bin/sh
# The bench tables' summaries (bench/figures.sh) hold to the runs they
# summarise: a median is the middle run's figure as the probe printed it, or
# the mean of the middle two, whatever its size; a figure no run has is left
# empty, not taken for 0; a label is read apart from the labels it begins;
# whole figures are rounded to the nearest, below zero too. Each case is
# "EXPECTED|COMMAND"; the first that fails ends the test.
#
#   sh bench/figures_test.sh
set -eu
cd "$(dirname "$0")/.."
. bench/figures.sh

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cat >"$out/runs" <<'RUNS'
linux period_mean_ms 100.02
linux period_mean_ms 99.98
linux period_mean_ms 100.50
cold_pyramid launch_to_mapped_ms 310
cold_pyramid_floor launch_to_mapped_ms 200
cold_pyramid launch_to_mapped_ms 300
warm_pyramid peak_rss_kib 1234567
warm_pyramid peak_rss_kib 1234570
warm_pyramid_floor peak_rss_kib 9
warm_pyramid_floor peak_rss_kib 11
program idle_frames 0
program idle_frames 0
session.program first_frame_ms 120
session.program first_frame_ms 80
session.program first_frame_ms 95
session.program first_frame_ms 100
RUNS

status=0
while IFS='|' read -r expected command; do
    said=$(eval "$command")
    if [ "$said" != "$expected" ]; then
        echo "figures: $command gave \"$said\", not \"$expected\""
        status=1
        break
    fi
done <<'CASES'
100.02|median linux period_mean_ms
99.98 - 100.50|range linux period_mean_ms
305|median cold_pyramid launch_to_mapped_ms
200|median cold_pyramid_floor launch_to_mapped_ms
1234568.500|median warm_pyramid peak_rss_kib
10|median warm_pyramid_floor peak_rss_kib
0|median program idle_frames
97.500|median session.program first_frame_ms
80 - 120|range session.program first_frame_ms
|median linux first_frame_ms
|range linux first_frame_ms
|median session.floor first_frame_ms
1234569 KiB|figure 1234568.500 KiB
3 KiB|figure 2.5 KiB
-100 KiB|figure -100.3 KiB
-3 KiB|figure -2.5 KiB
97.50 ms|figure 97.5 ms
3.142 ms|figure 3.14159 ms
-4.200 ms|figure -4.2 ms
-15.20 ms|figure -15.2 ms
|figure "" ms
CASES
[ "$status" -eq 0 ] && echo "figures: every case holds"
exit "$status"
