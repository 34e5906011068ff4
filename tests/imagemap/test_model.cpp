// The image map's plain classes: the button list, the edge test, the edge
// drag and the HTML writer.
#include "imagemap/ImageMapModel.h"

#include <gtest/gtest.h>

namespace {

// Builds a button from its four corners alone, leaving name and link at their defaults, for the
// hitEdge and EdgeDrag tests where only the geometry counts.
MapButton button(int l, int t, int r, int b)
{
    MapButton m;
    m.left = l;
    m.top = t;
    m.right = r;
    m.bottom = b;
    return m;
}

} // namespace

// add returns the new button's index and swaps corners as needed so that left <= right and top <=
// bottom; a drag from (50,5) to (40,15) gives left 40, top 5, right 50, bottom 15.
TEST(MapButtonList, NamesCountEveryButtonDrawnAndCornersAreNormalised)
{
    MapButtonList list;
    EXPECT_EQ(list.add({10, 20}, {30, 40}), 0);
    EXPECT_EQ(list.add({30, 40}, {10, 20}), 1); // drawn up-left
    EXPECT_EQ(list.add({50, 5}, {40, 15}), 2);  // up-right
    // The braced MapButton lists its fields as name, link, left, top, right, bottom, so the "" is
    // an empty link.
    EXPECT_EQ(list.at(1), (MapButton{"Button 2", "", 10, 20, 30, 40}));
    EXPECT_EQ(list.at(2), (MapButton{"Button 3", "", 40, 5, 50, 15}));

    // Removing index 1 shifts the later buttons down one place without renaming them, which is why
    // "Button 3" ends up at index 1.
    list.remove(1);
    list.remove(7); // out of range: nothing
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(0).name, "Button 1");
    EXPECT_EQ(list.at(1).name, "Button 3");
    // Only two buttons remain, yet the new one is named "Button 4": the number comes from how many
    // have ever been added, not from count().
    list.add({0, 0}, {0, 0});
    EXPECT_EQ(list.at(2).name, "Button 4");
    EXPECT_EQ(list.at(2).rect(), QRect(0, 0, 1, 1)); // a click: one pixel, corners equal
}

// The two buttons overlap on 40..50 in each direction. Right and bottom are inclusive, so (80,80)
// is still in the second button, while (81,80) is one column past it and (9,30) one column before
// the first.
TEST(MapButtonList, ButtonAtFindsTheLastOneHoldingThePointCornersIncluded)
{
    MapButtonList list;
    list.add({10, 10}, {50, 50});
    list.add({40, 40}, {80, 80});
    EXPECT_EQ(list.buttonAt({10, 10}), 0);
    EXPECT_EQ(list.buttonAt({50, 50}), 1); // in both: the later one
    EXPECT_EQ(list.buttonAt({80, 80}), 1);
    EXPECT_EQ(list.buttonAt({81, 80}), -1);
    EXPECT_EQ(list.buttonAt({9, 30}), -1);
}

TEST(MapButtonList, OverhangAndFitToASmallerPicture)
{
    // r builds a QRect from two inclusive corners, since QRect's four-int form takes a width and
    // height instead.
    auto r = [](int l, int t, int rr, int bb) { return QRect(QPoint(l, t), QPoint(rr, bb)); };
    // The comments on the adds below refer to a 120 x 90 picture, whose pixels run over columns
    // 0..119 and rows 0..89.
    MapButtonList list;
    list.add({10, 10}, {60, 60});    // inside 120 x 90
    list.add({100, 50}, {150, 80});  // across the right edge
    list.add({130, 95}, {190, 140}); // beyond both edges
    list.add({0, 89}, {119, 89});    // the last row: inside
    list.add({120, 0}, {120, 10});   // the first column beyond: outside
    list.add({50, 80}, {70, 200});   // across the bottom edge
    // Button 2 gets a link so the fit below can be seen to keep it while trimming the corners.
    list.at(1).link = "b.htm";

    // A height of 201 is the least that holds the sixth button, whose bottom row is 200, and 200
    // columns hold the widest right edge, 190, so nothing overhangs.
    EXPECT_TRUE(list.overhang({200, 201}).isEmpty());
    const MapButtonList::Overhang over = list.overhang({120, 90});
    // Index 2 starts at (130,95), past both column 119 and row 89; index 4 starts in column 120,
    // the first past the picture. Index 1 reaches column 150 and index 5 row 200, so only part of
    // each lies outside.
    EXPECT_EQ(over.outside, (QList<int>{2, 4}));
    EXPECT_EQ(over.partly, (QList<int>{1, 5}));

    // fitTo gives one entry per old index, its new index or -1 if removed: the two wholly outside
    // buttons go and the rest close up, so old 3 becomes 2 and old 5 becomes 3.
    EXPECT_EQ(list.fitTo({120, 90}), (QList<int>{0, 1, -1, 2, -1, 3}));
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.at(0).rect(), r(10, 10, 60, 60));
    // Button 2 is cut at column 119, the picture's last, and keeps its name and link.
    EXPECT_EQ(list.at(1), (MapButton{"Button 2", "b.htm", 100, 50, 119, 80}));
    EXPECT_EQ(list.at(2).rect(), r(0, 89, 119, 89));
    // The old index 5 keeps its left, top and right and loses the rows past 89.
    EXPECT_EQ(list.at(3).rect(), r(50, 80, 70, 89));
    EXPECT_TRUE(list.overhang({120, 90}).isEmpty());
    // Names go on counting from the buttons drawn before.
    list.add({1, 1}, {2, 2});
    // Six buttons were added before the fit removed two, so this seventh one gets "Button 7"
    // although only four remain.
    EXPECT_EQ(list.at(4).name, "Button 7");
}

