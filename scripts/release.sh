#!/bin/sh
# Makes a release of pyramid in dist/ from the committed tree (HEAD; changes
# not committed are left out): the Debian packages for 64-bit PCs and for
# 64-bit ARM, the Windows installer, the portable Windows zip, the web page
# as a tarball, the bill of materials and SHA256SUMS, each named by the
# program's version. Installs what it needs first when it is missing, builds
# the Linux program, the Windows executable and the web page for release into
# build-release/ (the presets release, windows and web, each tree given its
# place there), then the arm64 program and its package into
# build-release/arm64 (scripts/build-arm64.sh, in an arm64 root under
# emulation: it needs root, through sudo otherwise), and packs them
# (packaging/make-release.sh). The same commit makes the same files, bit for
# bit, on any builder with the same tools. With PYRAMID_SIGN_CERT and
# PYRAMID_SIGN_KEY set, the Windows files are signed, and with
# PYRAMID_SIGN_GPG_KEY, SHA256SUMS (see there). --without arm64 leaves the
# arm64 package out (and with it the arm64 root and sudo).
#
#   scripts/release.sh [--without arm64]
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
arm64=yes
if [ "${1:-}" = --without ] && [ "${2:-}" = arm64 ]; then
    arm64=no
    shift 2
fi
pyramid_options "scripts/release.sh [--without arm64]" -- "$@"
scripts/setup.sh --dist
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "Changes that are not committed are not in the release."
fi

work=$PWD/build-release
rm -rf "$work" dist
mkdir -p "$work/source"
git archive --format=tar HEAD | tar -x -C "$work/source"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH
jobs=$(nproc)

cd "$work/source"
cmake --preset release -B "$work/linux"
cmake --preset windows -B "$work/windows"
cmake --preset web -B "$work/web"
for tree in linux windows; do
    cmake --build "$work/$tree" --parallel "$jobs" --target pyramid
done
# (The whole page: the program, and the service worker made for it.)
cmake --build "$work/web" --parallel "$jobs" --target pyramid_page
[ "$arm64" = no ] || scripts/build-arm64.sh "$work/arm64"
cd - >/dev/null

set --
[ "$arm64" = no ] || set -- --arm64 "$work/arm64"
"$work/source/packaging/make-release.sh" "$@" dist "$work/linux" "$work/windows/pyramid.exe" "$work/web"
