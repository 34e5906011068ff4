/*
 * Pins down the HTML text TableGenerator writes for a TableModel, byte for byte where the whole
 * output is known. The tests cover where each table-wide property's attribute goes in the start
 * tag, how captions and sections are laid out, the FRAME value for each set of sides, and the
 * attributes of a single cell. Each test builds a model, changes only the properties under test
 * and compares generate's output, or a prefix or fragment of it, with the expected text.
 * framePiece and cellText are also checked on their own. The last test drives place against a
 * MemoryBuffer to fix where the table text lands relative to a selection and the caret.
 */
#include "TableTestUtil.h"
#include "editor/EditorBuffer.h"
#include "table/TableGenerator.h"

#include <gtest/gtest.h>

using TableGenerator::generate;

namespace {
// One empty row of a three-column table as generate writes it: no line break between cells, and
// CRLF only after the row's closing tag.
const QString kEmptyRow = QStringLiteral("<TR><TD></TD><TD></TD><TD></TD></TR>\r\n");
}

TEST(TableGenerator, DefaultThreeByThreeTableByteForByte)
{
    TableModel m;
    // A default model is three by three with frame_default on, Rules::Default and VAlign::Center,
    // yet only the border reaches the start tag: BORDER=1, with no FRAME, RULES or VALIGN. The
    // text opens with a line break before <TABLE and ends with one after </TABLE>.
    EXPECT_EQ(generate(m), kCrLf + "<TABLE BORDER=1>" + kCrLf + kEmptyRow + kEmptyRow + kEmptyRow + "</TABLE>" + kCrLf);
}

TEST(TableGenerator, EveryTableWidePieceInItsPlace)
{
    TableModel m(1, 1);
    TableProperties &p = m.props;
    p.b_borderthickness = QStringLiteral("3");
    // frame_default off plus top and bottom set is what yields FRAME=hsides in the expected text.
    p.frame_default = false;
    p.b_t = p.b_b = 1;
    p.rules = TableProperties::Rules::Cols;
    p.cell_spacing = QStringLiteral("2");
    p.cell_padding = QStringLiteral("4");
    p.table_background = QStringLiteral("file:///img/bg.gif");
    p.ds_width = QStringLiteral("80");
    p.ds_height = QStringLiteral("50");
    // Percentage gives both WIDTH and HEIGHT a trailing %, so 80 and 50 are written as 80% and
    // 50%.
    p.unit = TableProperties::SizeUnit::Percentage;
    p.align = TableProperties::Align::Right;
    p.valign = TableProperties::VAlign::Bottom;
    p.tcs_bgcolour = QStringLiteral("#FF0000");
    p.tcs_bordercolour = QStringLiteral("#00FF00");
    p.tcs_bordercolourlight = QStringLiteral("#0000FF");
    p.tcs_bordercolourdark = QStringLiteral("#123456");
    p.cs_caption = QStringLiteral("Prices");
    p.captionAlign = TableProperties::CaptionAlign::Center;
    p.captionVAlign = TableProperties::CaptionVAlign::Bottom;
    p.table_header = QStringLiteral("H");
    p.table_body = QStringLiteral("B");
    p.table_footer = QStringLiteral("F");
    m.cell(1, 1).contents = QStringLiteral("x");

    // The expected start tag fixes the attribute order: BORDER, FRAME, RULES, CELLSPACING,
    // CELLPADDING, BACKGROUND, WIDTH, HEIGHT, ALIGN, VALIGN, then the four colours. Only
    // BACKGROUND is quoted here, and table-wide colours are not, unlike cell colours in cellText.
    // Each section's text sits between line breaks, but its closing tag runs straight into the
    // next tag.
    EXPECT_EQ(generate(m),
              "\r\n<TABLE BORDER=3 FRAME=hsides RULES=cols CELLSPACING=2 CELLPADDING=4"
              " BACKGROUND=\"file:///img/bg.gif\" WIDTH=80% HEIGHT=50% ALIGN=right VALIGN=bottom"
              " BGCOLOR=#FF0000 BORDERCOLOR=#00FF00 BORDERCOLORLIGHT=#0000FF BORDERCOLORDARK=#123456>\r\n"
              "<CAPTION ALIGN=center VALIGN=bottom>Prices</CAPTION>\r\n"
              "<THEAD>\r\nH\r\n</THEAD><TBODY>\r\nB\r\n</TBODY><TFOOT>\r\nF\r\n</TFOOT>"
              "<TR><TD>x</TD></TR>\r\n</TABLE>\r\n");
}

