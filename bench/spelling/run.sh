#!/usr/bin/env bash
# The spelling check of a generated 10 MB page (bench/spelling/gen_page.py):
#   bench/spelling/run.sh [SIZE_MB]       (default 10)
# 1. bench_spelling: the part a window shows (60 lines in the middle of the
#    page) and the whole page, as the editor's worker checks them.
# 2. hyperfine, side by side: `pexora --spell PAGE` against
#    `hunspell -l -H -d en_US PAGE` (both list the misspelt words of the
#    page's text; both end non-zero or print words, so failures are ignored).
# Also prints how many words each one reports.
source "$(dirname "$0")/../../scripts/lib.sh"
here="$(cd "$(dirname "$0")" && pwd)"
size="${1:-10}"
ensure_packages hunspell hunspell-en-us hyperfine libbenchmark-dev
for t in pexora bench_spelling; do
  [ -x "$BUILD_DIR/bin/$t" ] || [ -x "$BUILD_DIR/bench/$t" ] || cmake --build "$BUILD_DIR" -j2 --target "$t"
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
page="$work/page.html"
python3 "$here/gen_page.py" "$page" $((size * 1024 * 1024))
home="$work/home"; mkdir -p "$home"

"$BUILD_DIR/bench/bench_spelling" "$page"

echo "words reported: pexora $("$BUILD_DIR/bin/pexora" --spell "$page" --lang en_US --home "$home" | wc -l)," \
     "hunspell $(hunspell -l -H -d en_US "$page" | wc -l)"
hyperfine -i -w 1 -r "${RUNS:-5}" \
  -n "pexora --spell" "'$BUILD_DIR/bin/pexora' --spell '$page' --lang en_US --home '$home'" \
  -n "hunspell -l -H" "hunspell -l -H -d en_US '$page'"
