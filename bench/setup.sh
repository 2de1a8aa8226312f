#!/bin/sh
# Installs what the benchmarks need, skipping what is already there (through
# scripts/setup.sh, with what building the program needs): what every bench
# script needs, the bench tree (build-bench/, the preset bench: the program,
# the probe and the floors) and a private virtual X server to run on; and
# beside that, what each bench script named needs (run for bench/run.sh, and
# so on); with none named, what all of them need. "probe" names nothing
# beside the tree: scripts/sanitize.sh and scripts/lint.sh build the probe
# too, and install the test suite's packages themselves.
#
#   bench/setup.sh [probe | SCRIPT...]
set -eu
cd "$(dirname "$0")/.."

# The tree: the X client libraries the probe is built against (Xlib, DAMAGE,
# XTEST); the tests' accessibility client library and dbus-run-session,
# which the tests' part of the tree looks for when it is configured (the
# probe takes the tests' model of the scene); Xvfb and xauth, which
# xvfb-run needs.
tree="libx11-dev libxdamage-dev libxtst-dev libatspi2.0-dev dbus-daemon xvfb xauth"

# needs SCRIPT: what bench/SCRIPT.sh needs beside the tree.
needs() {
    case "$1" in
        probe) ;;
        # GNU time, which gives the peak resident memory.
        run) echo "time" ;;
        # The same, and dbus-run-session for the runs under a session bus.
        compare) echo "time dbus-daemon" ;;
        # xtrace, which logs the X protocol a program speaks.
        xrequests) echo "xtrace" ;;
        # A small window manager, which minimises and restores the window
        # for real, and xprop, which tells when it is up.
        # The same for the soak's run minimised (soak.sh --minimised).
        storm | soak) echo "openbox x11-utils" ;;
        # valgrind: callgrind and callgrind_annotate.
        tick) echo "valgrind" ;;
        # The MinGW-w64 cross compiler, Wine, xdotool, which waits for the
        # first window of a Wine session, and the Composite extension's
        # client library, which Wine only recommends: without it Wine 10
        # (Debian 13) puts the drawing area's OpenGL window where the probe
        # does not find it.
        wine) echo "g++-mingw-w64-x86-64 wine64? wine xdotool libxcomposite1" ;;
        # Emscripten (with Node), npm, which installs the web tests' drivers,
        # and the three browser engines the page is measured in.
        web)
            echo "emscripten chromium firefox-esr webkitgtk-webdriver|webkit2gtk-driver"
            # (npm comes with some builds of Node, and as a package of its
            # own with Debian's.)
            command -v npm >/dev/null || echo npm
            ;;
        *)
            echo "usage: bench/setup.sh [probe | SCRIPT...]   (SCRIPT: run, compare, xrequests, storm, soak, tick, wine or web)" >&2
            exit 2
            ;;
    esac
}

[ "$#" -gt 0 ] || set -- run compare xrequests storm soak tick wine web
packages=$tree
for script in "$@"; do
    packages="$packages $(needs "$script")"
done
# shellcheck disable=SC2086 # one package a word
exec scripts/setup.sh $packages
