#!/bin/sh
# Makes the program's icon images from their one source, icons/pyramid.svg:
# icons/pyramid-SIZE.png at 256, 128, 64, 48, 32 and 16 pixels square, 32 bits
# per pixel (RGBA), and icons/pyramid.ico holding all of them for Windows.
# Run it after changing the SVG and commit what it makes.
#   scripts/make-icons.sh [OUTPUT_DIRECTORY]   (default: icons/)
set -eu
cd "$(dirname "$0")/.."
out=${1:-icons}
mkdir -p "$out"

for size in 256 128 64 48 32 16; do
    png="$out/pyramid-$size.png"
    rsvg-convert --width "$size" --height "$size" --format png --output "$png" icons/pyramid.svg
done

# The largest image stays a PNG inside the .ico; the others are stored as
# 32-bit bitmaps, which every Windows version reads.
icotool --create --output "$out/pyramid.ico" \
    "$out/pyramid-128.png" "$out/pyramid-64.png" "$out/pyramid-48.png" \
    "$out/pyramid-32.png" "$out/pyramid-16.png" --raw="$out/pyramid-256.png"
