#!/usr/bin/env python3
"""Parses HTML from standard input with html5lib (a browser-grade HTML
parser) and prints the structure of its first table as JSON:

  {"table": {attributes}, "caption": {"attrs": {...}, "text": "..."} or null,
   "sections": ["thead", "tbody", ...],
   "rows": [[{"tag": "td", "attrs": {...}, "text": "..."}, ...], ...]}

Rows are those of the table itself, in document order, whichever section
the parser put them in; nested tables are not entered. Exit code 3 when
html5lib is missing.
"""
import json
import sys

try:
    import html5lib
except ImportError:
    sys.stderr.write("html5lib is not installed (Debian package python3-html5lib)\n")
    sys.exit(3)


def text_of(el):
    return "".join(el.itertext())


def main():
    data = sys.stdin.buffer.read().decode("utf-8")
    doc = html5lib.parse(data, treebuilder="etree", namespaceHTMLElements=False)
    table = doc.find(".//table")
    if table is None:
        print(json.dumps({"table": None}))
        return
    out = {"table": dict(table.attrib), "caption": None, "sections": [], "rows": []}
    for child in table:
        if child.tag == "caption":
            out["caption"] = {"attrs": dict(child.attrib), "text": text_of(child)}
        elif child.tag in ("thead", "tbody", "tfoot"):
            out["sections"].append(child.tag)
            for tr in child:
                if tr.tag != "tr":
                    continue
                cells = []
                for cell in tr:
                    if cell.tag in ("td", "th"):
                        cells.append({"tag": cell.tag, "attrs": dict(cell.attrib), "text": text_of(cell)})
                out["rows"].append(cells)
    print(json.dumps(out))


if __name__ == "__main__":
    main()
