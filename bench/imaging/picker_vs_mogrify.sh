#!/bin/sh
# The picture picker beside ImageMagick, side by side in one hyperfine run:
#   bench/imaging/picker_vs_mogrify.sh [BUILD_DIR] [RUNS]
# A page of 12 thumbnails (12 JPEG photos of 1024x768) against
# `mogrify -define jpeg:size=206x174 -thumbnail 103x87` on the same files;
# then paging through 2,000 files with the longest event-loop stall.
# Targets: the page no slower than mogrify; no stall over 50 ms.
DEFAULT_RUNS=10
. "$(dirname "$0")/common.sh"
PICKER="$BUILD/bench/bench_picker"
mkdir -p "$WORK/page" "$WORK/many" "$WORK/thumbs"
"$CONVERT" -seed 5 -size 256x192 plasma:fractal -resize 1024x768! "$WORK/base.png"
for i in $(seq 1 12); do
  "$CONVERT" "$WORK/base.png" -modulate 100,100,$((i * 8)) -quality 90 "$WORK/page/p$i.jpg"
done
hyperfine --runs "$RUNS" --warmup 1 --export-markdown page.md \
  -n picker-page "$PICKER page $WORK/page" \
  -n mogrify-thumbnail "mogrify -path $WORK/thumbs -define jpeg:size=206x174 -thumbnail 103x87 $WORK/page/*.jpg"
cat page.md 2>/dev/null || true
# 2,000 files: the 12 photos again and again under other names.
i=0
while [ $i -lt 2000 ]; do
  cp "$WORK/page/p$((i % 12 + 1)).jpg" "$WORK/many/f$i.jpg"
  i=$((i + 1))
done
"$PICKER" stall "$WORK/many"
"$PICKER" stall "$WORK/many"
