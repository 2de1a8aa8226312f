#!/bin/sh
# Installs what the benchmarks need on top of scripts/setup.sh: the X client
# libraries the probe is built against (Xlib, DAMAGE, XTEST) and a small
# window manager (openbox), which the storm needs to minimise and restore the
# window for real. Skips what is already there; uses sudo when not root.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh

packages="libx11-dev libxdamage-dev libxtst-dev openbox time valgrind"

missing=""
for package in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        *"ok installed") ;;
        *) missing="$missing $package" ;;
    esac
done
[ -n "$missing" ] || exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing:$missing"
$sudo apt-get update -qq
# shellcheck disable=SC2086 # the list is meant to split into words
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
