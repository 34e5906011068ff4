/*
 * Finds the document's BODY start tag and rewrites its colour attributes. ChunkReader reads the
 * buffer as UTF-8 bytes through one cached window that moves when a position falls outside it, so
 * a large document is not copied whole. find uses it to skip comments and a BODY written right
 * behind the scroller script. attributes parses a tag's bytes with TagAttributes::walk; read,
 * rewrite and apply build on it, and apply replaces the found tag in the buffer in a single undo
 * step.
 */
#include "generators/BodyTag.h"

#include "core/HtmlText.h"
#include "generators/ScrollerScript.h"
#include "generators/TagAttributes.h"

#include <cstring>

using Pos = EditorBuffer::Pos;

// ---------------------------------------------------------------------------

ChunkReader::ChunkReader(const EditorBuffer &buffer, qsizetype chunk)
    : m_buffer(buffer)
    , m_length(buffer.length())
    , m_chunk(chunk)
{
}

// The window starts at pos and holds up to chunk bytes, fewer at the document's end; at, find and
// findFollowedBy reload it whenever a position falls outside it.
void ChunkReader::load(Pos pos)
{
    m_base = pos;
    m_data = m_buffer.utf8(pos, qMin<Pos>(m_length, pos + m_chunk));
}

int ChunkReader::at(Pos pos)
{
    // Returns -1 off the document and the byte as 0 to 255 otherwise, so a 0xFF byte is not
    // mistaken for the end.
    if (pos < 0 || pos >= m_length)
        return -1;
    if (pos < m_base || pos >= m_base + m_data.size())
        load(pos);
    return static_cast<unsigned char>(m_data.at(pos - m_base));
}

Pos ChunkReader::find(char c, Pos from)
{
    from = qMax<Pos>(0, from);
    while (from < m_length) {
        if (from < m_base || from >= m_base + m_data.size())
            load(from);
        const char *data = m_data.constData();
        const qsizetype offset = from - m_base;
        if (const void *hit = std::memchr(data + offset, c, size_t(m_data.size() - offset)))
            return m_base + (static_cast<const char *>(hit) - data);
        from = m_base + m_data.size();
    }
    return -1;
}

Pos ChunkReader::findFollowedBy(char c, Pos from, const char *next)
{
    from = qMax<Pos>(0, from);
    while (from < m_length) {
        if (from < m_base || from >= m_base + m_data.size())
            load(from);
        const char *data = m_data.constData();
        const char *end = data + m_data.size();
        const char *at = data + (from - m_base);
        while (at < end) {
            const void *hit = std::memchr(at, c, size_t(end - at));
            if (!hit)
                break;
            const char *h = static_cast<const char *>(hit);
            // A hit on the window's last byte is returned without its next byte being checked, so
            // callers must confirm the match. The NUL test stops strchr from matching the
            // terminator of next.
            if (h + 1 == end || (h[1] != '\0' && std::strchr(next, h[1])))
                return m_base + (h - data);
            at = h + 1;
        }
        from = m_base + m_data.size();
    }
    return -1;
}

