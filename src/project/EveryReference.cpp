/*
 * Finds the reference values in HTML and stylesheet bytes, then turns each value into a decoded
 * file name. scanHtml drives AttributeTokenizer, and kindOf sorts each attribute by name. The
 * value is then split as a srcset, an archive list or style text, or taken whole. trimmed reports
 * the result as a Value whose offsets point into the caller's bytes. Values of a LINK tag are held
 * until the next tag, style text or the end, and are dropped if its rel is metadata. filePart cuts
 * a value at its "?" or "#" and decodes character references, then percent escapes; percentEncode
 * goes the other way.
 */
#include "project/EveryReference.h"

#include "editor/TextCodec.h"
#include "project/AttributeTokenizer.h"
#include "project/CssReferences.h"
#include "project/SiteLists.h"

#include <vector>

namespace EveryReference {

namespace {

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Blanks come off both ends, and an all-blank value reports nothing. A value at 10 of length 8
// reading "  a.png " becomes start 12, length 5.
void trimmed(const char *data, qsizetype start, qsizetype length, Role role, bool refs, const Found &found)
{
    qsizetype end = start + length;
    while (start < end && isSpace(data[start]))
        ++start;
    while (end > start && isSpace(data[end - 1]))
        --end;
    if (end > start)
        found(Value{start, end - start, role, refs});
}

// srcset: candidates separated by commas, each a reference and an optional
// width or density.
void srcsetCandidates(const char *data, qsizetype start, qsizetype length, const Found &found)
{
    // The candidate "a.png, b.png 2x" reports "a.png" with its comma cut off. The continue below
    // then skips the descriptor search. "b.png" is reported next, and "2x" is passed over up to
    // the next comma.
    const qsizetype end = start + length;
    qsizetype p = start;
    while (p < end) {
        while (p < end && (isSpace(data[p]) || data[p] == ','))
            ++p;
        const qsizetype s = p;
        while (p < end && !isSpace(data[p]))
            ++p;
        qsizetype e = p;
        while (e > s && data[e - 1] == ',')
            --e;
        if (e > s)
            found(Value{s, e - s, Role::Plain, true});
        if (e < p) // the candidate ended with its comma
            continue;
        while (p < end && data[p] != ',')
            ++p;
    }
}

// archive: a list separated by commas or blanks.
void listEntries(const char *data, qsizetype start, qsizetype length, const Found &found)
{
    // Commas and blanks both separate entries. Runs of separators yield no empty entries.
    const qsizetype end = start + length;
    qsizetype p = start;
    while (p < end) {
        while (p < end && (isSpace(data[p]) || data[p] == ','))
            ++p;
        const qsizetype s = p;
        while (p < end && !isSpace(data[p]) && data[p] != ',')
            ++p;
        if (p > s)
            found(Value{s, p - s, Role::Plain, true});
    }
}

enum class Kind { None, Plain, Code, Codebase, Srcset, List, Style };

// The name length picks the case first, so each name is compared only with candidates of its own
// length.
Kind kindOf(std::string_view name)
{
    using AttributeTokenizer::equalsLower;
    switch (name.size()) {
    case 3: return equalsLower(name, "src") ? Kind::Plain : Kind::None;
    case 4:
        if (equalsLower(name, "href") || equalsLower(name, "data") || equalsLower(name, "cite"))
            return Kind::Plain;
        return equalsLower(name, "code") ? Kind::Code : Kind::None;
    case 5: return equalsLower(name, "style") ? Kind::Style : Kind::None;
    case 6:
        if (equalsLower(name, "srcset"))
            return Kind::Srcset;
        if (equalsLower(name, "lowres") || equalsLower(name, "action") || equalsLower(name, "poster"))
            return Kind::Plain;
        return Kind::None;
    case 7: return equalsLower(name, "archive") ? Kind::List : Kind::None;
    case 8:
        if (equalsLower(name, "codebase"))
            return Kind::Codebase;
        return equalsLower(name, "longdesc") ? Kind::Plain : Kind::None;
    case 10: return equalsLower(name, "background") ? Kind::Plain : Kind::None;
    default: return Kind::None;
    }
}

// Returns -1 for anything that is not a hex digit. Decimal callers reject values above 9
// themselves.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

// rel is split at blanks. Any token that loads part of the page returns false at once, even after
// a metadata token. Otherwise the result is true only if some token was metadata. So "canonical"
// gives true, "canonical stylesheet" false, and an empty rel false.
bool isMetadataRel(std::string_view rel)
{
    using AttributeTokenizer::equalsLower;
    bool metadata = false;
    std::size_t p = 0;
    while (p < rel.size()) {
        while (p < rel.size() && isSpace(rel[p]))
            ++p;
        std::size_t e = p;
        while (e < rel.size() && !isSpace(rel[e]))
            ++e;
        const std::string_view token = rel.substr(p, e - p);
        p = e;
        if (token.empty())
            continue;
        for (const std::string_view kind : {"canonical", "shortlink", "edit", "edituri", "wlwmanifest", "pingback",
                                            "webmention", "dns-prefetch", "preconnect"})
            metadata = metadata || equalsLower(token, kind);
        // A link that also loads a part of the page is one.
        for (const std::string_view kind : {"stylesheet", "icon", "preload", "modulepreload", "prefetch", "manifest"})
            if (equalsLower(token, kind))
                return false;
    }
    return metadata;
}

bool inMetadataLink(const char *data, qsizetype n, qsizetype valueStart)
{
    // The tag around the value: back to its "<", on to its ">".
    qsizetype lt = valueStart;
    // The nearest "<" or ">" before the value decides: a ">" means the value stands in text, not
    // in a tag.
    while (lt > 0 && data[lt - 1] != '<' && data[lt - 1] != '>')
        --lt;
    // The tag name must be exactly "link", in any case, followed by a blank, "/" or the text end.
    if (lt == 0 || data[lt - 1] != '<' || lt + 4 > n ||
        !AttributeTokenizer::equalsLower(std::string_view(data + lt, 4), "link") ||
        (lt + 4 < n && !isSpace(data[lt + 4]) && data[lt + 4] != '/'))
        return false;
    qsizetype gt = valueStart;
    while (gt < n && data[gt] != '>')
        ++gt;
    const char *tag = data + lt - 1;
    bool metadata = false;
    AttributeTokenizer::Handler h;
    h.attribute = [&](const AttributeTokenizer::Attribute &a) {
        if (AttributeTokenizer::equalsLower(a.name, "rel"))
            metadata = isMetadataRel(std::string_view(tag + a.start, size_t(a.length)));
    };
    // Only this one tag is tokenized, from its "<" through its ">" (or the text end). Attribute
    // offsets are then relative to tag. When rel appears twice, the last one decides.
    AttributeTokenizer::tokenize(tag, qMin(n, gt + 1) - (lt - 1), h);
    return metadata;
}

void scanHtml(const char *data, qsizetype n, const Found &scanFound)
{
    const Found &found = scanFound;
    // The values of a LINK tag wait for its last attribute: a link that
    // says something about the page (isMetadataRel) names no part of it.
    const char *linkTag = nullptr;
    bool metadataLink = false;
    std::vector<Value> held;
    // While a LINK's attributes arrive, values go into held instead of out to the caller.
    const Found hold = [&held](const Value &v) { held.push_back(v); };
    // Reports the held values unless the LINK was metadata, then resets for the next tag. Values
    // before and after rel are both held, so attribute order does not matter.
    auto flush = [&] {
        if (!metadataLink)
            for (const Value &v : held)
                found(v);
        held.clear();
        linkTag = nullptr;
        metadataLink = false;
    };
    AttributeTokenizer::Handler h;
    h.attribute = [&](const AttributeTokenizer::Attribute &a) {
        // Tags are told apart by the address of their name in data. A new address means the
        // pending LINK has no more attributes.
        if (linkTag && a.tag.data() != linkTag)
            flush();
        const bool link = a.tag.size() == 4 && AttributeTokenizer::equalsLower(a.tag, "link");
        if (link) {
            linkTag = a.tag.data();
            if (AttributeTokenizer::equalsLower(a.name, "rel"))
                metadataLink = isMetadataRel(std::string_view(data + a.start, size_t(a.length)));
        }
        const Found &found = link ? hold : scanFound;
        // The empty check comes after the LINK bookkeeping, so an empty rel still resets
        // metadataLink to false.
        if (a.length == 0)
            return;
        switch (kindOf(a.name)) {
        case Kind::None: return;
        case Kind::Plain: trimmed(data, a.start, a.length, Role::Plain, true, found); return;
        case Kind::Code: trimmed(data, a.start, a.length, Role::Code, true, found); return;
        case Kind::Codebase: trimmed(data, a.start, a.length, Role::Codebase, true, found); return;
        case Kind::Srcset: srcsetCandidates(data, a.start, a.length, found); return;
        case Kind::List: listEntries(data, a.start, a.length, found); return;
        case Kind::Style:
            CssReferences::scan(data, a.start, a.start + a.length, [&](qsizetype s, qsizetype l) {
                // url(&quot;x.png&quot;): quotes written as character references.
                for (const std::string_view q : {std::string_view("&quot;"), std::string_view("&#34;"),
                                                 std::string_view("&apos;"), std::string_view("&#39;")}) {
                    const qsizetype ql = qsizetype(q.size());
                    // Removes character-reference quotes only when the same one opens and closes
                    // the value. For &quot;x.png&quot;, l is 17 and ql is 6, giving s+6 and l=5.
                    if (l >= 2 * ql && std::string_view(data + s, q.size()) == q &&
                        std::string_view(data + s + l - ql, q.size()) == q) {
                        s += ql;
                        l -= 2 * ql;
                        break;
                    }
                }
                trimmed(data, s, l, Role::Plain, true, found);
            });
            return;
        }
    };
    h.styleText = [&](qsizetype start, qsizetype length) {
        // A style element ends any pending LINK. Its text is CSS, not attribute text, so
        // references are reported with characterReferences false.
        flush();
        CssReferences::scan(data, start, start + length, [&](qsizetype s, qsizetype l) {
            trimmed(data, s, l, Role::Plain, false, found);
        });
    };
    AttributeTokenizer::tokenize(data, n, h);
    // Flushes a LINK that was the last tag of the text.
    flush();
}

void scanCss(const char *data, qsizetype n, const Found &found)
{
    // The whole text is read as CSS, with no character references.
    CssReferences::scan(data, 0, n, [&](qsizetype s, qsizetype l) { trimmed(data, s, l, Role::Plain, false, found); });
}

bool isStylesheet(const QString &path) { return path.endsWith(QLatin1String(".css"), Qt::CaseInsensitive); }

qsizetype filePartLength(const char *p, qsizetype length, bool characterReferences)
{
    // The file part ends at the first "#" or "?" ("&#" begins a character
    // reference in HTML).
    qsizetype raw = 0;
    for (;;) {
        // Example: "a.png?x=1" gives 5.
        while (raw < length && p[raw] != '?' && p[raw] != '#')
            ++raw;
        // With character references, a "#" after "&" is part of a reference, and the search goes
        // on past it. For "a&#35;b.png#top" the first stop at 2 is passed, and the result is 11.
        if (raw < length && p[raw] == '#' && characterReferences && raw > 0 && p[raw - 1] == '&') {
            ++raw;
            continue;
        }
        return raw;
    }
}

FilePart filePart(const SourceText &src, const Value &v)
{
    const char *p = src.bytes.constData() + v.start;
    const qsizetype raw = filePartLength(p, v.length, v.characterReferences);
    FilePart out;
    out.rawLength = raw;
    bool ascii = true, amp = false, percent = false;
    // A single pass finds whether decoding can be skipped: pure ASCII needs no codec, and no "&"
    // or "%" needs no unescaping.
    for (qsizetype i = 0; i < raw; ++i) {
        const char c = p[i];
        ascii &= static_cast<unsigned char>(c) < 0x80;
        amp |= c == '&';
        percent |= c == '%';
    }
    // ASCII reads alike in UTF-8 and Windows-1252.
    out.file = ascii ? QString::fromLatin1(p, raw) : src.decode(v.start, raw);
    if (v.characterReferences && amp) {
        out.file = decodeCharacterReferences(out.file);
        // The percent check is redone after reference decoding, which can add a "%" (as "&#37;")
        // or leave none.
        percent = out.file.contains(QLatin1Char('%'));
    }
    if (percent)
        out.file = percentDecode(out.file);
    return out;
}

QString decodeCharacterReferences(const QString &text)
{
    static const struct {
        const char *name;
        char16_t c;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != QLatin1Char('&')) {
            out.append(text[i]);
            continue;
        }
        // semi is used only for named references. Numeric ones may end without a semicolon.
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i + 1);
        bool done = false;
        if (i + 1 < n && text[i + 1] == QLatin1Char('#')) {
            const bool hex = i + 2 < n && (text[i + 2] == QLatin1Char('x') || text[i + 2] == QLatin1Char('X'));
            qsizetype j = i + (hex ? 3 : 2);
            char32_t value = 0;
            const qsizetype digitsFrom = j;
            // At most 8 digits are read, so even 8 hex digits (0xFFFFFFFF) fit in char32_t without
            // overflow.
            while (j < n && j - digitsFrom < 8) {
                const int d = hexValue(text[j]);
                if (d < 0 || (!hex && d > 9))
                    break;
                value = value * (hex ? 16 : 10) + char32_t(d);
                ++j;
            }
            // Zero, surrogate halves and values above 0x10FFFF stay as written: the "&" is
            // appended, and the scan goes on after it.
            if (j > digitsFrom && value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
                out.append(QString::fromUcs4(&value, 1));
                // A closing ";" is consumed if present. Otherwise i rests on the last digit, and
                // the loop's ++i resumes after it.
                i = (j < n && text[j] == QLatin1Char(';')) ? j : j - 1;
                done = true;
            }
        } else if (semi > i + 1) {
            const QStringView name = QStringView(text).mid(i + 1, semi - i - 1);
            for (const auto &e : kNamed) {
                // Named references need their semicolon and must match one of the six names
                // exactly, case included.
                if (name == QLatin1String(e.name)) {
                    out.append(QChar(e.c));
                    i = semi;
                    done = true;
                    break;
                }
            }
        }
        if (!done)
            out.append(text[i]);
    }
    return out;
}

