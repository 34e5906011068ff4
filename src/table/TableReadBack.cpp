/*
 * Reads HTML table text back into a TableModel, writing what it recognises into the model's cells
 * and properties and leaving everything else as the model already holds it. read converts the text
 * to UTF-8 once, and every position below is a byte offset into those bytes. run finds the first
 * "<TABLE" and reads its start tag into the properties, then the caption and the THEAD, TBODY and
 * TFOOT texts. It then walks the tags to fill cells row by row, growing the model when rows or
 * cells run past it. Values are found by SelectAttributeValue working on ScratchBuffer, a
 * read-only EditorBuffer over the same bytes, whose selection then marks the value.
 */
#include "table/TableReadBack.h"

#include "editor/EditorBuffer.h"
#include "editor/SelectAttributeValue.h"

#include <QByteArray>
#include <cstring>

namespace TableReadBack {

namespace {

using Pos = qsizetype;

// A read-only view of the text for SelectAttributeValue: the scratch buffer
// that the read-back searches without touching the document. Handing out
// slices costs no copy.
class ScratchBuffer : public EditorBuffer {
public:
    explicit ScratchBuffer(const QByteArray &text) : m_text(text) {}
    EditorBuffer::Pos length() const override { return m_text.size(); }
    QByteArray utf8(EditorBuffer::Pos from, EditorBuffer::Pos to) const override
    {
        from = qBound<EditorBuffer::Pos>(0, from, length());
        to = qBound<EditorBuffer::Pos>(from, to, length());
        // The slice points into m_text without copying, so it is only usable while this buffer
        // lives.
        return QByteArray::fromRawData(m_text.constData() + from, qsizetype(to - from));
    }
    EditorBuffer::Pos selectionStart() const override { return m_start; }
    EditorBuffer::Pos selectionEnd() const override { return m_end; }
    void setSelection(EditorBuffer::Pos start, EditorBuffer::Pos end) override
    {
        start = charStart(start);
        end = charStart(end);
        // Ends may arrive in either order; the smaller becomes the start.
        m_start = qMin(start, end);
        m_end = qMax(start, end);
    }
    void insertUtf8(EditorBuffer::Pos, const QByteArray &) override {}
    void replaceUtf8(EditorBuffer::Pos, EditorBuffer::Pos, const QByteArray &) override {}

private:
    QByteArray m_text;
    EditorBuffer::Pos m_start = 0;
    EditorBuffer::Pos m_end = 0;
};

class Reader {
public:
    // p refers to model.props, so the start tag and caption are written straight into the model.
    Reader(const QByteArray &text, TableModel &model)
        : m_text(text)
        , d(text.constData())
        , n(text.size())
        , m_buffer(text)
        , m_model(model)
        , p(model.props)
    {
    }

