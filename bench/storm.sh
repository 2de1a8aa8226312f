#!/bin/sh
# Resize and minimise storm: while the pyramid turns, 200 resizes of the
# window to sizes whose aspect ratios differ by at least 15 % from one to the
# next, and 50 minimise/restore cycles through a real window manager
# (openbox); the probe checks the pixels of every frame for the window's
# aspect ratio. Passes when the program neither crashes nor prints anything,
# no frame fails the check, and the frames keep coming after the storm.
#
#   bench/storm.sh [--resizes N] [--cycles N]
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
resizes=200
cycles=50
pyramid_options "bench/storm.sh [--resizes N] [--cycles N]" resizes cycles -- "$@"
. bench/common.sh

out=$(mktemp -d)
# openbox runs inside the same private X server, ahead of the program.
cat > "$out/session.sh" <<SESSION
openbox --sm-disable >"$out/openbox.log" 2>&1 &
wm=\$!
for _ in \$(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
status=0
$probe storm --resizes $resizes --cycles $cycles --log "$out/program.log" -- $program >"$out/probe.txt" || status=\$?
kill \$wm
exit \$status
SESSION
status=0
pyramid_xvfb sh "$out/session.sh" || status=$?
cat "$out/probe.txt"
printed_nothing "$out/program.log" || status=1
failed=$(sed -n 's/^frames_failed //p' "$out/probe.txt")
# The probe watches for 3 s after the storm: about 30 frames are due.
after=$(sed -n 's/^frames_after_storm //p' "$out/probe.txt")
[ "$status" -eq 0 ] || echo "the probe or the program failed (status $status)"
[ "${failed:-1}" -eq 0 ] || echo "frames with the wrong aspect ratio: ${failed:-?}"
[ "${after:-0}" -ge 25 ] || echo "too few frames after the storm: ${after:-0}"
if [ "$status" -ne 0 ] || [ "${failed:-1}" -ne 0 ] || [ "${after:-0}" -lt 25 ]; then
    echo "storm: FAILED"
    exit 1
fi
echo "storm: passed"