bool ChunkReader::matchesNoCase(Pos pos, const char *literal)
{
    for (qsizetype i = 0; literal[i]; ++i) {
        const int b = at(pos + i);
        if (b < 0)
            return false;
        const char want = literal[i];
        // Letters match in either case (want - 32 and want + 32 give the other ASCII case); other
        // bytes must be equal, and reaching the document's end fails.
        if (b != want && !(want >= 'a' && want <= 'z' && b == want - 32)
            && !(want >= 'A' && want <= 'Z' && b == want + 32))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

namespace {

using TagAttributes::isBlank;

const char *const managed[] = {"bgcolor", "link", "vlink", "alink", "text", "background"};

} // namespace

namespace BodyTag {

std::optional<Location> find(const EditorBuffer &buffer, qsizetype chunk)
{
    ChunkReader r(buffer, chunk);
    // These are the bytes of the scroller script's last line plus CR LF, used to spot a BODY
    // written right behind that script.
    const QByteArray scrollerEnd = ScrollerScript::lastScriptLine().toLatin1() + "\r\n";
    Pos skippedStart = -1, skippedEnd = -1;
    Pos pos = 0;
    for (;;) {
        // Only "<!" and "<b" can start a comment or the tag.
        const Pos p = r.findFollowedBy('<', pos, "!bB");
        if (p < 0)
            return std::nullopt;
        if (r.matchesNoCase(p, "<!--")) {
            // A comment ends at the next "-->".
            Pos q = p + 4;
            for (;;) {
                const Pos gt = r.find('>', q);
                if (gt < 0)
                    return std::nullopt;
                // The closing dashes may not overlap the opener's, so "<!-->" does not close and
                // "<!---->" is the shortest comment. A comment without "-->" ends the search with
                // no tag.
                if (gt >= p + 6 && r.at(gt - 1) == '-' && r.at(gt - 2) == '-') {
                    pos = gt + 1;
                    break;
                }
                q = gt + 1;
            }
            continue;
        }
        if (r.matchesNoCase(p, "<body")) {
            // "<bodyx" and the like are skipped; a "<body" at the very end of the document means
            // there is no tag.
            const int next = r.at(p + 5);
            if (next < 0)
                return std::nullopt;
            if (isBlank(next) || next == '>' || next == '/') {
                const Pos gt = TagAttributes::walk(
                    p + 5, [&r](Pos i) { return r.at(i); }, [&r](char c, Pos from) { return r.find(c, from); },
                    nullptr);
                if (gt < 0)
                    return std::nullopt;
                // A BODY directly behind the scroller's last line is skipped and its span
                // remembered. When the next BODY follows it after exactly CR LF, scrollerLine gets
                // the skipped tag's start.
                const bool afterScript = p >= scrollerEnd.size()
                                         && r.mid(p - scrollerEnd.size(), p) == scrollerEnd;
                if (afterScript) {
                    skippedStart = p;
                    skippedEnd = gt + 1;
                    pos = gt + 1;
                    continue;
                }
                Location loc;
                loc.start = p;
                loc.end = gt + 1;
                loc.text = r.mid(p, gt + 1);
                if (skippedEnd >= 0 && r.mid(skippedEnd, p) == "\r\n")
                    loc.scrollerLine = skippedStart;
                return loc;
            }
        }
        pos = p + 1;
    }
}

std::vector<Attribute> attributes(const QByteArray &tag)
{
    std::vector<TagAttributes::Span> raw;
    const auto at = [&tag](Pos i) { return i >= 0 && i < tag.size() ? int(static_cast<unsigned char>(tag[i])) : -1; };
    const auto find = [&tag](char c, Pos from) { return Pos(tag.indexOf(c, from)); };
    // Behind "<" and the tag name.
    Pos i = 1;
    while (at(i) >= 0 && !isBlank(at(i)) && at(i) != '>' && at(i) != '/')
        ++i;
    TagAttributes::walk(i, at, find, &raw);
    std::vector<Attribute> out;
    out.reserve(raw.size());
    for (const TagAttributes::Span &s : raw) {
        Attribute a;
        a.name = tag.mid(s.nameStart, s.nameEnd - s.nameStart);
        if (s.valueStart >= 0)
            a.value = tag.mid(s.valueStart, s.valueEnd - s.valueStart);
        a.lead = s.lead;
        a.end = s.end;
        out.push_back(a);
    }
    return out;
}

std::optional<QString> attribute(const QByteArray &tag, const char *name)
{
    // The first attribute with that name, in any case, wins; an attribute given without a value
    // yields an empty string, not nullopt.
    for (const Attribute &a : attributes(tag))
        if (a.name.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(a.value);
    return std::nullopt;
}

BodyColours read(const QByteArray &tag)
{
    const std::vector<Attribute> attrs = attributes(tag);
    QString values[6];
    bool seen[6] = {};
    for (const Attribute &a : attrs)
        for (int k = 0; k < 6; ++k)
            if (!seen[k] && a.name.compare(managed[k], Qt::CaseInsensitive) == 0) {
                seen[k] = true;
                values[k] = QString::fromUtf8(a.value);
            }
    return {values[0], values[1], values[2], values[3], values[4], values[5]};
}

QByteArray rewrite(const QByteArray &tag, const BodyColours &colours)
{
    QByteArray out("<BODY");
    const std::pair<const char *, const QString *> pieces[] = {
        {" BGCOLOR=", &colours.bgcolor}, {" LINK=", &colours.link}, {" VLINK=", &colours.vlink},
        {" ALINK=", &colours.alink},     {" TEXT=", &colours.text}, {" BACKGROUND=", &colours.background}};
    // Empty colours are left out, so clearing a colour removes that attribute from the tag.
    for (const auto &[name, value] : pieces)
        if (!value->isEmpty())
            out += name + ('"' + HtmlText::escapeAttribute(*value).toUtf8() + '"');

    // What is left of the old tag: from behind its name to its ">", less
    // every managed attribute with the blanks in front of it.
    qsizetype nameEnd = 1;
    while (nameEnd < tag.size() && !isBlank(tag[nameEnd]) && tag[nameEnd] != '>' && tag[nameEnd] != '/')
        ++nameEnd;
    const qsizetype close = tag.endsWith('>') ? tag.size() - 1 : tag.size();
    QByteArray rest;
    qsizetype from = nameEnd;
    // Copies the text between managed attributes and drops each managed one from its lead to its
    // end. With <body text="red" onload="x()"> and only text set to blue, the result is <BODY
    // TEXT="blue" onload="x()">.
    for (const Attribute &a : attributes(tag)) {
        bool isManaged = false;
        for (const char *m : managed)
            isManaged = isManaged || a.name.compare(m, Qt::CaseInsensitive) == 0;
        if (!isManaged)
            continue;
        rest += tag.mid(from, a.lead - from);
        from = a.end;
    }
    rest += tag.mid(from, close - from);
    // A remainder of blanks alone is dropped, so <body > with no colours set becomes <BODY>.
    if (rest.trimmed().isEmpty())
        rest.clear();
    return out + rest + '>';
}

bool apply(EditorBuffer &buffer, const BodyColours &colours)
{
    const std::optional<Location> loc = find(buffer);
    if (!loc)
        return false;
    const QByteArray text = rewrite(loc->text, colours);
    const Pos delta = text.size() - (loc->end - loc->start);
    // Selection ends behind the old tag move by the change in length, ends before it stay, and
    // ends inside it are clamped to the new tag's end. With an old tag from 0 to 20 rewritten to
    // 30 bytes, 25 becomes 35 and 15 stays 15.
    auto shifted = [&](Pos p) { return p >= loc->end ? p + delta : qMin(p, loc->start + Pos(text.size())); };
    const Pos selStart = shifted(buffer.selectionStart());
    const Pos selEnd = shifted(buffer.selectionEnd());
    // The replacement and the new selection form one undo step; the positions were worked out
    // beforehand from the old tag.
    buffer.beginUndoAction();
    buffer.replaceUtf8(loc->start, loc->end, text);
    buffer.setSelection(selStart, selEnd);
    buffer.endUndoAction();
    buffer.focusEditor();
    return true;
}

} // namespace BodyTag