    Result run();

private:
    // ASCII comparison without regard to letter case.
    bool startsWithCI(Pos at, Pos end, const char *s, Pos len) const
    {
        // Checks that the string fits before the word's end first, so the comparison never reads
        // past it; qstrnicmp ignores ASCII letter case.
        return at + len <= end && qstrnicmp(d + at, s, uint(len)) == 0;
    }
    template <size_t N>
    bool startsWithCI(Pos at, Pos end, const char (&s)[N]) const
    {
        return startsWithCI(at, end, s, Pos(N - 1));
    }
    // The word [at, end) equals form, or is form directly followed by ">".
    template <size_t N>
    bool isKeyword(Pos at, Pos end, const char (&form)[N]) const
    {
        const Pos len = Pos(N - 1);
        // Since '>' does not separate words, the last attribute of a tag carries it. For example,
        // "RULES=all>" matches the form "RULES=all", while "RULES=allx" does not.
        return startsWithCI(at, end, form) && (at + len == end || d[at + len] == '>');
    }
    Pos indexOfCI(const char *needle, Pos len, Pos from, Pos to) const
    {
        // Every needle starts with "<".
        for (Pos i = from; i < to;) {
            // memchr jumps to each candidate first byte. The full comparison is bounded by the
            // text end, not by to.
            const void *hit = std::memchr(d + i, needle[0], size_t(to - i));
            if (!hit)
                return -1;
            i = static_cast<const char *>(hit) - d;
            if (startsWithCI(i, n, needle, len))
                return i;
            ++i;
        }
        return -1;
    }
    Pos indexOf(char c, Pos from) const
    {
        if (from >= n)
            return -1;
        const void *hit = std::memchr(d + from, c, size_t(n - from));
        return hit ? static_cast<const char *>(hit) - d : -1;
    }
    // Only blank, double quote and '<' separate words; tabs, line ends and '>' stay inside a word.
    static bool separates(char c) { return c == ' ' || c == '"' || c == '<'; }
    // The next word at or after pos and before limit: [start, end), or false.
    bool nextWord(Pos &pos, Pos limit, Pos &start, Pos &end) const
    {
        while (pos < limit && separates(d[pos]))
            ++pos;
        if (pos >= limit)
            return false;
        start = pos;
        while (pos < limit && !separates(d[pos]))
            ++pos;
        end = pos;
        return true;
    }
    // The value of the attribute `name` whose word starts at `at`, as
    // SelectAttributeValue selects it; `resume` is set after the value.
    QString value(Pos at, const QString &name, SelectAttributeValue::Delimiters delims, Pos &resume)
    {
        m_buffer.setCaret(at);
        if (!SelectAttributeValue::select(m_buffer, name, delims)) {
            // On failure, resume moves one byte on, so the calling word loop still advances.
            resume = at + 1;
            return {};
        }
        resume = Pos(m_buffer.selectionEnd());
        // The selection is in byte offsets of the same bytes, so the value is cut straight from
        // them.
        return QString::fromUtf8(d + m_buffer.selectionStart(), qsizetype(m_buffer.selectionLength()));
    }
    QString textUpToNextTag(Pos from) const
    {
        Pos lt = indexOf('<', from);
        if (lt < 0)
            lt = n;
        return QString::fromUtf8(d + from, lt - from);
    }
    static QString withoutOuterLineEnds(QString s)
    {
        // Only one CR LF is taken from each end, the one appendSection writes on each side of a
        // section's text.
        if (s.startsWith(QLatin1String("\r\n")))
            s.remove(0, 2);
        if (s.endsWith(QLatin1String("\r\n")))
            s.chop(2);
        return s;
    }

    enum class End { None, Caption, Section };
    End startTag(Pos from, Pos &endWord);
    Pos caption(Pos wordStart);
    void sections(Pos from);
    void rowsAndCells(Result &res);
    // Where the table nested at `from` ends (after its "</TABLE>"), or -1.
    Pos endOfNestedTable(Pos from) const;
    void cellAttributes(Pos from, Pos to, TableCell &cell);

