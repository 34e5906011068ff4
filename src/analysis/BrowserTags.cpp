/*
 * Knows the tags specific to one or more of three browser families and works with them in two
 * ways. summarise counts, over a byte view of the whole text, the tags whose row belongs to
 * exactly one family. check walks the live buffer through Scanner, selects each listed tag, asks
 * the caller what to do and wraps the tag through its closing tag in an HTML comment inside one
 * undo action. Names are matched after ASCII upper-casing, so tag case does not matter.
 */
#include "analysis/BrowserTags.h"

#include "editor/EditorBuffer.h"

#include <cstring>

namespace BrowserTags {

namespace {

using F = Family;

// Each row: the tag name in upper case, the works-with text with "&&" for each shown ampersand,
// the closing tag check searches for, and the family summarise counts it under; rows naming more
// than one family count as None.
const Entry kTable[] = {
    {"APPLET", "Netscape.", "</APPLET>", F::Netscape},
    {"BASEFONT", "Netscape && Explorer.", "</BASEFONT>", F::None},
    {"BGSOUND", "Explorer && Mosaic.", "</BGSOUND>", F::None},
    {"BIG", "Netscape && Explorer.", "</BIG>", F::None},
    {"BLINK", "Netscape.", "</BLINK>", F::Netscape},
    {"COMMENT", "Netscape && Mosaic.", "</COMMENT>", F::None},
    {"COL", "Explorer.", "</COL>", F::Explorer},
    {"COLGROUP", "Explorer.", "</COLGROUP>", F::Explorer},
    {"DFN", "Explorer.", "</DFN>", F::Explorer},
    {"DIV", "Netscape.", "</DIV>", F::Netscape},
    {"EMBED", "Netscape.", "</EMBED>", F::Netscape},
    {"FRAME", "Netscape.", "</FRAME>", F::Netscape},
    {"FRAMESET", "Netscape && Explorer.", "</FRAMESET>", F::None},
    {"MARQUEE", "Explorer.", "</MARQUEE>", F::Explorer},
    {"NOBR", "Netscape && Explorer.", "</NOBR>", F::None},
    {"NOFRAMES", "Netscape && Explorer.", "</NOFRAMES>", F::None},
    {"OBJECT", "Explorer.", "</OBJECT>", F::Explorer},
    {"S", "Netscape && Mosaic.", "</S>", F::None},
    {"SCRIPT", "Netscape && Explorer.", "</SCRIPT>", F::None},
    {"SMALL", "Netscape && Explorer.", "</SMALL>", F::None},
    {"SOUND", "Mosaic.", "</SOUND>", F::Mosaic},
    {"TBODY", "Explorer.", "</TBODY>", F::Explorer},
    {"TFOOT", "Explorer.", "</TFOOT>", F::Explorer},
    {"THEAD", "Explorer.", "</THEAD>", F::Explorer},
    {"U", "Netscape.", "</U>", F::Netscape},
    {"WBR", "Netscape && Explorer.", "</WBR>", F::None},
};

// The length of the longest table names (COLGROUP, FRAMESET, NOFRAMES); find turns down anything
// longer without comparing.
constexpr qsizetype kLongestName = 8;

// Only ASCII letters change; every other byte, UTF-8 continuation bytes included, passes through
// as it is.
char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

QByteArray upperAscii(QByteArrayView s)
{
    QByteArray o(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        o[i] = upper(s[i]);
    return o;
}

// Reads a document in pieces so that searching never copies it whole.
class Scanner {
public:
    explicit Scanner(EditorBuffer &b) : m_buf(b) {}

    // First occurrence of an upper-case ASCII needle at or after from,
    // ignoring case; -1 if none.
    qint64 find(const QByteArray &needle, qint64 from) const
    {
        const qint64 n = m_buf.length();
        const qint64 m = needle.size();
        // Windows of 64 KiB overlap by m - 1 bytes, so a needle across a boundary is still found:
        // with m = 3 the first window ends at 65538 and the next starts at 65536.
        constexpr qint64 chunk = 1 << 16;
        while (from + m <= n) {
            const qint64 to = qMin(n, from + chunk + m - 1);
            const QByteArray part = upperAscii(m_buf.utf8(from, to));
            const qsizetype k = part.indexOf(needle);
            if (k >= 0)
                return from + k;
            if (to == n)
                break;
            from = to - (m - 1);
        }
        return -1;
    }

    // The name after a "<" at pos + 1: the characters that are none of the
    // stop characters, at most limit of them (enough to tell every table
    // name; longer names are reported one character longer than the limit).
    QByteArray nameAt(qint64 pos, const char *stops, qint64 limit) const
    {
        // At most limit + 1 bytes are read, so a name cut at the limit comes out one byte longer
        // than limit, still longer than any table name, and find turns it down.
        const QByteArray part = m_buf.utf8(pos, qMin(m_buf.length(), pos + limit + 1));
        qsizetype k = 0;
        while (k < part.size() && !std::strchr(stops, part[k]))
            ++k;
        return upperAscii(QByteArrayView(part).first(k));
    }

private:
    EditorBuffer &m_buf;
};

} // namespace

const Entry *begin() { return std::begin(kTable); }
const Entry *end() { return std::end(kTable); }

const Entry *find(QByteArrayView name)
{
    if (name.size() > kLongestName)
        return nullptr;
    const QByteArray up = upperAscii(name);
    for (const Entry &e : kTable)
        if (up == e.name)
            return &e;
    return nullptr;
}

QString shownText(const Entry &e) { return QString::fromLatin1(e.worksWith).replace(QStringLiteral("&&"), QStringLiteral("&")); }

Counts summarise(QByteArrayView text)
{
    Counts c;
    const char *s = text.data();
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        // at is the index just after the '<' found.
        const void *lt = std::memchr(s + pos, '<', size_t(n - pos));
        if (!lt)
            break;
        const qsizetype at = static_cast<const char *>(lt) - s + 1;
        qsizetype k = at;
        // A name longer than the longest table name cannot count; stop
        // reading it there.
        while (k < n && k - at <= kLongestName && s[k] != ' ' && s[k] != '>')
            ++k;
        if (const Entry *e = find(QByteArrayView(s + at, k - at))) {
            switch (e->countedAs) {
            case F::Netscape: ++c.netscape; break;
            case F::Explorer: ++c.explorer; break;
            case F::Mosaic: ++c.mosaic; break;
            case F::None: break;
            }
        }
        // Resumes just after the '<', so a '<' inside the name just read is still examined next
        // round.
        pos = at;
    }
    return c;
}

QString netscapeLine(int n)
{
    return QStringLiteral("There are %1 tags which are specific to Netscape users.").arg(n);
}
QString explorerLine(int n)
{
    return QStringLiteral("There are %1 tags which are specific to Microsoft Explorer users.").arg(n);
}
QString mosaicLine(int n)
{
    return QStringLiteral("There are %1 tags which are specific to Mosaic users.").arg(n);
}

QString noTagsText() { return QStringLiteral("No tags specific to Netscape, Mosaic and/or Explorer found."); }

bool check(EditorBuffer &buf, const std::function<int(const QString &)> &ask)
{
    // The caret is put back at the end, clamped to the buffer's length.
    const qint64 remembered = buf.caret();
    Scanner scan(buf);
    const QByteArray lt("<");
    const QByteArray commentEnd("-->");
    int choice = None;
    bool found = false;
    qint64 caret = 0;
    for (;;) {
        const qint64 at = scan.find(lt, caret);
        if (at < 0)
            break;
        caret = at + 1;
        // A name of exactly "!--" (a comment opener followed by a space, '<' or '>') skips to the
        // comment's "-->", so tags inside it are not asked about; with no "-->", scanning
        // continues inside it.
        const QByteArray name = scan.nameAt(caret, " <>", 16);
        if (name == "!--") {
            const qint64 end = scan.find(commentEnd, caret);
            if (end >= 0)
                caret = end;
            continue;
        }
        const Entry *e = find(name);
        if (!e)
            continue;
        found = true;
        // The tag name after '<' is selected, so the user sees which tag the question is about.
        buf.setSelection(caret, caret + name.size());
        // After Comment Out All, ask is no longer called and every later listed tag is commented
        // out.
        if (choice != CommentOutAll)
            choice = ask(QString::fromLatin1(e->worksWith));
        if (choice == Cancel)
            break;
        // Any answer but the four, such as 0, is treated like Skip.
        if (choice == Skip || (choice != CommentOut && choice != CommentOutAll))
            continue;
        // "<!--" before the tag's "<" ...
        buf.beginUndoAction();
        buf.insertUtf8(at, "<!--");
        // at + 4 is the tag's own '<', moved on by the four inserted bytes, so the closing search
        // starts at this tag.
        caret = at + 4;
        // ... and "-->" after its closing tag, or where a tag without
        // attributes would end.
        const QByteArray closing(e->closing);
        const qint64 close = scan.find(closing, caret);
        // Without a closing tag, "-->" goes where "<NAME>" would end: for "</BLINK>" (8 bytes)
        // that is caret + 7, just after "<BLINK>".
        qint64 insertAt = close >= 0 ? close + closing.size() : caret + closing.size() - 1;
        // Clamped so an insertion near the end stays inside the buffer.
        insertAt = qMin(insertAt, buf.length());
        buf.insertUtf8(insertAt, "-->");
        // Both insertions form one undo action, so a single undo removes the whole wrap.
        buf.endUndoAction();
        // Resumes after the inserted "-->", so tags inside the wrapped span are not visited again.
        caret = insertAt + 3;
        buf.setCaret(caret);
    }
    buf.setCaret(qMin(remembered, buf.length()));
    return found;
}

} // namespace BrowserTags
