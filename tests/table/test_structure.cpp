// The designer's output read by a real HTML parser (html5lib, through
// table_structure.py): the rows, cells and attributes that a browser builds
// are the ones the model holds. The text itself stays the designer's own;
// this checks structure, not modern validity.
#include "table/TableGenerator.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include "PythonScript.h"
#include <gtest/gtest.h>

namespace {

// Hands the generated HTML to table_structure.py through runJsonScript and returns the JSON object
// the script prints; the tests read its table, caption, sections and rows keys.
QJsonObject parse(const QString &html) { return runJsonScript(QStringLiteral("tests/table/table_structure.py"), html); }

// What a parser should find for an attribute of the model.
void expectAttr(const QJsonObject &attrs, const char *name, const QString &value)
{
    // An empty model value must leave the attribute out altogether, so its absence is checked
    // rather than an empty value. A set value must come back unchanged under its HTML name, which
    // is why callers pass bgcolor for the model's bgcolour.
    if (value.isEmpty())
        EXPECT_FALSE(attrs.contains(QLatin1String(name))) << name;
    else
        EXPECT_EQ(attrs.value(QLatin1String(name)).toString(), value) << name;
}

// Walks the model's 1-based rows and columns against the parser's 0-based arrays, so model cell
// (r, c) is rows[r - 1][c - 1]. Both sizes are asserted before indexing, so a missing or extra row
// or cell stops the check there instead of reading past an array.
void expectCells(const TableModel &m, const QJsonObject &parsed)
{
    const QJsonArray rows = parsed.value("rows").toArray();
    ASSERT_EQ(rows.size(), m.rowCount());
    for (int r = 1; r <= m.rowCount(); ++r) {
        const QJsonArray cells = rows[r - 1].toArray();
        ASSERT_EQ(cells.size(), m.columnCount()) << "row " << r;
        for (int c = 1; c <= m.columnCount(); ++c) {
            const TableCell &cell = m.cell(r, c);
            const QJsonObject got = cells[c - 1].toObject();
            const QJsonObject a = got.value("attrs").toObject();
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            // Every designed cell must arrive as a td, never as a th.
            EXPECT_EQ(got.value("tag").toString(), "td");
            expectAttr(a, "background", cell.background);
            expectAttr(a, "align", cell.align);
            expectAttr(a, "valign", cell.valign);
            expectAttr(a, "bgcolor", cell.bgcolour);
            expectAttr(a, "bordercolor", cell.bordercolour);
            expectAttr(a, "bordercolorlight", cell.bordercolourlight);
            expectAttr(a, "bordercolordark", cell.bordercolourdark);
            // nowrap is a bare attribute. Only its presence is compared, and it must appear
            // exactly when the model's flag equals 1.
            EXPECT_EQ(a.contains("nowrap"), cell.nowrap == 1);
            // A span of 0 or less means none, so no attribute may appear. For example, rowspan 3
            // must read back as the string "3".
            expectAttr(a, "rowspan", cell.rowspan > 0 ? QString::number(cell.rowspan) : QString());
            expectAttr(a, "colspan", cell.colspan > 0 ? QString::number(cell.colspan) : QString());
        }
    }
}

} // namespace

TEST(TableStructure, DefaultTableIsThreeRowsOfThreeCells)
{
    TableModel m;
    const QJsonObject t = parse(TableGenerator::generate(m));
    // The whole attribute object is compared, so any further attribute the generator writes by
    // default fails here, not just a wrong border.
    EXPECT_EQ(t.value("table").toObject(), QJsonObject({{"border", "1"}}));
    // The script reports a null caption when the parser finds no caption element.
    EXPECT_TRUE(t.value("caption").isNull());
    expectCells(m, t);
}