QString percentDecode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Decoding works on UTF-8 bytes, so escaped multi-byte sequences join up. A "%" with fewer
        // than two bytes after it stays.
        if (utf8[i] == '%' && i + 2 < utf8.size()) {
            const int hi = hexValue(QLatin1Char(utf8[i + 1]));
            const int lo = hexValue(QLatin1Char(utf8[i + 2]));
            if (hi >= 0 && lo >= 0) {
                bytes.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        bytes.append(utf8[i]);
    }
    // "caf%C3%A9" is valid UTF-8 and gives "café". "caf%E9" is not valid UTF-8, so the bytes are
    // read as Latin-1.
    if (TextCodec::isValidUtf8(bytes.constData(), bytes.size()))
        return QString::fromUtf8(bytes);
    return QString::fromLatin1(bytes);
}

QString percentEncode(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Every escaped character is 0x7F or below, so two uppercase hex digits suffice. A blank
        // becomes "%20" and "#" becomes "%23". Non-ASCII characters are kept as they are.
        const bool escape = u <= 0x20 || u == 0x7F || u == '%' || u == '#' || u == '?' || u == '"' || u == '\'' ||
                            u == '&' || u == '<' || u == '>' || u == '(' || u == ')' || u == '\\' || u == ',';
        if (escape)
            out += QLatin1Char('%') + QString::number(int(u), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            out.append(c);
    }
    return out;
}

} // namespace EveryReference
