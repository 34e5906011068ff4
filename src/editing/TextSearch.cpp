/*
 * Helpers for searching UTF-8 text byte by byte. Case folding upper-cases each character in place
 * only when its upper case encodes in the same number of bytes, so an offset found in folded text
 * is also an offset in the original. indexOf searches forward with memmem. lastIndexBefore
 * searches backward: it finds the needle's first byte with memrchr and then compares the whole
 * needle. A Needle folds its search text once when it is built, but occursIn folds the whole text
 * it is given on every call.
 */
#include "editing/TextSearch.h"

#include <QChar>
#include <cstring>

namespace TextSearch {

namespace {

// Continuation bytes have the bit pattern 10xxxxxx.
bool isCont(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one well-formed UTF-8 sequence of length len at p.
char32_t decode(const unsigned char *p, int len)
{
    // Callers must have checked the length and the continuation bytes first; any length other than
    // 2 or 3 is decoded as 4.
    switch (len) {
    case 2: return char32_t(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
    case 3: return char32_t(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    default: return char32_t(((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F));
    }
}

// Example: U+00E9 is 2 bytes and U+20AC is 3.
int encodedLength(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

void encode(char32_t c, int len, char *out)
{
    // Only called with len equal to encodedLength of c, so the bytes exactly fill the slot of the
    // character they replace.
    switch (len) {
    case 2:
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        break;
    case 3:
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        break;
    default:
        out[0] = char(0xF0 | (c >> 18));
        out[1] = char(0x80 | ((c >> 12) & 0x3F));
        out[2] = char(0x80 | ((c >> 6) & 0x3F));
        out[3] = char(0x80 | (c & 0x3F));
        break;
    }
}

} // namespace

// Example: 0xE2 gives 3 and 0xF3 gives 4. Continuation bytes (0x80 to 0xBF) and bytes 0xF8 and
// above count as 1, so a stray byte is stepped over alone.
int charLength(unsigned char b)
{
    if (b < 0xC0)
        return 1;
    if (b < 0xE0)
        return 2;
    if (b < 0xF0)
        return 3;
    return b < 0xF8 ? 4 : 1;
}

qsizetype previousChar(QByteArrayView s, qsizetype pos)
{
    if (pos <= 0)
        return 0;
    pos = qMin(pos, s.size());
    --pos;
    // Goes back over at most three continuation bytes, so a long run of stray continuation bytes
    // never moves more than one 4-byte character.
    for (int i = 0; i < 3 && pos > 0 && isCont(static_cast<unsigned char>(s[pos])); ++i)
        --pos;
    return pos;
}

qsizetype nextChar(QByteArrayView s, qsizetype pos)
{
    if (pos >= s.size())
        return s.size();
    pos = qMax<qsizetype>(pos, 0);
    // The lead byte only sets the most that can be consumed. The loop below stops at the first
    // byte that is not a continuation. Example: "\xE2A" at 0 gives end 3, but 'A' stops it at 1.
    const qsizetype end = pos + charLength(static_cast<unsigned char>(s[pos]));
    qsizetype p = pos + 1;
    while (p < end && p < s.size() && isCont(static_cast<unsigned char>(s[p])))
        ++p;
    return p;
}

QByteArray foldUpper(QByteArrayView in)
{
    QByteArray out(in.size(), Qt::Uninitialized);
    const auto *s = reinterpret_cast<const unsigned char *>(in.data());
    char *o = out.data();
    const qsizetype n = in.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            // ASCII a to z become A to Z by subtracting 32; every other ASCII byte is copied.
            o[i] = (b >= 'a' && b <= 'z') ? char(b - 32) : char(b);
            ++i;
            continue;
        }
        const int len = charLength(b);
        // A bad lead byte, a sequence cut off by the end of the text, or a missing continuation
        // byte is copied one byte at a time, so a stray byte never swallows the character after
        // it.
        bool ok = len > 1 && i + len <= n;
        for (int k = 1; ok && k < len; ++k)
            ok = isCont(s[i + k]);
        if (!ok) {
            o[i] = char(b);
            ++i;
            continue;
        }
        const char32_t c = decode(s + i, len);
        const char32_t u = QChar::toUpper(c);
        // Example: U+00E9 becomes U+00C9, both 2 bytes. Dotless i U+0131 (2 bytes) would
        // upper-case to 'I' (1 byte), so it is copied unchanged.
        if (u != c && encodedLength(u) == len)
            encode(u, len, o + i);
        else
            std::memcpy(o + i, s + i, size_t(len));
        i += len;
    }
    return out;
}

qsizetype indexOf(QByteArrayView hay, QByteArrayView needle, qsizetype from)
{
    // A negative start becomes 0.
    if (needle.isEmpty() || from < 0)
        from = qMax<qsizetype>(from, 0);
    // Also returns -1 when the needle cannot fit between from and the end.
    if (needle.isEmpty() || from + needle.size() > hay.size())
        return -1;
    const void *p = memmem(hay.data() + from, size_t(hay.size() - from), needle.data(), size_t(needle.size()));
    return p ? static_cast<const char *>(p) - hay.data() : -1;
}

qsizetype lastIndexBefore(QByteArrayView hay, QByteArrayView needle, qsizetype limit)
{
    const qsizetype m = needle.size();
    if (m == 0 || hay.size() < m)
        return -1;
    // Candidate starts are [0, end).
    qsizetype end = qMin(limit, hay.size() - m + 1);
    const char first = needle[0];
    while (end > 0) {
        const void *p = memrchr(hay.data(), first, size_t(end));
        if (!p)
            return -1;
        const qsizetype q = static_cast<const char *>(p) - hay.data();
        if (std::memcmp(hay.data() + q, needle.data(), size_t(m)) == 0)
            return q;
        // Each failed candidate moves the end down to that candidate. Example: hay "abcabc",
        // needle "bc", limit 6: end 5, memrchr finds 'b' at 4, which matches. With limit 4 it
        // finds 1.
        end = q;
    }
    return -1;
}

Needle::Needle(QByteArrayView utf8, bool matchCase)
    : m_key(matchCase ? utf8.toByteArray() : foldUpper(utf8))
    , m_matchCase(matchCase)
{
}

// An empty key never occurs. Without case, a folded copy of the whole text is made on every call.
bool Needle::occursIn(QByteArrayView utf8) const
{
    if (m_key.isEmpty())
        return false;
    if (m_matchCase)
        return indexOf(utf8, m_key) >= 0;
    return indexOf(foldUpper(utf8), m_key) >= 0;
}

} // namespace TextSearch
