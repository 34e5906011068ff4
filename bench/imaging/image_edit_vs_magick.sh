#!/bin/sh
# `pexora --image-edit` side by side with ImageMagick on a 4000 x 3000 photo:
#   bench/imaging/image_edit_vs_magick.sh [BUILD_DIR] [RUNS]
# Targets: flip-horizontal at most 1.5x `convert -flop`; the drop shadow
# (shadow=20,1,30,2) no slower than ImageMagick's -shadow; 30 undoable steps
# on a 6000 x 4000 picture within the 512 MB undo budget plus three pictures.
. "$(dirname "$0")/common.sh"
PEXORA="$BUILD/bin/pexora"
# A photo-like picture: Debian's logo over a plasma, scaled up.
"$CONVERT" -seed 3 -size 400x300 plasma:fractal -blur 0x2 base.png
if [ -f /usr/share/pixmaps/debian-logo.png ]; then
  "$CONVERT" base.png /usr/share/pixmaps/debian-logo.png -gravity center -composite base.png
fi
"$CONVERT" base.png -resize 4000x3000! -quality 90 photo.jpg
"$CONVERT" base.png -resize 6000x4000! -quality 90 huge.jpg
hyperfine --runs "$RUNS" --export-markdown flip.md \
  -n pexora-flip "$PEXORA --image-edit photo.jpg --apply flip-horizontal --save-as a --format JPEG" \
  -n convert-flop "$CONVERT photo.jpg -flop b.jpg"
# ImageMagick's shadow: a grey copy blurred by sigma 30, offset 20 pixels,
# under the picture (the usual drop-shadow recipe).
hyperfine --runs "$RUNS" --export-markdown shadow.md \
  -n pexora-shadow "$PEXORA --image-edit photo.jpg --apply shadow=20,1,30,2,#FFFFFF --save-as c --format JPEG" \
  -n magick-shadow "$CONVERT photo.jpg \\( +clone -background gray50 -shadow 100x30+20+20 \\) +swap -background white -layers merge +repage d.jpg"
cat flip.md shadow.md
steps=""
for i in $(seq 1 15); do steps="$steps --apply flip-horizontal --apply flip-vertical"; done
/usr/bin/time -f "pexora 30 steps on 6000x4000: peak %M KB, %e s" \
  "$PEXORA" --image-edit huge.jpg $steps --save-as e --format BMP 2>&1 | tail -1
echo "budget: 512 MB of undo levels + 3 pictures of 6000x4000 (about 92 MB each) = about 790 MB"
