#!/usr/bin/env python3
"""Compares the parse-error lines of our checker with the Nu Html Checker.

  compare_vnu.py CHECKER VNU_DIR PATH... [--report]

CHECKER is a program taking "--check PATH... --format json" (pexora or the
test's markup_check). VNU_DIR is where the npm package vnu-jar is installed
(installed there with npm when missing: a machine without npm or network
fails the comparison). Every PATH (a page or a folder of pages) is checked by
both; for the rules both have, each problem must stand on the same line in
both (a problem of one matches one of the other of the same rule whose lines
overlap). Prints every difference; exits 1 when there is one. With --report
it prints the counts per rule and exits 0 (for surveys of real pages).
"""
import json
import os
import re
import subprocess
import sys
from collections import defaultdict

# The Nu checker's messages, by the rule of ours that reports the same
# mistake. Messages of other rules are not compared.
VNU_RULES = [
    (r'^Stray end tag ', 'stray-end-tag'),
    (r'^No “[^”]*” element in scope but a “[^”]*” end tag seen\.', 'stray-end-tag'),
    (r'^End tag “br”\.', 'stray-end-tag'),
    (r'^Unclosed element ', 'unclosed-element'),
    (r'seen, but there were open elements\.', 'unclosed-element'),
    (r'seen, but there were unclosed elements\.', 'unclosed-element'),
    (r'^End of file seen and there were open elements\.', 'unclosed-element'),
    (r'implied, but there were open elements\.', 'unclosed-element'),
    (r'violates nesting rules\.', 'misnested-tag'),
    (r'^Heading cannot be a child of another heading\.', 'misnested-tag'),
    (r'in a foreign namespace context\.', 'misnested-tag'),
    (r'^Start tag “(a|nobr)” seen but an element of the same type was already open\.', 'misnested-tag'),
    (r'^Duplicate attribute ', 'duplicate-attribute'),
    (r'in an unquoted attribute value\.', 'unquoted-value-char'),
    (r'^Duplicate ID ', 'duplicate-id'),
    (r'must have an “alt” attribute', 'img-alt'),
    (r'^End of file inside comment\.', 'unterminated-comment'),
    (r'^Premature end of comment\.', 'comment-syntax'),
    (r'^Bogus comment\.', 'comment-syntax'),
    (r'^Saw “<\?”', 'comment-syntax'),
    (r'Nested comment', 'comment-syntax'),
    (r'(?i)character reference|^No digits after ', 'character-reference'),
    (r'^Misplaced non-space characters inside a table\.', 'misplaced-tag'),
    (r'^Start tag “[^”]*” seen in “table”\.', 'misplaced-tag'),
    (r'start tag in table body\.', 'misplaced-tag'),
    (r'^A table cell was implicitly closed, but there were open elements\.', 'unclosed-element'),
    (r'^Stray start tag ', 'stray-start-tag'),
    (r'^No space between attributes\.', 'tag-syntax'),
    (r'^End tag had attributes\.', 'tag-syntax'),
    (r'^Stray “/”|^A slash was not immediately followed by “>”', 'tag-syntax'),
    (r'^Saw “=” when expecting an attribute name', 'tag-syntax'),
    (r'^Attribute value missing', 'tag-syntax'),
    (r'^Self-closing syntax', 'tag-syntax'),
    (r'^Bad character .* after “<”', 'tag-syntax'),
    (r'^Quote .*in attribute name', 'tag-syntax'),
    (r'^Saw “<” when expecting an attribute name|in an attribute name', 'tag-syntax'),
    (r'^End of file seen when expecting|^End of file inside|^Saw end of file without the previous tag', 'eof-in-tag'),
    (r'^Non-space character (after body|in page trailer)', 'content-after-body'),
    (r'doctype', 'doctype'),
    (r'is missing a required instance of child element “title”', 'title'),
    (r'^Element “title” must not be empty', 'title'),
    (r'Consider adding a “lang” attribute', 'html-lang'),
    (r'^This document appears to be written in .*Consider adding “lang=', 'html-lang'),
]
COMPARED = {r for _, r in VNU_RULES}


def vnu_rule(message):
    for pattern, rule in VNU_RULES:
        if re.search(pattern, message):
            return rule
    return None


