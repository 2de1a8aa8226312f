#!/bin/sh
# What pyramid asks of the X server before its window is mapped, beside what
# the floor (bench/floors/floor.cpp) asks: each runs for 3 s on a private virtual X
# server through xtrace, which logs the X protocol, and with the dynamic
# loader logging the libraries it loads. Counts the requests of the
# program's connection up to and including the MapWindow of the form (the
# window named Form1): how many, their bytes, the windows made, destroyed
# and reparented, the properties set, and how often and in how many bytes
# the window icon (_NET_WM_ICON) went to the server. Passes when the icon
# went once, no window was reparented, and no image plugin or JPEG library
# was loaded (the icon's images are PNG).
#
#   bench/xrequests.sh
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
pyramid_options "bench/xrequests.sh" -- "$@"
. bench/common.sh

out=$(mktemp -d)
# trace NAME COMMAND: the X protocol to $out/NAME.xtrace, the loader's log
# to $out/NAME.ld.*
trace() {
    name=$1
    shift
    # xtrace offers the program a display of its own, numbered apart from
    # the virtual server's.
    cat >"$out/$name.sh" <<TRACE
LD_DEBUG=files LD_DEBUG_OUTPUT="$out/$name.ld" xtrace --copyauthentication --stopwhendone \
    -o "$out/$name.xtrace" -D ":\$((\${DISPLAY#:} + 500))" -- timeout 3 $*
TRACE
    pyramid_xvfb sh "$out/$name.sh" >"$out/$name.log" 2>&1 || true
    [ -s "$out/$name.xtrace" ] || { echo "xtrace recorded nothing for $name:"; cat "$out/$name.log"; exit 1; }
}

# count NAME: the figures of NAME's trace, "key value" a line.
count() {
    awk '
        # Only the program'"'"'s first connection (000).
        !/^000:/ { next }
        /property=0x27\("WM_NAME"\)/ && /data=.Form1.$/ { match($0, /window=0x[0-9a-f]+/); form = substr($0, RSTART + 7, RLENGTH - 7) }
        /^000:<:[0-9a-f]+: *[0-9]+: / {
            split($0, field, ":"); bytes = field[4] + 0
            requests++; total += bytes
            if (/Request\(1\): CreateWindow/) made++
            if (/Request\(4\): DestroyWindow/) destroyed++
            if (/Request\(7\): ReparentWindow/) reparented++
            if (/Request\(18\): ChangeProperty/) properties++
            if (/Request\(18\): ChangeProperty.*_NET_WM_ICON"\) type/) { icons++; iconBytes += bytes }
            if (form != "" && index($0, "MapWindow window=" form)) { mapped = 1; exit }
        }
        END {
            printf "mapped %d\nrequests %d\nbytes %d\nwindows_made %d\nwindows_destroyed %d\n", mapped, requests, total, made, destroyed
            printf "windows_reparented %d\nproperties_set %d\nicon_sent %d\nicon_bytes %d\n", reparented, properties, icons, iconBytes
        }' "$out/$1.xtrace"
    echo "image_plugins $(cat "$out/$1".ld.* | grep -c 'calling init: .*\(imageformats/\|libjpeg\)' || true)"
}

trace program "$program"
trace floor "$floor"
count program >"$out/program.txt"
count floor >"$out/floor.txt"
value() { sed -n "s/^$2 //p" "$out/$1.txt"; }

echo "X requests before the window is mapped, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
printf "| %-38s | %10s | %10s |\n" "" pyramid floor
echo "|----------------------------------------|------------|------------|"
row() { printf "| %-38s | %10s | %10s |\n" "$1" "$(value program "$2")" "$(value floor "$2")"; }
row "requests" requests
row "bytes sent" bytes
row "windows made" windows_made
row "windows destroyed" windows_destroyed
row "windows reparented" windows_reparented
row "properties set" properties_set
row "window icon sent (times)" icon_sent
row "window icon sent (bytes)" icon_bytes
row "image plugins and libjpeg loaded" image_plugins

status=0
[ "$(value program mapped)" = 1 ] || { echo "the program's window was not mapped"; status=1; }
[ "$(value program icon_sent)" = 1 ] || { echo "the icon did not go to the server exactly once"; status=1; }
[ "$(value program windows_reparented)" = 0 ] || { echo "a window was reparented"; status=1; }
[ "$(value program image_plugins)" = 0 ] || { echo "image plugins were loaded"; status=1; }
if [ "$status" -ne 0 ]; then
    echo "xrequests: FAILED"
    exit 1
fi
echo "xrequests: passed"
