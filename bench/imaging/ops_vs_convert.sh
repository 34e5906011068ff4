#!/bin/sh
# Picture operations (load a 3000x2000 24-bit BMP, operate, save a BMP) by
# bench_image_ops beside ImageMagick's `convert in.bmp -OP out.bmp`, each
# pair side by side in one hyperfine run:
#   bench/imaging/ops_vs_convert.sh [BUILD_DIR] [RUNS]
# Targets: every operation at most 1.5x convert's time.
DEFAULT_RUNS=3
. "$(dirname "$0")/common.sh"
OPS="$BUILD/bench/bench_image_ops"
"$CONVERT" -seed 3 -size 300x200 plasma:fractal -blur 0x2 -resize 3000x2000! -type TrueColor in.bmp
run() { # name, our operation, ImageMagick's arguments
  hyperfine --runs "$RUNS" --warmup 1 --export-markdown "$1.md" \
    -n "pexora-$1" "$OPS $2 in.bmp a.bmp" \
    -n "convert-$1" "$CONVERT in.bmp $3 b.bmp"
}
run copy copy ""
run rotate rotate "-background white -rotate -33.33"
run resample resample "-resize 50%"
run soften soften "-blur 0x1"
run emboss emboss "-emboss 1"
run reduce-none reduce-none "+dither -colors 256 -type Palette"
for d in floyd-steinberg stucki burkes sierra stevenson-arce jarvis; do
  run "reduce-$d" "reduce-$d" "-dither FloydSteinberg -colors 256 -type Palette"
done
run reduce-ordered reduce-ordered "-ordered-dither o8x8 -colors 256 -type Palette"
cat ./*.md
