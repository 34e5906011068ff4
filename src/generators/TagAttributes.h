#pragma once

#include <QtGlobal>
#include <vector>

// Reading the attributes of a start tag the way browsers do: quotes count
// only around values, a name runs to a blank, "/", ">" or "=", an unquoted
// value to a blank or ">". The rewrites of the BODY tag and of an image tag
// use it to change the attributes they manage where they stand and leave
// every other byte of the tag alone.
namespace TagAttributes {

inline bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Where one attribute's parts lie, as positions in the text walked.
struct Span {
    qint64 lead;       // start of the blanks (and stray "/") in front of the name
    qint64 nameStart;
    qint64 nameEnd;
    qint64 valueStart; // -1 without a value
    qint64 valueEnd;   // -1 without a value
    qint64 end;        // after the value and its closing quote (or the name)
    int quote;         // '"' or '\'' around the value; 0 when unquoted or absent
};

// Walks the attributes from `i` (directly behind the tag name). `at` gives
// the byte or character at a position (-1 past the end), `find(c, from)` the
// next position of c (-1 when there is none). Returns the position of the
// closing ">", or -1 when the tag does not end (a quote that never closes,
// or the end of the text); `out`, when given, receives the attributes read
// until then.
template <typename At, typename Find>
qint64 walk(qint64 i, At at, Find find, std::vector<Span> *out)
{
    for (;;) {
        const qint64 lead = i;
        int c = at(i);
        while (isBlank(c) || c == '/')
            c = at(++i);
        if (c < 0)
            return -1;
        if (c == '>')
            return i;
        const qint64 nameStart = i;
        // An "=" in front of a name belongs to the name.
        do
            c = at(++i);
        while (c >= 0 && !isBlank(c) && c != '/' && c != '>' && c != '=');
        const qint64 nameEnd = i;
        while (isBlank(c))
            c = at(++i);
        qint64 valueStart = -1, valueEnd = -1;
        qint64 end = nameEnd;
        int quote = 0;
        if (c == '=') {
            c = at(++i);
            while (isBlank(c))
                c = at(++i);
            if (c == '"' || c == '\'') {
                const qint64 close = find(char(c), i + 1);
                if (close < 0)
                    return -1;
                quote = c;
                valueStart = i + 1;
                valueEnd = close;
                i = close + 1;
            } else {
                valueStart = i;
                while (c >= 0 && !isBlank(c) && c != '>')
                    c = at(++i);
                valueEnd = i;
            }
            end = i;
        } else {
            i = nameEnd; // blanks after a bare name belong to the next one
        }
        if (out)
            out->push_back({lead, nameStart, nameEnd, valueStart, valueEnd, end, quote});
    }
}

} // namespace TagAttributes