    const QByteArray &m_text;
    const char *d;
    Pos n;
    ScratchBuffer m_buffer;
    TableModel &m_model;
    TableProperties &p;
};

Result Reader::run()
{
    Result res;
    // Only the first "<TABLE", in any letter case, is read; 6 is its length.
    const Pos table = indexOfCI("<TABLE", 6, 0, n);
    if (table < 0)
        return res;
    res.foundTable = true;
    Pos endWord = -1;
    const End end = startTag(table + 6, endWord);
    // For a caption, caption reads it and returns where sections begin. For a section, reading
    // starts one byte back at its '<', because the word found starts just after it.
    if (end == End::Caption)
        sections(caption(endWord));
    else if (end == End::Section)
        sections(endWord > 0 ? endWord - 1 : endWord);
    // This test is exact and letter case counts: without an upper-case "<TR>" somewhere in the
    // text, no cell is read.
    if (m_text.contains("<TR>"))
        rowsAndCells(res);
    return res;
}

Reader::End Reader::startTag(Pos pos, Pos &endWord)
{
    using SAV = SelectAttributeValue::Delimiters;
    struct Valued {
        const char *name;
        QString TableProperties::*field;
    };
    // Names are matched as word prefixes, and the '=' keeps them apart. So "BORDERCOLORLIGHT=x"
    // does not match "BORDERCOLOR=", and "BORDERCOLOR=x" does not match "BORDER=".
    static const Valued valued[] = {
        {"BORDER=", &TableProperties::b_borderthickness},
        {"CELLSPACING=", &TableProperties::cell_spacing},
        {"CELLPADDING=", &TableProperties::cell_padding},
        {"BACKGROUND=", &TableProperties::table_background},
        {"WIDTH=", &TableProperties::ds_width},
        {"HEIGHT=", &TableProperties::ds_height},
        {"BGCOLOR=", &TableProperties::tcs_bgcolour},
        {"BORDERCOLOR=", &TableProperties::tcs_bordercolour},
        {"BORDERCOLORLIGHT=", &TableProperties::tcs_bordercolourlight},
        {"BORDERCOLORDARK=", &TableProperties::tcs_bordercolourdark},
    };
    bool top = false, bottom = false, left = false, right = false;
    Pos s = 0, e = 0;
    End result = End::None;
    // The scan ends at the first CAPTION, THEAD, TBODY, TFOOT or TR word, or at the end of the
    // text.
    while (nextWord(pos, n, s, e)) {
        if (isKeyword(s, e, "CAPTION")) {
            result = End::Caption;
            endWord = s;
            break;
        }
        if (isKeyword(s, e, "THEAD") || isKeyword(s, e, "TBODY") || isKeyword(s, e, "TFOOT")) {
            result = End::Section;
            endWord = s;
            break;
        }
        if (isKeyword(s, e, "TR"))
            break;

        bool matched = false;
        for (const Valued &v : valued) {
            const Pos len = Pos(std::strlen(v.name));
            if (!startsWithCI(s, e, v.name, len))
                continue;
            // pos moves past the value, so a quoted value holding blanks is not read again as
            // words.
            QString val = value(s, QString::fromLatin1(v.name), SAV::Quoting, pos);
            if (v.field == &TableProperties::ds_width || v.field == &TableProperties::ds_height) {
                // WIDTH and HEIGHT share one unit, and the later one read decides it. Values "50%"
                // then "200" store 50 and 200 with Pixels.
                const bool percent = val.endsWith(QLatin1Char('%'));
                if (percent)
                    val.chop(1);
                p.unit = percent ? TableProperties::SizeUnit::Percentage : TableProperties::SizeUnit::Pixels;
            }
            p.*(v.field) = val;
            matched = true;
            break;
        }
        if (matched)
            continue;

        // FRAME words add sides rather than replace them: FRAME=above followed by FRAME=lhs gives
        // top and left.
        if (isKeyword(s, e, "FRAME=above"))
            top = true;
        else if (isKeyword(s, e, "FRAME=below"))
            bottom = true;
        else if (isKeyword(s, e, "FRAME=hsides"))
            top = bottom = true;
        else if (isKeyword(s, e, "FRAME=lhs"))
            left = true;
        else if (isKeyword(s, e, "FRAME=rhs"))
            right = true;
        else if (isKeyword(s, e, "FRAME=vsides"))
            left = right = true;
        else if (isKeyword(s, e, "FRAME=box"))
            top = bottom = left = right = true;
        else if (isKeyword(s, e, "RULES=none"))
            p.rules = TableProperties::Rules::None;
        else if (isKeyword(s, e, "RULES=basic"))
            p.rules = TableProperties::Rules::Basic;
        else if (isKeyword(s, e, "RULES=rows"))
            p.rules = TableProperties::Rules::Rows;
        else if (isKeyword(s, e, "RULES=cols"))
            p.rules = TableProperties::Rules::Cols;
        else if (isKeyword(s, e, "RULES=all"))
            p.rules = TableProperties::Rules::All;
        else if (isKeyword(s, e, "ALIGN=left"))
            p.align = TableProperties::Align::Left;
        else if (isKeyword(s, e, "ALIGN=right"))
            p.align = TableProperties::Align::Right;
        else if (isKeyword(s, e, "VALIGN=top"))
            p.valign = TableProperties::VAlign::Top;
        else if (isKeyword(s, e, "VALIGN=bottom"))
            p.valign = TableProperties::VAlign::Bottom;
    }
    // Without any FRAME word, the border fields keep what the model held. Otherwise all four sides
    // are set and frame_default is cleared.
    if (top || bottom || left || right) {
        p.b_t = top ? 1 : 0;
        p.b_b = bottom ? 1 : 0;
        p.b_l = left ? 1 : 0;
        p.b_r = right ? 1 : 0;
        p.frame_default = false;
    }
    return result;
}

// Reads the caption whose tag name starts at wordStart; returns where the
// search for sections goes on.
Pos Reader::caption(Pos wordStart)
{
    // Caption attributes are read only between the tag name and the first '>' after it. Without a
    // '>', the returned position is the text end, so no section is read.
    const Pos gt = indexOf('>', wordStart);
    if (gt < 0)
        return n;
    Pos pos = wordStart + 7; // after "CAPTION"
    Pos s = 0, e = 0;
    while (nextWord(pos, gt, s, e)) {
        // A word may run on past the tag's ">"; the attribute forms allow it.
        Pos end = e;
        while (end < n && !separates(d[end]))
            ++end;
        if (isKeyword(s, end, "ALIGN=left"))
            p.captionAlign = TableProperties::CaptionAlign::Left;
        else if (isKeyword(s, end, "ALIGN=right"))
            p.captionAlign = TableProperties::CaptionAlign::Right;
        else if (isKeyword(s, end, "ALIGN=center"))
            p.captionAlign = TableProperties::CaptionAlign::Center;
        else if (isKeyword(s, end, "VALIGN=top"))
            p.captionVAlign = TableProperties::CaptionVAlign::Top;
        else if (isKeyword(s, end, "VALIGN=bottom"))
            p.captionVAlign = TableProperties::CaptionVAlign::Bottom;
    }
    // The caption is the text from after '>' to the next '<', less one outer CR LF at each end.
    p.cs_caption = withoutOuterLineEnds(textUpToNextTag(gt + 1));
    return gt + 1;
}

void Reader::sections(Pos from)
{
    // Sections are looked for only before the first "</TABLE" after from, or up to the text end if
    // there is none.
    Pos limit = indexOfCI("</TABLE", 7, from, n);
    if (limit < 0)
        limit = n;
    struct Section {
        const char *tag;
        QString TableProperties::*field;
    };
    static const Section all[] = {
        {"<THEAD", &TableProperties::table_header},
        {"<TBODY", &TableProperties::table_body},
        {"<TFOOT", &TableProperties::table_footer},
    };
    for (const Section &s : all) {
        for (Pos at = from; at >= 0 && at < limit;) {
            at = indexOfCI(s.tag, 6, at, limit);
            if (at < 0)
                break;
            const Pos after = at + 6;
            // The tag name must be followed by '>' or white space, so "<TBODYX" is passed over and
            // the search goes on after it.
            const bool tagEnds = after < n
                && (d[after] == '>' || d[after] == ' ' || d[after] == '\r' || d[after] == '\n' || d[after] == '\t');
            if (tagEnds) {
                const Pos gt = indexOf('>', after);
                // Only the first such tag of each kind counts, and its text runs to the next '<'.
                if (gt >= 0)
                    p.*(s.field) = withoutOuterLineEnds(textUpToNextTag(gt + 1));
                break;
            }
            at = after;
        }
    }
}

// True when the tag [tag, tag + len) is `name` alone or `name` followed by
// a blank and attributes (letter case as given).
bool isTag(const char *tag, Pos len, const char *name, Pos nameLen)
{
    // Letter case counts: "TABLE BORDER=1" is a TABLE tag, while "TABLES" and "table" are not.
    return len >= nameLen && std::memcmp(tag, name, size_t(nameLen)) == 0 && (len == nameLen || tag[nameLen] == ' ');
}

Pos Reader::endOfNestedTable(Pos from) const
{
    // Depth starts at 1 for the opening tag already passed. Each TABLE tag adds one and each exact
    // "</TABLE>" takes one; reaching 0 returns the position after that end tag. A text that ends
    // first gives -1.
    int depth = 1;
    for (Pos pos = from;;) {
        const Pos lt = indexOf('<', pos);
        const Pos gt = lt < 0 ? -1 : indexOf('>', lt + 1);
        if (gt < 0)
            return -1;
        const Pos len = gt - lt - 1;
        if (isTag(d + lt + 1, len, "TABLE", 5))
            ++depth;
        else if (len == 6 && std::memcmp(d + lt + 1, "/TABLE", 6) == 0 && --depth == 0)
            return gt + 1;
        pos = gt + 1;
    }
}

void Reader::rowsAndCells(Result &res)
{
    res.readCells = true;
    // Tags after the last "</TABLE>" are never read.
    const Pos lastEnd = m_text.lastIndexOf("</TABLE>");
    // The caption and the sections hold text of their own, which may well
    // hold rows: they are passed over whole when they are closed.
    struct Skipped {
        const char *tag;
        Pos tagLen;
        QByteArray end;
        Pos lastEnd;
    };
    Skipped skipped[] = {
        {"CAPTION", 7, "</CAPTION>", -1},
        {"THEAD", 5, "</THEAD>", -1},
        {"TBODY", 5, "</TBODY>", -1},
        {"TFOOT", 5, "</TFOOT>", -1},
    };
    // A skip needs its closing tag somewhere at or after the opening tag; the last occurrence
    // tells whether one exists.
    for (Skipped &s : skipped)
        s.lastEnd = m_text.lastIndexOf(s.end);
    bool inTable = false;
    int row = 0;
    int cells = 0;
    for (Pos pos = 0;;) {
        const Pos lt = indexOf('<', pos);
        if (lt < 0 || lt > lastEnd)
            break;
        const Pos gt = indexOf('>', lt + 1);
        if (gt < 0)
            break;
        const char *tag = d + lt + 1;
        const Pos tagLen = gt - lt - 1;
        pos = gt + 1;
        // Only a bare, upper-case "<TR>" opens a row; a TR tag with attributes is not counted.
        if (tagLen == 2 && tag[0] == 'T' && tag[1] == 'R') {
            ++row;
            cells = 0;
            // If the model refuses another row, truncated is set. The cells of that row are then
            // not stored, because row exceeds rowCount.
            if (row > m_model.rowCount() && !m_model.appendRow())
                res.truncated = true;
        } else if (tagLen >= 2 && tag[0] == 'T' && tag[1] == 'D') {
            if (row == 0) {
                // A cell before any row opens the first row.
                row = 1;
                cells = 0;
            }
            // Any tag whose name begins with upper-case "TD" is a cell, with attributes or not.
            // Cells count from 1 within the current row.
            ++cells;
            // A cell past the last column widens the whole table by one column. If that is
            // refused, truncated is set and the cell is dropped.
            if (cells > m_model.columnCount() && !m_model.appendColumn())
                res.truncated = true;
            if (row <= m_model.rowCount() && cells <= m_model.columnCount()) {
                // The cell is not cleared first, so attributes the tag lacks keep their earlier
                // values. Its contents are always replaced by the text from after '>' to the next
                // '<'.
                TableCell &c = m_model.cell(row, cells);
                cellAttributes(lt + 1, gt, c);
                c.contents = textUpToNextTag(gt + 1);
            }
        } else if (tagLen == 6 && std::memcmp(tag, "/TABLE", 6) == 0) {
            // Reading stops at the first exact "</TABLE>" met in the walk.
            res.endedAtTableEnd = true;
            break;
        } else if (isTag(tag, tagLen, "TABLE", 5)) {
            // A table inside a cell is part of that cell's contents.
            if (inTable) {
                // The first TABLE tag is the table itself. A later one, met while inside it, is
                // jumped over to just after its matching "</TABLE>"; an unmatched one ends the
                // walk.
                pos = endOfNestedTable(pos);
                if (pos < 0)
                    break;
            }
            inTable = true;
        } else {
            for (const Skipped &s : skipped) {
                if (isTag(tag, tagLen, s.tag, s.tagLen)) {
                    // With its closing tag still ahead, a caption or section is jumped over whole.
                    // Otherwise the walk goes on inside it.
                    if (s.lastEnd >= pos)
                        pos = m_text.indexOf(s.end, pos) + s.end.size();
                    break;
                }
            }
        }
    }
    // rowsRead is the last row number reached, even when that row was not stored.
    res.rowsRead = row;
    res.lastRowCells = cells;
}

// Reads the attributes inside one TD tag into an existing cell; [from, to) ends before the tag's
// '>'. Values use SelectAttributeValue's Plain delimiters, where the table start tag uses Quoting.
// Alignment words are recognised in any letter case and stored in lower case, and unknown words
// are ignored.
void Reader::cellAttributes(Pos from, Pos to, TableCell &c)
{
    using SAV = SelectAttributeValue::Delimiters;
    struct Valued {
        const char *name;
        QString TableCell::*field;
    };
    static const Valued valued[] = {
        {"BACKGROUND=", &TableCell::background},
        {"BGCOLOR=", &TableCell::bgcolour},
        {"BORDERCOLOR=", &TableCell::bordercolour},
        {"BORDERCOLORLIGHT=", &TableCell::bordercolourlight},
        {"BORDERCOLORDARK=", &TableCell::bordercolourdark},
    };
    Pos pos = from;
    Pos s = 0, e = 0;
    while (nextWord(pos, to, s, e)) {
        bool matched = false;
        for (const Valued &v : valued) {
            if (startsWithCI(s, e, v.name, Pos(std::strlen(v.name)))) {
                c.*(v.field) = value(s, QString::fromLatin1(v.name), SAV::Plain, pos);
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        // Spans go through spanValue, so "ROWSPAN=3" stores 3 and an unreadable value stores 0.
        if (startsWithCI(s, e, "ROWSPAN=")) {
            c.rowspan = spanValue(value(s, QStringLiteral("ROWSPAN="), SAV::Plain, pos));
        } else if (startsWithCI(s, e, "COLSPAN=")) {
            c.colspan = spanValue(value(s, QStringLiteral("COLSPAN="), SAV::Plain, pos));
        } else if (isKeyword(s, e, "NOWRAP")) {
            c.nowrap = 1;
        } else if (isKeyword(s, e, "ALIGN=left")) {
            c.align = QStringLiteral("left");
        } else if (isKeyword(s, e, "ALIGN=right")) {
            c.align = QStringLiteral("right");
        } else if (isKeyword(s, e, "ALIGN=center")) {
            c.align = QStringLiteral("center");
        } else if (isKeyword(s, e, "VALIGN=top")) {
            c.valign = QStringLiteral("top");
        } else if (isKeyword(s, e, "VALIGN=middle")) {
            c.valign = QStringLiteral("middle");
        } else if (isKeyword(s, e, "VALIGN=bottom")) {
            c.valign = QStringLiteral("bottom");
        } else if (isKeyword(s, e, "VALIGN=baseline")) {
            c.valign = QStringLiteral("baseline");
        }
    }
}

} // namespace

// Skips leading white space and one '+', then reads digits up to the first non-digit, clamping at
// each step so the value never overflows. For example, " +12px" gives 12, "99999" gives 32767 and
// "-3" gives 0.
int16_t spanValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && text.at(i) == QLatin1Char('+'))
        ++i;
    int v = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        v = qMin(32767, v * 10 + (text.at(i).unicode() - '0'));
    return int16_t(v);
}

Result read(const QString &text, TableModel &model)
{
    // The Reader writes into model directly, and all its offsets are into these bytes, not into
    // the QString.
    const QByteArray bytes = text.toUtf8();
    return Reader(bytes, model).run();
}

} // namespace TableReadBack
