#!/bin/sh
# Renders the program's icon, res/icons/tallivex.svg, into the PNGs beside it, one for each size
# of the hicolor icon theme that the install puts it in (res/icons/tallivex-N.png, N x N pixels).
# The PNGs are committed, so the build needs neither tool: run this after changing the drawing.
#
#   scripts/make-icons.sh
#
# It draws with rsvg-convert (librsvg2-bin), else with ImageMagick's convert.
set -eu

cd "$(dirname "$0")/../res/icons"
sizes="16 22 24 32 48 64 128 256"

if command -v rsvg-convert > /dev/null; then
    render() { rsvg-convert --width "$1" --height "$1" --format png --output "$2" tallivex.svg; }
elif command -v convert > /dev/null; then
    # Drawn large, then scaled down; without its metadata, so that a render of the same drawing
    # gives the same bytes.
    render() {
        convert -background none -density 1152 tallivex.svg -resize "$1x$1" -strip \
            "PNG32:$2"
    }
else
    echo "make-icons: rsvg-convert (librsvg2-bin) or convert (imagemagick) is needed" >&2
    exit 1
fi

for size in $sizes; do
    render "$size" "tallivex-$size.png.new"
    mv "tallivex-$size.png.new" "tallivex-$size.png"
    echo "res/icons/tallivex-$size.png"
done
