#!/bin/sh
# Makes the program's icon images from their one source, icons/pyramid.svg:
# icons/pyramid-SIZE.png at each size the build carries (PYRAMID_ICON_SIZES
# in cmake/icons.cmake: 256, 128, 64, 48, 32 and 16 pixels square), 32 bits per
# pixel (RGBA), and icons/pyramid.ico holding all of them for Windows.
# Run it after changing the SVG and commit what it makes.
#   scripts/make-icons.sh [OUTPUT_DIRECTORY]   (default: icons/)
set -eu
cd "$(dirname "$0")/.."
out=${1:-icons}
mkdir -p "$out"

sizes=$(sed -n 's/^set(PYRAMID_ICON_SIZES \([0-9 ]*\))$/\1/p' cmake/icons.cmake)
[ -n "$sizes" ] || { echo "make-icons: no icon sizes in cmake/icons.cmake" >&2; exit 1; }

# The largest image (the first) stays a PNG inside the .ico; the others are
# stored as 32-bit bitmaps, which every Windows version reads.
raw=""
set --
for size in $sizes; do
    png="$out/pyramid-$size.png"
    rsvg-convert --width "$size" --height "$size" --format png --output "$png" icons/pyramid.svg
    if [ -z "$raw" ]; then raw=$png; else set -- "$@" "$png"; fi
done
icotool --create --output "$out/pyramid.ico" "$@" --raw="$raw"
