#!/bin/sh
# Makes a release of pyramid in dist/ from the committed tree (HEAD; changes
# not committed are left out): the Debian package, the Windows installer, the
# portable Windows zip, the web page as a tarball and SHA256SUMS, each named
# by the program's version. Installs what it needs first when it is missing,
# builds the Linux program, the Windows executable and the web page for
# release into build-release/, and packs them (packaging/make-release.sh).
# With PYRAMID_SIGN_CERT and PYRAMID_SIGN_KEY set, the Windows files are
# signed (see there).
#
#   scripts/release.sh
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
pyramid_options "scripts/release.sh" -- "$@"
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
cmake -S . -B "$work/linux" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$work/linux" --parallel "$jobs" --target pyramid
cmake -S . -B "$work/windows" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$work/windows" --parallel "$jobs" --target pyramid
emcmake cmake -S . -B "$work/web" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$work/web" --parallel "$jobs" --target pyramid
cd - >/dev/null

"$work/source/packaging/make-release.sh" dist "$work/linux" "$work/windows/pyramid.exe" "$work/web"
