/*
 * Converts between wizard file bytes and text, splits text into lines and parses the small numbers
 * and upper-case prefixes the file readers need. decode tries UTF-8 first and otherwise reads one
 * byte per character. Bytes 0x80 to 0x9F go through the shared table, which encodeWindows1252
 * searches to go back.
 */
#include "wizard/WizardText.h"

#include <QStringDecoder>

namespace WizardText {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five bytes the code page leaves
// undefined map to the C1 control of the same value.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8); // drops a leading BOM
    QString text = utf8(bytes);
    // One invalid sequence anywhere discards the whole UTF-8 reading, so a file is never decoded
    // half one way and half the other.
    if (!utf8.hasError())
        return text;
    // Each byte becomes exactly one character, so the text is sized to the byte count and filled
    // in place; outside 0x80 to 0x9F a byte keeps its value, 0xE9 giving U+00E9.
    text.resize(bytes.size());
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray encode(const QString &text) { return text.toUtf8(); }

bool isWindows1252(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes); // decodes only when made a string
    return utf8.hasError();
}

std::optional<QByteArray> encodeWindows1252(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[i] = char(c);
            continue;
        }
        int b = -1;
        // A match at index k stands for byte 0x80 + k, the inverse of decode's lookup.
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == c) {
                b = 0x80 + k;
                break;
            }
        }
        if (b < 0)
            return std::nullopt;
        out[i] = char(b);
    }
    return out;
}

QList<QStringView> lines(QStringView text)
{
    QList<QStringView> out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        out.append(text.mid(start, i - start));
        // CR followed by LF is a single line end: "a\r\nb\rc\n\nd" gives "a", "b", "c", "" and
        // "d".
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        out.append(text.mid(start));
    return out;
}

std::optional<qint16> parseInt16(QStringView text)
{
    qsizetype i = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (i < end && blank(text[i]))
        ++i;
    while (end > i && blank(text[end - 1]))
        --end;
    bool negative = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == end)
        return std::nullopt;
    int value = 0;
    for (; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > 32768) // stop early: a line may hold a megabyte of digits
            return std::nullopt;
    }
    // The magnitude may reach 32768 so that "-32768" passes; an unsigned "32768" is refused below.
    if (negative)
        value = -value;
    if (value > 32767)
        return std::nullopt;
    return static_cast<qint16>(value);
}

bool startsWithUpper(QStringView text, QLatin1StringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    // Only text is upper-cased, so prefix must already be upper case: "{info" matches "{INFO".
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (text[i].toUpper() != QLatin1Char(prefix[i]))
            return false;
    return true;
}

} // namespace WizardText
