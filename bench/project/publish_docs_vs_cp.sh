#!/bin/sh
# Publishing the generated documentation tree (2,000 pages in nested folders,
# shared _static/ and _images/, name clashes, class="..." before href) in
# every-reference mode against `cp -r` of the same files, side by side with
# hyperfine; then the broken local references before and after, counted by
# tests/project/site_links.py (html5lib).
#   bench/project/publish_docs_vs_cp.sh BUILD_DIR [TREE_INDEX]
# With TREE_INDEX (e.g. /usr/share/doc/python3.11/html/index.html) the given
# tree is used instead of the generated one.
set -e
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "$2" ]; then
  index=$2
  src=$(dirname "$index")
else
  index=$("$build/bench/bench_publish_cli" --generate-docs "$work/src")
  src="$work/src"
fi
echo "tree: $src  ($(du -sh "$src" | cut -f1); HTML $(find "$src" -name '*.html' -print0 | du -ch --files0-from=- | tail -1 | cut -f1))"
mkdir -p "$work/out"
echo "load before: $(cut -d" " -f1-3 /proc/loadavg)"
hyperfine --warmup 1 --runs ${RUNS:-8} \
  --prepare "rm -rf '$work/out/pub' '$work/out/first' '$work/out/cp'" \
  -n "publish --all-references" "'$build/bench/bench_publish_cli' --publish '$index' --place '$work/out' --name pub --home '$work' --all-references 2>/dev/null || true" \
  -n "publish (first quoted value)" "'$build/bench/bench_publish_cli' --publish '$index' --place '$work/out' --name first --home '$work' 2>/dev/null || true" \
  -n "cp -r" "cp -r '$src' '$work/out/cp'"
"$build/bench/bench_publish_cli" --publish "$index" --place "$work/out" --name pub --home "$work" --all-references 2>/dev/null || true
"$build/bench/bench_publish_cli" --publish "$index" --place "$work/out" --name first --home "$work" 2>/dev/null || true
for d in "$src" "$work/out/first" "$work/out/pub"; do
  echo "$d" | /usr/bin/python3 "$here/../../tests/project/site_links.py" | /usr/bin/python3 -c '
import json, sys
files = json.load(sys.stdin)["files"]
total = sum(len(v) for v in files.values())
broken = sum(1 for v in files.values() for r in v if r[1] is None)
print(f"{sys.argv[1]}: {total} local references, {broken} broken ({100.0 * broken / max(total, 1):.2f} %)")' "$d"
done
