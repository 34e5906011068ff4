/*
 * Turns a page's UTF-8 bytes into the words a visitor reads, with their byte offsets and
 * languages. Scanner::run walks the bytes from one '<' to the next. For each piece of markup, tag
 * keeps a stack of open elements with their languages and passes readable attribute values to
 * segment; the text between tags goes to segment too. segment decodes characters with next (UTF-8
 * and character references), splits them at whitespace and hands each run to chunk, which drops
 * addresses and collects words inside the [m_from, m_to) window. Tags are always read from the
 * start of the page, so the language stack is right however late the window begins.
 */
#include "spelling/SpellScan.h"

#include <QChar>
#include <algorithm>
#include <cctype>
#include <string>
#include <cstring>
#include <vector>

namespace {

// HTML's Latin-1 references, for the characters 160 to 255 in order.
const char *const kLatin1Names[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

struct Named {
    const char *name;
    char32_t cp;
};
// Named references outside the Latin-1 range of kLatin1Names; namedReference searches them only
// after that table.
const Named kOtherNames[] = {
    {"amp", 38},        {"lt", 60},         {"gt", 62},         {"quot", 34},       {"apos", 39},
    {"rsquo", 0x2019},  {"lsquo", 0x2018},  {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"mdash", 0x2014},
    {"ndash", 0x2013},  {"hellip", 0x2026}, {"OElig", 0x152},   {"oelig", 0x153},   {"Scaron", 0x160},
    {"scaron", 0x161},  {"Yuml", 0x178},    {"euro", 0x20AC},   {"trade", 0x2122},  {"bull", 0x2022},
    {"thinsp", 0x2009}, {"ensp", 0x2002},   {"emsp", 0x2003},   {"zwnj", 0x200C},   {"zwj", 0x200D},
    {"sbquo", 0x201A},  {"bdquo", 0x201E},  {"dagger", 0x2020}, {"Dagger", 0x2021}, {"permil", 0x2030},
    {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"fnof", 0x192},    {"circ", 0x2C6},    {"tilde", 0x2DC}};

// Elements without content: never on the stack of open elements.
bool isVoid(const std::string &n)
{
    static const char *const names[] = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                                        "meta", "param", "source", "track", "wbr", "basefont", "frame",
                                        "isindex", "keygen"};
    for (const char *v : names)
        if (n == v)
            return true;
    return false;
}

// Elements a sibling of the same name closes.
bool closesSibling(const std::string &n)
{
    static const char *const names[] = {"p", "li", "dt", "dd", "option", "tr", "td", "th"};
    for (const char *v : names)
        if (n == v)
            return true;
    return false;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// A tag name ends at the first of these bytes, and they separate attributes.
bool isSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Names in lower case; short ones (all of HTML's) need no allocation.
std::string lowered(const char *p, qsizetype n)
{
    // Only ASCII letters are folded; other bytes, including UTF-8 sequences, pass through
    // unchanged.
    std::string out(p, size_t(n));
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// One character of a text: its code point and where its source stands.
struct Char {
    // from and to are byte offsets into the page: to - from is 1 for ASCII, 2 to 4 for a UTF-8
    // sequence, and the whole source of a reference, such as 8 for "&eacute;".
    char32_t cp;
    qint64 from, to;
    bool reference; // written as a character reference
};

// Single use: run fills the stack and the word list without resetting them, and words builds a new
// Scanner for each call.
class Scanner {
public:
    // A negative to means the end of the page, so the window is then [from, size).
    Scanner(const QByteArray &utf8, qint64 from, qint64 to)
        : m_p(utf8.constData()), m_n(utf8.size()), m_from(from), m_to(to < 0 ? utf8.size() : to)
    {
    }

    QList<SpellWord> run();

private:
    // An element on the stack, with the language in force inside it: its own LANG, or else the
    // inherited one.
    struct Open {
        std::string name;
        QString lang;
    };
    // An attribute name with its value's byte range; an attribute without '=' has from == to, an
    // empty value.
    struct Attr {
        std::string name;
        qint64 from, to;
    };

    // Empty when no element is open, which means the page's default language.
    QString currentLang() const { return m_open.empty() ? QString() : m_open.back().lang; }
    qint64 tag(qint64 i);
    qint64 find(qint64 i, const char *needle, bool caseless) const;
    void segment(qint64 from, qint64 to, const QString &lang);
    Char next(qint64 &i, qint64 end) const;
    void chunk(const std::vector<Char> &cs, const QString &lang);

    const char *m_p;
    qint64 m_n;
    qint64 m_from, m_to;
    std::vector<Open> m_open;
    std::vector<Attr> m_attrs;
    QList<SpellWord> m_words;
};

// Returns the absolute offset of needle at or after i, or -1. The caseless path jumps with memchr
// to each exact occurrence of the needle's first byte and compares the rest ignoring ASCII case.
// Both callers' needles start with '<', which has no case, so find(i, "</script", true) also stops
// at "</SCRIPT".
qint64 Scanner::find(qint64 i, const char *needle, bool caseless) const
{
    const qint64 len = qint64(std::strlen(needle));
    if (!caseless) {
        const QByteArrayView hay(m_p + i, m_n - i);
        const qsizetype at = hay.indexOf(QByteArrayView(needle, len));
        return at < 0 ? -1 : i + at;
    }
    for (qint64 j = i; j + len <= m_n; ++j) {
        const void *lt = std::memchr(m_p + j, needle[0], size_t(m_n - j));
        if (!lt)
            return -1;
        j = static_cast<const char *>(lt) - m_p;
        // The needle would run past the page here, and any later start would run past it too.
        if (j + len > m_n)
            return -1;
        if (QByteArrayView(m_p + j, len).compare(QByteArrayView(needle, len), Qt::CaseInsensitive) == 0)
            return j;
    }
    return -1;
}

QList<SpellWord> Scanner::run()
{
    m_words.reserve(qsizetype(std::min(m_to, m_n) - std::max<qint64>(0, m_from)) / 16); // about one word in 12 bytes of a page
    qint64 i = 0;
    // Each pass reads the text up to the next '<' and then the markup there; i only moves forward,
    // so the loop ends.
    while (i < m_n) {
        const void *lt = std::memchr(m_p + i, '<', size_t(m_n - i));
        const qint64 at = lt ? static_cast<const char *>(lt) - m_p : m_n;
        if (at > i)
            segment(i, at, currentLang());
        if (at >= m_n)
            break;
        const qint64 after = tag(at);
        if (after < 0) { // a lone '<': text
            // The text runs to the next '<' or to the end of the page. In "a < b<i>", "< b" is
            // read as text, and the '<', being no word character, only separates words.
            const void *lt2 = at + 1 < m_n ? std::memchr(m_p + at + 1, '<', size_t(m_n - at - 1)) : nullptr;
            const qint64 end = lt2 ? static_cast<const char *>(lt2) - m_p : m_n;
            segment(at, end, currentLang());
            i = end;
        } else {
            i = after;
        }
    }
    return m_words;
}

// Reads the markup at i (a '<'); returns where the text goes on, or -1 when
// the '<' starts no markup.
qint64 Scanner::tag(qint64 i)
{
    const char *p = m_p;
    // A comment ends after the first "-->"; without one, the rest of the page is comment and
    // yields no words.
    if (i + 3 < m_n && p[i + 1] == '!' && p[i + 2] == '-' && p[i + 3] == '-') {
        const qint64 e = find(i + 4, "-->", false);
        return e < 0 ? m_n : e + 3;
    }
    // Other "<!" and "<?" markup ends at the next '>', and its content is never read as text.
    if (i + 1 < m_n && (p[i + 1] == '!' || p[i + 1] == '?')) {
        const qint64 e = find(i + 2, ">", false);
        return e < 0 ? m_n : e + 1;
    }
    const bool closing = i + 1 < m_n && p[i + 1] == '/';
    qint64 j = i + (closing ? 2 : 1);
    // Only a letter after '<' or '</' starts a tag; returning -1 makes run read the '<' as text.
    if (j >= m_n || !isAsciiLetter(p[j]))
        return -1;
    const qint64 nameFrom = j;
    // The name stops at '/', so "<br/>" gives "br".
    while (j < m_n && !isSpaceByte(p[j]) && p[j] != '>' && p[j] != '/')
        ++j;
    const std::string name = lowered(p + nameFrom, j - nameFrom);
    if (closing) {
        const qint64 e = find(j, ">", false);
        // A closing tag pops the most recent element of that name, together with every element
        // opened inside it. With no such element, the stack stays as it is.
        for (size_t k = m_open.size(); k-- > 0;) {
            if (m_open[k].name == name) {
                m_open.resize(k);
                break;
            }
        }
        return e < 0 ? m_n : e + 1;
    }

    // Attributes up to '>' (quoted values may hold '>').
    std::vector<Attr> &attrs = m_attrs; // reused: no allocation per tag
    attrs.clear();
    bool selfClosing = false;
    while (j < m_n) {
        // Slashes are skipped like spaces. selfClosing stays true only when the last skipped byte
        // before '>' is '/', so "<img src=x />" is self-closing, but "<a/ href=x>" is not, because
        // the attribute that follows resets the flag.
        while (j < m_n && (isSpaceByte(p[j]) || p[j] == '/')) {
            selfClosing = p[j] == '/';
            ++j;
        }
        if (j >= m_n || p[j] == '>')
            break;
        selfClosing = false;
        const qint64 an = j;
        while (j < m_n && !isSpaceByte(p[j]) && p[j] != '=' && p[j] != '>' && !(p[j] == '/' && j > an))
            ++j;
        // from and to both start at the name's end, so a bare attribute such as "hidden" has an
        // empty value.
        Attr a{lowered(p + an, j - an), j, j};
        while (j < m_n && isSpaceByte(p[j]))
            ++j;
        if (j < m_n && p[j] == '=') {
            ++j;
            while (j < m_n && isSpaceByte(p[j]))
                ++j;
            // A quoted value may hold spaces and '>'; an unclosed quote takes the rest of the
            // page.
            if (j < m_n && (p[j] == '"' || p[j] == '\'')) {
                const char q = p[j++];
                const void *e = std::memchr(p + j, q, size_t(m_n - j));
                const qint64 end = e ? static_cast<const char *>(e) - p : m_n;
                a.from = j;
                a.to = end;
                j = end < m_n ? end + 1 : m_n;
            } else {
                a.from = j;
                while (j < m_n && !isSpaceByte(p[j]) && p[j] != '>')
                    ++j;
                a.to = j;
            }
        }
        attrs.push_back(std::move(a));
    }
    // Without a closing '>', the tag runs to the end of the page.
    const qint64 after = j < m_n ? j + 1 : m_n;

    // A new LI closes the open one (and so on): its language is its parent's.
    if (closesSibling(name) && !m_open.empty() && m_open.back().name == name)
        m_open.pop_back();
    QString lang = currentLang();
    // A later LANG or XML:LANG overrides an earlier one. The value is trimmed, and an empty value
    // means the default language for this element and everything inside it.
    for (const Attr &a : attrs)
        if (a.name == "lang" || a.name == "xml:lang")
            lang = QString::fromUtf8(p + a.from, a.to - a.from).trimmed();
    const bool description = name == "meta" && std::any_of(attrs.begin(), attrs.end(), [&](const Attr &a) {
        return a.name == "name" &&
               QByteArrayView(p + a.from, a.to - a.from).trimmed().compare("description", Qt::CaseInsensitive) == 0;
    });
    // lang is settled first, so the element's own LANG also applies to its ALT, TITLE, PLACEHOLDER
    // and description CONTENT.
    for (const Attr &a : attrs) {
        if (a.name == "alt" || a.name == "title" || a.name == "placeholder" || (description && a.name == "content"))
            segment(a.from, a.to, lang);
    }

    // SCRIPT and STYLE are never pushed. The scan resumes at their closing tag, found without
    // regard to case, which run then reads as an ordinary closing tag. If none exists, the rest of
    // the page is skipped.
    if (name == "script" || name == "style") {
        const qint64 e = find(after, name == "script" ? "</script" : "</style", true);
        return e < 0 ? m_n : e;
    }
    // Void and self-closing elements use their language only for their own attributes.
    if (isVoid(name) || selfClosing)
        return after;
    m_open.push_back({name, lang});
    return after;
}

// The next character of a text at i (a reference read whole).
Char Scanner::next(qint64 &i, qint64 end) const
{
    // A reference is read whole only if a ';' ends it within 33 bytes, before any whitespace or
    // another '&', and its name is not empty; otherwise the '&' is an ordinary one-byte character.
    const unsigned char c = static_cast<unsigned char>(m_p[i]);
    const qint64 start = i;
    if (c == '&') {
        qint64 j = i + 1;
        while (j < end && j - i <= 33 && m_p[j] != ';' && !isSpaceByte(m_p[j]) && m_p[j] != '&')
            ++j;
        if (j < end && m_p[j] == ';' && j > i + 1) {
            const QByteArrayView body(m_p + i + 1, j - i - 1);
            char32_t cp = 0;
            // Example: "&#x41;" has body "#x41", which is hex, and "41" in base 16 is 65, so 'A'.
            // "&#0;", values past 0x10FFFF and unknown names all give 0, which becomes U+FFFD.
            if (body.startsWith('#')) {
                bool ok = false;
                const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
                const uint v = body.sliced(hex ? 2 : 1).toByteArray().toUInt(&ok, hex ? 16 : 10);
                cp = ok && v > 0 && v <= 0x10FFFF ? char32_t(v) : 0;
            } else {
                cp = SpellScan::namedReference(body);
            }
            i = j + 1;
            // An unknown reference stands for nothing we can read: a separator.
            return {cp ? cp : char32_t(0xFFFD), start, i, true};
        }
        ++i;
        return {U'&', start, i, false};
    }
    if (c < 0x80) {
        ++i;
        return {c, start, i, false};
    }
    // extra counts the continuation bytes announced by the lead byte; a stray continuation byte
    // (0x80 to 0xBF) gives -1. Example: "é" is C3 A9, so extra is 1, cp starts as 0xC3 & 0x1F = 3
    // and becomes (3 << 6) | 0x29 = 0xE9.
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // A sequence cut off by end, like a bad continuation byte below, costs one byte and yields
    // U+FFFD, so decoding resumes at the very next byte.
    if (extra < 0 || i + extra >= end) {
        ++i;
        return {0xFFFD, start, i, false};
    }
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = static_cast<unsigned char>(m_p[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return {0xFFFD, start, i, false};
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += 1 + extra;
    return {cp, start, i, false};
}

// Text wholly outside the window is passed over. Each Unicode whitespace character, including one
// written as a reference, flushes the current run. Once a whitespace character at or past m_to is
// met, no later word can start inside the window.
void Scanner::segment(qint64 from, qint64 to, const QString &lang)
{
    if (to <= m_from || from >= m_to || to <= from)
        return;
    std::vector<Char> cs;
    qint64 i = from;
    while (i < to) {
        const Char c = next(i, to);
        if (QChar::isSpace(c.cp)) {
            if (!cs.empty())
                chunk(cs, lang);
            cs.clear();
            if (c.from >= m_to)
                return;
        } else {
            cs.push_back(c);
        }
    }
    if (!cs.empty())
        chunk(cs, lang);
}

// Beyond ASCII, combining marks count as word characters, so a base letter followed by a combining
// accent stays within one word.
bool isWordChar(char32_t cp)
{
    if (cp < 128)
        return std::isalnum(int(cp)) != 0;
    return QChar::isLetterOrNumber(cp) || QChar::category(cp) == QChar::Mark_NonSpacing ||
           QChar::category(cp) == QChar::Mark_SpacingCombining;
}
// The typographic right quote counts as an apostrophe, and chunk stores it as '\''.
bool isApostrophe(char32_t cp) { return cp == U'\'' || cp == 0x2019; }

// URLs, e-mail addresses, paths and file or host names: a slash, an '@', or
// a dot between two letters or digits ("index.html", "example.org").
bool isAlnum(char32_t cp) { return cp < 128 ? std::isalnum(int(cp)) != 0 : QChar::isLetterOrNumber(cp); }

// Example: "example.org" matches on the dot between 'e' and 'o', while "end." does not, since
// nothing follows its dot. The "mailto:" prefix is compared with every character folded by OR-ing
// 0x20.
template <class Chars>
bool looksLikeAddress(const Chars &cs)
{
    const size_t n = cs.size();
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = cs[i].cp;
        if (c == U'/' || c == U'\\' || c == U'@')
            return true;
        if (c == U'.' && i > 0 && i + 1 < n && isAlnum(cs[i - 1].cp) && isAlnum(cs[i + 1].cp))
            return true;
    }
    // mailto:someone without an '@' is still no word
    static const char32_t mailto[] = U"mailto:";
    if (n >= 7) {
        size_t k = 0;
        while (k < 7 && (cs[k].cp | 0x20) == (mailto[k] | 0x20))
            ++k;
        if (k == 7)
            return true;
    }
    return false;
}

// A whitespace-free run of characters: skipped whole when it is a URL or an
// e-mail address, else split into words.
void Scanner::chunk(const std::vector<Char> &cs, const QString &lang)
{
    // The whole run is tested, so punctuation stuck to an address, as in "example.org,", is
    // dropped with it.
    if (looksLikeAddress(cs))
        return;
    const size_t n = cs.size();
    size_t k = 0;
    while (k < n) {
        if (!isWordChar(cs[k].cp)) {
            ++k;
            continue;
        }
        size_t e = k;
        // An apostrophe stays inside a word only when a word character follows it: "don't" is one
        // word, but the quote ends "dogs'". A hyphen is no word character, so "well-known" gives
        // two words.
        while (e < n && (isWordChar(cs[e].cp) ||
                         (isApostrophe(cs[e].cp) && e + 1 < n && isWordChar(cs[e + 1].cp))))
            ++e;
        // The whole run is consumed even when it starts outside the window, so no tail of a word
        // that begins before m_from is reported.
        if (cs[k].from < m_from || cs[k].from >= m_to) {
            k = e;
            continue;
        }
        bool digit = false, lower = false;
        int letters = 0;
        QString word;
        word.reserve(qsizetype(e - k));
        for (size_t m = k; m < e; ++m) {
            const char32_t cp = cs[m].cp;
            if (cp < 128) {
                digit = digit || (cp >= '0' && cp <= '9');
                // Only letters count towards letters. Outside ASCII, any letter that is not upper
                // case sets lower, including letters that have no case.
                if (std::isalpha(int(cp))) {
                    ++letters;
                    lower = lower || (cp >= 'a' && cp <= 'z');
                }
                word.append(QChar(char16_t(cp)));
                continue;
            }
            digit = digit || QChar::isNumber(cp);
            if (QChar::isLetter(cp)) {
                ++letters;
                lower = lower || !QChar::isUpper(cp);
            }
            if (isApostrophe(cp))
                word.append(QChar(u'\''));
            else if (cp < 0x10000)
                word.append(QChar(char16_t(cp)));
            else
                word.append(QString::fromUcs4(&cp, 1));
        }
        // Example: "NASA" (four letters, none lower) and "mp3" (a digit) are dropped, while "I"
        // passes, because a single capital does not count as capitals.
        const bool capitals = letters >= 2 && !lower;
        if (!digit && !capitals && letters > 0)
            m_words.emplaceBack(SpellWord{cs[k].from, cs[e - 1].to - cs[k].from, std::move(word), lang});
        k = e;
    }
}

} // namespace

namespace SpellScan {

QList<SpellWord> words(const QByteArray &utf8, qint64 from, qint64 to)
{
    return Scanner(utf8, from, to).run();
}

// Latin-1 names map by position, index k standing for code point 160 + k. Names match exactly,
// case included, so "Eacute" and "eacute" are different entries.
char32_t namedReference(QByteArrayView name)
{
    for (int k = 0; k < 96; ++k)
        if (name == QByteArrayView(kLatin1Names[k]))
            return char32_t(160 + k);
    for (const Named &n : kOtherNames)
        if (name == QByteArrayView(n.name))
            return n.cp;
    return 0;
}

} // namespace SpellScan
