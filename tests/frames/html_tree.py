#!/usr/bin/env python3
"""Parses HTML from standard input with html5lib (a browser-grade HTML
parser) and prints the element tree as JSON:

  {"tag": "html", "attrs": {...}, "text": "...", "children": [...]}

"text" is the text directly inside the element (for NOFRAMES and TEXTAREA,
which the parser keeps as raw text, their whole content). Exit code 3 when
html5lib is missing.
"""
import json
import sys

try:
    import html5lib
except ImportError:
    sys.stderr.write("html5lib is not installed (Debian package python3-html5lib)\n")
    sys.exit(3)


def node(el):
    text = el.text or ""
    for c in el:
        text += c.tail or ""
    return {
        "tag": el.tag,
        "attrs": dict(el.attrib),
        "text": text,
        "children": [node(c) for c in el if isinstance(c.tag, str)],
    }


def main():
    data = sys.stdin.buffer.read().decode("utf-8")
    doc = html5lib.parse(data, treebuilder="etree", namespaceHTMLElements=False)
    print(json.dumps(node(doc)))


if __name__ == "__main__":
    main()