// Each case gives a typed name, whether hasBlanks finds whitespace in it, and what withoutBlanks
// makes of it. Tabs, line breaks and the no-break space count as blanks as well as spaces; a run
// of them becomes one underscore and those at either end are dropped, so "  main   menu " becomes
// "main_menu" and a name of blanks alone becomes empty. Underscore, hyphen and dot are kept.
TEST(ImageMapWriter, MapNamesWithBlanksAndTheirReplacement)
{
    const struct {
        const char *name;
        bool blanks;
        const char *replaced;
    } cases[] = {
        {"nav", false, "nav"},
        {"main menu", true, "main_menu"},
        {"  main   menu ", true, "main_menu"},
        {"tab\there", true, "tab_here"},
        {"line\nbreak", true, "line_break"},
        {"no\u00a0break", true, "no_break"}, // a no-break space
        {"under_score-and.dot", false, "under_score-and.dot"},
        {"   ", true, ""},
    };
    // fromUtf8 reads each literal as UTF-8, which the no-break-space case relies on; streaming
    // c.name labels any failing case.
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(ImageMapWriter::hasBlanks(name), c.blanks) << c.name;
        EXPECT_EQ(ImageMapWriter::withoutBlanks(name), c.replaced) << c.name;
    }
}

// One pointer position to test against a button: whether hitEdge counts it as inside, which edge
// it would grab and which cursor it shows.
struct HitCase {
    const char *what;
    QPoint p;
    bool inside;
    MapEdge edge;
    Qt::CursorShape cursor;
};

// With the default zone of three pixels and the button at columns 10..40, rows 20..60, the left
// zone is columns 10..12, the right 38..40, the top rows 20..22 and the bottom 58..60. Where a
// side zone meets the top or bottom zone the edge is still left or right but the cursor turns
// diagonal: top-left and bottom-right give SizeFDiag, the other two SizeBDiag. Inside but in no
// zone gives SizeAll and no edge; outside gives the arrow.
TEST(HitEdge, ThreePixelZoneTriedLeftRightTopBottomWithDiagonalsAtCorners)
{
    const MapButton b = button(10, 20, 40, 60);
    const HitCase cases[] = {
        {"left edge", {10, 40}, true, MapEdge::Left, Qt::SizeHorCursor},
        {"left zone's inner pixel", {12, 40}, true, MapEdge::Left, Qt::SizeHorCursor},
        {"past the left zone", {13, 40}, true, MapEdge::None, Qt::SizeAllCursor},
        {"right edge", {40, 40}, true, MapEdge::Right, Qt::SizeHorCursor},
        {"right zone's inner pixel", {38, 40}, true, MapEdge::Right, Qt::SizeHorCursor},
        {"past the right zone", {37, 40}, true, MapEdge::None, Qt::SizeAllCursor},
        {"top edge", {25, 20}, true, MapEdge::Top, Qt::SizeVerCursor},
        {"top zone's inner pixel", {25, 22}, true, MapEdge::Top, Qt::SizeVerCursor},
        {"bottom edge", {25, 60}, true, MapEdge::Bottom, Qt::SizeVerCursor},
        {"bottom zone's inner pixel", {25, 58}, true, MapEdge::Bottom, Qt::SizeVerCursor},
        {"top-left corner: left first", {11, 21}, true, MapEdge::Left, Qt::SizeFDiagCursor},
        {"bottom-right corner: right first", {40, 60}, true, MapEdge::Right, Qt::SizeFDiagCursor},
        {"top-right corner", {39, 20}, true, MapEdge::Right, Qt::SizeBDiagCursor},
        {"bottom-left corner", {10, 59}, true, MapEdge::Left, Qt::SizeBDiagCursor},
        {"outside to the left", {9, 40}, false, MapEdge::None, Qt::ArrowCursor},
        {"outside below", {25, 61}, false, MapEdge::None, Qt::ArrowCursor},
    };
    for (const HitCase &c : cases) {
        // The third argument, the zone width, is left at its default here.
        const EdgeHit hit = hitEdge(b, c.p);
        EXPECT_EQ(hit.inside, c.inside) << c.what;
        EXPECT_EQ(hit.edge, c.edge) << c.what;
        EXPECT_EQ(hit.cursor, c.cursor) << c.what;
    }
    // A button narrower than two zones: left wins over right, top over bottom.
    EXPECT_EQ(hitEdge(button(10, 20, 13, 60), {12, 40}).edge, MapEdge::Left);
    // Rows 20..23 likewise: row 22 lies in the top zone 20..22 and the bottom zone 21..23, and top
    // is reported.
    EXPECT_EQ(hitEdge(button(10, 20, 40, 23), {25, 22}).edge, MapEdge::Top);
    // A wider zone (the window widens it when zoomed out).
    EXPECT_EQ(hitEdge(b, {15, 40}, 6).edge, MapEdge::Left);
}

