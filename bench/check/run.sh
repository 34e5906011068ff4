#!/usr/bin/env bash
# pexora --check beside tidy -e -q over the same pages, side by side in one
# hyperfine run:
#   bench/check/run.sh [RUNS] [FOLDER]
# FOLDER defaults to Debian's python3.11-doc pages (/usr/share/doc/python3.11/html,
# 530 pages, 53 MB); python3.11-doc, tidy and hyperfine are installed here for
# this benchmark. Both read every page; tidy gets them as arguments of one
# process (xargs), as pexora does. The target: pexora at most half of tidy.
# Exit codes are ignored (both report errors in these pages).
source "$(dirname "$0")/../../scripts/lib.sh"
runs="${1:-5}"
folder="${2:-/usr/share/doc/python3.11/html}"
ensure_packages python3.11-doc tidy hyperfine
[ -x "$BUILD_DIR/bin/pexora" ] || cmake --build "$BUILD_DIR" -j2 --target pexora
pages="$(find "$folder" -name '*.html' | wc -l)"
echo "$pages pages under $folder"
hyperfine --runs "$runs" --warmup 1 -i --export-markdown "${CHECK_BENCH_MARKDOWN:-/dev/null}" \
  -n "pexora --check" "'$BUILD_DIR/bin/pexora' --check '$folder' > /dev/null" \
  -n "pexora --check (one thread)" "PEXORA_CHECK_THREADS=1 '$BUILD_DIR/bin/pexora' --check '$folder' > /dev/null" \
  -n "tidy -e -q" "find '$folder' -name '*.html' -print0 | xargs -0 tidy -e -q > /dev/null 2>&1"
