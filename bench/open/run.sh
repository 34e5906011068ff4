#!/usr/bin/env bash
# Opening mid-size documents, Pexora beside Geany (the same editing engine):
#   bench/open/run.sh [RUNS] [SIZES_MB...]        (defaults: 2 runs; 1 10 100)
# On a virtual screen (Xvfb with openbox, started and ended here) each program
# opens a generated HTML page of each size; measure.py follows the process
# until it has used no CPU for 3 s and reports CPU seconds (user + system,
# all threads), wall seconds to its last CPU tick and peak RSS (VmHWM).
# Pexora runs with its defaults (word wrap on), Geany with its own (word wrap
# off, HTML highlighting on). Geany is installed here, for this benchmark only.
# A run still busy after OPEN_BENCH_TIMEOUT seconds (default 300) is ended
# and marked "timeout" (its figures are then lower bounds).
source "$(dirname "$0")/../../scripts/lib.sh"
here="$(cd "$(dirname "$0")" && pwd)"
runs="${1:-2}"; shift || true
sizes=("$@"); [ ${#sizes[@]} -gt 0 ] || sizes=(1 10 100)
ensure_packages xvfb xauth x11-utils openbox geany
[ -x "$BUILD_DIR/bin/pexora" ] || cmake --build "$BUILD_DIR" -j2 --target pexora

work="$(mktemp -d)"
display=""
for n in $(seq 150 199); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display" >&2; exit 1; }
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY="$display" openbox >/dev/null 2>&1 & wm=$!
sleep 0.5

for s in "${sizes[@]}"; do python3 "$here/gen_html.py" "$work/page$s.htm" $((s * 1024 * 1024)); done

run_pexora() {
  local home="$work/pexora-home"; rm -rf "$home"; mkdir -p "$home"
  for d in "$BUILD_DIR"/bin/*/; do cp -r "$d" "$home/"; done
  DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$home/config" \
    python3 "$here/measure.py" "$BUILD_DIR/bin/pexora" --home "$home" --no-splash "$1"
}
run_geany() {
  local cfg="$work/geany-config"; rm -rf "$cfg"; mkdir -p "$cfg"
  DISPLAY="$display" XDG_CONFIG_HOME="$work/xdg" \
    python3 "$here/measure.py" geany --new-instance --no-session --no-plugins --no-ctags -c "$cfg" "$1"
}

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg) (cores: $(nproc))"
printf '%-8s %-7s %4s %9s %9s %9s %s\n' size program run "CPU s" "wall s" "RSS MB" note
for s in "${sizes[@]}"; do
  for r in $(seq "$runs"); do
    for prog in pexora geany; do
      read -r cpu wall rss note < <("run_$prog" "$work/page$s.htm" || echo "- - - exited")
      printf '%-8s %-7s %4s %9s %9s %9s %s\n' "${s} MB" "$prog" "$r" "$cpu" "$wall" "$rss" "$note"
    done
  done
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
