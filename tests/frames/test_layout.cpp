// The frame layout model: start layouts, adding frames, boundary steps, the
// drawing rectangles and the frame set text byte for byte.
#include "editor/EditorBuffer.h"
#include "frames/FrameLayout.h"

#include <gtest/gtest.h>

using Mode = FrameLayout::Mode;
using Axis = FrameLayout::Axis;
using Add = FrameLayout::AddResult;

namespace {

// "size@start" of each used frame of outer entry i.
QString entry(const FrameLayout &l, int i, Axis axis)
{
    // Builds one "size@start" token per used cell of the entry, in slot order, and skips unused
    // slots, so an entry with no used cell yields an empty string.
    QStringList parts;
    for (int k = 0; k < FrameLayout::Slots; ++k) {
        // In RowsFirst the outer index is the row, so cells are read as cell(i, k); in
        // ColumnsFirst the outer index is the column, so the arguments swap and the same helper
        // serves both modes.
        const FrameCell &c = l.mode() == Mode::RowsFirst ? l.cell(i, k) : l.cell(k, i);
        if (!c.used)
            continue;
        // The axis picks the pair: Width reads width and left, Height reads height and top, so a
        // cell 25 wide at left 50 gives "25@50" for Width.
        const int size = axis == Axis::Width ? c.width_pct : c.height_pct;
        const int start = axis == Axis::Width ? c.left_pct : c.top_pct;
        parts << QStringLiteral("%1@%2").arg(size).arg(start);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// For each mode and each count from two to four, a new layout must use exactly n cells, one frame
// per outer entry, each spanning 100 on the inner axis with AUTO scrolling and NORESIZE, at the
// pinned sizes and starts along the outer axis.
TEST(FrameLayout, StartLayouts)
{
    struct Case {
        Mode mode;
        int n;
        const char *outer; // sizes@starts along the outer axis
    } cases[] = {
        {Mode::RowsFirst, 2, "50@0 50@51"},
        {Mode::RowsFirst, 3, "33@0 33@34 33@68"},
        {Mode::RowsFirst, 4, "25@0 25@26 25@51 25@76"},
        {Mode::ColumnsFirst, 2, "50@0 50@51"},
        {Mode::ColumnsFirst, 3, "33@0 33@34 33@68"},
        {Mode::ColumnsFirst, 4, "25@0 25@26 25@51 25@76"},
    };
    for (const Case &c : cases) {
        FrameLayout l(c.mode, c.n);
        const bool rows = c.mode == Mode::RowsFirst;
        QStringList outer;
        int used = 0;
        // Counts used cells over the whole 4 by 4 grid, so any extra used cell outside the first n
        // entries fails the check.
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                used += l.cell(r, k).used ? 1 : 0;
        EXPECT_EQ(used, c.n);
        for (int i = 0; i < c.n; ++i) {
            const FrameCell &f = rows ? l.cell(i, 0) : l.cell(0, i);
            EXPECT_EQ(rows ? f.width_pct : f.height_pct, 100);
            EXPECT_EQ(f.scrolling, "AUTO");
            EXPECT_TRUE(f.noresize);
            outer << QStringLiteral("%1@%2").arg(rows ? f.height_pct : f.width_pct).arg(rows ? f.top_pct : f.left_pct);
            EXPECT_EQ(l.framesIn(i), 1);
        }
        // Streaming the mode and count names the failing case, since all six cases run in one
        // test.
        EXPECT_EQ(outer.join(' '), c.outer) << int(c.mode) << " " << c.n;
    }
}

TEST(FrameLayout, AddSequences)
{
    // Adding to row 1 of two rows: 50/50, 50/25/25, 50/25/12/13, then the maximum.
    FrameLayout l(Mode::RowsFirst, 2);
    // Each add splits the last frame of row 1 and gives the new frame the second half: 100 becomes
    // 50/50, then the last 50 becomes 25/25 at 75. Starts inside a row are contiguous (50@50),
    // unlike the one-point gap between outer entries.
    EXPECT_EQ(l.addFrame(1), Add::Added);
    EXPECT_EQ(entry(l, 1, Axis::Width), "50@0 50@50");
    EXPECT_EQ(l.addFrame(1), Add::Added);
    EXPECT_EQ(entry(l, 1, Axis::Width), "50@0 25@50 25@75");
    EXPECT_EQ(l.addFrame(1), Add::Added);
    // The last 25 splits into a kept 12 (halfEven(25)) at 75 and a new 13 at 87, so the parts
    // still sum to 25.
    EXPECT_EQ(entry(l, 1, Axis::Width), "50@0 25@50 12@75 13@87");
    // The new cell takes its row's outer placement: row 1 starts at 51 and is 50 high.
    EXPECT_EQ(l.cell(1, 3).top_pct, 51);
    EXPECT_EQ(l.cell(1, 3).height_pct, 50);
    // A fifth frame in a row is refused with Maximum, and for RowsFirst the message speaks of
    // columns per row.
    EXPECT_EQ(l.addFrame(1), Add::Maximum);
    EXPECT_EQ(l.addMessage(Add::Maximum), "Sorry... Can only have maximum of 4 columns per row");
    EXPECT_EQ(entry(l, 0, Axis::Width), "100@0"); // other rows untouched

    // The same three adds in ColumnsFirst split along the height of column 2, and the new cell at
    // (3, 2) inherits that column's left 68 and width 33; the refusal message speaks of rows per
    // column.
    FrameLayout c(Mode::ColumnsFirst, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.addFrame(2), Add::Added);
    EXPECT_EQ(entry(c, 2, Axis::Height), "50@0 25@50 12@75 13@87");
    EXPECT_EQ(c.cell(3, 2).left_pct, 68);
    EXPECT_EQ(c.cell(3, 2).width_pct, 33);
    EXPECT_EQ(c.addFrame(2), Add::Maximum);
    EXPECT_EQ(c.addMessage(Add::Maximum), "Sorry... Can only have maximum of 4 rows per column");
}

TEST(FrameLayout, SplitRoundsHalvesToEven)
{
    // Halves round to even: 25 gives 12.5 and keeps 12, 27 gives 13.5 and keeps 14, 21 keeps 10,
    // 23 keeps 12, while even widths halve exactly.
    for (auto [w, kept] : {std::pair{25, 12}, {23, 12}, {21, 10}, {20, 10}, {100, 50}, {27, 14}})
        EXPECT_EQ(FrameLayout::halfEven(w), kept) << w;
}

TEST(FrameLayout, NarrowLastFrameRefusesAdd)
{
    FrameLayout l(Mode::RowsFirst, 2);
    l.addFrame(0); // 50 / 50
    // Grow the first to 81: the last becomes 19.
    EXPECT_EQ(l.stepTo(Axis::Width, 0, 0, 81), 81);
    EXPECT_EQ(l.cell(0, 1).width_pct, 19);
    // With the last frame at 19 the add is refused as TooSmall, and nothing changes: the row still
    // has two frames and the last is still 19.
    EXPECT_EQ(l.addFrame(0), Add::TooSmall);
    EXPECT_EQ(l.addMessage(Add::TooSmall), "Please increase last column width to fit in new row");
    EXPECT_EQ(l.framesIn(0), 2);
    EXPECT_EQ(l.cell(0, 1).width_pct, 19);

    FrameLayout c(Mode::ColumnsFirst, 2);
    c.addFrame(1);
    // In ColumnsFirst the same refusal comes from the height inside column 1, with its own
    // message.
    c.stepTo(Axis::Height, 0, 1, 81);
    EXPECT_EQ(c.addFrame(1), Add::TooSmall);
    EXPECT_EQ(c.addMessage(Add::TooSmall), "Please increase last row height in column to fit in new row");
}

TEST(FrameLayout, BoundarySteps)
{
    // Inside a row: the width moves one boundary, never below 10 on either side.
    FrameLayout l(Mode::RowsFirst, 2);
    l.addFrame(0);
    // One step of +1 moves the single boundary: the first frame grows to 51 and the second shrinks
    // to 49 while its start follows to 51.
    EXPECT_TRUE(l.step(Axis::Width, 0, 0, 1));
    EXPECT_EQ(entry(l, 0, Axis::Width), "51@0 49@51");
    // A target of 100 stops at 90, where the neighbour would drop below 10, and the return value
    // is the width actually reached.
    EXPECT_EQ(l.stepTo(Axis::Width, 0, 0, 100), 90); // the neighbour stops at 10
    EXPECT_EQ(entry(l, 0, Axis::Width), "90@0 10@90");
    // A target of 1 clamps the other way, to 10.
    EXPECT_EQ(l.stepTo(Axis::Width, 0, 0, 1), 10);
    EXPECT_EQ(entry(l, 0, Axis::Width), "10@0 90@10");
    // The last frame of a row never changes through its own bar.
    EXPECT_FALSE(l.step(Axis::Width, 0, 1, 1));
    EXPECT_FALSE(l.step(Axis::Width, 0, 1, -1));
    EXPECT_EQ(l.stepTo(Axis::Width, 0, 1, 60), 90);
    // A single full-width frame has no neighbour either.
    EXPECT_FALSE(l.step(Axis::Width, 1, 0, -1));

    // The outer height moves both rows whole.
    FrameLayout r(Mode::RowsFirst, 2);
    r.addFrame(1);
    // A trough click: one change of ten, applied as ten single steps.
    EXPECT_EQ(r.stepTo(Axis::Height, 0, 0, 60), 60);
    EXPECT_EQ(entry(r, 1, Axis::Height), "40@61 40@61");
    // A fifteen-step jump stops at the first refused step.
    EXPECT_EQ(r.stepTo(Axis::Height, 0, 0, 95), 90);
    EXPECT_EQ(r.cell(1, 0).height_pct, 10);
    EXPECT_EQ(r.cell(1, 1).height_pct, 10);
    // The last row has nothing below it, so the target 20 is ignored and its height of 10 is
    // returned.
    EXPECT_EQ(r.stepTo(Axis::Height, 1, 1, 20), 10); // the last row

    // ColumnsFirst: the width moves whole columns, the height one boundary.
    FrameLayout c(Mode::ColumnsFirst, 3);
    c.addFrame(0);
    // In ColumnsFirst the width moves whole columns: both cells of column 0 become 40, and column
    // 1 moves from 33@34 to 26@41, so its far edge stays at 67.
    EXPECT_EQ(c.stepTo(Axis::Width, 1, 0, 40), 40);
    EXPECT_EQ(c.cell(0, 0).width_pct, 40);
    EXPECT_EQ(c.cell(1, 0).width_pct, 40);
    EXPECT_EQ(entry(c, 1, Axis::Width), "26@41");
    // The height inside a column moves one boundary with contiguous starts, 35@0 then 65@35.
    EXPECT_EQ(c.stepTo(Axis::Height, 0, 0, 35), 35);
    EXPECT_EQ(entry(c, 0, Axis::Height), "35@0 65@35");
    // Column 2 is the last, so the target 50 is ignored and its 33 is returned.
    EXPECT_EQ(c.stepTo(Axis::Width, 0, 2, 50), 33);
}

TEST(FrameLayout, DrawingRectangles)
{
    FrameLayout l(Mode::RowsFirst, 2);
    l.addFrame(1);
    // Three used cells give three rectangles; row 0 is 50 % of 150, that is 75 pixels high at the
    // top.
    const auto rects = l.rects(QSize(200, 150));
    ASSERT_EQ(rects.size(), 3);
    EXPECT_EQ(rects[0].rect, QRect(0, 0, 200, 75));
    // 51 % of 150 = 76.5 rounds away from zero; the row's far edge (101 %)
    // stops at the area's.
    EXPECT_EQ(rects[1].rect, QRect(0, 77, 100, 73));
    EXPECT_EQ(rects[2].rect, QRect(100, 77, 100, 73));
    // Each rectangle carries the row and column of its cell, here the second frame of row 1.
    EXPECT_EQ(rects[2].row, 1);
    EXPECT_EQ(rects[2].col, 1);
}

TEST(FrameLayout, DrawingRectanglesStayInTheArea)
{
    const QSize area(220, 165);
    // Every mode and count, filled to four frames per entry by three adds each, must give n * 4
    // rectangles that all lie inside the area.
    for (Mode mode : {Mode::RowsFirst, Mode::ColumnsFirst})
        for (int n = 1; n <= 4; ++n) {
            FrameLayout l(mode, n);
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < 3; ++k)
                    l.addFrame(i);
            const auto rects = l.rects(area);
            ASSERT_EQ(rects.size(), n * 4);
            int right = 0, bottom = 0;
            for (const auto &p : rects) {
                EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(p.rect)) << n << " " << p.row << "," << p.col;
                right = qMax(right, p.rect.right());
                bottom = qMax(bottom, p.rect.bottom());
            }
            // The last frames reach the far edges.
            EXPECT_EQ(right, area.width() - 1) << n;
            EXPECT_EQ(bottom, area.height() - 1) << n;
        }
}

TEST(FrameLayout, MarginBoxes)
{
    struct Case {
        const char *text;
        int stored;
    } cases[] = {{"5", 5},     {"1", 1},    {"99", 99},    {"0", 0},          {"100", 0},   {"0.4", 0},
                 {"0.5", 0},   {"1.5", 2},  {"2.5", 2},    {"99.4", 99},      {"99.7", 0},  {"abc", 0},
                 {"", 0},      {"-3", 0},   {"1e300", 0},  {"99999999999", 0}, {" 7 ", 7}};
    // The pinned pairs show the text is trimmed, parsed and rounded half to even (0.5 gives 0, 1.5
    // and 2.5 give 2), and that anything outside 1..99 after rounding, such as 100, 99.7, -3, huge
    // values, empty or non-numeric text, is stored as 0.
    for (const Case &c : cases)
        EXPECT_EQ(FrameLayout::marginFromText(QString::fromLatin1(c.text)), c.stored) << c.text;
}

TEST(FrameLayout, FrameSetText)
{
    // Each default frame line has AUTO scrolling, empty SRC and NAME and NORESIZE, and ends in
    // CRLF.
    const QString autoLine = "<FRAME SCROLLING=\"AUTO\" SRC=\"\" NAME=\"\" NORESIZE>\r\n";
    struct Case {
        const char *what;
        std::function<FrameLayout()> make;
        QString text;
    } cases[] = {
        {"three rows at once", [] { return FrameLayout(Mode::RowsFirst, 3); },
         "<FRAMESET ROWS=\"33%,33%,33%\">\r\n" + autoLine + autoLine + autoLine + "</FRAMESET>"},
        {"inner set of columns",
         [] {
             // Row 1 gets three frames 50/25/25 and so becomes an inner COLS set. The margins show
             // the attribute order MARGINWIDTH then MARGINHEIGHT, that a margin of 0 is left out,
             // and that noresize false drops NORESIZE.
             FrameLayout l(Mode::RowsFirst, 2);
             l.addFrame(1);
             l.addFrame(1);
             l.cell(1, 1).name = "nav";
             l.cell(1, 1).src = "nav.htm";
             l.cell(1, 1).scrolling = "NO";
             l.cell(1, 1).noresize = false;
             l.cell(1, 2).marginwidth = 5;
             l.cell(1, 2).marginheight = 0;
             l.cell(0, 0).marginheight = 7;
             l.cell(0, 0).marginwidth = 3;
             return l;
         },
         "<FRAMESET ROWS=\"50%,50%\">\r\n"
         "<FRAME SCROLLING=\"AUTO\" SRC=\"\" NAME=\"\" MARGINWIDTH=\"3\" MARGINHEIGHT=\"7\" NORESIZE>\r\n"
         "<FRAMESET COLS=\"50%,25%,25%\">\r\n" +
             autoLine +
             "<FRAME SCROLLING=\"NO\" SRC=\"nav.htm\" NAME=\"nav\">\r\n"
             "<FRAME SCROLLING=\"AUTO\" SRC=\"\" NAME=\"\" MARGINWIDTH=\"5\" NORESIZE>\r\n"
             "</FRAMESET>\r\n</FRAMESET>"},
        {"columns with inner rows and NOFRAMES",
         [] {
             // With an alternative page the NOFRAMES block comes first inside the outer set, ahead
             // of the frames, and column 0 with two frames becomes an inner ROWS set; the final
             // closing tag has no trailing CRLF.
             FrameLayout l(Mode::ColumnsFirst, 2);
             l.addFrame(0);
             l.alternative = "plain.htm";
             return l;
         },
         "<FRAMESET COLS=\"50%,50%\">\r\n<NOFRAMES>\r\n<BODY><P>This text will only appear if your browser cannot "
         "use FRAME and FRAMESET elements found in this particular document.  You can access the alternative HTML "
         "document by selecting this <A HREF=\"plain.htm\">Alternative HTML</A> option.\r\n</BODY>\r\n"
         "</NOFRAMES>\r\n<FRAMESET ROWS=\"50%,50%\">\r\n" +
             autoLine + autoLine + "</FRAMESET>\r\n" + autoLine + "</FRAMESET>"},
        {"quoted values escaped, & kept",
         [] {
             // This case leaves its text empty, so the loop checks escaping by substrings rather
             // than a whole-text match.
             FrameLayout l(Mode::ColumnsFirst, 2);
             l.cell(0, 0).name = "say \"hi\"";
             l.cell(0, 0).src = "a.htm?x=1&amp;y=<2>";
             l.alternative = "\"alt\"";
             return l;
         },
         QString()},
    };
    for (Case &c : cases) {
        const QString text = c.make().frameSetText();
        // An empty expected text selects the substring checks: double quotes become &quot;, <
        // becomes &lt;, an existing &amp; is not escaped again and > is left as it is.
        if (c.text.isEmpty()) {
            EXPECT_TRUE(text.contains("NAME=\"say &quot;hi&quot;\"")) << text.toStdString();
            EXPECT_TRUE(text.contains("SRC=\"a.htm?x=1&amp;y=&lt;2>\"")) << text.toStdString();
            EXPECT_TRUE(text.contains("<A HREF=\"&quot;alt&quot;\">")) << text.toStdString();
        } else {
            EXPECT_EQ(text.toStdString(), c.text.toStdString()) << c.what;
        }
    }
}

TEST(FrameInsert, BodySearchSkipsTheInsertedSetAndSelectsTheWholeTag)
{
    struct Case {
        const char *doc;
        qint64 caret;
        const char *alt;
        qint64 found;         // -1: no warning
        const char *selected; // the selection the warning leaves
    } cases[] = {
        {"<HTML><HEAD></HEAD>\r\n</HTML>", 19, "alt.htm", -1, ""}, // only the NOFRAMES BODY
        {"</HEAD><BODY>\r\n", 7, "", 7, "<BODY>"},                 // whole-word search misses this one
        {"<body bgcolor=red>", 0, "alt.htm", 0, "<body bgcolor=red>"}, // after the inserted set
        {"<BODYGUARD> <body_x> <Body1>", 0, "", -1, ""},            // not followed by a word character
        {"x <bOdY>", 2, "", 2, "<bOdY>"},
        {"text <BODY", 0, "", 5, "<BODY"}, // at the very end: as far as it goes
        {"<BODY onLoad=\"if (a>b) go()\" TEXT='>'>page", 0, "", 0, "<BODY onLoad=\"if (a>b) go()\" TEXT='>'>"},
        {"<BODY\r\n BGCOLOR = \"a>b\"\r\n>page", 0, "", 0, "<BODY\r\n BGCOLOR = \"a>b\"\r\n>"},
        {"<BODY class=it's>page", 0, "", 0, "<BODY class=it's>"}, // a quote inside a value opens nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.doc);
        MemoryBuffer b(QString::fromLatin1(c.doc));
        // The caret is where the set goes in, so it decides which offsets of the original document
        // shift.
        b.setCaret(c.caret);
        FrameLayout l(Mode::RowsFirst, 2);
        l.alternative = QString::fromLatin1(c.alt);
        const QString set = l.frameSetText();
        const qint64 found = FrameInsert::insertAndFindBody(b, set);
        // Offsets are compared in UTF-8 bytes, so the set's length is taken in bytes too.
        const qint64 setLen = set.toUtf8().size();
        // The set went in after the caret.
        EXPECT_EQ(b.text().mid(int(c.caret), int(setLen)), set);
        // Expected offsets are given in the original document; a tag at or after the caret lies
        // behind the inserted set and moves by its length, e.g. "<body bgcolor=red>" with caret 0
        // is found at 0 + setLen.
        qint64 expected = c.found;
        if (expected >= c.caret)
            expected += setLen;
        if (c.found < 0)
            expected = -1;
        EXPECT_EQ(found, expected);
        // On a hit the selection starts at the tag and covers it to its closing >, quoted >
        // characters included.
        if (found >= 0) {
            EXPECT_EQ(b.selectionStart(), found);
            EXPECT_EQ(b.selectedText(), QString::fromLatin1(c.selected));
        }
    }
}

TEST(FrameInsert, StartTagEndAcrossBlocks)
{
    // The tag's end beyond the first block read, in and out of a quoted value.
    for (qsizetype pad : {4000, 4094, 4095, 4096, 9000}) {
        // The pads sit around 4096 so the tag's closing > falls just before, on and after a block
        // edge.
        const QByteArray value(pad, 'v');
        MemoryBuffer plain(QString::fromLatin1("<BODY x=" + value + ">after"));
        // "<BODY x=" is 8 bytes, then the value, and the result is one past the >, so 8 + pad + 1.
        EXPECT_EQ(FrameInsert::startTagEnd(plain, 0), 8 + pad + 1) << pad;
        MemoryBuffer quoted(QString::fromLatin1("<BODY x=\"" + value + ">\">after"));
        // Inside the double quotes the > is skipped: 9 bytes of prefix, the value, then >, " and
        // the real >, so 9 + pad + 3; an unclosed quote gives -1.
        EXPECT_EQ(FrameInsert::startTagEnd(quoted, 0), 9 + pad + 3) << pad;
    }
    MemoryBuffer open(QStringLiteral("<BODY x=\"never closed>"));
    EXPECT_EQ(FrameInsert::startTagEnd(open, 0), -1);
}

TEST(FrameInsert, SearchAcrossBlocks)
{
    // A tag straddling the scanner's block boundary, and one after a UTF-8 text.
    for (qint64 at : {(1 << 20) - 3, (1 << 20) - 5, (1 << 20), (1 << 20) + 1}) {
        QByteArray bytes(at, 'x');
        bytes += "<body>";
        MemoryBuffer b(QString::fromLatin1(bytes));
        EXPECT_EQ(FrameInsert::findBody(b, 0, b.length()), at);
    }
    MemoryBuffer b(QStringLiteral("\u00e9\u00e9 <BODY_> <BODY "));
    // Each é is two UTF-8 bytes, so "éé " is 5 bytes and "<BODY_> " 8 more; <BODY_ is skipped and
    // the trailing "<BODY " is found at byte 13.
    EXPECT_EQ(FrameInsert::findBody(b, 0, b.length()), 13);
}
