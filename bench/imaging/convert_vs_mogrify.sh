#!/bin/sh
# Batch conversion side by side with ImageMagick, in one run:
#   bench/imaging/convert_vs_mogrify.sh [BUILD_DIR] [RUNS]
# 40 generated 1024x768 JPEGs converted to GIF (Floyd-Steinberg, 256
# colours), to JPEG quality 75 and to 24-bit BMP by `pexora --convert` and by
# `mogrify`; then the peak memory of one 6000x4000 JPEG to GIF.
# Targets: GIF at most 0.25x mogrify's time; JPEG and BMP at most 1.0x;
# peak memory at most ImageMagick's.
. "$(dirname "$0")/common.sh"
PEXORA="$BUILD/bin/pexora"
mkdir -p "$WORK/in" "$WORK/a" "$WORK/b"
"$CONVERT" -seed 7 -size 256x192 plasma:fractal -resize 1024x768! "$WORK/base.png"
for i in $(seq 1 40); do
  "$CONVERT" "$WORK/base.png" -modulate 100,100,$((i * 5)) -roll +$((i * 13))+$((i * 7)) -quality 90 "$WORK/in/p$i.jpg"
done
hyperfine --runs "$RUNS" --export-markdown gif.md \
  --prepare 'rm -f a/* b/*' \
  -n pexora-gif "$PEXORA --convert in --to gif --dest a --dither floyd-steinberg" \
  -n mogrify-gif 'mogrify -path b -format gif -dither FloydSteinberg -colors 256 in/*.jpg'
hyperfine --runs "$RUNS" --export-markdown jpeg.md \
  --prepare 'rm -f a/* b/*' \
  -n pexora-jpeg75 "$PEXORA --convert in --to jpeg --quality 75 --dest a" \
  -n mogrify-jpeg75 'mogrify -path b -format jpg -quality 75 in/*.jpg'
hyperfine --runs "$RUNS" --export-markdown bmp.md \
  --prepare 'rm -f a/* b/*' \
  -n pexora-bmp24 "$PEXORA --convert in --to bmp --dest a" \
  -n mogrify-bmp24 'mogrify -path b -format bmp -type TrueColor in/*.jpg'
cat gif.md jpeg.md bmp.md
# Peak memory, one 6000x4000 JPEG to GIF.
mkdir -p big
"$CONVERT" "$WORK/base.png" -resize 6000x4000! -quality 90 big/huge.jpg
rm -f a/* b/*
/usr/bin/time -f "pexora peak %M KB, %e s" "$PEXORA" --convert big/huge.jpg --to gif --dest a --dither floyd-steinberg 2>&1 | tail -1
/usr/bin/time -f "convert peak %M KB, %e s" "$CONVERT" big/huge.jpg -dither FloydSteinberg -colors 256 b/huge.gif 2>&1 | tail -1
