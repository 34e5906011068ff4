#!/usr/bin/env bash
# tests/install/icon_screenshot.sh OUT.png [BINDIR]
# Puts the desktop entry's 48 px icon (packaging/icons) beside the icon the
# main window gives the window manager (_NET_WM_ICON, read with xprop from
# pexora running on a virtual screen), each at 1x and enlarged 4x, over the
# title bar of the running window. BINDIR defaults to build/bin.
source "$(dirname "$0")/../../scripts/lib.sh"
[ $# -ge 1 ] || { echo "usage: $0 OUT.png [BINDIR]" >&2; exit 2; }
out="$(realpath -m "$1")"
bindir="$(realpath "${2:-$BUILD_DIR/bin}")"
ensure_packages xvfb xauth x11-utils openbox imagemagick python3-pil

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display" >&2; exit 1; }
tmp="$(mktemp -d)"
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY="$display" openbox >/dev/null 2>&1 & wm=$!
sleep 0.5
mkdir -p "$tmp/home"
DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" \
  XDG_DATA_HOME="$tmp/data" "$bindir/pexora" --no-splash >/dev/null 2>&1 & app=$!
win=""
for _ in $(seq 100); do
  win="$(DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep -E '"Pexora' | grep -E ' [0-9]{4}x[0-9]{3}' \
        | awk '{print $1}' | head -1 || true)"
  [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || { echo "the main window did not appear" >&2; exit 1; }
sleep 1.5
DISPLAY="$display" xprop -id "$win" -notype 32c _NET_WM_ICON > "$tmp/icon.txt"
DISPLAY="$display" import -window root "$tmp/screen.png"

/usr/bin/python3 - "$tmp/icon.txt" "$ROOT/packaging/icons/hicolor/48x48/apps/pexora.png" "$tmp/screen.png" "$out" <<'EOF'
import sys
from PIL import Image, ImageDraw

text, desktop_png, screen_png, out = sys.argv[1:5]
values = [int(v) for v in open(text).read().split("=", 1)[1].replace(",", " ").split()]
icons = {}
i = 0
while i + 2 <= len(values):
    w, h = values[i], values[i + 1]
    pixels = values[i + 2:i + 2 + w * h]
    img = Image.new("RGBA", (w, h))
    img.putdata([((p >> 16) & 255, (p >> 8) & 255, p & 255, (p >> 24) & 255) for p in pixels])
    icons[w] = img
    i += 2 + w * h
print("window icon sizes:", sorted(icons))
window = icons.get(48) or max(icons.values(), key=lambda im: im.width).resize((48, 48), Image.LANCZOS)
desktop = Image.open(desktop_png).convert("RGBA")
screen = Image.open(screen_png).convert("RGBA")

canvas = Image.new("RGBA", (560, 390), (236, 236, 236, 255))
draw = ImageDraw.Draw(canvas)
draw.text((20, 10), "desktop entry icon, 48 px", fill=(0, 0, 0, 255))
draw.text((290, 10), "main window icon (_NET_WM_ICON), 48 px", fill=(0, 0, 0, 255))
for x, img in ((20, desktop), (290, window)):
    canvas.alpha_composite(img, (x, 30))
    canvas.alpha_composite(img.resize((192, 192), Image.NEAREST), (x + 60, 30))
# differing pixels between the two
diff = sum(1 for a, b in zip(desktop.getdata(), window.getdata()) if max(abs(p - q) for p, q in zip(a, b)) > 8)
draw.text((20, 232), "pixels differing by more than 8 of 255: %d of 2304" % diff, fill=(0, 0, 0, 255))
draw.text((20, 252), "title bar of the running main window:", fill=(0, 0, 0, 255))
title = screen.crop((0, 0, 260, 50))
canvas.alpha_composite(title.resize((520, 100), Image.NEAREST), (20, 270))
canvas.convert("RGB").save(out)
print(out, "differing pixels:", diff)
EOF
