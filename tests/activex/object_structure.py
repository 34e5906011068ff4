#!/usr/bin/env python3
"""Parses HTML from standard input with html5lib (a browser-grade HTML
parser) and prints its first OBJECT element as JSON:

  {"object": {attributes}, "params": [[name, value], ...], "after": "text"}

"params" are the PARAM elements inside the object in document order (value
null when absent); "after" is the text that follows the object. Exit code 3
when html5lib is missing.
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
    obj = doc.find(".//object")
    if obj is None:
        print(json.dumps({"object": None}))
        return
    params = [[p.get("name"), p.get("value")] for p in obj.iter("param")]
    print(json.dumps({"object": dict(obj.attrib), "params": params, "after": obj.tail or ""}))


if __name__ == "__main__":
    main()
