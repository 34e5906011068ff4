#!/usr/bin/env python3
"""Parses HTML from standard input with html5lib (a browser-grade HTML
parser) and prints the parse errors it finds as JSON:

  {"errors": [[line, column, "error-code"], ...]}

Exit code 3 when html5lib is missing.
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
    parser = html5lib.HTMLParser(strict=False)
    parser.parse(data)
    errors = [[pos[0], pos[1], code] for pos, code, _ in parser.errors]
    print(json.dumps({"errors": errors}))


if __name__ == "__main__":
    main()
