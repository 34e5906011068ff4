#pragma once

#include <QtGlobal>
#include <array>
#include <cstring>

// The reference scanner: finds, in the text of an HTML file, the quoted
// values of the attributes that name other files.
//
// It walks the text from "<" to "<":
//  1. After a "<" it passes over every character that is not one of the
//     stop characters: blank, the capitals H B S L A V T, and ">" (small
//     letters do not stop), then over the stop character itself.
//  2. The text from there up to the next double quote is the attribute
//     text. If it holds a ">" the tag ended without a quoted value: the
//     next "<" is searched from the start of the attribute text.
//  3. If the attribute text, in capitals, ends with one of CODE=,
//     CODEBASE=, HREF=, BACKGROUND=, SRC=, LOWRES=, ACTION= or SCRIPT=, the
//     text after the quote up to the next double quote is a reference
//     value, and the next "<" is searched from the value's start;
//     otherwise from the start of the attribute text.
// So only the first quoted value of a tag is looked at, and unquoted values
// are never found.
//
// The scanner works on bytes: every character it looks for is ASCII, so
// UTF-8 and Windows-1252 texts scan alike and values are byte ranges of the
// original text. Time is linear in the length of the text.
namespace ReferenceScan {

enum class Attribute { Code, Codebase, Href, Background, Src, Lowres, Action, Script };

struct Value {
    qsizetype start;  // byte offset of the value (after its opening quote)
    qsizetype length; // bytes up to the closing quote (or the end of the text)
    Attribute attribute;
};

namespace detail {
struct StopTable {
    std::array<bool, 256> stop{};
    constexpr StopTable()
    {
        for (const char c : {' ', 'H', 'B', 'S', 'L', 'A', 'V', 'T', '>'})
            stop[static_cast<unsigned char>(c)] = true;
    }
};
inline constexpr StopTable kStops{};

// The attribute name that the attribute text [from, to) ends with, if any.
bool attributeAt(const char *data, qsizetype from, qsizetype to, Attribute *out);
} // namespace detail

// Calls found(const Value &) for every reference value of the text, in
// text order.
template <typename Fn>
void scan(const char *data, qsizetype n, Fn &&found)
{
    qsizetype nextQuote = -1; // cached: the first '"' at or after the last query
    qsizetype nextGt = -1;    // cached: the first '>' at or after the last query
    auto findFrom = [&](qsizetype &cache, char c, qsizetype from) {
        if (cache < from) {
            const void *p = from < n ? std::memchr(data + from, c, static_cast<size_t>(n - from)) : nullptr;
            cache = p ? static_cast<const char *>(p) - data : n;
        }
        return cache;
    };

    qsizetype pos = 0;
    while (pos < n) {
        const void *lt = std::memchr(data + pos, '<', static_cast<size_t>(n - pos));
        if (!lt)
            return;
        qsizetype p = static_cast<const char *>(lt) - data + 1;
        while (p < n && !detail::kStops.stop[static_cast<unsigned char>(data[p])])
            ++p;
        const qsizetype caret = p + 1; // past the stop character
        if (caret >= n)
            return;
        const qsizetype quote = findFrom(nextQuote, '"', caret);
        if (findFrom(nextGt, '>', caret) < quote) {
            pos = caret;
            continue;
        }
        Attribute a;
        if (quote < n && detail::attributeAt(data, caret, quote, &a)) {
            const qsizetype start = quote + 1;
            const qsizetype end = findFrom(nextQuote, '"', start);
            found(Value{start, end - start, a});
            pos = start;
        } else {
            pos = caret;
        }
    }
}

} // namespace ReferenceScan
