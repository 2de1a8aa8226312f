#!/bin/sh
# Soak: ten minutes of animation (or --seconds S). The probe presses the
# button, counts the frames and samples the program's resident memory
# (VmRSS) every 10 s. Passes when the resident memory grows by less than
# 1 MiB after the first minute, the frames keep coming, and the program
# prints nothing and exits cleanly when its window is closed.
#
# With --minimised, the window is minimised through a real window manager
# (openbox) once the first frames have come, and restored at the end: it
# passes when the resident memory grows by less than 1 MiB after the first
# minute, no frame comes while it is minimised, and frames come again once it
# is restored (at least 15 in the 2 s after), with nothing printed and a
# clean exit.
#
#   bench/soak.sh [--minimised] [--seconds S]
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
window=shown
if [ "${1:-}" = --minimised ]; then
    window=minimised
    shift
fi
seconds=600
pyramid_options "bench/soak.sh [--minimised] [--seconds S]" seconds -- "$@"
. bench/common.sh

out=$(mktemp -d)
# openbox, which minimises the window, runs inside the same private X server,
# ahead of the program.
cat > "$out/session.sh" <<SESSION
wm=""
if [ "$window" = minimised ]; then
    openbox --sm-disable >"$out/openbox.log" 2>&1 &
    wm=\$!
    for _ in \$(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi
status=0
$probe soak --seconds $seconds --window $window --log "$out/program.log" -- $program || status=\$?
[ -z "\$wm" ] || kill \$wm
exit \$status
SESSION
status=0
pyramid_xvfb sh "$out/session.sh" | tee "$out/probe.txt" || status=1
[ -s "$out/probe.txt" ] || status=1
printed_nothing "$out/program.log" || status=1
figure() { sed -n "s/^$1 //p" "$out/probe.txt"; }
growth=$(figure rss_growth_after_60s_kib)
frames=$(figure frames)
exit_status=$(figure exit_status)
if [ "$exit_status" != 0 ] || [ "${growth:-99999}" -ge 1024 ]; then
    status=1
fi
if [ "$window" = shown ]; then
    # At least 95 % of the frames a 100 ms period gives.
    [ "${frames:-0}" -ge $((seconds * 95 / 10)) ] || status=1
    summary="$frames frames"
else
    minimised=$(figure frames_while_minimised)
    after=$(figure frames_in_2s_after_restore)
    [ "$(figure minimised_seen)" = 1 ] || { echo "soak: the window was not seen minimised"; status=1; }
    [ "${minimised:-1}" -eq 0 ] || status=1
    [ "${after:-0}" -ge 15 ] || status=1
    summary="$minimised frames while minimised, $after in the 2 s after the restore, $(figure cpu_ms_over_restore) ms of CPU over it"
fi
if [ "$status" -ne 0 ]; then
    echo "soak: FAILED"
    exit 1
fi
echo "soak: passed (resident memory grew by $growth KiB after the first minute; $summary)"
