#!/bin/sh
# AnimationBuild of 300 frames of 200 KB and 300 sounds, timed side by side
# with cp of the same files (target: at most 1.5 times cp).
#   bench/applets/animation_build.sh build/bench/bench_applets
set -eu
BENCH=${1:-build/bench/bench_applets}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
mkdir -p "$DIR/src" "$DIR/work"
{
  printf '200\r\n200\r\n200\r\n\r\n\r\n 300 \r\n'
  i=1
  while [ $i -le 300 ]; do
    f="$DIR/src/frame$i.gif"
    { printf 'GIF89a'; head -c 204794 /dev/urandom; } > "$f"
    head -c 8000 /dev/urandom > "$DIR/src/sound$i.au"
    printf '%s\r\n%s\r\n' "$f" "$DIR/src/sound$i.au"
    i=$((i + 1))
  done
} > "$DIR/anim.fam"
# cp copies the same bytes in one process per folder (the frames keep their
# own names there).
echo "cp \"$DIR\"/src/*.gif \"$DIR/work/gifs/\" && cp \"$DIR\"/src/*.au \"$DIR/work/sounds/\"" > "$DIR/cp.sh"
hyperfine --warmup 2 --runs 10 \
  --prepare "rm -rf '$DIR/work'; mkdir -p '$DIR/work/gifs' '$DIR/work/sounds'" \
  "sh '$DIR/cp.sh'" \
  "'$BENCH' --build-animation '$DIR/anim.fam' '$DIR/work/'"
