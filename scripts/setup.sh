#!/bin/sh
# Installs what building and running pyramid needs on Debian or Ubuntu,
# skipping what is already there; with --test, also what its test suite
# needs (less what the Windows or web tree's tests alone need, for each tree
# given with --without); with --windows or --web, only what cross-building
# the Windows executable or building the web page needs; with --release, only
# what testing on another Debian release needs; with --dist, what making the
# release's files needs; and any further packages named as arguments. Uses
# sudo when not run as root.
#
#   scripts/setup.sh [--test [--without windows|web]... | --windows | --web | --release | --dist] [PACKAGE...]
#
# A package is named as each release has it: "NEW|OLD" is whichever of the
# names the release has, the first it has if it has both (a package renamed
# from OLD to NEW, say). A name that ends in "?" is a tool not every release
# has: where the release has none, it is left out and said so, and the tests
# that need it are skipped with the reason (scripts/test.sh fails on Debian
# 12 and 13 if any is).
set -eu
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"

# The compiler and build tools, Qt's development files and its Wayland
# platform, the OpenGL and GLU libraries the program loads with Mesa's
# drivers, and a font for the button.
packages="
  g++ cmake make pkgconf
  qt6-base-dev qt6-base-dev-tools qt6-wayland
  libgl1 libglx-mesa0 libgl1-mesa-dri libglu1-mesa
  fonts-dejavu-core
"

# The tests: a virtual X server and X tools to drive and read windows and to
# make monitors, a window manager and a Wayland compositor, the icon tools,
# the checks of the menu entry, the store metadata and the Debian package,
# MinGW-w64's resource compiler, which reads the Windows resources back; a
# D-Bus session bus with the accessibility bus and its client library,
# through which the accessibility test reads the program as a screen reader
# does, and Orca, the screen reader, which the tests listen to (dbus-send
# turns accessibility on for it), with speech-dispatcher's espeak-ng
# synthesizer to speak through; the C library's translations and locale
# sources, from which the start-up test makes a German locale of its own, in
# which the program passes on the system's reasons; the tools that make and read the installer and
# the release's other files; for the release made twice and compared, git,
# which clones the commit for it, the fake clock, a locale and a time zone to
# make it in, and diffoscope with the tools it looks into archives with;
# SPDX's parser of licence expressions, which reads the bill of materials'
# licences; GnuPG, which signs the checksums and checks them as a user
# does; and the compositors of GNOME, KDE (with its window decoration,
# Breeze, as Plasma has it) and sway, with grim, which reads sway's pixels,
# and wtype, which types into it.
test_packages="
  xvfb xauth xdotool x11-utils libxcb1-dev
  dbus-daemon dbus-bin at-spi2-core libatspi2.0-dev orca speech-dispatcher-espeak-ng
  libc-l10n locales
  x11-xserver-utils openbox weston
  mutter? kwin-wayland? kwin-style-breeze? sway? grim? wtype?
  librsvg2-bin icoutils imagemagick
  desktop-file-utils appstream dpkg-dev file binutils lintian
  binutils-mingw-w64-x86-64
  wixl msitools osslsigncode zip openssl python3 python3-gi gir1.2-libmsi-1.0
  faketime tzdata diffoscope-minimal unzip xxd libarchive-tools python3-debian
  node-spdx-expression-parse gpg gpg-agent git
"

# The Windows tree's tests: the MinGW-w64 cross compiler and Wine, which
# build the Windows executable and its tests and run them.
test_windows_packages="
  g++-mingw-w64-x86-64 wine64? wine?
"

# The web tree's tests: Emscripten (with Node, which runs its output), terser
# and clean-css (which minify the page's scripts and style sheet), npm (which
# installs the web tests' drivers), and the browsers the web page is tested
# in (Chromium, Firefox ESR, and WebKitGTK's MiniBrowser with its WebDriver).
test_web_packages="
  emscripten node-terser node-clean-css chromium firefox-esr webkitgtk-webdriver|webkit2gtk-driver
"

# The Windows executable alone (scripts/build-windows.sh).
windows_packages="
  cmake make g++-mingw-w64-x86-64
"

# The web page alone (scripts/build-web.sh): Emscripten, and terser and
# clean-css, which minify the page's scripts and style sheet.
web_packages="
  cmake make emscripten node-terser node-clean-css
"

# Testing on another Debian release (scripts/test-release.sh): the tools
# that make its minimal root and clone the project into it.
release_packages="
  debootstrap git
"

# The release's files (scripts/release.sh), beside what building the program,
# the Windows executable and the web page needs: git, which takes the
# committed tree, cpack's Debian tools, the Windows installer's maker with
# the fixed clock it runs on and msitools' library with Python, which settle
# its summary and write the bill of materials, the Authenticode signer and
# zip; the release tests read them with msitools and openssl too.
dist_packages="
  git dpkg-dev file wixl faketime python3 python3-gi gir1.2-libmsi-1.0 osslsigncode zip
"

case "${1:-}" in
    --test)
        shift
        windows=$test_windows_packages web=$test_web_packages
        while [ "${1:-}" = --without ]; do
            case "${2:-}" in
                windows) windows="" ;;
                web) web="" ;;
                *) echo "usage: scripts/setup.sh --test [--without windows|web]... [PACKAGE...]" >&2; exit 2 ;;
            esac
            shift 2
        done
        packages="$packages $test_packages $windows $web"
        # npm comes with some builds of Node (NodeSource's), and as a
        # package of its own with Debian's.
        [ -z "$web" ] || command -v npm >/dev/null || packages="$packages npm"
        ;;
    --windows)
        shift
        packages=$windows_packages
        ;;
    --web)
        shift
        packages=$web_packages
        ;;
    --release)
        shift
        packages=$release_packages
        ;;
    --dist)
        shift
        packages="$packages $windows_packages $web_packages $dist_packages"
        ;;
esac

# installed NAME: whether the package NAME is installed.
installed() {
    case "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" in
        *"ok installed") return 0 ;;
    esac
    return 1
}

# The entries with no name installed; none, and there is nothing to do.
wanted=""
for entry in $packages "$@"; do
    names=$(echo "${entry%\?}" | tr '|' ' ')
    found=""
    for name in $names; do
        if installed "$name"; then
            found=$name
            break
        fi
    done
    [ -n "$found" ] || wanted="$wanted $entry"
done
[ -n "$wanted" ] || exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
# Another package manager at work (an unattended upgrade, say) is waited for
# rather than failed on.
lock="-o DPkg::Lock::Timeout=600"
# shellcheck disable=SC2086 # the option and the list are meant to split into words
$sudo apt-get $lock update -qq

# available NAME: whether this release has a package NAME to install.
available() {
    LC_ALL=C apt-cache policy "$1" 2>/dev/null | grep -q '^  Candidate: [^(]'
}

release=$(pyramid_release)
missing=""
unavailable=""
for entry in $wanted; do
    chosen=""
    for name in $(echo "${entry%\?}" | tr '|' ' '); do
        if available "$name"; then
            chosen=$name
            break
        fi
    done
    if [ -n "$chosen" ]; then
        missing="$missing $chosen"
    elif [ "$entry" != "${entry%\?}" ]; then
        echo "setup: $release has no package ${entry%\?}; the tests that need it will be skipped"
    else
        unavailable="$unavailable ${entry%\?}"
    fi
done
if [ -n "$unavailable" ]; then
    echo "setup: $release has no package for:$unavailable" >&2
    exit 1
fi
[ -n "$missing" ] || exit 0

echo "Installing:$missing"
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get $lock install -y -qq --no-install-recommends $missing
