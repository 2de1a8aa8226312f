#!/bin/sh
# Makes the Windows installer of pyramid with wixl from pyramid.wxs beside
# this script: EXECUTABLE installed as Program Files\pyramid\pyramid.exe, the
# installer's version VERSION (three numbers).
#
# The same VERSION and EXECUTABLE make the same file, bit for bit: the
# product code is made from the upgrade code and the version (each version
# has its own, the same wherever it is built), and the package code from
# the installer's contents; the installer's times and that of the file in
# its cabinet are SOURCE_DATE_EPOCH (now, where it is not set). wixl takes
# its own clock for the installer's times and, from msitools 0.106 on, for
# the file in the cabinet too, and reads no SOURCE_DATE_EPOCH: it runs on a
# clock that stands at that time (faketime), in UTC, which the cabinet's
# local times are written in.
#
#   packaging/windows/make-msi.sh VERSION EXECUTABLE OUTPUT
set -eu
if [ "$#" -ne 3 ]; then
    echo "usage: packaging/windows/make-msi.sh VERSION EXECUTABLE OUTPUT" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
output=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
stamp=${SOURCE_DATE_EPOCH:-$(date +%s)}
upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' "$here/pyramid.wxs")
# (A name-based UUID: the same name in the same namespace gives the same.)
product_code=$(python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), "product " + sys.argv[2])).upper())' \
    "$upgrade_code" "$1")
# wixl takes the files it packs by names relative to where it runs.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$2" "$work/pyramid.exe"
cp "$here/../../icons/pyramid.ico" "$work/pyramid.ico"
touch -d "@$stamp" "$work/pyramid.exe" "$work/pyramid.ico"
# What "Apps & features" shows as its size, in KiB rounded up.
size=$((($(stat -c %s "$2") + 1023) / 1024))
cd "$work"
TZ=UTC faketime -f "$(date -u -d "@$stamp" '+%Y-%m-%d %H:%M:%S')" \
    wixl --arch x64 -D Version="$1" -D ProductCode="$product_code" -D Executable=pyramid.exe \
    -D Icon=pyramid.ico -D Size="$size" -o "$output" "$here/pyramid.wxs"
"$here/msi-summary.py" "$output" "$stamp" "$upgrade_code"
