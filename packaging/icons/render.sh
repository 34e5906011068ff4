#!/bin/sh
# Renders the hicolor PNG icons from the SVGs (needs rsvg-convert from
# librsvg2-bin): NAME-small.svg, drawn on a 16 px grid, for 16, 22 and 24 px,
# NAME.svg (also installed as the scalable icon) for the larger sizes. The
# PNGs are committed; run this after changing an SVG.
set -eu
cd "$(dirname "$0")"
for name in pexora orvanta; do
  for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    svg="$name.svg"
    [ "$size" -le 24 ] && svg="$name-small.svg"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "hicolor/${size}x${size}/apps/$name.png"
  done
done
