/*
 * Scans stylesheet bytes once, left to right, and hands each reference value to the callback as a
 * byte range. Comments are stepped over whole, and quoted strings are stepped over with stringEnd.
 * A string is reported only when it follows @import. For url(...), the value is reported quoted or
 * unquoted. The afterImport flag carries state between steps: @import sets it, and the next
 * string, a url( or any other non-blank byte clears it.
 */
#include "project/CssReferences.h"

namespace CssReferences {

namespace {

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
inline bool isNameChar(char c)
{
    // Bytes of 0x80 and up and backslashes count as name bytes, so escaped or non-ASCII
    // identifiers are not split. This test guards both keywords: "burl(" holds no url( and
    // "@imports" is no @import.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80 || c == '\\';
}
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// word must be lowercase, and only data is lowered. The result is false when fewer than len bytes
// remain before end.
bool matchesLower(const char *data, qsizetype at, qsizetype end, const char *word, qsizetype len)
{
    if (end - at < len)
        return false;
    for (qsizetype i = 0; i < len; ++i)
        if (lower(data[at + i]) != word[i])
            return false;
    return true;
}

// The end of the string that opens at data[at] (its closing quote, or the
// line end or text end that cuts it short).
qsizetype stringEnd(const char *data, qsizetype at, qsizetype end)
{
    // A backslash skips the byte after it, so an escaped quote does not close the string. For the
    // bytes "a\"b" between quotes at 0 and 5, the scan steps 1, 2, skips 3, then 4, and stops at
    // 5.
    const char q = data[at];
    qsizetype p = at + 1;
    while (p < end && data[p] != q && data[p] != '\n') {
        if (data[p] == '\\' && p + 1 < end)
            ++p;
        ++p;
    }
    return p;
}

} // namespace

void scan(const char *data, qsizetype begin, qsizetype end, const std::function<void(qsizetype, qsizetype)> &found)
{
    bool afterImport = false; // the next string is an @import's
    qsizetype p = begin;
    while (p < end) {
        const char c = data[p];
        if (c == '/' && p + 1 < end && data[p + 1] == '*') {
            p += 2;
            while (p + 1 < end && !(data[p] == '*' && data[p + 1] == '/'))
                ++p;
            p = p + 1 < end ? p + 2 : end;
            continue;
        }
        if (c == '"' || c == '\'') {
            const qsizetype close = stringEnd(data, p, end);
            // The reported length leaves out both quotes. For @import "a.css" the quote sits at p,
            // close is p+6, and the length is 5. A string cut short by a line end runs up to that
            // line end.
            if (afterImport && found)
                found(p + 1, close - p - 1);
            // Any string ends the wait, so only the first string after @import is reported.
            afterImport = false;
            p = close + 1;
            continue;
        }
        if (c == '@' && matchesLower(data, p + 1, end, "import", 6) && (p + 7 >= end || !isNameChar(data[p + 7]))) {
            afterImport = true;
            p += 7;
            continue;
        }
        if ((c == 'u' || c == 'U') && matchesLower(data, p, end, "url(", 4) && (p == begin || !isNameChar(data[p - 1]))) {
            afterImport = false;
            qsizetype q = p + 4;
            while (q < end && isSpace(data[q]))
                ++q;
            if (q < end && (data[q] == '"' || data[q] == '\'')) {
                const qsizetype close = stringEnd(data, q, end);
                if (found)
                    found(q + 1, close - q - 1);
                p = close + 1;
                continue;
            }
            const qsizetype start = q;
            while (q < end && data[q] != ')' && !isSpace(data[q]) && data[q] != '"' && data[q] != '\'') {
                if (data[q] == '\\' && q + 1 < end)
                    ++q;
                ++q;
            }
            if (found)
                found(start, qMin(q, end) - start);
            p = q;
            continue;
        }
        // Only blanks keep an @import waiting for its string. A url( is handled above and clears
        // the flag itself.
        if (!isSpace(c))
            afterImport = false;
        ++p;
    }
}

} // namespace CssReferences
