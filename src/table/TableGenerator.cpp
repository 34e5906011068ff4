/*
 * Turns a TableModel and a set of table-wide properties into HTML text, and puts finished text
 * into an editor buffer. generate writes the TABLE start tag attribute by attribute in a fixed
 * order, then the caption, the THEAD, TBODY and TFOOT sections, and one TR per model row holding
 * one TD per column. appendCell writes each TD, and cellText exposes it for a single cell. Empty
 * text fields are left out entirely rather than written as empty attributes. place generates
 * nothing: it only decides where given text goes.
 */
#include "table/TableGenerator.h"

#include "editor/EditorBuffer.h"

namespace TableGenerator {

namespace {

const QLatin1String kCrLf("\r\n");

// Writes the name, then the value in double quotes, with the value as it is and no escaping. An
// empty value writes nothing at all, so no empty attribute appears.
void appendQuoted(QString &out, QLatin1String name, const QString &value)
{
    if (value.isEmpty())
        return;
    out += name;
    out += QLatin1Char('"');
    out += value;
    out += QLatin1Char('"');
}

// Same as appendQuoted but unquoted; used for alignment words, sizes and the table-wide colours.
void appendPlain(QString &out, QLatin1String name, const QString &value)
{
    if (value.isEmpty())
        return;
    out += name;
    out += value;
}

// Attributes always come in this order. For example, a cell with align "left", colspan 2 and
// contents "x" writes <TD ALIGN=left COLSPAN=2>x</TD>, and spans of 0 or below are left out.
void appendCell(QString &out, const TableCell &c)
{
    out += QLatin1String("<TD");
    appendQuoted(out, QLatin1String(" BACKGROUND="), c.background);
    appendPlain(out, QLatin1String(" ALIGN="), c.align);
    appendPlain(out, QLatin1String(" VALIGN="), c.valign);
    appendQuoted(out, QLatin1String(" BGCOLOR="), c.bgcolour);
    appendQuoted(out, QLatin1String(" BORDERCOLOR="), c.bordercolour);
    appendQuoted(out, QLatin1String(" BORDERCOLORLIGHT="), c.bordercolourlight);
    appendQuoted(out, QLatin1String(" BORDERCOLORDARK="), c.bordercolourdark);
    // Only the value 1 writes NOWRAP; any other value writes nothing.
    if (c.nowrap == 1)
        out += QLatin1String(" NOWRAP");
    if (c.rowspan > 0) {
        out += QLatin1String(" ROWSPAN=");
        out += QString::number(c.rowspan);
    }
    if (c.colspan > 0) {
        out += QLatin1String(" COLSPAN=");
        out += QString::number(c.colspan);
    }
    out += QLatin1Char('>');
    out += c.contents;
    out += QLatin1String("</TD>");
}

// Wraps non-empty text as tag, CR LF, text, CR LF, end tag. No line end follows the end tag, so
// whatever comes next starts on the same line.
void appendSection(QString &out, QLatin1String tag, QLatin1String endTag, const QString &text)
{
    if (text.isEmpty())
        return;
    out += tag;
    out += kCrLf;
    out += text;
    out += kCrLf;
    out += endTag;
}

} // namespace

// Packs the sides into bits: top 1, bottom 2, left 4, right 8. Only eight sets have a FRAME value.
// A set such as top plus left (5) returns an empty string, so no FRAME is written.
QString framePiece(bool top, bool bottom, bool left, bool right)
{
    const int sides = (top ? 1 : 0) | (bottom ? 2 : 0) | (left ? 4 : 0) | (right ? 8 : 0);
    switch (sides) {
    case 0: return QStringLiteral(" FRAME=void");
    case 1: return QStringLiteral(" FRAME=above");
    case 2: return QStringLiteral(" FRAME=below");
    case 3: return QStringLiteral(" FRAME=hsides");
    case 4: return QStringLiteral(" FRAME=lhs");
    case 8: return QStringLiteral(" FRAME=rhs");
    case 12: return QStringLiteral(" FRAME=vsides");
    case 15: return QStringLiteral(" FRAME=box");
    default: return {};
    }
}

QString cellText(const TableCell &cell)
{
    QString out;
    appendCell(out, cell);
    return out;
}

QString generate(const TableModel &model, const TableProperties &p)
{
    const int rows = model.rowCount();
    const int cols = model.columnCount();
    QString out;
    // This is only a capacity hint: 256 for the start tag and sections, plus 8 per row and 12 per
    // cell. For 3 x 3 that is 256 + 3 × (8 + 36) = 388, and the text may grow past it.
    out.reserve(256 + qsizetype(rows) * (8 + qsizetype(cols) * 12));

    out += kCrLf;
    out += QLatin1String("<TABLE BORDER=");
    out += p.b_borderthickness.isEmpty() ? QStringLiteral("1") : p.b_borderthickness;
    // Even with frame_default cleared, a set of sides that framePiece cannot express still writes
    // no FRAME.
    if (!p.frame_default)
        out += framePiece(p.b_t != 0, p.b_b != 0, p.b_l != 0, p.b_r != 0);
    switch (p.rules) {
    case TableProperties::Rules::Default: break;
    case TableProperties::Rules::None: out += QLatin1String(" RULES=none"); break;
    case TableProperties::Rules::Basic: out += QLatin1String(" RULES=basic"); break;
    case TableProperties::Rules::Rows: out += QLatin1String(" RULES=rows"); break;
    case TableProperties::Rules::Cols: out += QLatin1String(" RULES=cols"); break;
    case TableProperties::Rules::All: out += QLatin1String(" RULES=all"); break;
    }
    appendPlain(out, QLatin1String(" CELLSPACING="), p.cell_spacing);
    appendPlain(out, QLatin1String(" CELLPADDING="), p.cell_padding);
    appendQuoted(out, QLatin1String(" BACKGROUND="), p.table_background);
    // One unit serves both sizes: with Percentage, a width of 50 is written WIDTH=50%. An empty
    // size writes nothing, not even the sign.
    const bool percent = p.unit == TableProperties::SizeUnit::Percentage;
    if (!p.ds_width.isEmpty()) {
        out += QLatin1String(" WIDTH=") + p.ds_width;
        if (percent)
            out += QLatin1Char('%');
    }
    if (!p.ds_height.isEmpty()) {
        out += QLatin1String(" HEIGHT=") + p.ds_height;
        if (percent)
            out += QLatin1Char('%');
    }
    if (p.align == TableProperties::Align::Left)
        out += QLatin1String(" ALIGN=left");
    else if (p.align == TableProperties::Align::Right)
        out += QLatin1String(" ALIGN=right");
    if (p.valign == TableProperties::VAlign::Top)
        out += QLatin1String(" VALIGN=top");
    else if (p.valign == TableProperties::VAlign::Bottom)
        out += QLatin1String(" VALIGN=bottom");
    appendPlain(out, QLatin1String(" BGCOLOR="), p.tcs_bgcolour);
    appendPlain(out, QLatin1String(" BORDERCOLOR="), p.tcs_bordercolour);
    appendPlain(out, QLatin1String(" BORDERCOLORLIGHT="), p.tcs_bordercolourlight);
    appendPlain(out, QLatin1String(" BORDERCOLORDARK="), p.tcs_bordercolourdark);
    out += QLatin1Char('>');
    out += kCrLf;

    // With an empty caption text no CAPTION is written, and the caption alignment settings are
    // dropped with it.
    if (!p.cs_caption.isEmpty()) {
        out += QLatin1String("<CAPTION");
        switch (p.captionAlign) {
        case TableProperties::CaptionAlign::None: break;
        case TableProperties::CaptionAlign::Left: out += QLatin1String(" ALIGN=left"); break;
        case TableProperties::CaptionAlign::Right: out += QLatin1String(" ALIGN=right"); break;
        case TableProperties::CaptionAlign::Center: out += QLatin1String(" ALIGN=center"); break;
        }
        if (p.captionVAlign == TableProperties::CaptionVAlign::Top)
            out += QLatin1String(" VALIGN=top");
        else if (p.captionVAlign == TableProperties::CaptionVAlign::Bottom)
            out += QLatin1String(" VALIGN=bottom");
        out += QLatin1Char('>');
        out += p.cs_caption;
        out += QLatin1String("</CAPTION>");
        out += kCrLf;
    }
    appendSection(out, QLatin1String("<THEAD>"), QLatin1String("</THEAD>"), p.table_header);
    appendSection(out, QLatin1String("<TBODY>"), QLatin1String("</TBODY>"), p.table_body);
    appendSection(out, QLatin1String("<TFOOT>"), QLatin1String("</TFOOT>"), p.table_footer);

    // Rows and columns are 1-based, as TableModel::cell expects. Every position gets a TD,
    // whatever spans the other cells declare.
    for (int r = 1; r <= rows; ++r) {
        out += QLatin1String("<TR>");
        for (int c = 1; c <= cols; ++c)
            appendCell(out, model.cell(r, c));
        out += QLatin1String("</TR>");
        out += kCrLf;
    }
    out += QLatin1String("</TABLE>");
    out += kCrLf;
    return out;
}

void place(EditorBuffer &buffer, const QString &text, bool dontEditSelection)
{
    if (!dontEditSelection && buffer.selectionLength() > 0) {
        buffer.selectionReplace(text);
        return;
    }
    // The caret goes to the selection end before inserting, so the text lands after the selected
    // text, which is kept.
    buffer.setCaret(buffer.selectionEnd());
    buffer.selectionInsert(text);
}

} // namespace TableGenerator
