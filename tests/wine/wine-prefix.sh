#!/bin/sh
# The tests' own Wine prefixes.
#   wine-prefix.sh create PREFIX [DPI]  makes one afresh and waits until Wine
#                                       has settled (a program started before
#                                       that may never show its window); with
#                                       DPI, its screen is scaled to DPI dots
#                                       per inch (144 is 150 %)
#   wine-prefix.sh shut-down PREFIX     ends what still runs in it
# with Wine's commands WINE and WINESERVER (wine and wineserver on PATH
# unless set).
set -eu
action=$1
WINEPREFIX=$2
export WINEPREFIX WINEDEBUG=-all
wine=${WINE:-wine}
wineserver=${WINESERVER:-wineserver}
case "$action" in
    create)
        rm -rf "$WINEPREFIX"
        # Without a display and without the .NET and HTML engines, which the
        # tests do not need and which would ask to be downloaded, nor the
        # menu builder, which would write menu entries into the user's home.
        env -u DISPLAY -u WAYLAND_DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" "$wine" wineboot -i
        if [ -n "${3:-}" ]; then
            # The user's setting, as Windows keeps it, and the machine's; Wine
            # 8 takes either, so a Wine that reads only one is scaled too.
            for key in 'HKCU\Control Panel\Desktop' \
                'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
                env -u DISPLAY -u WAYLAND_DISPLAY "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$3" /f >/dev/null
            done
        fi
        "$wineserver" -w
        ;;
    shut-down)
        [ -d "$WINEPREFIX" ] || exit 0
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w
        ;;
    *)
        echo "usage: $0 create PREFIX [DPI] | shut-down PREFIX" >&2
        exit 2
        ;;
esac
