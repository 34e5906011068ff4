#!/usr/bin/env python3
"""Lists every local reference of a folder of HTML pages and stylesheets,
read as a browser reads them: HTML through html5lib (which decodes the
character references), stylesheets, style attributes and <style> elements
through the url(...) and @import rules. Reads the folder's path from
standard input and prints JSON:

  {"files": {"relative/path.html": [[reference, target or null], ...], ...}}

in document order, where target is the absolute path of the file the
reference (its percent-encoding decoded, "#..." and "?..." dropped) names,
or null when there is no such file. Web addresses, data: and "#..." alone
are left out. Exit code 3 when html5lib is missing.
"""
import json
import os
import re
import sys
import urllib.parse

try:
    import html5lib
except ImportError:
    sys.stderr.write("html5lib is not installed (Debian package python3-html5lib)\n")
    sys.exit(3)

URL_ATTRS = {"href", "src", "background", "poster", "data", "cite", "longdesc", "lowres", "action", "code",
             "codebase"}
CSS_REF = re.compile(r"""url\(\s*(?:"([^"]*)"|'([^']*)'|([^)\s]*))\s*\)|@import\s+(?:"([^"]*)"|'([^']*)')""",
                     re.IGNORECASE)
CSS_COMMENT = re.compile(r"/\*.*?\*/", re.DOTALL)


def css_refs(text):
    text = CSS_COMMENT.sub("", text)
    return [next(g for g in m.groups() if g is not None) for m in CSS_REF.finditer(text)]


def srcset_refs(value):
    out = []
    for cand in value.split(","):
        parts = cand.split()
        if parts:
            out.append(parts[0])
    return out


def local(ref):
    ref = ref.strip()
    if not ref or ref.startswith("#") or ref.startswith("//"):
        return None
    if re.match(r"^[A-Za-z][A-Za-z0-9+.-]+:", ref):
        return None
    return ref


def target(ref, folder):
    path = re.split(r"[#?]", ref, maxsplit=1)[0]
    path = urllib.parse.unquote(path)
    full = os.path.normpath(os.path.join(folder, path))
    return full if os.path.isfile(full) else None


def html_refs(data):
    doc = html5lib.parse(data, treebuilder="etree", namespaceHTMLElements=False)
    refs = []
    for el in doc.iter():
        if not isinstance(el.tag, str):
            continue
        for name, value in el.attrib.items():
            name = name.lower()
            if name in URL_ATTRS:
                refs.append(value)
            elif name == "srcset":
                refs.extend(srcset_refs(value))
            elif name == "archive":
                refs.extend(v for v in re.split(r"[\s,]+", value) if v)
            elif name == "style":
                refs.extend(css_refs(value))
        if el.tag == "style":
            refs.extend(css_refs("".join(el.itertext())))
    return refs


def main():
    root = sys.stdin.read().strip()
    files = {}
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, root)
            low = name.lower()
            with open(full, "rb") as f:
                raw = f.read()
            try:
                text = raw.decode("utf-8")
            except UnicodeDecodeError:
                text = raw.decode("cp1252", errors="replace")
            if low.endswith((".html", ".htm")):
                refs = html_refs(text)
            elif low.endswith(".css"):
                refs = css_refs(text)
            else:
                continue
            out = []
            for r in refs:
                r = local(r)
                if r is not None:
                    out.append([r, target(r, folder)])
            files[rel] = out
    json.dump({"files": files}, sys.stdout)


if __name__ == "__main__":
    main()
