/*
 * Holds the frame designer's 4 x 4 grid of frame slots and turns it into a drawing and into
 * frame-set HTML. The constructor lays out the starting outer entries. addFrame splits an entry's
 * last frame, and step and stepTo move a boundary by trading percentages between the cells that
 * sides finds on either side of it. rects maps percentages to pixels, frameSetText writes the text
 * with frameLine for each frame, and the FrameInsert functions insert that text into a buffer and
 * select a BODY start tag outside it.
 */
#include "frames/FrameLayout.h"

#include "core/HtmlText.h"
#include "editor/EditorBuffer.h"

#include <QLocale>
#include <cmath>
#include <cstring>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Shares for 1 to 4 entries; 3 entries get 33 each, so the shares need not total 100.
int shareFor(int n)
{
    switch (n) {
    case 2: return 50;
    case 3: return 33;
    case 4: return 25;
    default: return 100;
    }
}

// Starts of the outer entries; the drawing leaves a thin gap between them.
int startFor(int n, int i)
{
    // Row n holds the starts for n entries, each one past the previous end: for three entries of
    // 33 they are 0, 34 and 68, so the last ends at 101.
    static const int starts[5][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 51, 0, 0}, {0, 34, 68, 0}, {0, 26, 51, 76}};
    return starts[n][i];
}

} // namespace

// The count is clamped to 1 to 4 (0 gives 1, 7 gives 4). Entries run down column 0 in RowsFirst or
// along row 0 in ColumnsFirst, spanning the whole other direction.
FrameLayout::FrameLayout(Mode mode, int count) : m_mode(mode), m_count(qBound(1, count, Slots))
{
    const int share = shareFor(m_count);
    for (int i = 0; i < m_count; ++i) {
        FrameCell &c = m_mode == Mode::RowsFirst ? m_cells[i][0] : m_cells[0][i];
        c.used = true;
        if (m_mode == Mode::RowsFirst) {
            c.width_pct = 100;
            c.height_pct = share;
            c.top_pct = startFor(m_count, i);
        } else {
            c.height_pct = 100;
            c.width_pct = share;
            c.left_pct = startFor(m_count, i);
        }
    }
}

int FrameLayout::framesIn(int outer) const
{
    int n = 0;
    for (int k = 0; k < Slots; ++k) {
        const FrameCell &c = m_mode == Mode::RowsFirst ? m_cells[outer][k] : m_cells[k][outer];
        if (c.used)
            ++n;
    }
    return n;
}

// 7 gives 4 and 5 gives 2 (3.5 and 2.5 rounded to even), 25 gives 12, and 50 gives 25.
int FrameLayout::halfEven(int v)
{
    const int k = v / 2;
    if (v % 2 == 0)
        return k;
    return (k % 2 == 0) ? k : k + 1;
}

// The last frame keeps halfEven of its size and the new one takes the rest beside it, copying the
// cross size. In a full-width row, 100 splits into 50 and 50 (new left 50), then 25 and 25 (left
// 75), then 12 and 13 (left 87); a fifth add gives Maximum.
FrameLayout::AddResult FrameLayout::addFrame(int outer)
{
    if (outer < 0 || outer >= Slots)
        return AddResult::Maximum;
    const int n = framesIn(outer);
    if (n >= Slots)
        return AddResult::Maximum;
    const bool rows = m_mode == Mode::RowsFirst;
    FrameCell &last = rows ? m_cells[outer][n - 1] : m_cells[n - 1][outer];
    FrameCell &added = rows ? m_cells[outer][n] : m_cells[n][outer];
    int &lastSize = rows ? last.width_pct : last.height_pct;
    // Below 20 a split would leave a part under MinSize (19 gives 10 and 9), so nothing changes.
    if (lastSize < 20)
        return AddResult::TooSmall;
    const int kept = halfEven(lastSize);
    added = FrameCell();
    added.used = true;
    if (rows) {
        added.width_pct = lastSize - kept;
        added.left_pct = last.left_pct + kept;
        added.top_pct = last.top_pct;
        added.height_pct = last.height_pct;
    } else {
        added.height_pct = lastSize - kept;
        added.top_pct = last.top_pct + kept;
        added.left_pct = last.left_pct;
        added.width_pct = last.width_pct;
    }
    lastSize = kept;
    return AddResult::Added;
}

