#!/bin/sh
# The tests' own Wine prefix.
#   wine-prefix.sh create PREFIX     makes it afresh and waits until Wine has
#                                    settled (a program started before that
#                                    may never show its window)
#   wine-prefix.sh shut-down PREFIX  ends what still runs in it
set -eu
action=$1
WINEPREFIX=$2
export WINEPREFIX WINEDEBUG=-all
case "$action" in
    create)
        rm -rf "$WINEPREFIX"
        # Without a display and without the .NET and HTML engines, which the
        # tests do not need and which would ask to be downloaded.
        env -u DISPLAY -u WAYLAND_DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i
        wineserver -w
        ;;
    shut-down)
        [ -d "$WINEPREFIX" ] || exit 0
        wineserver -k 2>/dev/null || true
        wineserver -w
        ;;
    *)
        echo "usage: $0 create|shut-down PREFIX" >&2
        exit 2
        ;;
esac
