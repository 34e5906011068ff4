#!/usr/bin/env python3
"""Writes src/markup/NamedReferences.cpp, the table of HTML's named character
references, from Python's html.entities.html5 (run from the source folder)."""
from html.entities import html5

HEAD = '''// The named character references of HTML, sorted by name (bytes), each with
// the UTF-8 text it stands for. Names without ";" are the legacy ones that
// browsers also accept unterminated. Made by scripts/named-references.py from
// Python's html.entities.html5.

#include "markup/NamedReferences.h"

#include <algorithm>
#include <cstring>

namespace markup {
namespace {

struct Entry {
    const char *name;
    const char *text;
};

const Entry kEntries[] = {
'''
TAIL = '''};

} // namespace

NamedReference longestNamedReference(const char *data, qsizetype n)
{
    // A name is at most 32 bytes ("CounterClockwiseContourIntegral;").
    const qsizetype limit = std::min<qsizetype>(n, 32);
    // Most references are whole names ended by ";": try that length first.
    qsizetype run = 0;
    while (run < limit && ((data[run] >= 'a' && data[run] <= 'z') || (data[run] >= 'A' && data[run] <= 'Z')
                           || (data[run] >= '0' && data[run] <= '9')))
        ++run;
    qsizetype start = limit;
    if (run < limit && data[run] == ';') {
        const qsizetype len = run + 1;
        const auto *end = std::end(kEntries);
        const auto *it = std::lower_bound(std::begin(kEntries), end, len, [&](const Entry &e, qsizetype l) {
            return std::strncmp(e.name, data, size_t(l)) < 0 || (std::strncmp(e.name, data, size_t(l)) == 0 && std::strlen(e.name) < size_t(l));
        });
        if (it != end && std::strlen(it->name) == size_t(len) && std::strncmp(it->name, data, size_t(len)) == 0)
            return {len, it->text};
        start = run;
    } else {
        start = std::min(limit, run);
    }
    for (qsizetype len = start; len >= 2; --len) {
        const auto *end = std::end(kEntries);
        const auto *it = std::lower_bound(std::begin(kEntries), end, len, [&](const Entry &e, qsizetype l) {
            const int c = std::strncmp(e.name, data, size_t(l));
            if (c != 0)
                return c < 0;
            return std::strlen(e.name) < size_t(l);
        });
        if (it != end && std::strlen(it->name) == size_t(len) && std::strncmp(it->name, data, size_t(len)) == 0)
            return {len, it->text};
    }
    return {};
}

} // namespace markup
'''


def literal(b):
    # One literal per escaped byte, so that no hex escape runs into the next.
    parts = []
    for c in b:
        if c < 0x20 or c >= 0x7f or c in (0x22, 0x5c, 0x3f):
            parts.append('"\\x%02x"' % c)
        else:
            parts.append('"%s"' % chr(c))
    return ' '.join(parts)


def main():
    names = sorted(html5.keys(), key=lambda s: s.encode())
    with open('src/markup/NamedReferences.cpp', 'w') as f:
        f.write(HEAD)
        for n in names:
            f.write('    {"%s", %s},\n' % (n, literal(html5[n].encode('utf-8'))))
        f.write(TAIL)


if __name__ == '__main__':
    main()