QString FrameLayout::addMessage(AddResult r) const
{
    const bool rows = m_mode == Mode::RowsFirst;
    switch (r) {
    case AddResult::Added: return {};
    case AddResult::Maximum:
        return rows ? QStringLiteral("Sorry... Can only have maximum of 4 columns per row")
                    : QStringLiteral("Sorry... Can only have maximum of 4 rows per column");
    case AddResult::TooSmall:
        return rows ? QStringLiteral("Please increase last column width to fit in new row")
                    : QStringLiteral("Please increase last row height in column to fit in new row");
    }
    return {};
}

bool FrameLayout::sides(Axis axis, int row, int col, QList<FrameCell *> *a, QList<FrameCell *> *b)
{
    if (row < 0 || row >= Slots || col < 0 || col >= Slots || !m_cells[row][col].used)
        return false;
    // The width bar moves an outer boundary in ColumnsFirst, the height bar
    // in RowsFirst; otherwise a boundary inside one entry.
    const bool outer = (axis == Axis::Width) == (m_mode == Mode::ColumnsFirst);
    if (outer) {
        // For an outer boundary, a gets every used cell of entry i and b every used cell of entry
        // i + 1, so whole entries move together; after entry 3, b stays empty.
        const int i = axis == Axis::Width ? col : row;
        for (int k = 0; k < Slots; ++k) {
            FrameCell *x = axis == Axis::Width ? &m_cells[k][i] : &m_cells[i][k];
            if (x->used)
                a->append(x);
            if (i + 1 < Slots) {
                FrameCell *y = axis == Axis::Width ? &m_cells[k][i + 1] : &m_cells[i + 1][k];
                if (y->used)
                    b->append(y);
            }
        }
    } else {
        // For an inner boundary, the line lies between this cell and the next slot along the axis,
        // and b gets that slot only when it is used.
        a->append(&m_cells[row][col]);
        const int r = axis == Axis::Height ? row + 1 : row;
        const int c = axis == Axis::Width ? col + 1 : col;
        if (r < Slots && c < Slots && m_cells[r][c].used)
            b->append(&m_cells[r][c]);
    }
    return true;
}

int FrameLayout::size(Axis axis, int row, int col) const
{
    const FrameCell &c = m_cells[row][col];
    return axis == Axis::Width ? c.width_pct : c.height_pct;
}

bool FrameLayout::step(Axis axis, int row, int col, int delta)
{
    QList<FrameCell *> a, b;
    // An empty b means no boundary follows the frame (last entry or last frame).
    if (!sides(axis, row, col, &a, &b) || b.isEmpty() || (delta != 1 && delta != -1))
        return false;
    auto sizeOf = [axis](FrameCell *c) -> int & { return axis == Axis::Width ? c->width_pct : c->height_pct; };
    auto startOf = [axis](FrameCell *c) -> int & { return axis == Axis::Width ? c->left_pct : c->top_pct; };
    // Growing takes a percent from the first cell behind the boundary and shrinking takes it from
    // this frame; neither may drop below MinSize.
    if (delta > 0 && sizeOf(b.first()) <= MinSize)
        return false;
    if (delta < 0 && sizeOf(&m_cells[row][col]) <= MinSize)
        return false;
    // Cells behind the boundary also move their start, so their far edge stays put. With rows of
    // 50 at tops 0 and 51, a step of +1 on row 0 makes row 0 51 and row 1 49 at top 52.
    for (FrameCell *c : a)
        sizeOf(c) += delta;
    for (FrameCell *c : b) {
        sizeOf(c) -= delta;
        startOf(c) += delta;
    }
    return true;
}

int FrameLayout::stepTo(Axis axis, int row, int col, int target)
{
    // Each pass moves one step towards the target or breaks, so the loop ends. From 50 towards 95
    // beside a 50 neighbour it stops at 90, with the neighbour at 10.
    while (size(axis, row, col) != target) {
        if (!step(axis, row, col, target > size(axis, row, col) ? 1 : -1))
            break;
    }
    return size(axis, row, col);
}