TEST(TableGenerator, PixelSizesAndTheOtherChoices)
{
    // Each case sets one property through a captureless lambda, which converts to this plain
    // function pointer, and names the whole start tag that property should yield.
    const struct {
        void (*set)(TableProperties &);
        const char *startTag;
    } cases[] = {
        {[](TableProperties &p) { p.ds_width = "300"; }, "<TABLE BORDER=1 WIDTH=300>"},
        {[](TableProperties &p) { p.ds_height = "20"; }, "<TABLE BORDER=1 HEIGHT=20>"},
        {[](TableProperties &p) { p.b_borderthickness = "0"; }, "<TABLE BORDER=0>"},
        {[](TableProperties &p) { p.rules = TableProperties::Rules::None; }, "<TABLE BORDER=1 RULES=none>"},
        {[](TableProperties &p) { p.rules = TableProperties::Rules::Basic; }, "<TABLE BORDER=1 RULES=basic>"},
        {[](TableProperties &p) { p.rules = TableProperties::Rules::Rows; }, "<TABLE BORDER=1 RULES=rows>"},
        {[](TableProperties &p) { p.rules = TableProperties::Rules::All; }, "<TABLE BORDER=1 RULES=all>"},
        {[](TableProperties &p) { p.align = TableProperties::Align::Left; }, "<TABLE BORDER=1 ALIGN=left>"},
        {[](TableProperties &p) { p.valign = TableProperties::VAlign::Top; }, "<TABLE BORDER=1 VALIGN=top>"},
        {[](TableProperties &p) { p.cell_padding = "0"; }, "<TABLE BORDER=1 CELLPADDING=0>"},
        // Sides without "Default" but a set FRAME cannot name: no FRAME at all.
        {[](TableProperties &p) { p.frame_default = false; p.b_t = p.b_l = 1; }, "<TABLE BORDER=1>"},
        // Sides stored while "Default" is on write nothing.
        {[](TableProperties &p) { p.b_t = 1; }, "<TABLE BORDER=1>"},
    };
    // A fresh 1x1 model per case keeps earlier cases' settings out of later start tags.
    for (const auto &c : cases) {
        TableModel m(1, 1);
        c.set(m.props);
        // Matching up to the line break after the tag proves that no other attribute follows the
        // expected ones. The tag text is streamed in to label a failure.
        EXPECT_TRUE(generate(m).startsWith(kCrLf + QString::fromLatin1(c.startTag) + kCrLf)) << c.startTag;
    }
}

TEST(TableGenerator, CaptionAlignmentsAreOptional)
{
    TableModel m(1, 1);
    m.props.cs_caption = QStringLiteral("C");
    // With both alignments at their defaults the CAPTION tag has no attribute, and the caption
    // sits between the start tag's line break and the first row.
    EXPECT_TRUE(generate(m).contains("\r\n<CAPTION>C</CAPTION>\r\n<TR>"));
    m.props.captionAlign = TableProperties::CaptionAlign::Left;
    m.props.captionVAlign = TableProperties::CaptionVAlign::Top;
    EXPECT_TRUE(generate(m).contains("<CAPTION ALIGN=left VALIGN=top>C</CAPTION>\r\n"));
    m.props.captionAlign = TableProperties::CaptionAlign::Right;
    m.props.captionVAlign = TableProperties::CaptionVAlign::None;
    // CaptionVAlign::None drops VALIGN alone while ALIGN stays.
    EXPECT_TRUE(generate(m).contains("<CAPTION ALIGN=right>C</CAPTION>\r\n"));
}

TEST(TableGenerator, SectionsStandDirectlyAgainstTheNextTag)
{
    TableModel m(1, 1);
    m.props.table_header = QStringLiteral("head");
    m.props.table_footer = QStringLiteral("foot");
    // An empty table_body writes no TBODY at all, so THEAD's closing tag meets TFOOT directly and
    // TFOOT's meets the first TR.
    EXPECT_TRUE(generate(m).contains(">\r\n<THEAD>\r\nhead\r\n</THEAD><TFOOT>\r\nfoot\r\n</TFOOT><TR><TD></TD></TR>"));
}

// One parameter row: the four sides passed to framePiece and the piece it must return. The piece
// includes its leading space, or is empty when no FRAME value names those sides.
struct FrameCase {
    bool top, bottom, left, right;
    const char *piece;
};

// Stable names in test lists: the sides shown, e.g. "TopLeft" or "None".
std::string sidesName(const FrameCase &c)
{
    // Names are built in the fixed order top, bottom, left, right, so each side set gets its own
    // name.
    std::string n = std::string(c.top ? "Top" : "") + (c.bottom ? "Bottom" : "") + (c.left ? "Left" : "")
        + (c.right ? "Right" : "");
    return n.empty() ? "None" : n;
}

// gtest looks up this PrintTo overload to show a FrameCase as its side names in failure messages
// instead of as raw bytes.
void PrintTo(const FrameCase &c, std::ostream *os) { *os << sidesName(c); }

class FramePieces : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FramePieces, SidesGiveTheirFrame)
{
    const FrameCase c = GetParam();
    // framePiece is checked on its own first, then the same sides go through generate.
    EXPECT_EQ(TableGenerator::framePiece(c.top, c.bottom, c.left, c.right), QString::fromLatin1(c.piece));
    TableModel m(1, 1);
    // Without frame_default off, generate writes no FRAME whatever the sides hold, as the last
    // case in PixelSizesAndTheOtherChoices shows.
    m.props.frame_default = false;
    m.props.b_t = c.top;
    m.props.b_b = c.bottom;
    m.props.b_l = c.left;
    m.props.b_r = c.right;
    // The piece must sit right after BORDER=1 and directly before the closing >, with nothing
    // between.
    EXPECT_TRUE(generate(m).startsWith("\r\n<TABLE BORDER=1" + QString::fromLatin1(c.piece) + ">\r\n"));
}

