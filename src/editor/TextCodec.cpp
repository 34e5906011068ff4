/*
 * Decodes file bytes into the UTF-8 the editor holds and encodes it back, recording in a
 * TextFormat the encoding, the BOM and the first line-end style. decode tries UTF-8 first with
 * isValidUtf8, falls back to Windows-1252 through appendCp1252AsUtf8, then detects the line end in
 * the decoded text. encode reverses the choice: it passes UTF-8 through, adding the BOM back if
 * one was recorded, or maps each code point to one Windows-1252 byte with unicodeToCp1252. kHigh
 * is the one table both directions share for the 0x80..0x9F range.
 */
#include "editor/TextCodec.h"

#include <cstring>

namespace {

// 0x80..0x9F of Windows-1252; undefined bytes map to themselves.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Standard UTF-8 by code point range: one byte below 0x80, two below 0x800, three below 0x10000,
// four otherwise. Example: U+00E9 gives C3 A9.
void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(static_cast<char>(c));
    } else if (c < 0x800) {
        out.append(static_cast<char>(0xC0 | (c >> 6)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(static_cast<char>(0xE0 | (c >> 12)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (c >> 18)));
        out.append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Only the first CR and the first LF are looked at, and whichever comes first decides. A CR counts
// as CR LF only when the very next byte is LF, and text with neither defaults to CR LF. Example:
// "a\r\nb\n" has CR at 1 before LF at 2, and byte 2 is LF, so CrLf.
TextFormat::LineEnd detectLineEnd(const char *d, qsizetype n)
{
    const void *lf = std::memchr(d, '\n', static_cast<size_t>(n));
    const void *cr = std::memchr(d, '\r', static_cast<size_t>(n));
    if (!lf && !cr)
        return TextFormat::LineEnd::CrLf;
    if (cr && (!lf || cr < lf)) {
        const char *c = static_cast<const char *>(cr);
        // c + 1 < d + n keeps the look-ahead inside the buffer when the CR is the last byte.
        if (c + 1 < d + n && c[1] == '\n')
            return TextFormat::LineEnd::CrLf;
        return TextFormat::LineEnd::Cr;
    }
    return TextFormat::LineEnd::Lf;
}

} // namespace

QByteArray TextFormat::lineEndBytes() const
{
    switch (lineEnd) {
    case LineEnd::Lf: return QByteArrayLiteral("\n");
    case LineEnd::Cr: return QByteArrayLiteral("\r");
    case LineEnd::CrLf: break;
    }
    return QByteArrayLiteral("\r\n");
}

namespace TextCodec {

bool isValidUtf8(const char *data, qsizetype len)
{
    const auto *s = reinterpret_cast<const unsigned char *>(data);
    const auto *e = s + len;
    while (s < e) {
        // Fast paths: thirty-two, then eight ASCII bytes at a time.
        if (e - s >= 32) {
            uint64_t w[4];
            std::memcpy(w, s, 32);
            if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL) == 0) {
                s += 32;
                continue;
            }
        }
        if (e - s >= 8) {
            uint64_t w;
            std::memcpy(&w, s, 8);
            if ((w & 0x8080808080808080ULL) == 0) {
                s += 8;
                continue;
            }
        }
        const unsigned char c = *s;
        if (c < 0x80) {
            ++s;
            continue;
        }
        int n;
        char32_t cp;
        // Lead bytes C0, C1 and F5..FF are rejected outright: C0 and C1 could only start overlong
        // two-byte forms, and F5 and above would exceed U+10FFFF. A stray continuation byte
        // (80..BF) also lands in the else.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its n continuation bytes must all lie before e; e - s <= n means the
        // end cuts the sequence off.
        if (e - s <= n)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((s[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i] & 0x3F);
        }
        // Overlong three- and four-byte forms and UTF-16 surrogates are rejected once the code
        // point is built; e.g. E0 80 80 builds cp 0, which is below 0x800, so the result is false.
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        s += n + 1;
    }
    return true;
}

char32_t cp1252ToUnicode(unsigned char b)
{
    // Only 0x80..0x9F needs the table; every other byte has the same value as its code point.
    if (b >= 0x80 && b <= 0x9F)
        return kHigh[b - 0x80];
    return b;
}

int unicodeToCp1252(char32_t c)
{
    // ASCII and 0xA0..0xFF map to themselves. Anything else is searched for in the table, so each
    // value held there encodes back to its byte, and a code point that is nowhere gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

QByteArray decode(const QByteArray &file, TextFormat *format)
{
    TextFormat f;
    QByteArray text;
    // Only UTF-8's three-byte BOM is looked for, and validity is judged on the bytes after it.
    const bool bom = file.startsWith("\xEF\xBB\xBF");
    const char *d = file.constData() + (bom ? 3 : 0);
    const qsizetype n = file.size() - (bom ? 3 : 0);
    if (isValidUtf8(d, n)) {
        f.encoding = TextFormat::Encoding::Utf8;
        f.bom = bom;
        text = bom ? file.mid(3) : file;
    } else {
        f.encoding = TextFormat::Encoding::Windows1252;
        f.bom = false;
        text.reserve(file.size() + file.size() / 8);
        appendCp1252AsUtf8(text, file.constData(), file.size());
    }
    // The line end is read from the decoded text; format may be null when only the text is wanted.
    f.lineEnd = detectLineEnd(text.constData(), text.size());
    if (format)
        *format = f;
    return text;
}

qsizetype utf8Cut(const char *data, qsizetype pos, qsizetype lowest)
{
    const auto *s = reinterpret_cast<const unsigned char *>(data);
    // Steps back over at most three bytes of the form 10xxxxxx, never below lowest. Example: a
    // three-byte character at 7..9 with pos 9 steps to 8, then to 7, its lead byte.
    for (int back = 0; back < 3 && pos > lowest && (s[pos] & 0xC0) == 0x80; ++back)
        --pos;
    return pos;
}

void appendCp1252AsUtf8(QByteArray &out, const char *data, qsizetype len)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *e = p + len;
    while (p < e) {
        // Copy runs of ASCII in one go.
        const auto *run = p;
        // Each byte of 0x80 or above is converted alone and gives two or three UTF-8 bytes,
        // depending on its code point.
        while (p < e && *p < 0x80)
            ++p;
        if (p > run)
            out.append(reinterpret_cast<const char *>(run), p - run);
        if (p < e)
            appendUtf8(out, cp1252ToUnicode(*p++));
    }
}

TextFormat::LineEnd firstLineEnd(const char *data, qsizetype len) { return detectLineEnd(data, len); }

bool encode(const QByteArray &utf8, const TextFormat &format, QByteArray *out, QString *badChar)
{
    // UTF-8 output is the text itself, with the three BOM bytes put back in front when the file
    // had them.
    if (format.encoding == TextFormat::Encoding::Utf8) {
        if (format.bom)
            *out = QByteArrayLiteral("\xEF\xBB\xBF") + utf8;
        else
            *out = utf8;
        return true;
    }
    QByteArray r;
    // The output can never be longer than the input, since every UTF-8 sequence becomes one byte.
    r.reserve(utf8.size());
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.constData());
    const auto *e = p + utf8.size();
    while (p < e) {
        const auto *run = p;
        while (p < e && *p < 0x80)
            ++p;
        if (p > run)
            r.append(reinterpret_cast<const char *>(run), p - run);
        if (p >= e)
            break;
        // Decode one UTF-8 sequence (the editor only ever holds valid UTF-8).
        char32_t cp = 0;
        int extra = 0;
        const unsigned char c = *p;
        // The lead byte's high bits give the number of continuation bytes; the inner loop stops at
        // e if a sequence is cut short.
        if (c >= 0xF0) { cp = c & 0x07; extra = 3; }
        else if (c >= 0xE0) { cp = c & 0x0F; extra = 2; }
        else if (c >= 0xC0) { cp = c & 0x1F; extra = 1; }
        else { cp = 0xFFFD; }
        ++p;
        for (int i = 0; i < extra && p < e; ++i, ++p)
            cp = (cp << 6) | (*p & 0x3F);
        // Example: é (C3 A9) decodes to U+00E9 and writes byte E9. A character with no
        // Windows-1252 byte ends the encode at once, reporting that character.
        const int b = unicodeToCp1252(cp);
        if (b < 0) {
            if (badChar)
                *badChar = QString::fromUcs4(&cp, 1);
            return false;
        }
        r.append(static_cast<char>(b));
    }
    *out = r;
    return true;
}

void ensureFinalLineEnd(QByteArray &utf8, const TextFormat &format)
{
    // Empty text gets a line end as well, since only non-empty text that ends in CR or LF returns
    // early.
    if (!utf8.isEmpty() && (utf8.endsWith('\n') || utf8.endsWith('\r')))
        return;
    utf8.append(format.lineEndBytes());
}

} // namespace TextCodec