QList<FrameLayout::Placed> FrameLayout::rects(QSize area) const
{
    QList<Placed> out;
    const double w = area.width() / 100.0;
    const double h = area.height() / 100.0;
    // From the rounded edges, so that neighbours meet where they should; the
    // starting layouts leave a one percent gap between outer entries, which
    // puts the last one's far edge at 101 percent: it ends at the area's edge.
    auto edge = [](int pct, double unit, int limit) { return qBound(0, qRound(pct * unit), limit); };
    for (int r = 0; r < Slots; ++r)
        for (int c = 0; c < Slots; ++c) {
            const FrameCell &x = m_cells[r][c];
            if (!x.used)
                continue;
            // Edges, not widths, are rounded and clamped: left 51 and width 50 over 220 pixels
            // give left 112 and right 222 clamped to 220, a width of 108.
            const int left = edge(x.left_pct, w, area.width());
            const int top = edge(x.top_pct, h, area.height());
            const int right = edge(x.left_pct + x.width_pct, w, area.width());
            const int bottom = edge(x.top_pct + x.height_pct, h, area.height());
            out.append({r, c, QRect(left, top, right - left, bottom - top)});
        }
    return out;
}

QString FrameLayout::frameLine(const FrameCell &c) const
{
    // Source and name are escaped as attribute values; a margin of 0 or a resizable frame adds no
    // attribute.
    QString s = QStringLiteral("<FRAME SCROLLING=\"") + c.scrolling + QStringLiteral("\" SRC=\"") +
                HtmlText::escapeAttribute(c.src) + QStringLiteral("\" NAME=\"") + HtmlText::escapeAttribute(c.name) +
                QLatin1Char('"');
    if (c.marginwidth != 0)
        s += QStringLiteral(" MARGINWIDTH=\"") + QString::number(c.marginwidth) + QLatin1Char('"');
    if (c.marginheight != 0)
        s += QStringLiteral(" MARGINHEIGHT=\"") + QString::number(c.marginheight) + QLatin1Char('"');
    if (c.noresize)
        s += QStringLiteral(" NORESIZE");
    return s + QLatin1Char('>') + kCrLf;
}

QString FrameLayout::frameSetText() const
{
    const bool rows = m_mode == Mode::RowsFirst;
    auto at = [&](int outer, int k) -> const FrameCell & { return rows ? m_cells[outer][k] : m_cells[k][outer]; };
    QString s = rows ? QStringLiteral("<FRAMESET ROWS=\"") : QStringLiteral("<FRAMESET COLS=\"");
    QStringList sizes;
    for (int i = 0; i < Slots; ++i)
        if (at(i, 0).used)
            sizes << QString::number(rows ? at(i, 0).height_pct : at(i, 0).width_pct) + QLatin1Char('%');
    s += sizes.join(QLatin1Char(',')) + QStringLiteral("\">") + kCrLf;
    // The NOFRAMES block holds a BODY start tag of its own and is written only when an alternative
    // document is set.
    if (!alternative.isEmpty()) {
        s += QStringLiteral("<NOFRAMES>") + kCrLf + QStringLiteral("<BODY>") +
             QStringLiteral("<P>This text will only appear if your browser cannot use FRAME and FRAMESET elements "
                            "found in this particular document.  You can access the alternative HTML document by "
                            "selecting this <A HREF=\"") +
             HtmlText::escapeAttribute(alternative) + QStringLiteral("\">Alternative HTML</A> option.") + kCrLf +
             QStringLiteral("</BODY>") + kCrLf + QStringLiteral("</NOFRAMES>") + kCrLf;
    }
    for (int i = 0; i < Slots; ++i) {
        const FrameCell &first = at(i, 0);
        if (!first.used)
            continue;
        // An entry whose first frame spans 100 percent across becomes a single FRAME line.
        // Otherwise it becomes an inner set in the other direction, such as COLS="50%,25%,25%"
        // inside a row, closed by its own end tag.
        if ((rows ? first.width_pct : first.height_pct) == 100) {
            s += frameLine(first);
            continue;
        }
        QStringList inner;
        for (int k = 0; k < Slots; ++k)
            if (at(i, k).used)
                inner << QString::number(rows ? at(i, k).width_pct : at(i, k).height_pct) + QLatin1Char('%');
        s += (rows ? QStringLiteral("<FRAMESET COLS=\"") : QStringLiteral("<FRAMESET ROWS=\"")) +
             inner.join(QLatin1Char(',')) + QStringLiteral("\">") + kCrLf;
        for (int k = 0; k < Slots; ++k)
            if (at(i, k).used)
                s += frameLine(at(i, k));
        s += QStringLiteral("</FRAMESET>") + kCrLf;
    }
    return s + QStringLiteral("</FRAMESET>");
}

