#!/bin/sh
# Installs what the benchmarks need on top of what the tests need
# (scripts/setup.sh --test): the X client libraries the probe is built
# against (Xlib, DAMAGE, XTEST), a small window manager (openbox), which the
# storm needs to minimise and restore the window for real, GNU time,
# valgrind, dbus-run-session for the comparison under a session bus, and
# xtrace, which logs the X protocol a program speaks.
set -eu
cd "$(dirname "$0")/.."
exec scripts/setup.sh --test libx11-dev libxdamage-dev libxtst-dev openbox time valgrind dbus-daemon xtrace