def ensure_vnu(folder):
    jar = os.path.join(folder, 'node_modules', 'vnu-jar', 'build', 'dist', 'vnu.jar')
    if not os.path.exists(jar):
        os.makedirs(folder, exist_ok=True)
        r = subprocess.run(['npm', 'install', '--no-audit', '--no-fund', '--prefix', folder, 'vnu-jar'],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0 or not os.path.exists(jar):
            sys.exit('could not install vnu-jar with npm:\n' + r.stdout)
    return jar


def pages(paths):
    found = []
    for p in paths:
        if os.path.isdir(p):
            for root, _, names in os.walk(p):
                found += [os.path.join(root, n) for n in names if n.lower().endswith(('.html', '.htm'))]
        else:
            found.append(p)
    return sorted(os.path.abspath(f) for f in found)


stops = {}


def run_vnu(jar, files):
    out = defaultdict(list)
    for i in range(0, len(files), 200):
        chunk = files[i:i + 200]
        r = subprocess.run(['java', '-jar', jar, '--format', 'json', '--exit-zero-always'] + chunk,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        data = json.loads(r.stderr or r.stdout)
        for m in data['messages']:
            path = m.get('url', '')
            path = os.path.abspath(path[len('file:'):] if path.startswith('file:') else path)
            if m.get('subType') == 'fatal':
                # The Nu checker gave up here: nothing after it is compared.
                stops[path] = (m.get('lastLine', 0), m.get('lastColumn', 0))
                continue
            if m.get('type') not in ('error', 'info') or 'lastLine' not in m:
                continue
            if m.get('type') == 'info' and m.get('subType') != 'warning':
                continue
            rule = vnu_rule(m['message'])
            if rule is None:
                continue
            last = m['lastLine']
            out[path].append((rule, m.get('firstLine', last), last, m['message'], m.get('firstColumn', 0)))
    return out


def run_ours(checker, files, lines_of):
    out = defaultdict(list)
    for i in range(0, len(files), 500):
        r = subprocess.run([checker, '--check', '--format', 'json'] + files[i:i + 500],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if r.returncode not in (0, 1):
            sys.exit('checker failed: ' + r.stderr)
        for p in json.loads(r.stdout):
            if p['rule'] not in COMPARED:
                continue
            path = os.path.abspath(p['file'])
            end_line = lines_of(path, p['offset'] + max(p['length'] - 1, 0))
            out[path].append((p['rule'], p['line'], end_line, p['message'], p['column']))
    return out


class Lines:
    def __init__(self):
        self.cache = {}

    def __call__(self, path, offset):
        if path not in self.cache:
            data = open(path, 'rb').read()
            starts = [0]
            i = 0
            while i < len(data):
                c = data[i]
                if c == 10 or c == 13:
                    if c == 13 and i + 1 < len(data) and data[i + 1] == 10:
                        i += 1
                    starts.append(i + 1)
                i += 1
            self.cache[path] = starts
        import bisect
        return bisect.bisect_right(self.cache[path], offset)


def compare(ours, theirs):
    """Pairs problems of the same rule with overlapping lines; returns those left."""
    left_ours = list(ours)
    left_theirs = []
    for t in theirs:
        for k, o in enumerate(left_ours):
            if o[0] == t[0] and o[1] <= t[2] and t[1] <= o[2]:
                del left_ours[k]
                break
        else:
            left_theirs.append(t)
    return left_ours, left_theirs


def main():
    args = [a for a in sys.argv[1:] if a != '--report']
    report = '--report' in sys.argv
    if len(args) < 3:
        print(__doc__)
        return 2
    checker, vnu_dir, paths = args[0], args[1], args[2:]
    jar = ensure_vnu(vnu_dir)
    files = pages(paths)
    theirs = run_vnu(jar, files)
    ours = run_ours(checker, files, Lines())
    differences = 0
    agree = defaultdict(int)
    only_ours = defaultdict(int)
    only_theirs = defaultdict(int)
    for f in files:
        if f in stops:
            # The order of the messages around the point where it gave up
            # differs: that line is left out too.
            line, _ = stops[f]
            ours[f] = [p for p in ours.get(f, []) if p[1] < line]
            theirs[f] = [p for p in theirs.get(f, []) if p[2] < line]
        o, t = compare(ours.get(f, []), theirs.get(f, []))
        for rule, *_ in ours.get(f, []):
            agree[rule] += 1
        for p in o:
            agree[p[0]] -= 1
            only_ours[p[0]] += 1
        for p in t:
            only_theirs[p[0]] += 1
        for p in o:
            differences += 1
            if True:
                print(f'{f}:{p[1]}: only ours: [{p[0]}] {p[3]}')
        for p in t:
            differences += 1
            if True:
                print(f'{f}:{p[2]}: only the Nu checker: [{p[0]}] {p[3]}')
    print(f'{len(files)} pages, {differences} difference(s)')
    for rule in sorted(set(agree) | set(only_theirs)):
        print(f'  {rule}: {agree[rule]} on the same line, {only_ours[rule]} only ours, '
              f'{only_theirs[rule]} only the Nu checker')
    return 0 if report or differences == 0 else 1


if __name__ == '__main__':
    sys.exit(main())
