#!/usr/bin/env python3
"""Parses HTML from standard input with html5lib (a browser-grade HTML
parser) and prints what a browser binds of its first image map as JSON:

  {"img": {attributes} or null, "map": {attributes} or null,
   "areas": [{attributes}, ...]}

Areas are those inside the first MAP, in document order. Exit code 3 when
html5lib is missing.
"""
import json
import sys

try:
    import html5lib
except ImportError:
    sys.stderr.write("html5lib is not installed (Debian package python3-html5lib)\n")
    sys.exit(3)


def main():
    data = sys.stdin.buffer.read().decode("utf-8")
    doc = html5lib.parse(data, treebuilder="etree", namespaceHTMLElements=False)
    img = doc.find(".//img")
    m = doc.find(".//map")
    out = {
        "img": dict(img.attrib) if img is not None else None,
        "map": dict(m.attrib) if m is not None else None,
        "areas": [dict(a.attrib) for a in m.iter("area")] if m is not None else [],
    }
    print(json.dumps(out))


if __name__ == "__main__":
    main()
