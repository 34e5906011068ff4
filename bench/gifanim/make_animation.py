#!/usr/bin/python3
"""Writes N noisy 320x240 frames, each with its own 256-colour palette, as
single GIFs into DIR (gifsicle then joins them with local colour tables).
   make_animation.py DIR [N]"""
import os
import random
import sys
from PIL import Image

out = sys.argv[1]
n = int(sys.argv[2]) if len(sys.argv) > 2 else 500
rnd = random.Random(16)
THIRTY_TWO = bytes(b & 31 for b in range(256))
os.makedirs(out, exist_ok=True)
for i in range(n):
    palette = [rnd.randrange(256) for _ in range(768)]
    # 32 of the 256 colours used: about 30 MB for 500 frames.
    im = Image.frombytes("P", (320, 240), rnd.randbytes(320 * 240).translate(THIRTY_TWO))
    im.putpalette(palette)
    im.save(os.path.join(out, "f%03d.gif" % i), interlace=False)