int FrameLayout::marginFromText(const QString &text)
{
    bool ok = false;
    // The C locale takes "." as the decimal point whatever the user's locale; text that is not a
    // number, infinity and NaN all store 0.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return 0;
    const double r = std::nearbyint(v); // the default rounding: halves to even
    // "2.5" gives 2, "3.5" gives 4, "99.5" gives 100 and so 0, and "0.4" gives 0.
    return (r >= 1 && r <= 99) ? int(r) : 0;
}

namespace FrameInsert {

namespace {

bool wordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

qint64 findBody(const EditorBuffer &buffer, qint64 from, qint64 to)
{
    // Scanned in blocks, so a large document is never copied whole; each
    // block overlaps the next by the length of the tag and one byte.
    constexpr qint64 Block = 1 << 20;
    constexpr qint64 Tag = 5; // "<BODY"
    to = qMin(to, buffer.length());
    qint64 pos = qMax<qint64>(from, 0);
    while (pos < to) {
        const qint64 end = qMin(to, pos + Block);
        // One byte past the range decides whether a tag at its end is whole.
        const QByteArray chunk = buffer.utf8(pos, qMin(buffer.length(), end + Tag));
        const char *d = chunk.constData();
        const qint64 n = chunk.size();
        const qint64 scanEnd = end - pos; // tag starts before this offset
        const char *p = d;
        while (true) {
            const qint64 left = scanEnd - (p - d);
            if (left <= 0)
                break;
            p = static_cast<const char *>(std::memchr(p, '<', size_t(left)));
            if (!p)
                break;
            const qint64 off = p - d;
            // The chunk runs Tag bytes past the scanned part unless the document ends, so this
            // stops only at a "<" too near the end to start "<BODY".
            if (off + Tag > n)
                break;
            // OR-ing 0x20 folds ASCII capitals to lower case; a tag that ends the document has no
            // following byte and still counts.
            if ((p[1] | 0x20) == 'b' && (p[2] | 0x20) == 'o' && (p[3] | 0x20) == 'd' && (p[4] | 0x20) == 'y' &&
                (off + Tag == n || !wordChar(p[5])))
                return pos + off;
            ++p;
        }
        pos = end;
    }
    return -1;
}

qint64 startTagEnd(const EditorBuffer &buffer, qint64 at)
{
    // An attribute value in quotes may hold ">" (onLoad="if (a>b) ..."):
    // a quote opens a value only right after "=" (blanks between allowed),
    // as browsers read it.
    constexpr qint64 Block = 4096;
    const qint64 length = buffer.length();
    char quote = 0;
    bool afterEquals = false;
    // The quote and afterEquals state carry over between blocks. In <BODY onLoad="if (a>b) x()">
    // the first ">" lies inside quotes and is skipped. In <BODY "a>b"> no "=" precedes the quote,
    // so the tag ends at a>. An unclosed quote runs to the document's end and gives -1.
    for (qint64 pos = at + 1; pos < length; pos += Block) {
        const QByteArray chunk = buffer.utf8(pos, qMin(length, pos + Block));
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            const char c = chunk[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == '>')
                return pos + i + 1;
            if (c == '=') {
                afterEquals = true;
            } else if (afterEquals && (c == '"' || c == '\'')) {
                quote = c;
                afterEquals = false;
            } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f') {
                afterEquals = false;
            }
        }
    }
    return -1;
}

qint64 insertAndFindBody(EditorBuffer &buffer, const QString &frameSet)
{
    // The search covers [0, at) and then [after, end), leaving out the stretch between the
    // selection ends taken before and after the insertion, where the frame set's own NOFRAMES BODY
    // tag may lie. When nothing is found, the selection stays as the insertion left it.
    const qint64 at = buffer.selectionEnd();
    buffer.selectionInsert(frameSet);
    const qint64 after = buffer.selectionEnd();
    qint64 found = findBody(buffer, 0, at);
    if (found < 0)
        found = findBody(buffer, after, buffer.length());
    if (found >= 0) {
        // The whole start tag, so that one key removes it; a tag cut off
        // by the end of the document shows as far as it goes.
        const qint64 end = startTagEnd(buffer, found);
        buffer.setSelection(found, end >= 0 ? end : found + 5);
    }
    return found;
}

} // namespace FrameInsert
