#!/bin/sh
# Soak: ten minutes of animation (or --seconds S). The probe presses the
# button, counts the frames and samples the program's resident memory
# (VmRSS) every 10 s. Passes when the resident memory grows by less than
# 1 MiB after the first minute, the frames keep coming, and the program
# prints nothing and exits cleanly when its window is closed.
#
#   bench/soak.sh [--seconds S]
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
seconds=600
pyramid_options "bench/soak.sh [--seconds S]" seconds -- "$@"
. bench/common.sh

out=$(mktemp -d)
status=0
pyramid_xvfb "$probe" soak --seconds "$seconds" --log "$out/program.log" -- "$program" | tee "$out/probe.txt" \
    || status=1
[ -s "$out/probe.txt" ] || status=1
printed_nothing "$out/program.log" || status=1
growth=$(sed -n 's/^rss_growth_after_60s_kib //p' "$out/probe.txt")
frames=$(sed -n 's/^frames //p' "$out/probe.txt")
exit_status=$(sed -n 's/^exit_status //p' "$out/probe.txt")
# At least 95 % of the frames a 100 ms period gives.
if [ "$exit_status" != 0 ] || [ "${growth:-99999}" -ge 1024 ] || [ "${frames:-0}" -lt $((seconds * 95 / 10)) ]; then
    status=1
fi
if [ "$status" -ne 0 ]; then
    echo "soak: FAILED"
    exit 1
fi
echo "soak: passed (resident memory grew by $growth KiB after the first minute; $frames frames)"