TEST(TableStructure, SpansColoursAndCellAttributes)
{
    // Four rows of five columns. Each cell's text names its own position, so a cell landing in the
    // wrong place shows in the text checks.
    TableModel m(4, 5);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 5; ++c)
            m.cell(r, c).contents = QStringLiteral("r%1c%2").arg(r).arg(c);
    // Cell (1,1) spans 2 columns and 3 rows, yet expectCells still wants five td elements in every
    // row. The spanned-over cells are therefore still written, and the span shows only as
    // attributes.
    m.cell(1, 1).colspan = 2;
    m.cell(1, 1).rowspan = 3;
    // The blank in the path must reach the parser as given, neither cut at the space nor escaped.
    m.cell(2, 4).background = QStringLiteral("file:///home/me/my pics/tile.gif");
    m.cell(2, 4).align = QStringLiteral("center");
    m.cell(2, 4).valign = QStringLiteral("baseline");
    m.cell(3, 5).bgcolour = QStringLiteral("#FF8080");
    m.cell(3, 5).bordercolour = QStringLiteral("#000000");
    m.cell(3, 5).bordercolourlight = QStringLiteral("#FFFFFF");
    m.cell(3, 5).bordercolourdark = QStringLiteral("#808080");
    m.cell(4, 2).nowrap = 1;
    // Markup and a bare ampersand inside a cell. The text check below needs the tags to stay
    // nested in this td and not close the cell or open new ones.
    m.cell(4, 3).contents = QStringLiteral("<B>bold</B> & <A HREF=\"x.htm\">link</A>");
    const QJsonObject t = parse(TableGenerator::generate(m));
    expectCells(m, t);
    const QJsonArray rows = t.value("rows").toArray();
    EXPECT_EQ(rows[0].toArray()[1].toObject().value("text").toString(), "r1c2");
    EXPECT_EQ(rows[3].toArray()[2].toObject().value("text").toString(), "bold & link")
        << "markup in a cell stays inside that cell";
}

TEST(TableStructure, TableAttributesCaptionAndSections)
{
    TableModel m(3, 4);
    // props is a reference, so these settings change the model itself before generate reads it.
    TableProperties &p = m.props;
    p.b_borderthickness = QStringLiteral("2");
    // With the default frame off and only b_t and b_b set, the expected frame value is hsides.
    p.frame_default = false;
    p.b_t = p.b_b = 1;
    p.rules = TableProperties::Rules::Rows;
    p.cell_spacing = QStringLiteral("0");
    p.cell_padding = QStringLiteral("6");
    p.table_background = QStringLiteral("back ground.gif");
    // A width of 75 with the Percentage unit must be written as "75%".
    p.ds_width = QStringLiteral("75");
    p.unit = TableProperties::SizeUnit::Percentage;
    p.align = TableProperties::Align::Right;
    // Only these two table colours are set. The whole-object comparison below also proves that the
    // unset border colours are left out.
    p.tcs_bgcolour = QStringLiteral("#C0C0C0");
    p.tcs_bordercolourdark = QStringLiteral("#400000");
    p.cs_caption = QStringLiteral("Timetable");
    p.captionAlign = TableProperties::CaptionAlign::Center;
    p.captionVAlign = TableProperties::CaptionVAlign::Bottom;
    // Header and body are raw HTML strings put into the table. The parser's first section must be
    // thead, and their rows come before the designed ones.
    p.table_header = QStringLiteral("<TR><TH>Day</TH></TR>");
    p.table_body = QStringLiteral("<TR><TD>Mon</TD></TR>");
    m.cell(2, 2).contents = QStringLiteral("x");
    const QJsonObject t = parse(TableGenerator::generate(m));
    EXPECT_EQ(t.value("table").toObject(), QJsonObject({{"border", "2"},
                                                        {"frame", "hsides"},
                                                        {"rules", "rows"},
                                                        {"cellspacing", "0"},
                                                        {"cellpadding", "6"},
                                                        {"background", "back ground.gif"},
                                                        {"width", "75%"},
                                                        {"align", "right"},
                                                        {"bgcolor", "#C0C0C0"},
                                                        {"bordercolordark", "#400000"}}));
    const QJsonObject caption = t.value("caption").toObject();
    EXPECT_EQ(caption.value("text").toString(), "Timetable");
    EXPECT_EQ(caption.value("attrs").toObject(), QJsonObject({{"align", "center"}, {"valign", "bottom"}}));
    EXPECT_EQ(t.value("sections").toArray().first().toString(), "thead");
    // The header's and body's own rows come first, then the designed rows.
    const QJsonArray rows = t.value("rows").toArray();
    // One row from the header, one from the body, then the three designed rows.
    ASSERT_EQ(rows.size(), 2 + m.rowCount());
    EXPECT_EQ(rows[0].toArray()[0].toObject().value("tag").toString(), "th");
    EXPECT_EQ(rows[1].toArray()[0].toObject().value("text").toString(), "Mon");
    for (int r = 0; r < m.rowCount(); ++r)
        EXPECT_EQ(rows[2 + r].toArray().size(), m.columnCount());
    // rows[2] is the first designed row, so rows[3][1] is model cell (2,2), the one holding "x".
    EXPECT_EQ(rows[3].toArray()[1].toObject().value("text").toString(), "x");
}
