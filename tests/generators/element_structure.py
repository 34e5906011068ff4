#!/usr/bin/env python3
"""Parses HTML from standard input with html5lib (a browser-grade HTML
parser) and prints what a browser builds from it as JSON:

  {"body": {attributes of the body element},
   "elements": [{"tag": "hr", "attrs": {...}, "text": "..."}, ...],
   "boxes": ["...", ...]}

"elements" lists every element in document order (html, head and body
left out); "boxes" holds the value of each scroller's `var box="...";`
line, read as the JavaScript string literal it is. Exit code 3 when
html5lib is missing.
"""
import json
import re
import sys

try:
    import html5lib
except ImportError:
    sys.stderr.write("html5lib is not installed (Debian package python3-html5lib)\n")
    sys.exit(3)


def js_string(inner):
    # The scroller's literals use \\ \" \r \n \uXXXX (as JSON does) and \x3C.
    return json.loads('"' + re.sub(r"\\x([0-9A-Fa-f]{2})", r"\\u00\1", inner) + '"')


def main():
    data = sys.stdin.buffer.read().decode("utf-8")
    doc = html5lib.parse(data, treebuilder="etree", namespaceHTMLElements=False)
    body = doc.find("body")
    out = {"body": dict(body.attrib) if body is not None else None, "elements": [], "boxes": []}
    for el in doc.iter():
        if el.tag in ("html", "head", "body") or not isinstance(el.tag, str):
            continue
        text = "".join(el.itertext())
        out["elements"].append({"tag": el.tag, "attrs": dict(el.attrib), "text": text})
        if el.tag == "script":
            for m in re.finditer(r'^var box="(.*)";\r?$', text, re.M):
                out["boxes"].append(js_string(m.group(1)))
    print(json.dumps(out))


if __name__ == "__main__":
    main()
