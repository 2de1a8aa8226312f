#!/bin/sh
# Resize and minimise storm: while the pyramid turns, 200 resizes of the
# window to sizes whose aspect ratios differ by at least 15 % from one to the
# next, and 50 minimise/restore cycles through a real window manager
# (openbox); the probe checks the pixels of every frame for the window's
# aspect ratio. Passes when the program neither crashes nor prints anything
# and no frame fails the check.
#
#   bench/storm.sh [--resizes N] [--cycles N]
set -eu
cd "$(dirname "$0")/.."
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
$probe storm $* --log "$out/program.log" -- build/pyramid >"$out/probe.txt" || status=\$?
kill \$wm
exit \$status
SESSION
status=0
xvfb sh "$out/session.sh" || status=$?
cat "$out/probe.txt"
if [ -s "$out/program.log" ]; then
    echo "the program printed:"
    cat "$out/program.log"
    status=1
fi
failed=$(sed -n 's/^frames_failed //p' "$out/probe.txt")
if [ "$status" -ne 0 ] || [ "${failed:-1}" -ne 0 ]; then
    echo "storm: FAILED"
    exit 1
fi
echo "storm: passed"
