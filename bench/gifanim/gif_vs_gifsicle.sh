#!/bin/sh
# The GIF animator's codec side by side with gifsicle on a 500-frame 320x240
# animation with local colour tables (made here with PIL and gifsicle):
#   bench/gifanim/gif_vs_gifsicle.sh [BUILD_DIR] [RUNS]
# Targets: load plus save (`pexora --gif-animate in.gif --save out.gif`) at
# most 1/5 of `gifsicle in.gif -o out.gif`, peak memory under twice the file;
# Load GIF Anim until frame 1 shows at most 1/5 of `gifsicle --explode`
# (bench_gifanim), scroll-bar steps under 20 ms.
set -e
BUILD=$(realpath "${1:-build}")
RUNS=${2:-5}
PEXORA="$BUILD/bin/pexora"
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
/usr/bin/python3 "$HERE/make_animation.py" "$WORK/frames" 500
gifsicle --loopcount=0 -d 5 "$WORK"/frames/f*.gif > "$WORK/in.gif"
rm -rf "$WORK/frames"
ls -l "$WORK/in.gif"
gifsicle --info "$WORK/in.gif" | grep -c "local color table" | sed 's/^/frames with local tables: /'
cd "$WORK"
hyperfine --runs "$RUNS" --export-markdown loadsave.md \
  -n gifsicle "gifsicle in.gif -o out1.gif" \
  -n pexora "$PEXORA --gif-animate in.gif --save out2.gif"
mkdir -p explode
hyperfine --runs "$RUNS" --export-markdown explode.md \
  --prepare 'rm -f explode/*' \
  -n gifsicle-explode "gifsicle --explode in.gif -o explode/x"
/usr/bin/time -f "pexora --gif-animate peak RSS: %M KB" "$PEXORA" --gif-animate in.gif --save out2.gif
/usr/bin/time -f "gifsicle peak RSS: %M KB" gifsicle in.gif -o out1.gif
echo "file: $(($(stat -c %s in.gif) / 1024)) KB"
"$BUILD/bench/bench_gifanim" in.gif --benchmark_min_time=0.5
cat loadsave.md explode.md
