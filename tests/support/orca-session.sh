#!/bin/sh
# Runs COMMAND with Orca, the screen reader, listening, in a desktop session
# of its own: a virtual X server (1280 x 1024, 24 bits, no TCP, a free display
# number), openbox, a D-Bus session bus with AT-SPI's accessibility bus,
# accessibility turned on there as a desktop turns it on for a screen
# reader, and Orca. The session is a process namespace of its own: Orca will
# not start where it sees another Orca of the same user, and other tests, or
# the user, may have one running; in it, Orca sees the session's programs
# alone, and whatever is left running in it ends with it. The session runs
# in the C locale (C.UTF-8), in which Orca speaks its own, untranslated,
# English words.
#
#   tests/support/orca-session.sh COMMAND [ARGUMENT...]
#
# COMMAND gets the session's DISPLAY and DBUS_SESSION_BUS_ADDRESS, and
# PYRAMID_ORCA_LOG: Orca's debug log, written line by line as Orca goes, in
# which each "SPEECH OUTPUT:" line is something Orca says; they are printed
# at the end. Returns COMMAND's status; 1, saying why, when the session
# cannot be set up.
#
# Orca's speech goes to a speech-dispatcher of the session's own, whose
# synthesizer (espeak-ng) makes the speech into ALSA's null device: nothing is
# heard.
# Orca writes its log through Python's buffered files, which keep lines back
# for a file but not for a terminal: the log is the terminal of script(1),
# which writes to the file each line as it comes.
# shellcheck disable=SC2317 # functions called through waited and trap
set -eu

fail() {
    echo "orca-session: $*" >&2
    exit 1
}

# waited SECONDS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds (status 0) or SECONDS have passed (status 1).
waited() {
    _tries=$(($1 * 10))
    shift
    while ! "$@"; do
        _tries=$((_tries - 1))
        [ "$_tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

if [ "${1:-}" = --inside-bus ]; then
    # In the session's D-Bus session, with its display.
    shift
    work=$PYRAMID_ORCA_WORK
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
        >/dev/null || fail "the accessibility bus could not be turned on"

    # A speech server of the session's own, with espeak-ng's synthesizer,
    # whose sound goes to ALSA's null device: Orca's speech is made, and
    # ends, as it would be aloud (Orca waits for the synthesizer's marks
    # before it goes on with some of what it does: reading a page that has
    # loaded from its top, say), and nothing is heard.
    mkdir -p "$work/speech/modules"
    : >"$work/speech/modules/espeak-ng.conf"
    {
        echo 'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"'
        echo 'DefaultModule espeak-ng'
        echo 'AudioOutputMethod "alsa"'
        echo 'AudioALSADevice "null"'
    } >"$work/speech/speechd.conf"
    speech-dispatcher --run-single --timeout 0 --config-dir "$work/speech" \
        --socket-path "$work/speech.socket" --log-dir "$work/speech" </dev/null >/dev/null 2>&1 &
    socket() { [ -S "$work/speech.socket" ]; }
    waited 20 socket || fail "speech-dispatcher did not start"

    # Orca's own folders, apart from the user's settings.
    mkdir -p "$work/orca/home" "$work/orca/settings"
    log=$work/orca.log
    HOME=$work/orca/home XDG_CONFIG_HOME=$work/orca/home/.config XDG_DATA_HOME=$work/orca/home/.local/share \
        XDG_CACHE_HOME=$work/orca/home/.cache SPEECHD_ADDRESS="unix_socket:$work/speech.socket" \
        script -qfec "orca --user-prefs '$work/orca/settings' --debug-file /dev/tty" "$log" \
        </dev/null >/dev/null 2>"$work/orca.err" &
    orca=$!
    # Orca is ready once it says it is on.
    spoken() { grep -q 'SPEECH OUTPUT:' "$log" 2>/dev/null || ! kill -0 "$orca" 2>/dev/null; }
    if ! waited 60 spoken || ! kill -0 "$orca" 2>/dev/null; then
        echo "orca-session: Orca did not start; it wrote:" >&2
        tail -n 20 "$work/orca.err" "$log" >&2 2>/dev/null || true
        exit 1
    fi
    status=0
    PYRAMID_ORCA_LOG=$log "$@" || status=$?
    kill "$orca" 2>/dev/null || true
    # All that Orca said, with the voice it said it in, for whoever reads the
    # test's output.
    echo "orca-session: Orca said, in all:"
    sed -n "s/^.*SPEECH OUTPUT: /  /p" "$log" | tr -d '\r'
    exit "$status"
fi

if [ "${1:-}" = --inside-namespace ]; then
    shift
    exec dbus-run-session -- "$0" --inside-bus "$@"
fi

[ "$#" -ge 1 ] || {
    echo "usage: tests/support/orca-session.sh COMMAND [ARGUMENT...]" >&2
    exit 2
}
for tool in Xvfb openbox xprop dbus-run-session dbus-send speech-dispatcher orca unshare script; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done

export LC_ALL=C.UTF-8
unset LANGUAGE WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
work=$(mktemp -d)
server="" manager=""
cleanup() {
    [ -z "$manager" ] || kill "$manager" 2>/dev/null || true
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The X server and its window manager outside the namespace: an X server
# finds the display numbers in use by the processes that hold them, which it
# would not see from inside.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
server=$!
numbered() { [ -s "$work/display" ]; }
waited 20 numbered || fail "Xvfb gave no display: $(cat "$work/xvfb.err")"
DISPLAY=:$(cat "$work/display")
XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export DISPLAY XDG_RUNTIME_DIR

openbox --sm-disable >/dev/null 2>"$work/openbox.err" &
manager=$!
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
waited 20 managed || fail "openbox does not manage the screen: $(cat "$work/openbox.err")"

# The rest of the session in a process namespace of its own (with a /proc of
# its own), whose processes all end with it. A user other than root makes it
# in a user namespace of its own, as the same user.
namespace="--pid --fork --mount-proc --kill-child"
[ "$(id -u)" -eq 0 ] || namespace="--map-current-user $namespace"
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
status=0
# shellcheck disable=SC2086 # the options are meant to split into words
PYRAMID_ORCA_WORK=$work unshare $namespace "$self" --inside-namespace "$@" || status=$?
exit "$status"