// Eight side sets have a FRAME name, and the last four have none and expect an empty piece. The
// name callback reuses sidesName, which gives each row a distinct name made only of letters, as
// gtest test names require.
INSTANTIATE_TEST_SUITE_P(TableGenerator, FramePieces,
                         ::testing::Values(FrameCase{false, false, false, false, " FRAME=void"},
                                           FrameCase{true, false, false, false, " FRAME=above"},
                                           FrameCase{false, true, false, false, " FRAME=below"},
                                           FrameCase{true, true, false, false, " FRAME=hsides"},
                                           FrameCase{false, false, true, false, " FRAME=lhs"},
                                           FrameCase{false, false, false, true, " FRAME=rhs"},
                                           FrameCase{false, false, true, true, " FRAME=vsides"},
                                           FrameCase{true, true, true, true, " FRAME=box"},
                                           FrameCase{true, false, true, false, ""},
                                           FrameCase{true, true, true, false, ""},
                                           FrameCase{false, true, false, true, ""},
                                           FrameCase{true, false, false, true, ""}),
                         [](const ::testing::TestParamInfo<FrameCase> &i) { return sidesName(i.param); });

TEST(TableGenerator, CellPiecesInTheirOrderColoursQuoted)
{
    TableCell c;
    // Markup and & in contents are expected verbatim, so cellText does no escaping.
    c.contents = QStringLiteral("<B>bold</B> & raw");
    c.background = QStringLiteral("a b.gif");
    c.align = QStringLiteral("center");
    c.valign = QStringLiteral("baseline");
    c.bgcolour = QStringLiteral("#FFFFFF");
    c.bordercolour = QStringLiteral("#000000");
    c.bordercolourlight = QStringLiteral("#111111");
    c.bordercolourdark = QStringLiteral("#222222");
    c.nowrap = 1;
    c.rowspan = 2;
    c.colspan = 1;
    // Cell attribute order: BACKGROUND, ALIGN, VALIGN, the four colours, NOWRAP, ROWSPAN, COLSPAN.
    // The background and all four cell colours are quoted, and a colspan of 1 is still written.
    EXPECT_EQ(TableGenerator::cellText(c),
              "<TD BACKGROUND=\"a b.gif\" ALIGN=center VALIGN=baseline BGCOLOR=\"#FFFFFF\" BORDERCOLOR=\"#000000\""
              " BORDERCOLORLIGHT=\"#111111\" BORDERCOLORDARK=\"#222222\" NOWRAP ROWSPAN=2 COLSPAN=1>"
              "<B>bold</B> & raw</TD>");
    // Spans of 0 or less and any nowrap but 1 write nothing.
    TableCell plain;
    plain.rowspan = 0;
    plain.colspan = -3;
    plain.nowrap = 2;
    EXPECT_EQ(TableGenerator::cellText(plain), "<TD></TD>");
}

TEST(TableGenerator, EveryCellIsWrittenEvenUnderASpan)
{
    TableModel m(2, 2);
    m.cell(1, 1).colspan = 2;
    // A COLSPAN=2 cell does not stop the cell it covers from being written, so row 1 still holds
    // two TD elements.
    EXPECT_TRUE(generate(m).contains("<TR><TD COLSPAN=2></TD><TD></TD></TR>\r\n<TR><TD></TD><TD></TD></TR>\r\n"));
}

TEST(TableGenerator, PlaceReplacesTheSelectionOnlyWhenEditingSelectionsIsAllowed)
{
    const QString table = QStringLiteral("<T>");
    {
        // Going by the expected texts below, setSelection(1, 3) selects "bc" of "abcdef".
        MemoryBuffer b(QStringLiteral("abcdef"));
        b.setSelection(1, 3);
        // With false the table replaces "bc", and the caret lands after the three inserted
        // characters, at 1 + 3 = 4.
        TableGenerator::place(b, table, false);
        EXPECT_EQ(b.text(), "a<T>def");
        EXPECT_EQ(b.caret(), 4);
        // place must set focus on the buffer exactly once per call.
        EXPECT_EQ(b.focusCount, 1);
    }
    {
        MemoryBuffer b(QStringLiteral("abcdef"));
        b.setSelection(1, 3);
        // With true the selected "bc" survives, the table goes in at the selection's end (offset
        // 3), and no selection is left.
        TableGenerator::place(b, table, true);
        EXPECT_EQ(b.text(), "abc<T>def") << "the selection stays and the table goes after it";
        EXPECT_EQ(b.selectionLength(), 0);
        EXPECT_EQ(b.focusCount, 1);
    }
    {
        MemoryBuffer b(QStringLiteral("abcdef"));
        b.setCaret(2);
        // With no selection the table goes in at the caret, offset 2, and nothing is removed.
        TableGenerator::place(b, table, false);
        EXPECT_EQ(b.text(), "ab<T>cdef");
    }
}
