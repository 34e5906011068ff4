#!/bin/sh
# Publishing the generated benchmark site against `cp -r` of the same files,
# side by side with hyperfine, in both modes (pictures make most of its
# bytes; publish_docs_vs_cp.sh has the tree where HTML does).
#   bench/project/publish_vs_cp.sh BUILD_DIR
set -e
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
index=$("$build/bench/bench_publish_cli" --generate "$work/src")
mkdir -p "$work/out"
echo "load before: $(cut -d" " -f1-3 /proc/loadavg)"
hyperfine --warmup 1 --runs 8 \
  --prepare "rm -rf '$work/out/pub' '$work/out/all' '$work/out/cp'" \
  -n publish "'$build/bench/bench_publish_cli' --publish '$index' --place '$work/out' --name pub --home '$work'" \
  -n "publish --all-references" "'$build/bench/bench_publish_cli' --publish '$index' --place '$work/out' --name all --home '$work' --all-references" \
  -n "cp -r" "cp -r '$work/src' '$work/out/cp'"