// One edge drag from the same button: the edge moved, where the pointer goes, the rectangle
// expected, whether the five-pixel stop came into play and the point limitPoint reports.
struct DragCase {
    const char *what;
    MapEdge edge;
    QPoint to;
    QRect expected;
    bool stopped;
    QPoint limit;
};

// The button is columns 10..40, rows 20..60 on a 100 x 80 picture. A moved edge comes no nearer
// than 5 pixels to the opposite one, so left stops at 35, right at 15, top at 55 and bottom at 25,
// and it stays on columns 0..99 and rows 0..79. Only the five-pixel stop sets stopped: "right off
// the picture" ends at 99 with stopped false. limitPoint is the pointer with the moved coordinate
// replaced by where the edge ended, so (12,30) on the right edge gives (15,30).
TEST(EdgeDrag, EdgeFollowsThePointerStopsFivePixelsShortAndStaysOnThePicture)
{
    const MapButton b = button(10, 20, 40, 60);
    const QSize picture(100, 80);
    auto r = [](int l, int t, int rr, int bb) { return QRect(QPoint(l, t), QPoint(rr, bb)); };
    const DragCase cases[] = {
        {"left outwards", MapEdge::Left, {5, 44}, r(5, 20, 40, 60), false, {5, 44}},
        {"left to the limit", MapEdge::Left, {35, 44}, r(35, 20, 40, 60), false, {35, 44}},
        {"left past the limit", MapEdge::Left, {38, 44}, r(35, 20, 40, 60), true, {35, 44}},
        {"left past the right edge", MapEdge::Left, {90, 44}, r(35, 20, 40, 60), true, {35, 44}},
        {"right past the limit", MapEdge::Right, {12, 30}, r(10, 20, 15, 60), true, {15, 30}},
        {"right off the picture", MapEdge::Right, {200, 30}, r(10, 20, 99, 60), false, {99, 30}},
        {"top past the limit", MapEdge::Top, {30, 58}, r(10, 55, 40, 60), true, {30, 55}},
        {"top off the picture", MapEdge::Top, {30, -9}, r(10, 0, 40, 60), false, {30, 0}},
        {"bottom past the limit", MapEdge::Bottom, {30, 21}, r(10, 20, 40, 25), true, {30, 25}},
        {"bottom off the picture", MapEdge::Bottom, {30, 500}, r(10, 20, 40, 79), false, {30, 79}},
    };
    for (const DragCase &c : cases) {
        // A fresh EdgeDrag for each case, so none starts where the previous one left the edge.
        EdgeDrag drag(b, c.edge, picture);
        EXPECT_EQ(drag.moveTo(c.to), c.expected) << c.what;
        EXPECT_EQ(drag.stopped(), c.stopped) << c.what;
        EXPECT_EQ(drag.limitPoint(), c.limit) << c.what;
        // apply writes the dragged rectangle onto a copy, leaving b as drawn for the next case.
        MapButton out = b;
        drag.apply(out);
        EXPECT_EQ(out.rect(), c.expected) << c.what;
    }
}

