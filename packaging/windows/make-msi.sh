#!/bin/sh
# Makes the Windows installer of pyramid with wixl from pyramid.wxs beside
# this script: EXECUTABLE installed as Program Files\pyramid\pyramid.exe, the
# installer's version VERSION (three numbers).
#
#   packaging/windows/make-msi.sh VERSION EXECUTABLE OUTPUT
set -eu
if [ "$#" -ne 3 ]; then
    echo "usage: packaging/windows/make-msi.sh VERSION EXECUTABLE OUTPUT" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
output=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
# wixl takes the files it packs by names relative to where it runs.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$2" "$work/pyramid.exe"
cp "$here/../../icons/pyramid.ico" "$work/pyramid.ico"
# What "Apps & features" shows as its size, in KiB rounded up.
size=$((($(stat -c %s "$2") + 1023) / 1024))
cd "$work"
wixl --arch x64 -D Version="$1" -D Executable=pyramid.exe -D Icon=pyramid.ico -D Size="$size" \
    -o "$output" "$here/pyramid.wxs"
