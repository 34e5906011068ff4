/*
 * Exercises TableReadBack::read, which parses HTML table text into a TableModel, mostly by reading
 * back what TableGenerator::generate wrote and comparing models and regenerated text. Each Result
 * reports whether a table start was found, whether cells were read and whether reading stopped at
 * the table's end. It also reports the rows read, the cell count of the last row and whether input
 * was cut off at the model's limits. Beyond the round trips, the tests fix the reader's known
 * losses, its padding of small tables to three by three, and its behaviour on malformed, cut-off,
 * oversized and fuzz inputs. On all of these it must not fail or exceed TableModel::MaxCells.
 */
#include "TableTestUtil.h"
#include "table/TableGenerator.h"
#include "table/TableReadBack.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using TableGenerator::generate;

namespace {

// Reads into a default three by three model, and copies the Result out only when the caller asks
// for it.
TableModel readBack(const QString &text, TableReadBack::Result *res = nullptr)
{
    TableModel m;
    const TableReadBack::Result r = TableReadBack::read(text, m);
    if (res)
        *res = r;
    return m;
}

// A model using every field, sized rows x cols (at least 3 x 3, so that
// nothing is padded on the way back).
TableModel richModel(int rows, int cols)
{
    TableModel m(rows, cols);
    TableProperties &p = m.props;
    p.b_borderthickness = QStringLiteral("2");
    p.frame_default = false;
    p.b_l = p.b_r = 1;
    p.rules = TableProperties::Rules::Basic;
    p.cell_spacing = QStringLiteral("1");
    p.cell_padding = QStringLiteral("5");
    p.table_background = QStringLiteral("file:///My Pictures/back.gif");
    p.ds_width = QStringLiteral("90");
    p.ds_height = QStringLiteral("40");
    p.unit = TableProperties::SizeUnit::Percentage;
    p.align = TableProperties::Align::Left;
    p.valign = TableProperties::VAlign::Top;
    p.tcs_bgcolour = QStringLiteral("#C0C0C0");
    p.tcs_bordercolour = QStringLiteral("#800000");
    p.tcs_bordercolourlight = QStringLiteral("#FFFFFF");
    p.tcs_bordercolourdark = QStringLiteral("#000000");
    p.cs_caption = QStringLiteral("Opening hours");
    p.captionAlign = TableProperties::CaptionAlign::Right;
    p.captionVAlign = TableProperties::CaptionVAlign::Top;
    p.table_header = QStringLiteral("head text");
    p.table_body = QStringLiteral("body\r\ntwo lines");
    p.table_footer = QStringLiteral("foot");
    // Index 0 of each array is the empty default, so some cells carry no ALIGN or VALIGN.
    static const char *const aligns[] = {"", "left", "right", "center"};
    static const char *const valigns[] = {"", "top", "middle", "bottom", "baseline"};
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            TableCell &cell = m.cell(r, c);
            // k drives every variation. For cell (1, 1), k = 8 gives no background, no align,
            // valign bottom, no colours, nowrap 0, rowspan 0 and colspan 2.
            const int k = r * 7 + c;
            cell.contents = QStringLiteral("cell %1,%2 & more").arg(r).arg(c);
            if (k % 2)
                cell.background = QStringLiteral("img%1.gif").arg(k);
            cell.align = QString::fromLatin1(aligns[k % 4]);
            cell.valign = QString::fromLatin1(valigns[k % 5]);
            if (k % 3 == 0)
                cell.bgcolour = QStringLiteral("#00%1").arg(k, 4, 10, QLatin1Char('0'));
            if (k % 5 == 0) {
                cell.bordercolour = QStringLiteral("#111111");
                cell.bordercolourlight = QStringLiteral("#222222");
                cell.bordercolourdark = QStringLiteral("#333333");
            }
            cell.nowrap = k % 2;
            // Spans include 0, which generate leaves out, so both the written and the omitted form
            // are read back.
            cell.rowspan = int16_t(k % 4);
            cell.colspan = int16_t(k % 3);
        }
    return m;
}

} // namespace