// The move to row 70 is held at 60 - 5 = 55; the move to row 30 is not, since the limit comes from
// the bottom edge alone and not from where the top was last stopped, and stopped reflects only the
// latest move. The pointer's x, 0 here, plays no part in a top-edge drag.
TEST(EdgeDrag, LimitFollowsTheOppositeEdgeOnlyAndTheEdgeComesBack)
{
    EdgeDrag drag(button(10, 20, 40, 60), MapEdge::Top, QSize(100, 80));
    EXPECT_EQ(drag.moveTo({0, 70}).top(), 55);
    EXPECT_EQ(drag.moveTo({0, 30}).top(), 30);
    EXPECT_FALSE(drag.stopped());
    EXPECT_EQ(drag.rect(), QRect(QPoint(10, 30), QPoint(40, 60)));
}

// Each coordinate is brought into 0..size-1 on its own: (100,80) on a 100 x 80 picture becomes
// (99,79), and y -70000 becomes 0 while x 70000 fits a width of 100000 and stays.
TEST(ClampToPicture, PointsOutsideComeToTheNearestPixel)
{
    EXPECT_EQ(clampToPicture({-5, 3}, {100, 80}), QPoint(0, 3));
    EXPECT_EQ(clampToPicture({100, 80}, {100, 80}), QPoint(99, 79));
    EXPECT_EQ(clampToPicture({70000, -70000}, {100000, 10}), QPoint(70000, 0)); // no 16-bit limit
}

// Every line ends in CR LF; the closing IMG tag shares a line with the opening MAP, and COORDS
// lists left, top, right, bottom.
TEST(ImageMapWriter, OneButtonGivesFourCrLfLines)
{
    const QString out = ImageMapWriter::write("map.gif", "nav", {MapButton{"Button 1", "home.htm", 0, 5, 120, 45}});
    EXPECT_EQ(out, "<IMG SRC=\"map.gif\" USEMAP=\"#nav\">\r\n"
                   "</IMG><MAP NAME=\"nav\">\r\n"
                   "<AREA SHAPE=\"RECT\" COORDS=\"0,5,120,45\" HREF=\"home.htm\">\r\n"
                   "</MAP>\r\n");
}

// The AREAs follow buttons() in list order, so after index 1 is removed the former third comes
// second; its link was set by index before the removal.
TEST(ImageMapWriter, ButtonsInListOrderAfterADeletion)
{
    MapButtonList list;
    list.add({1, 2}, {3, 4});
    list.add({5, 6}, {7, 8});
    list.add({10, 20}, {30, 40});
    list.at(0).link = "a.htm";
    list.at(2).link = "c.htm";
    list.remove(1);
    EXPECT_EQ(ImageMapWriter::write("p.png", "m", list.buttons()),
              "<IMG SRC=\"p.png\" USEMAP=\"#m\">\r\n"
              "</IMG><MAP NAME=\"m\">\r\n"
              "<AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"a.htm\">\r\n"
              "<AREA SHAPE=\"RECT\" COORDS=\"10,20,30,40\" HREF=\"c.htm\">\r\n"
              "</MAP>\r\n");
}

// With no buttons not even the IMG and MAP lines are written.
TEST(ImageMapWriter, EmptyListWritesNothing) { EXPECT_EQ(ImageMapWriter::write("p.png", "m", {}), ""); }

// Path, map name and link get double quotes as &quot; and < as &lt;, while >, &, spaces and
// slashes are left as typed, so the typed "&amp;" comes out unchanged. COORDS holds 70000 in full.
TEST(ImageMapWriter, TypedValuesAreEscapedAmpersandsAndSpacesStay)
{
    const QString out = ImageMapWriter::write("file:///home/me/my pics/a\"b<c.gif", "say \"hi\" <now> &amp;",
                                              {MapButton{"x", "q.cgi?a=1&b=\"2\"<", 0, 0, 70000, 1}});
    EXPECT_EQ(out, "<IMG SRC=\"file:///home/me/my pics/a&quot;b&lt;c.gif\" USEMAP=\"#say &quot;hi&quot; &lt;now> "
                   "&amp;\">\r\n"
                   "</IMG><MAP NAME=\"say &quot;hi&quot; &lt;now> &amp;\">\r\n"
                   "<AREA SHAPE=\"RECT\" COORDS=\"0,0,70000,1\" HREF=\"q.cgi?a=1&b=&quot;2&quot;&lt;\">\r\n"
                   "</MAP>\r\n");
}
