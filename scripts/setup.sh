#!/bin/sh
# Installs what building, running and testing pyramid needs on Debian or
# Ubuntu, and any further packages named as arguments, skipping what is
# already there. Uses sudo when not run as root.
#
#   scripts/setup.sh [PACKAGE...]
set -eu

packages="
  g++ cmake make pkgconf
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libgl1 libglx-mesa0 libgl1-mesa-dri libglu1-mesa
  fonts-dejavu-core
  xvfb xauth xdotool x11-utils libxcb1-dev
  librsvg2-bin icoutils imagemagick desktop-file-utils dpkg-dev file binutils
  binutils-mingw-w64-x86-64
"

missing=""
for package in $packages "$@"; do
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
