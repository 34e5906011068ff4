/*
 * Scans HTML bytes once from left to right. find jumps to each '<'. Comments, declarations,
 * processing instructions and end tags are skipped to their '>' or "-->", and each start tag is
 * split into its name and attributes, which are reported through the handler. After a complete
 * start tag of a raw-text element, endTag skips to the matching end tag, and only the skipped
 * style text is reported. A tag still open at the end of the data stops the scan.
 */
#include "project/AttributeTokenizer.h"

#include <cstring>

namespace AttributeTokenizer {

namespace {

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// What ends a run inside a tag, one table lookup per byte.
enum : unsigned char { Blank = 1, Slash = 2, Close = 4, Equals = 8 };
// Built at compile time by a constexpr lambda. Each byte's entry is a set of bits, so one lookup
// tests several kinds at once: '/' has Slash only, and a space has Blank.
constexpr auto kStops = [] {
    struct Table {
        unsigned char v[256] = {};
    } t;
    for (const char c : {' ', '\t', '\n', '\r', '\f'})
        t.v[static_cast<unsigned char>(c)] |= Blank;
    t.v[static_cast<unsigned char>('/')] |= Slash;
    t.v[static_cast<unsigned char>('>')] |= Close;
    t.v[static_cast<unsigned char>('=')] |= Equals;
    return t;
}();
inline bool is(char c, unsigned char kinds) { return kStops.v[static_cast<unsigned char>(c)] & kinds; }
inline bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

qsizetype find(const char *data, qsizetype n, qsizetype from, char c)
{
    // from can be n or past it, because callers pass a position one past a '>' or quote that find
    // set to n. Such a from gives n without calling memchr.
    if (from >= n)
        return n;
    const void *p = std::memchr(data + from, c, size_t(n - from));
    return p ? static_cast<const char *>(p) - data : n;
}

// The first "-->" at or after from, or n; returns the position after it.
qsizetype afterComment(const char *data, qsizetype n, qsizetype from)
{
    for (qsizetype p = from; (p = find(data, n, p, '>')) < n; ++p)
        if (p - from >= 2 && data[p - 1] == '-' && data[p - 2] == '-')
            return p + 1;
    return n;
}

// The start of the end tag "</name" (any letter case, followed by a blank,
// "/" or ">") at or after from, or n.
qsizetype endTag(const char *data, qsizetype n, qsizetype from, std::string_view name)
{
    for (qsizetype p = from; (p = find(data, n, p, '<')) < n; ++p) {
        const qsizetype at = p + 2;
        // There must be room for "</" and the whole name. The byte after the name may be the end
        // of the data, which also counts as a valid end.
        if (at + qsizetype(name.size()) > n || data[p + 1] != '/')
            continue;
        if (!equalsLower(std::string_view(data + at, name.size()), name))
            continue;
        const qsizetype after = at + qsizetype(name.size());
        if (after == n || isSpace(data[after]) || data[after] == '/' || data[after] == '>')
            return p;
    }
    return n;
}

enum class RawText { None, Skip, Style };

RawText rawTextOf(std::string_view tag)
{
    switch (tag.size()) {
    case 3: return equalsLower(tag, "xmp") ? RawText::Skip : RawText::None;
    case 5:
        if (equalsLower(tag, "style"))
            return RawText::Style;
        return equalsLower(tag, "title") ? RawText::Skip : RawText::None;
    case 6: return equalsLower(tag, "script") ? RawText::Skip : RawText::None;
    case 8: return equalsLower(tag, "textarea") ? RawText::Skip : RawText::None;
    default: return RawText::None;
    }
}

} // namespace

bool equalsLower(std::string_view text, std::string_view name)
{
    if (text.size() != name.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != name[i])
            return false;
    return true;
}

void tokenize(const char *data, qsizetype n, const Handler &handler)
{
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype lt = find(data, n, pos, '<');
        // Stops when no '<' is left or when '<' is the last byte.
        if (lt + 1 >= n)
            return;
        qsizetype p = lt + 1;
        const char c = data[p];
        if (c == '!') {
            if (p + 2 < n && data[p + 1] == '-' && data[p + 2] == '-')
                pos = afterComment(data, n, p + 3);
            else
                pos = find(data, n, p, '>') + 1;
            continue;
        }
        if (c == '?' || c == '/') {
            pos = find(data, n, p, '>') + 1;
            continue;
        }
        // A '<' not followed by a letter, as in "a < b", is text, and scanning resumes right after
        // it.
        if (!isAlpha(c)) {
            pos = p;
            continue;
        }
        // The tag's name.
        const qsizetype nameStart = p;
        while (p < n && !is(data[p], Blank | Slash | Close))
            ++p;
        const std::string_view tag(data + nameStart, size_t(p - nameStart));
        // Its attributes.
        bool closed = false;
        while (p < n) {
            while (p < n && is(data[p], Blank | Slash))
                ++p;
            if (p >= n)
                break;
            if (data[p] == '>') {
                closed = true;
                ++p;
                break;
            }
            const qsizetype an = p;
            ++p; // a first "=" belongs to the name
            while (p < n && !is(data[p], Blank | Slash | Close | Equals))
                ++p;
            Attribute a;
            a.tag = tag;
            a.name = std::string_view(data + an, size_t(p - an));
            qsizetype q = p;
            while (q < n && isSpace(data[q]))
                ++q;
            // Blanks may surround '='. Without '=' the attribute has no value: start is where the
            // name ends, length is 0 and quote is 0.
            if (q < n && data[q] == '=') {
                ++q;
                while (q < n && isSpace(data[q]))
                    ++q;
                if (q < n && (data[q] == '"' || data[q] == '\'')) {
                    a.quote = data[q];
                    a.start = q + 1;
                    // An unclosed quote runs to the end of the data, so p becomes n + 1, which
                    // ends both loops.
                    const qsizetype end = find(data, n, a.start, a.quote);
                    a.length = end - a.start;
                    p = end + 1;
                } else {
                    a.start = q;
                    while (q < n && !is(data[q], Blank | Close))
                        ++q;
                    a.length = q - a.start;
                    p = q;
                }
            } else {
                a.start = p;
            }
            if (handler.attribute)
                handler.attribute(a);
        }
        pos = p;
        // A start tag cut off by the end of the data ends the whole scan.
        if (!closed)
            return;
        const RawText raw = rawTextOf(tag);
        if (raw == RawText::None)
            continue;
        // endTag compares against a lower-case name, so the tag as written (for example "SCRIPT")
        // is mapped by its length to the lower-case name that rawTextOf already matched.
        const qsizetype end = endTag(data, n, pos, tag.size() == 5 && raw == RawText::Style ? "style" : [&] {
            switch (tag.size()) {
            case 3: return std::string_view("xmp");
            case 5: return std::string_view("title");
            case 6: return std::string_view("script");
            default: return std::string_view("textarea");
            }
        }());
        if (raw == RawText::Style && handler.styleText)
            handler.styleText(pos, end - pos);
        pos = end;
    }
}

} // namespace AttributeTokenizer