TEST(TableReadBack, DesignerOutputComesBackWhole)
{
    // The 3x12 and 40x3 sizes cover tables far wider or taller than the three by three that read
    // starts from.
    for (auto [rows, cols] : {std::pair{3, 3}, std::pair{5, 4}, std::pair{3, 12}, std::pair{40, 3}}) {
        const TableModel original = richModel(rows, cols);
        const QString text = generate(original);
        TableReadBack::Result res;
        const TableModel back = readBack(text, &res);
        // Generator output must set all three flags.
        EXPECT_TRUE(res.foundTable && res.readCells && res.endedAtTableEnd);
        EXPECT_EQ(res.rowsRead, rows);
        EXPECT_EQ(res.lastRowCells, cols);
        // Equal props mean every table-wide field, caption and sections included, survives the
        // trip.
        EXPECT_EQ(back.props, original.props) << rows << "x" << cols;
        ASSERT_EQ(back.rowCount(), rows);
        ASSERT_EQ(back.columnCount(), cols);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                ASSERT_EQ(back.cell(r, c), original.cell(r, c)) << r << "," << c;
        // Regenerating from the read model must reproduce the first text byte for byte.
        EXPECT_EQ(generate(back), text);
    }
}

TEST(TableReadBack, EveryFrameButVoidComesBack)
{
    const struct {
        int t, b, l, r;
    } sides[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (const auto &s : sides) {
        TableModel m;
        m.props.b_borderthickness = QStringLiteral("1");
        m.props.frame_default = false;
        m.props.b_t = int16_t(s.t);
        m.props.b_b = int16_t(s.b);
        m.props.b_l = int16_t(s.l);
        m.props.b_r = int16_t(s.r);
        // Equal props show that the side flags come back and that frame_default comes back off.
        EXPECT_EQ(readBack(generate(m)).props, m.props) << s.t << s.b << s.l << s.r;
    }
    // FRAME=void sets no side: the table comes back with Default.
    TableModel none;
    // All four sides stay 0 here, so generate writes FRAME=void.
    none.props.frame_default = false;
    const QString text = generate(none);
    ASSERT_TRUE(text.contains(" FRAME=void>"));
    const TableModel back = readBack(text);
    // The read model ends with frame_default on, so regenerating it writes no FRAME at all.
    EXPECT_TRUE(back.props.frame_default);
    EXPECT_FALSE(generate(back).contains("FRAME"));
}

TEST(TableReadBack, KnownLossesOnTheWayBack)
{
    TableModel m;
    m.cell(1, 1).background = QStringLiteral("my picture.gif");
    m.cell(1, 2).contents = QStringLiteral("plain <B>bold</B> after");
    m.props.cs_caption = QStringLiteral("A <I>fine</I> caption");
    m.props.table_header = QStringLiteral("<TR><TH>h</TH></TR>");
    m.props.table_body = QStringLiteral("<TR><TD>b</TD></TR>");
    // Each of these values holds a blank or markup that read cannot keep.
    const TableModel back = readBack(generate(m));
    EXPECT_EQ(back.cell(1, 1).background, "my") << "a quoted cell value ends at its first blank";
    EXPECT_EQ(back.cell(1, 2).contents, "plain ") << "contents end at their first \"<\"";
    EXPECT_EQ(back.props.cs_caption, "A ");
    EXPECT_EQ(back.props.table_header, "");
    EXPECT_EQ(back.props.table_body, "");
    // Rows inside the sections are not taken for the table's own rows.
    EXPECT_EQ(back.rowCount(), 3);
    // Applying the expected losses to the original makes both models generate the same text, which
    // shows nothing else was lost.
    m.cell(1, 1).background = QStringLiteral("my");
    m.cell(1, 2).contents = QStringLiteral("plain ");
    m.props.cs_caption = QStringLiteral("A ");
    m.props.table_header.clear();
    m.props.table_body.clear();
    EXPECT_EQ(generate(back), generate(m));
    // The table-wide background keeps its blanks.
    m = TableModel();
    m.props.table_background = QStringLiteral("my picture.gif");
    // Unlike a cell's quoted BACKGROUND, the table's quoted one is read whole, blank included.
    EXPECT_EQ(readBack(generate(m)).props.table_background, "my picture.gif");
}

TEST(TableReadBack, SmallTablesArePaddedToThreeByThree)
{
    TableModel small(2, 2);
    small.cell(1, 1).contents = QStringLiteral("a");
    small.cell(2, 2).contents = QStringLiteral("d");
    TableReadBack::Result res;
    const TableModel back = readBack(generate(small), &res);
    // rowsRead and lastRowCells report what the text held, two by two, while the model is padded
    // to three by three with default cells.
    EXPECT_EQ(res.rowsRead, 2);
    EXPECT_EQ(res.lastRowCells, 2);
    ASSERT_EQ(back.rowCount(), 3);
    ASSERT_EQ(back.columnCount(), 3);
    EXPECT_EQ(back.cell(1, 1).contents, "a");
    EXPECT_EQ(back.cell(2, 2).contents, "d");
    EXPECT_EQ(back.cell(3, 3), TableCell{});
    const QString again = generate(back);
    // The padding lands at the right of each row and in an added last row.
    EXPECT_TRUE(again.contains("<TR><TD>a</TD><TD></TD><TD></TD></TR>\r\n<TR><TD></TD><TD>d</TD><TD></TD></TR>\r\n"
                               "<TR><TD></TD><TD></TD><TD></TD></TR>\r\n"));
}

TEST(TableReadBack, LowerCaseTableGivesAttributesButNoCells)
{
    TableReadBack::Result res;
    const TableModel back = readBack(
        QStringLiteral("<table border=4 cellpadding=2 frame=box rules=rows width=\"50%\" bgcolor=#ff0000>"
                       "<tr><td bgcolor=\"#00ff00\">x</td></tr></table>"),
        &res);
    EXPECT_TRUE(res.foundTable);
    // The start tag's attributes are read but no cell is: readCells stays false and cell (1, 1)
    // keeps its default.
    EXPECT_FALSE(res.readCells);
    EXPECT_EQ(back.props.b_borderthickness, "4");
    EXPECT_EQ(back.props.cell_padding, "2");
    EXPECT_FALSE(back.props.frame_default);
    // frame=box sets all four sides and turns frame_default off.
    EXPECT_TRUE(back.props.b_t && back.props.b_b && back.props.b_l && back.props.b_r);
    EXPECT_EQ(back.props.rules, TableProperties::Rules::Rows);
    // The quoted width "50%" keeps only its digits, the % becomes the Percentage unit, and bgcolor
    // keeps its lower-case letters.
    EXPECT_EQ(back.props.ds_width, "50");
    EXPECT_EQ(back.props.unit, TableProperties::SizeUnit::Percentage);
    EXPECT_EQ(back.props.tcs_bgcolour, "#ff0000");
    EXPECT_EQ(back.cell(1, 1), TableCell{});
}

TEST(TableReadBack, TextWithoutATableReadsNothing)
{
    TableReadBack::Result res;
    const TableModel back = readBack(QStringLiteral("<P>Just <TR><TD>text</TD></TR></TABLE></P>"), &res);
    // Rows, cells and </TABLE> without a <TABLE start are ignored, so the model stays at its
    // defaults.
    EXPECT_FALSE(res.foundTable);
    EXPECT_EQ(back.cell(1, 1), TableCell{});
    EXPECT_EQ(back.props, TableProperties{});
}

TEST(TableReadBack, LaterOfWidthAndHeightDecidesTheUnit)
{
    // The text gives each size its own unit, but the model holds one unit for both, and the later
    // attribute sets it. HEIGHT=30 after WIDTH=50% gives Pixels, and the reverse order gives
    // Percentage.
    EXPECT_EQ(readBack("<TABLE WIDTH=50% HEIGHT=30><TR></TABLE>").props.unit, TableProperties::SizeUnit::Pixels);
    const TableModel m = readBack("<TABLE HEIGHT=30 WIDTH=50%><TR></TABLE>");
    EXPECT_EQ(m.props.unit, TableProperties::SizeUnit::Percentage);
    EXPECT_EQ(m.props.ds_height, "30");
    EXPECT_EQ(m.props.ds_width, "50");
}

// Broken tables: the read-back's choices, and above all no failure.
TEST(TableReadBack, MalformedTables)
{
    {
        // A cell before the first row opens row 1; the next row is row 2.
        const TableModel m = readBack("<TABLE><TD>early</TD><TR><TD>second</TD></TR></TABLE>");
        EXPECT_EQ(m.cell(1, 1).contents, "early");
        EXPECT_EQ(m.cell(2, 1).contents, "second");
    }
    {
        // A ">" in text is text.
        const TableModel m = readBack("<TABLE><TR><TD>a > b</TD><TD>>></TD></TR></TABLE>");
        EXPECT_EQ(m.cell(1, 1).contents, "a > b");
        EXPECT_EQ(m.cell(1, 2).contents, ">>");
    }
    {
        // Spans are read from their leading digits and kept to 0..32767.
        const TableModel m = readBack("<TABLE><TR><TD ROWSPAN=abc COLSPAN=2x>1</TD><TD ROWSPAN=\"3\" COLSPAN=-4>2</TD>"
                                      "<TD ROWSPAN=999999 COLSPAN=>3</TD></TR></TABLE>");
        // Traced: abc has no leading digits and gives 0, 2x gives 2, and the quoted 3 is read
        // through its quotes. Both -4 and an empty value give 0, and 999999 is held to 32767, the
        // top of int16_t.
        EXPECT_EQ(m.cell(1, 1).rowspan, 0);
        EXPECT_EQ(m.cell(1, 1).colspan, 2);
        EXPECT_EQ(m.cell(1, 2).rowspan, 3);
        EXPECT_EQ(m.cell(1, 2).colspan, 0);
        EXPECT_EQ(m.cell(1, 3).rowspan, 32767);
        EXPECT_EQ(m.cell(1, 3).colspan, 0);
    }
    {
        // A nested table belongs to its cell: the outer table's rows go on
        // after it.
        TableReadBack::Result res;
        const TableModel m = readBack("<TABLE BORDER=5><TR><TD>out<TABLE BORDER=9><TR><TD>in</TD></TR></TABLE></TD>"
                                      "<TD>after</TD></TR><TR><TD>2</TD></TR></TABLE>",
                                      &res);
        // The inner BORDER=9 does not overwrite the outer table's border, and the inner cell "in"
        // is not read as an outer cell.
        EXPECT_EQ(m.props.b_borderthickness, "5");
        EXPECT_EQ(m.cell(1, 1).contents, "out");
        EXPECT_EQ(m.cell(1, 2).contents, "after");
        EXPECT_EQ(m.cell(2, 1).contents, "2");
        // Only the outer table's rows are counted, and the closing tag that ends reading is the
        // outer one.
        EXPECT_EQ(res.rowsRead, 2);
        EXPECT_TRUE(res.endedAtTableEnd);
    }
    {
        // An inner table that is never closed takes the rest of the table.
        TableReadBack::Result res;
        const TableModel m = readBack(
            "<TABLE><TR><TD>a</TD><TD><TABLE><TR><TD>in</TD></TR></TD></TR><TR><TD>b</TD></TR></TABLE>", &res);
        // The only </TABLE> closes the inner table, so row 2's "b" is never read and reading does
        // not end at a table end.
        EXPECT_EQ(m.cell(1, 1).contents, "a");
        EXPECT_EQ(m.cell(2, 1), TableCell{});
        EXPECT_FALSE(res.endedAtTableEnd);
    }
    {
        // Without any "</TABLE>" no cell is read.
        TableReadBack::Result res;
        const TableModel m = readBack("<TABLE BORDER=2><TR><TD>x</TD></TR>", &res);
        // The start tag's attributes are still taken even when no cell is.
        EXPECT_EQ(m.props.b_borderthickness, "2");
        EXPECT_EQ(m.cell(1, 1), TableCell{});
        EXPECT_FALSE(res.endedAtTableEnd);
    }
    // Pieces cut off anywhere read without failing.
    const QString full = generate(richModel(4, 4));
    // Every prefix is read, from the empty string to the whole text, and a model never drops below
    // three rows wherever the text was cut.
    for (int len = 0; len <= full.size(); ++len) {
        TableModel m;
        TableReadBack::read(full.left(len), m);
        ASSERT_GE(m.rowCount(), 3);
    }
    // Each input stops inside a tag, a quoted value or a section name, or has its tags in an odd
    // order.
    for (const char *odd : {"<TABLE", "<TABLE ", "<TABLE BORDER=", "<TABLE BORDER=\"", "<TABLE <CAPTION",
                            "<TABLE CAPTION", "<TABLE><CAPTION ALIGN=", "<TABLE THEAD", "<TABLE><THEAD",
                            "<TABLE><TR><TD BGCOLOR=</TABLE>", "<TR></TABLE><TD", "<TABLE>\"\"\"<<<>>>",
                            "<TABLE><TR><TD\"\"\" NOWRAP\">x</TD></TR></TABLE>"}) {
        TableModel m;
        TableReadBack::read(QString::fromLatin1(odd), m);
        EXPECT_GE(m.columnCount(), 3) << odd;
    }
}

TEST(TableReadBack, HugeSelectionsStopAtTheModelsLimit)
{
    // 1.6 MB of rows that would make a million cells.
    QString rows;
    const QString row = QStringLiteral("<TR><TD>x</TD><TD></TD><TD></TD><TD></TD></TR>\r\n");
    // 62510 rows of four cells would make 250040 cells, which the truncated flag expected below
    // shows is more than the model may hold.
    for (int i = 0; i < 250000 / 4 + 10; ++i)
        rows += row;
    TableReadBack::Result res;
    const TableModel m = readBack("<TABLE BORDER=1>\r\n" + rows + "</TABLE>", &res);
    EXPECT_TRUE(res.truncated);
    EXPECT_LE(qint64(m.rowCount()) * m.columnCount(), TableModel::MaxCells);
    EXPECT_EQ(m.columnCount(), 4);
    // The last row kept was really read, not left empty: its first cell holds x.
    EXPECT_EQ(m.cell(m.rowCount(), 1).contents, "x");

    // Several megabytes of one start tag that never ends.
    QString words = QStringLiteral("<TABLE");
    for (int i = 0; i < 400000; ++i)
        words += QStringLiteral(" WIDTH=%1").arg(i % 97);
    // Reading goes on through the unclosed tag and the last WIDTH wins: i = 399999 gives 399999 %
    // 97 = 68.
    EXPECT_EQ(readBack(words).props.ds_width, QString::number((400000 - 1) % 97));

    // A very wide row.
    QString wide = QStringLiteral("<TABLE><TR>");
    for (int i = 0; i < 300000; ++i)
        wide += QStringLiteral("<TD>");
    wide += QStringLiteral("</TABLE>");
    // 300000 cells in one row: the column count is capped at MaxSide while the rows stay at the
    // padded three.
    const TableModel w = readBack(wide, &res);
    EXPECT_TRUE(res.truncated);
    EXPECT_EQ(w.rowCount(), 3);
    EXPECT_EQ(w.columnCount(), TableModel::MaxSide);
}

TEST(TableReadBack, FuzzFindingsAndSeedsStillReadSafely)
{
    // files counts what was read, so the test fails rather than passes on nothing when both
    // folders are empty or missing.
    int files = 0;
    for (const char *folder : {"/fuzz/table/regressions", "/fuzz/table/corpus"}) {
        const QDir dir(QStringLiteral(PEXORA_SOURCE_DIR) + QString::fromLatin1(folder));
        for (const QString &name : dir.entryList(QDir::Files)) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = f.readAll();
            TableModel m;
            // Raw bytes are decoded as UTF-8, with invalid sequences turned into replacement
            // characters, before reading.
            TableReadBack::read(QString::fromUtf8(bytes), m);
            ASSERT_LE(qint64(m.rowCount()) * m.columnCount(), TableModel::MaxCells) << name.toStdString();
            TableModel again;
            // Generating from whatever was read and reading that again must not fail either, but
            // its result is not compared.
            TableReadBack::read(generate(m), again);
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}
