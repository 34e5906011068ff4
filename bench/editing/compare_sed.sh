#!/bin/sh
# The multiple-file replace beside sed -i: 5 pairs over 2,000 files of 50 KB,
# both timed by hyperfine in one run on fresh copies of the same files.
#
#   bench/editing/compare_sed.sh [BUILD_DIR]
#
# Prints hyperfine's table, checks both tools wrote the same bytes, and
# prints the ratio pexora / sed of the mean times (below 1: faster than sed).
set -eu
build=${1:-build}
cli="$(cd "$build" && pwd)/bench/multireplace_cli"
[ -x "$cli" ] || { echo "build the multireplace_cli target first ($cli)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/src" <<'PY'
import os, sys
d = sys.argv[1]
os.makedirs(d)
row = b'<TR><TD ALIGN="left">Cell <B>bold</B> and <I>it</I> <FONT SIZE=2>small</FONT></TD></TR>\r\n'
body = b'<HTML>\r\n<BODY>\r\n<TABLE>\r\n'
while len(body) + len(row) <= 50 * 1024:
    body += row
for i in range(2000):
    with open(os.path.join(d, 'f%04d.html' % i), 'wb') as f:
        f.write(body)
PY

sed_cmd="sed -i -e 's/<B>/<STRONG>/g' -e 's/<\\/B>/<\\/STRONG>/g' -e 's/<I>/<EM>/g' -e 's/<\\/I>/<\\/EM>/g' -e 's/FONT/SPAN/g' $work/run/*.html"
pex_cmd="$cli '<B>' '<STRONG>' '</B>' '</STRONG>' '<I>' '<EM>' '</I>' '</EM>' FONT SPAN -- $work/run/*.html"
prepare="rm -rf $work/run && cp -r $work/src $work/run"

# Same result from both.
sh -c "$prepare && $sed_cmd" && mv "$work/run" "$work/by_sed"
sh -c "$prepare && $pex_cmd" && mv "$work/run" "$work/by_pexora"
diff -r "$work/by_sed" "$work/by_pexora" > /dev/null || { echo "sed and pexora wrote different files" >&2; exit 1; }

hyperfine --warmup 1 --runs 10 --prepare "$prepare" --export-json "$work/times.json" \
    -n "sed -i" "$sed_cmd" -n "pexora multireplace" "$pex_cmd"
python3 - "$work/times.json" <<'PY'
import json, sys
r = {x['command']: x['mean'] for x in json.load(open(sys.argv[1]))['results']}
print('ratio pexora/sed = %.2f' % (r['pexora multireplace'] / r['sed -i']))
PY
