// The Image Map Creator driven with the mouse (QTest) over a generated
// picture, with scripted prompts.
#include "ImageMapTestUtil.h"
#include "app/MainWindow.h"
#include "core/PathHelpers.h"
#include "markup/FileReference.h"
#include "editor/EditorDocument.h"
#include "imagemap/ImageMapInstall.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QWheelEvent>
#include <optional>

namespace {

// One AREA line as the writer produces it, ending in CR LF; the empty default HREF is what a
// button without a link gives.
QString area(const QString &coords, const QString &href = {})
{
    return QStringLiteral("<AREA SHAPE=\"RECT\" COORDS=\"%1\" HREF=\"%2\">\r\n").arg(coords, href);
}

// The list widget's entries, top to bottom, as text.
QStringList items(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Checks the window's object names, title, button texts, tips and label buddies; the names are the
// ones t.c looks up throughout these tests.
TEST(ImageMapWindow, ControlsNamesLabelsAndTips)
{
    MapFixture t;
    EXPECT_EQ(t.w->objectName(), "button_overlay_design");
    EXPECT_EQ(t.w->windowTitle(), "Image Map Creator");
    EXPECT_FALSE(t.w->isModal());
    // Width and height are checked as lower bounds only.
    EXPECT_GE(t.w->width(), 559);
    EXPECT_GE(t.w->height(), 431);
    EXPECT_EQ(t.c<QPushButton>("create_rect")->text(), "Draw Button");
    EXPECT_EQ(t.c<QPushButton>("imc_delete")->text(), "Delete button");
    EXPECT_EQ(t.c<QPushButton>("Command3")->text(), "OK");
    EXPECT_EQ(t.c<QPushButton>("Command2")->text(), "Help");
    EXPECT_EQ(t.c<QPushButton>("Command1")->text(), "Cancel");
    EXPECT_EQ(t.c<ImageView>("imc_image"), t.view());
    EXPECT_DOUBLE_EQ(t.view()->zoom(), 1.0);

    const std::pair<const char *, const char *> tips[] = {{"imgOpenone", "Choose picture..."},
                                                          {"imgOpentwo", "Choose a file as the link..."},
                                                          {"imgURL", "Build a link..."}};
    for (const auto &[name, tip] : tips) {
        // Each of these buttons must carry its text both as tooltip and as accessible name.
        auto *b = t.c<QAbstractButton>(name);
        EXPECT_EQ(b->toolTip(), tip);
        EXPECT_EQ(b->accessibleName(), tip);
    }
    // Each box is its label's buddy.
    const std::pair<const char *, const char *> labelled[] = {
        {"imc_caption", "&Map Name"}, {"imc_imagename", "&Image"},   {"imc_list", "B&uttons"},
        {"imc_left", "Left"},         {"imc_top", "Top"},            {"imc_width", "Right"},
        {"imc_height", "Bottom"},     {"button_name", "Button &name"}, {"button_url", "Button &Link"}};
    for (const auto &[name, text] : labelled) {
        QWidget *box = t.c<QWidget>(name);
        // found ends up reflecting the last label whose buddy is box; if no label has it as buddy,
        // found stays false and the case fails.
        bool found = false;
        for (QLabel *l : t.w->findChildren<QLabel *>())
            if (l->buddy() == box)
                found = l->text() == text;
        EXPECT_TRUE(found) << name;
    }
    // The four corner boxes may only be read; the corners change by drawing and dragging on the
    // picture.
    for (const char *n : {"imc_left", "imc_top", "imc_width", "imc_height"})
        EXPECT_TRUE(t.c<QLineEdit>(n)->isReadOnly()) << n;
}

// The Help button asks the context for help page 44; the help folder's context list must map 44 to
// imagemap.html, and that page must exist.
TEST(ImageMapWindow, HelpOpensContext44)
{
    MapFixture t;
    QList<int> opened;
    t.env.ctx->showHelp = [&](int n) { opened << n; };
    t.c<QPushButton>("Command2")->click();
    EXPECT_EQ(opened, QList<int>{44});
    QFile contexts(QStringLiteral(PEXORA_SOURCE_DIR "/help/contexts.txt"));
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly));
    // The leading line break makes 44 match only at the start of a line, not inside a longer
    // number such as 144.
    EXPECT_TRUE(contexts.readAll().contains("\n44 imagemap.html"));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(PEXORA_SOURCE_DIR "/help/imagemap.html")));
}

// One drawing: the picture size, zoom and scroll, the two ends of the drag, and the corners
// expected in the coordinate boxes.
struct DrawCase {
    const char *what;
    QSize picture;
    double zoom;
    QPoint scroll;
    bool widgetPoints; // from/to are widget points, not image pixels
    QPoint from;
    QPoint to;
    const char *coords;
};

// A drag from any corner to its opposite gives the same normalised corners, and points off the
// picture come to its nearest pixel: at zoom 1 unscrolled, widget (300,250) beside a 200 x 150
// picture becomes (199,149) and widget (-40,-30) becomes (0,0). The scrolled and zoomed cases give
// image pixels, which must come out unchanged.
TEST(ImageMapWindow, DragsGiveThePixelsUnderThePointerNormalisedAndClamped)
{
    const DrawCase cases[] = {
        {"down-right", {200, 150}, 1, {}, false, {10, 20}, {60, 70}, "10,20,60,70"},
        {"up-left", {200, 150}, 1, {}, false, {60, 70}, {10, 20}, "10,20,60,70"},
        {"up-right", {200, 150}, 1, {}, false, {10, 70}, {60, 20}, "10,20,60,70"},
        {"press and release at one point", {200, 150}, 1, {}, false, {30, 40}, {30, 40}, "30,40,30,40"},
        {"starting beside the picture", {200, 150}, 1, {}, true, {300, 250}, {100, 100}, "100,100,199,149"},
        {"ending above and left of it", {200, 150}, 1, {}, true, {100, 100}, {-40, -30}, "0,0,100,100"},
        {"scrolled", {700, 500}, 1, {150, 120}, false, {200, 150}, {400, 300}, "200,150,400,300"},
        {"zoomed and scrolled", {700, 500}, 2, {300, 200}, false, {160, 110}, {300, 220}, "160,110,300,220"},
        {"zoomed out", {700, 500}, 0.5, {}, false, {20, 40}, {500, 300}, "20,40,500,300"},
    };
    for (const DrawCase &c : cases) {
        SCOPED_TRACE(c.what);
        MapFixture t;
        t.open(c.picture);
        t.view()->setZoom(c.zoom);
        t.settle();
        t.scrollTo(c.scroll.x(), c.scroll.y());
        // Without a map name OK would refuse with a message, as OkNeedsAMapNameAndADocument shows,
        // and t.ok() below would not see the output.
        t.c<QLineEdit>("imc_caption")->setText("m");
        t.c<QAbstractButton>("create_rect")->click();
        if (c.widgetPoints)
            t.dragWidget(c.from, c.to);
        else
            t.drag(c.from, c.to);
        // Stops the case here, since the checks below read the single button.
        ASSERT_EQ(t.w->buttons().count(), 1);
        EXPECT_EQ(t.coords(), c.coords);
        // The new button is the selected entry, the first one included.
        EXPECT_EQ(t.c<QListWidget>("imc_list")->currentRow(), 0);
        EXPECT_EQ(t.c<QLineEdit>("button_name")->text(), "Button 1");
        // The button has no link yet, so its AREA carries an empty HREF.
        EXPECT_TRUE(t.ok().contains(area(c.coords)));
    }
}

// A drag on the picture draws only after Draw Button: the drag before it adds nothing, and the one
// after t.draw adds nothing either, so each click arms a single drawing.
TEST(ImageMapWindow, OnlyDrawButtonArmsOneDrawing)
{
    MapFixture t;
    t.open();
    t.drag({10, 10}, {50, 50}); // not armed: picks nothing, draws nothing
    EXPECT_EQ(t.w->buttons().count(), 0);
    t.draw({10, 10}, {50, 50});
    t.drag({60, 60}, {90, 90}); // the arming is used up
    EXPECT_EQ(t.w->buttons().count(), 1);
}

// On a 900 x 700 picture a Ctrl+wheel notch upward zooms from 1 to 1.5, two notches down reach
// 0.75, and the scroll bar stays at the top throughout.
TEST(ImageMapWindow, CtrlWheelZoomsAndThePlainWheelScrolls)
{
    MapFixture t;
    t.open({900, 700});
    auto wheel = [&](Qt::KeyboardModifiers mods, int dy) {
        const QPointF pos(20, 20);
        // An angle delta of 120 is one notch; no pixel delta and no scroll phase make it a plain
        // wheel turn.
        QWheelEvent e(pos, t.view()->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(t.view(), &e);
        t.settle();
    };
    auto *bar = t.c<QScrollArea>("imc_image_area")->verticalScrollBar();
    wheel(Qt::ControlModifier, 120);
    EXPECT_DOUBLE_EQ(t.view()->zoom(), 1.5);
    // The view's minimum size follows the zoom, 900 x 700 times 1.5, which gives the scroll area
    // around it the whole zoomed picture to scroll over.
    EXPECT_EQ(t.view()->minimumSize(), QSize(1350, 1050));
    wheel(Qt::ControlModifier, -120);
    wheel(Qt::ControlModifier, -120);
    EXPECT_DOUBLE_EQ(t.view()->zoom(), 0.75);
    EXPECT_EQ(bar->value(), 0);
    // A plain turn is left to the scroll area around the picture.
    const QPointF pos(20, 20);
    QWheelEvent plain(pos, t.view()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(t.view(), &plain);
    // The view leaves a turn without Ctrl unaccepted; sent to the scroll area's viewport, the same
    // downward notch moves the vertical bar off zero and leaves the zoom at 0.75.
    EXPECT_FALSE(plain.isAccepted());
    QApplication::sendEvent(t.c<QScrollArea>("imc_image_area")->viewport(), &plain);
    EXPECT_GT(bar->value(), 0);
    EXPECT_DOUBLE_EQ(t.view()->zoom(), 0.75);
}

// After drawing 20,20..100,80 and picking it, the zones lie three pixels in from each side as in
// hitEdge: (21,50) left, (100,50) right, (50,22) top, (50,78) bottom, while (20,20) grabs the left
// edge with the top-left diagonal and (99,21) the right edge with the other diagonal.
TEST(ImageMapWindow, HoverOverThePickedButtonFindsTheEdgeAndItsPointer)
{
    MapFixture t;
    t.open();
    t.draw({20, 20}, {100, 80});
    t.hover({50, 50});
    EXPECT_EQ(t.w->activeEdge(), MapEdge::None); // nothing picked yet
    t.click({50, 50});
    // A click inside the button picks it, which makes its edges answer the pointer.
    EXPECT_EQ(t.w->pickedButton(), 0);
    struct {
        QPoint p;
        MapEdge edge;
        Qt::CursorShape cursor;
    } const cases[] = {
        {{21, 50}, MapEdge::Left, Qt::SizeHorCursor},   {{100, 50}, MapEdge::Right, Qt::SizeHorCursor},
        {{50, 22}, MapEdge::Top, Qt::SizeVerCursor},    {{50, 78}, MapEdge::Bottom, Qt::SizeVerCursor},
        {{20, 20}, MapEdge::Left, Qt::SizeFDiagCursor}, {{99, 21}, MapEdge::Right, Qt::SizeBDiagCursor},
        {{50, 50}, MapEdge::None, Qt::SizeAllCursor},   {{150, 50}, MapEdge::None, Qt::ArrowCursor},
    };
    for (const auto &c : cases) {
        t.hover(c.p);
        EXPECT_EQ(t.w->activeEdge(), c.edge) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(t.view()->cursor().shape(), c.cursor) << c.p.x() << "," << c.p.y();
    }
}

// The default picture is 200 x 150; the button is 20,20..100,80 and the click picks it so its top
// edge can be grabbed.
TEST(ImageMapWindow, EdgeDragsStopFivePixelsShortAndAtThePicturesEdge)
{
    MapFixture t;
    t.open();
    t.c<QLineEdit>("imc_caption")->setText("m");
    t.draw({20, 20}, {100, 80});
    t.click({50, 50});

    // The top edge dragged down past the bottom stops 5 pixels above it.
    t.hover({50, 21});
    // The press below relies on the top edge being active.
    ASSERT_EQ(t.w->activeEdge(), MapEdge::Top);
    QTest::mousePress(t.view(), Qt::LeftButton, {}, t.at({50, 21}));
    EXPECT_TRUE(t.w->dragging());
    // Row 60 is still more than 5 above the bottom, 80, so the top follows; row 79 is held at 80 -
    // 5 = 75.
    QTest::mouseMove(t.view(), t.at({50, 60}));
    EXPECT_EQ(t.coords(), "20,60,100,80");
    QTest::mouseMove(t.view(), t.at({50, 79}));
    EXPECT_EQ(t.coords(), "20,75,100,80");
    // A step repaints the frames it touches, not the whole picture.
    const QRect whole = t.view()->widgetRect(QRect(0, 0, 200, 150));
    // Sums the area of the rectangles the last move asked to repaint; it must be above zero and
    // under a quarter of the whole 200 x 150 picture in widget pixels.
    qint64 painted = 0;
    for (const QRect &r : t.w->lastUpdate())
        painted += qint64(r.width()) * r.height();
    EXPECT_GT(painted, 0);
    EXPECT_LT(painted, qint64(whole.width()) * whole.height() / 4);
    // Releasing far below, at row 140, leaves the top where the drag stopped.
    QTest::mouseRelease(t.view(), Qt::LeftButton, {}, t.at({50, 140}));
    EXPECT_FALSE(t.w->dragging());
    EXPECT_EQ(t.coords(), "20,75,100,80");

    // The right edge dragged past the picture's edge stays on its last pixel.
    t.hover({99, 77});
    ASSERT_EQ(t.w->activeEdge(), MapEdge::Right);
    // Released 60 widget pixels past column 199, the picture's last, the right edge stays at 199,
    // and the OK output carries the same corners.
    t.dragWidget(t.at({99, 77}), t.at({199, 77}) + QPoint(60, 0));
    EXPECT_EQ(t.coords(), "20,75,199,80");
    EXPECT_TRUE(t.ok().contains(area("20,75,199,80")));
}

// Escape during a drawing or an edge drag drops that drag: the window asks nothing, stays open,
// and the release that follows changes nothing.
TEST(ImageMapWindow, EscapeEndsOnlyTheDragInProgress)
{
    MapFixture t;
    t.open();
    t.draw({20, 20}, {100, 80});
    t.click({50, 50});

    t.c<QAbstractButton>("create_rect")->click();
    QTest::mousePress(t.view(), Qt::LeftButton, {}, t.at({120, 90}));
    QTest::mouseMove(t.view(), t.at({150, 120}));
    // While drawing, the boxes show the rectangle being drawn.
    EXPECT_EQ(t.coords(), "120,90,150,120");
    QTest::keyClick(t.w.get(), Qt::Key_Escape);
    EXPECT_TRUE(t.env.prompts->questions().isEmpty());
    QTest::mouseRelease(t.view(), Qt::LeftButton, {}, t.at({150, 120}));
    EXPECT_TRUE(t.w->isVisible());
    // The drawing was dropped, so only the first button remains.
    EXPECT_EQ(t.w->buttons().count(), 1);

    // The button is picked again and its left edge grabbed at (21,50); after Escape and release it
    // keeps its drawn corners 20,20..100,80.
    t.click({50, 50});
    t.hover({21, 50});
    QTest::mousePress(t.view(), Qt::LeftButton, {}, t.at({21, 50}));
    QTest::mouseMove(t.view(), t.at({60, 50}));
    QTest::keyClick(t.w.get(), Qt::Key_Escape);
    QTest::mouseRelease(t.view(), Qt::LeftButton, {}, t.at({60, 50}));
    EXPECT_EQ(t.w->buttons().at(0).rect(), QRect(QPoint(20, 20), QPoint(100, 80)));
    EXPECT_EQ(t.coords(), "20,20,100,80");
    EXPECT_TRUE(t.w->isVisible());
    EXPECT_TRUE(t.env.prompts->questions().isEmpty());
}

// Exact OK output for a picture whose path holds a space: SRC carries the reference as
// FileReference::make gives it, space and all, and the deleted second button leaves no AREA.
TEST(ImageMapWindow, ExactOutputThreeButtonsSecondDeleted)
{
    MapFixture t;
    const QString path = t.makePicture(QStringLiteral("nav bar.png"), {200, 150});
    t.choose(path);
    t.c<QLineEdit>("imc_caption")->setText("nav");
    t.draw({1, 2}, {30, 40});
    t.draw({40, 2}, {70, 40});
    t.draw({80, 2}, {110, 40});
    auto *list = t.c<QListWidget>("imc_list");
    EXPECT_EQ(items(list), QStringList({"Button 1", "Button 2", "Button 3"}));
    // Deleting the selected middle entry leaves the others' names as they were.
    list->setCurrentRow(1);
    t.c<QPushButton>("imc_delete")->click();
    EXPECT_EQ(items(list), QStringList({"Button 1", "Button 3"}));
    list->setCurrentRow(0);
    // keyClicks types into the link box of whichever entry is selected, so each link reaches its
    // own button.
    QTest::keyClicks(t.c<QLineEdit>("button_url"), "one.htm");
    list->setCurrentRow(1);
    QTest::keyClicks(t.c<QLineEdit>("button_url"), "three.htm");
    // The document already holds "<BODY>"; the expected text keeps it and has the map right after
    // it.
    t.doc.setText("<BODY>");
    t.doc.setSelection(0, 6);
    const QString ref = FileReference::make(path, true);
    EXPECT_TRUE(ref.contains(" "));
    EXPECT_EQ(t.ok(), "<BODY><IMG SRC=\"" + ref + "\" USEMAP=\"#nav\">\r\n"
                      "</IMG><MAP NAME=\"nav\">\r\n" +
                          area("1,2,30,40", "one.htm") + area("80,2,110,40", "three.htm") + "</MAP>\r\n");
    // An OK that wrote the map also hides the window.
    EXPECT_FALSE(t.w->isVisible());
}

// With no buttons OK needs no map name, shows no message, leaves the document's "x" as it is and
// still closes.
TEST(ImageMapWindow, OkWithoutButtonsInsertsNothingAndCloses)
{
    MapFixture t;
    t.open();
    t.doc.setText("x");
    EXPECT_EQ(t.ok(), "x");
    EXPECT_FALSE(t.w->isVisible());
    EXPECT_TRUE(t.env.prompts->messages().isEmpty());
}

// With a button but no map name, OK shows a message and stays open; with a name but no document,
// it shows another message, stays open and keeps the button.
TEST(ImageMapWindow, OkNeedsAMapNameAndADocument)
{
    MapFixture t;
    t.open();
    t.draw({10, 10}, {20, 20});
    EXPECT_EQ(t.ok(), "");
    EXPECT_EQ(t.env.prompts->messages(), QStringList{"Please give the map a name."});
    EXPECT_TRUE(t.w->isVisible());
    t.c<QLineEdit>("imc_caption")->setText("m");
    t.haveDoc = false;
    t.c<QAbstractButton>("Command3")->click();
    EXPECT_EQ(t.env.prompts->messages().last(), "There is no document to put the image map in.");
    EXPECT_TRUE(t.w->isVisible());
    EXPECT_EQ(t.w->buttons().count(), 1);
}

// The name and link boxes are disabled until a button is selected, show the selected one's values,
// and write typing back to it.
TEST(ImageMapWindow, NameAndLinkBoxesAlwaysShowTheSelectedButton)
{
    MapFixture t;
    t.open();
    auto *name = t.c<QLineEdit>("button_name");
    auto *link = t.c<QLineEdit>("button_url");
    auto *list = t.c<QListWidget>("imc_list");
    for (const char *n : {"button_name", "button_url", "imgOpentwo", "imgURL", "imc_delete"})
        EXPECT_FALSE(t.c<QWidget>(n)->isEnabled()) << n;

    t.draw({10, 10}, {40, 40});
    EXPECT_TRUE(name->isEnabled());
    // The box already holds "Button 1" and typing goes on after it, so the name becomes "Button 1
    // home" and the list entry follows at once.
    QTest::keyClicks(name, " home");
    QTest::keyClicks(link, "index.htm");
    EXPECT_EQ(list->item(0)->text(), "Button 1 home");

    t.draw({50, 50}, {90, 90});
    // A new button becomes the selected entry, showing its own name and an empty link.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(name->text(), "Button 2");
    EXPECT_EQ(link->text(), "");
    QTest::keyClicks(link, "two.htm");

    t.click({20, 20}); // picking on the picture selects the entry
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(name->text(), "Button 1 home");
    EXPECT_EQ(link->text(), "index.htm");
    EXPECT_EQ(t.coords(), "10,10,40,40");

    // Text set by the program does not count as typing.
    name->setText("ignored");
    // setText changes the box only, not the button's name.
    EXPECT_EQ(t.w->buttons().at(0).name, "Button 1 home");

    // The link from a chosen file and from the link builder.
    const QString page = t.env.writeFile("page one.htm", "x");
    t.env.prompts->files.push_back(page);
    t.c<QAbstractButton>("imgOpentwo")->click();
    // A chosen file becomes the link through FileReference::make, the same form as the picture's
    // reference, and the dialog offers all files.
    EXPECT_EQ(link->text(), FileReference::make(page, true));
    EXPECT_EQ(t.w->buttons().at(0).link, FileReference::make(page, true));
    EXPECT_EQ(t.env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.filter, "All Files (*.*)|*.*");
    // The link dialog here only sets linkResult, which the window then takes as the selected
    // button's link; button 1 keeps "two.htm".
    t.env.ctx->showLinkDialog = [&](QWidget *) { t.env.ctx->linkResult = "http://example.com/"; };
    t.c<QAbstractButton>("imgURL")->click();
    EXPECT_EQ(t.w->buttons().at(0).link, "http://example.com/");
    EXPECT_EQ(t.w->buttons().at(1).link, "two.htm");
    // An empty linkResult counts as cancelled, and the link stays.
    t.env.ctx->showLinkDialog = [&](QWidget *) { t.env.ctx->linkResult.clear(); };
    t.c<QAbstractButton>("imgURL")->click(); // cancelled: stays
    EXPECT_EQ(link->text(), "http://example.com/");

    // With no current row the boxes are disabled and emptied.
    list->clearSelection();
    list->setCurrentRow(-1);
    EXPECT_FALSE(name->isEnabled());
    EXPECT_EQ(name->text(), "");
}

// Delete does nothing while disabled and beeps when fired with no entry selected. Deleting the
// picked button clears the pick and the active edge, the survivor picks and drags as usual, and
// names go on counting.
TEST(ImageMapWindow, DeleteWithoutSelectionBeepsAndDeletingThePickedButtonClearsThePick)
{
    MapFixture t;
    t.open();
    t.c<QPushButton>("imc_delete")->click(); // disabled: nothing
    EXPECT_EQ(t.env.prompts->beeps, 0);
    t.draw({10, 10}, {60, 60});
    t.draw({80, 10}, {150, 60});
    t.c<QListWidget>("imc_list")->setCurrentRow(-1);
    // Emitting clicked directly reaches the handler although the button is disabled with row -1,
    // and the handler beeps on its own.
    QMetaObject::invokeMethod(t.c<QPushButton>("imc_delete"), "clicked"); // as if enabled
    EXPECT_EQ(t.env.prompts->beeps, 1);

    t.click({30, 30});
    ASSERT_EQ(t.w->pickedButton(), 0);
    t.hover({11, 30});
    ASSERT_EQ(t.w->activeEdge(), MapEdge::Left);
    t.c<QPushButton>("imc_delete")->click();
    // Both the pick and the active edge referred to the removed button, so both are cleared; the
    // survivor moves to index 0.
    EXPECT_EQ(t.w->pickedButton(), -1);
    EXPECT_EQ(t.w->activeEdge(), MapEdge::None);
    ASSERT_EQ(t.w->buttons().count(), 1);
    EXPECT_EQ(t.w->buttons().at(0).name, "Button 2");

    // The remaining button picks and drags normally.
    t.click({100, 30});
    EXPECT_EQ(t.w->pickedButton(), 0);
    t.hover({149, 30});
    // Picked and hovered in its right zone, the button's right edge follows a drag from 149 to 170
    // with no arming.
    t.drag({149, 30}, {170, 30});
    EXPECT_EQ(t.w->buttons().at(0).rect(), QRect(QPoint(80, 10), QPoint(170, 60)));
    t.draw({5, 100}, {20, 120});
    // Two were drawn before, so this is the third name even though only one button remains.
    EXPECT_EQ(t.w->buttons().at(1).name, "Button 3");
}

// The picture dialog offers pictures and all files; the chosen reference fills the image box and
// its folder is saved in the config and offered first next time. A larger second picture keeps the
// button, a file that fails to load brings a message and leaves the picture as it was, and a
// cancelled dialog changes nothing.
TEST(ImageMapWindow, PictureChoiceKeepsButtonsReportsBadFilesAndRemembersTheFolder)
{
    MapFixture t;
    const QString first = t.makePicture("first one.png", {200, 150});
    t.choose(first);
    const Prompts::FileRequest req = t.env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request;
    EXPECT_TRUE(req.filter.contains("*.gif"));
    EXPECT_TRUE(req.filter.endsWith("All Files (*.*)|*.*"));
    EXPECT_EQ(t.c<QLineEdit>("imc_imagename")->text(), FileReference::make(first, true));
    EXPECT_EQ(t.env.ctx->config.ImageDir, QDir::toNativeSeparators(t.folder));
    // A second context over the same home folder loads the saved config, so ImageDir must have
    // been written out, not only set in memory.
    AppContext reread(t.env.home.path(), std::make_unique<SilentPrompts>(), t.env.home.path() + "/other.ini");
    ASSERT_TRUE(reread.loadConfig());
    EXPECT_EQ(reread.config.ImageDir, QDir::toNativeSeparators(t.folder));

    t.draw({10, 10}, {60, 60});
    const QString second = t.makePicture("second.png", {300, 250});
    t.choose(second);
    // The second dialog opens in the folder of the first picture.
    EXPECT_EQ(t.env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.directory,
              QDir::toNativeSeparators(t.folder));
    EXPECT_EQ(t.view()->image().width(), 300);
    // A 300 x 250 picture holds the button at 10,10..60,60, so no question comes and the button
    // stays.
    EXPECT_EQ(t.w->buttons().count(), 1);

    const QString bad = t.env.writeFile("not a picture.png", "this is text");
    t.choose(bad);
    // The message names the file with native separators, while the image box and the loaded
    // picture keep the second picture.
    EXPECT_EQ(t.env.prompts->messages(),
              QStringList{"The picture " + QDir::toNativeSeparators(bad) + " could not be loaded."});
    EXPECT_EQ(t.c<QLineEdit>("imc_imagename")->text(), FileReference::make(second, true));
    EXPECT_EQ(t.view()->image().width(), 300);

    t.env.prompts->files.push_back(std::nullopt); // cancelled: nothing changes
    t.c<QAbstractButton>("imgOpenone")->click();
    EXPECT_EQ(t.c<QLineEdit>("imc_imagename")->text(), FileReference::make(second, true));
}

// Cancel with nothing drawn closes without a question. Once a button exists, Escape asks whether
// to discard it, with No as the default answer, and No keeps the window and the button.
TEST(ImageMapWindow, CancelWithButtonsAsksFirst)
{
    MapFixture t;
    t.open();
    t.c<QPushButton>("Command1")->click(); // nothing drawn: no question
    EXPECT_FALSE(t.w->isVisible());
    EXPECT_TRUE(t.env.prompts->questions().isEmpty());

    // The window is shown again for the second part.
    t.w->show();
    t.draw({10, 10}, {60, 60});
    t.env.prompts->answers.push_back(Prompts::Answer::No);
    QTest::keyClick(t.w.get(), Qt::Key_Escape);
    EXPECT_TRUE(t.w->isVisible());
    EXPECT_EQ(t.env.prompts->questions(), QStringList{"Discard the image map you have drawn?"});
    EXPECT_EQ(t.env.prompts->last(ScriptedPrompts::Shown::Question)->defaultAnswer, Prompts::Answer::No);
    EXPECT_EQ(t.w->buttons().count(), 1);

    // The main window's close asks the same.
    t.env.prompts->answers.push_back(Prompts::Answer::No);
    // The main window's close queries include this window's question; answering No makes them
    // fail.
    EXPECT_FALSE(t.env.ctx->runCloseQueries());
    t.env.prompts->answers.push_back(Prompts::Answer::Yes);
    // With Yes queued, closing the window discards the map and hides it.
    t.w->close();
    EXPECT_FALSE(t.w->isVisible());
}

// After installImageMap the "imagemap" and "mnutags_imagemap" actions exist and are enabled.
// Triggering the first opens one window kept in ImageMapState; triggering it again shows that same
// window with its typed map name, never a second one.
TEST(ImageMapInstall, ToolbarOpensOneWindowAndRaisesItWithWorkIntact)
{
    TestEnv env;
    auto win = std::make_unique<MainWindow>(*env.ctx);
    win->firstLoad();
    installImageMap(*win);
    QAction *button = win->action(QStringLiteral("imagemap"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    QAction *menu = win->action(QStringLiteral("mnutags_imagemap"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());

    button->trigger();
    // The QPointer turns null once the window is deleted, which the end of the test checks.
    QPointer<ImageMapWindow> w = env.ctx->state<ImageMapState>().window;
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    childOf<QLineEdit>(w, "imc_caption")->setText("kept");
    w->hide();
    button->trigger();
    EXPECT_EQ(env.ctx->state<ImageMapState>().window, w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(childOf<QLineEdit>(w, "imc_caption")->text(), "kept");
    EXPECT_EQ(win->findChildren<ImageMapWindow *>().size(), 1);

    // OK with nothing drawn closes it; the next one starts afresh.
    childOf<QPushButton>(w, "Command3")->click();
    // The window's deletion is deferred; delivering DeferredDelete events carries it out so the
    // QPointer can be checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    for (EditorDocument *doc : win->documents())
        env.ctx->slotTable[doc->slot()].dirty = false;
}

// One new picture size and how the window should react: the answer queued for its question, none
// when no question may come, the question's text, the buttons afterwards and the selected row.
struct OverhangCase {
    const char *what;
    QSize picture;
    std::optional<Prompts::Answer> answer; // none: no question expected
    const char *question;
    QStringList buttons;                   // "name left,top,right,bottom" afterwards
    int selected;                          // the entry selected afterwards
};

// The three are 10,10..60,60, 100,50..150,80 and 130,95..190,140. A 191 x 141 picture still holds
// column 190 and row 140, so nothing is asked. Otherwise the question counts the buttons wholly
// and partly outside, singular or plural, and offers removing or trimming; No keeps them as drawn.
// When the selected button is removed no entry stays selected.
TEST(ImageMapWindow, ASmallerPictureOffersToRemoveOrTrimTheButtonsOutsideIt)
{
    // Drawn on 200 x 150: one inside 120 x 90, one across its right edge,
    // one beyond it; the third is selected.
    const QStringList drawn{"Button 1 10,10,60,60", "Button 2 100,50,150,80", "Button 3 130,95,190,140"};
    const OverhangCase cases[] = {
        {"larger", {300, 250}, std::nullopt, "", drawn, 2},
        {"smaller, all inside", {191, 141}, std::nullopt, "", drawn, 2},
        {"one outside, one partly, kept", {120, 90}, Prompts::Answer::No,
         "1 button lies wholly and 1 partly outside the new picture (120 x 90 pixels).\n"
         "Remove the buttons wholly outside it and trim those partly outside to its edges?",
         drawn, 2},
        {"one outside, one partly, fitted", {120, 90}, Prompts::Answer::Yes,
         "1 button lies wholly and 1 partly outside the new picture (120 x 90 pixels).\n"
         "Remove the buttons wholly outside it and trim those partly outside to its edges?",
         {"Button 1 10,10,60,60", "Button 2 100,50,119,80"}, -1},
        {"two outside", {95, 65}, Prompts::Answer::Yes,
         "2 buttons lie wholly outside the new picture (95 x 65 pixels).\nRemove them?",
         {"Button 1 10,10,60,60"}, -1},
        {"two partly", {140, 100}, Prompts::Answer::Yes,
         "2 buttons lie partly outside the new picture (140 x 100 pixels).\nTrim them to its edges?",
         {"Button 1 10,10,60,60", "Button 2 100,50,139,80", "Button 3 130,95,139,99"}, 2},
        {"one partly", {180, 150}, Prompts::Answer::Yes,
         "1 button lies partly outside the new picture (180 x 150 pixels).\nTrim it to its edges?",
         {"Button 1 10,10,60,60", "Button 2 100,50,150,80", "Button 3 130,95,179,140"}, 2},
    };
    for (const OverhangCase &c : cases) {
        SCOPED_TRACE(c.what);
        MapFixture t;
        t.open({200, 150});
        t.c<QLineEdit>("imc_caption")->setText("m");
        t.draw({10, 10}, {60, 60});
        t.draw({100, 50}, {150, 80});
        t.draw({130, 95}, {190, 140});
        if (c.answer)
            t.env.prompts->answers.push_back(*c.answer);
        // The answer is queued before choosing, since the question comes up during the choice.
        t.choose(t.makePicture(QStringLiteral("smaller.png"), c.picture));
        // The new picture is loaded whatever the answer.
        EXPECT_EQ(t.view()->image().qimage().size(), c.picture);
        if (c.answer) {
            EXPECT_EQ(t.env.prompts->questions(), QStringList{c.question});
            const auto *q = t.env.prompts->last(ScriptedPrompts::Shown::Question);
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(q->title, "Image Map Creator");
            EXPECT_EQ(q->buttons, Prompts::Buttons::YesNo);
            EXPECT_EQ(q->defaultAnswer, Prompts::Answer::No); // buttons are not lost by Enter
        } else {
            EXPECT_TRUE(t.env.prompts->questions().isEmpty());
        }
        QStringList now;
        for (const MapButton &b : t.w->buttons().buttons())
            now << QStringLiteral("%1 %2,%3,%4,%5").arg(b.name).arg(b.left).arg(b.top).arg(b.right).arg(b.bottom);
        EXPECT_EQ(now, c.buttons);
        auto *list = t.c<QListWidget>("imc_list");
        QStringList names;
        for (const MapButton &b : t.w->buttons().buttons())
            names << b.name;
        EXPECT_EQ(items(list), names);
        EXPECT_EQ(list->currentRow(), c.selected);
        EXPECT_EQ(t.c<QLineEdit>("button_name")->text(),
                  c.selected >= 0 ? t.w->buttons().at(c.selected).name : QString());
        // section(' ', 2) drops "Button N" and keeps the corners; with nothing selected the boxes
        // are empty, read as ",,,".
        EXPECT_EQ(t.coords(), c.selected >= 0 ? c.buttons.at(c.selected).section(' ', 2) : ",,,");
        EXPECT_EQ(t.c<QPushButton>("imc_delete")->isEnabled(), c.selected >= 0);
        // The output has the buttons as they are now.
        QString areas;
        for (const QString &b : c.buttons)
            areas += area(b.section(' ', 2));
        // Only the end is compared, since the IMG line holds the picture's path, which depends on
        // the fixture's folder.
        EXPECT_TRUE(t.ok().endsWith("</IMG><MAP NAME=\"m\">\r\n" + areas + "</MAP>\r\n"));
    }
}

// Escape while drawing puts back what the corner boxes showed before: empty with no button, the
// selected button's corners otherwise. Moving and releasing afterwards draws nothing.
TEST(ImageMapWindow, EscapeWhileDrawingPutsTheCoordinatesBack)
{
    const struct {
        const char *what;
        int before; // buttons drawn before
        const char *coords;
    } cases[] = {{"first drawing", 0, ",,,"}, {"a button selected", 1, "20,20,100,80"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MapFixture t;
        t.open();
        if (c.before)
            t.draw({20, 20}, {100, 80});
        EXPECT_EQ(t.coords(), c.coords);
        t.c<QAbstractButton>("create_rect")->click();
        QTest::mousePress(t.view(), Qt::LeftButton, {}, t.at({120, 90}));
        QTest::mouseMove(t.view(), t.at({150, 120}));
        EXPECT_EQ(t.coords(), "120,90,150,120");
        QTest::keyClick(t.w.get(), Qt::Key_Escape);
        EXPECT_EQ(t.coords(), c.coords);
        QTest::mouseMove(t.view(), t.at({160, 130})); // the dropped rectangle stays dropped
        QTest::mouseRelease(t.view(), Qt::LeftButton, {}, t.at({160, 130}));
        EXPECT_EQ(t.coords(), c.coords);
        EXPECT_EQ(t.w->buttons().count(), c.before);
        EXPECT_TRUE(t.w->isVisible());
    }
}

// Deleting the only button, which was selected, leaves no selection, and the corner boxes empty.
TEST(ImageMapWindow, CoordinatesEmptyWhenNoButtonIsSelected)
{
    MapFixture t;
    t.open();
    t.draw({20, 20}, {100, 80});
    EXPECT_EQ(t.coords(), "20,20,100,80");
    t.c<QPushButton>("imc_delete")->click();
    EXPECT_EQ(t.coords(), ",,,");
}

namespace {

// QColor's HSL lightness, from 0 for black to 255 for white.
int lightness(QRgb c) { return QColor(c).lightness(); }
// Two colours differ when the sum of their channel differences exceeds 60; grey 128 against grey
// 150 sums to 66 and differs.
bool differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60;
}

// The pixels across each side of a button's frame, through the side's
// middle, from 8 widget pixels outside to 8 inside.
QList<QList<QRgb>> acrossSides(const QImage &shot, const QRect &w)
{
    // One list per side, in the order left, right, top, bottom, each of 17 pixels for d from -8 to
    // 8 through the side's middle.
    QList<QList<QRgb>> sides(4);
    const QPoint mid = w.center();
    for (int d = -8; d <= 8; ++d) {
        sides[0] << shot.pixel(w.left() - d, mid.y());
        sides[1] << shot.pixel(w.right() + d, mid.y());
        sides[2] << shot.pixel(mid.x(), w.top() - d);
        sides[3] << shot.pixel(mid.x(), w.bottom() + d);
    }
    return sides;
}

} // namespace

// On five plain backgrounds at zoom 1 and 2, each side of both frames must hold a pixel at least
// 100 lighter or darker than the background, and both a dark pixel (lightness 64 or less) and a
// light one (192 or more), so a frame shows on any colour. Within one screenshot a button's four
// sides must have equally many pixels differing from the background, and the selected button more
// than the other.
TEST(ImageMapWindow, FramesShowOnAnyPictureAndTheSelectedOneStandsOut)
{
    const QColor backgrounds[] = {Qt::black, Qt::white, QColor(128, 128, 128), QColor(20, 30, 70),
                                  QColor(250, 220, 60)};
    for (double zoom : {1.0, 2.0}) {
        for (const QColor &bg : backgrounds) {
            SCOPED_TRACE(testing::Message() << bg.name().toStdString() << " at " << zoom);
            MapFixture t;
            QImage plain(200, 150, QImage::Format_RGB32);
            plain.fill(bg);
            const QString path = t.folder + "/plain.png";
            plain.save(path);
            t.choose(path);
            t.view()->setZoom(zoom);
            t.settle();
            const QRect a(QPoint(20, 20), QPoint(70, 60));
            const QRect b(QPoint(100, 30), QPoint(170, 120));
            t.draw(a.topLeft(), a.bottomRight());
            t.draw(b.topLeft(), b.bottomRight());
            auto *list = t.c<QListWidget>("imc_list");
            // Row 1 and then row 0, so each button is measured both selected and not.
            for (int selected : {1, 0}) {
                list->setCurrentRow(selected);
                QApplication::processEvents();
                const QImage shot = t.view()->grab().toImage();
                // changed[i] holds the differing-pixel count of button i's last side measured; 0
                // means no side has been measured yet.
                int changed[2] = {};
                for (int i = 0; i < 2; ++i) {
                    // widgetRect maps the button's image rectangle to widget pixels at the current
                    // zoom, the coordinates of the screenshot.
                    for (const QList<QRgb> &line : acrossSides(shot, t.view()->widgetRect(i ? b : a))) {
                        int n = 0, contrast = 0;
                        bool dark = false, light = false;
                        for (QRgb px : line) {
                            n += differs(px, bg.rgb());
                            contrast = std::max(contrast, std::abs(lightness(px) - bg.lightness()));
                            dark |= lightness(px) <= 64;
                            light |= lightness(px) >= 192;
                        }
                        EXPECT_GE(contrast, 100) << "button " << i;
                        EXPECT_TRUE(dark && light) << "button " << i;
                        // The same width on every side, at every zoom.
                        if (changed[i]) {
                            EXPECT_EQ(n, changed[i]) << "button " << i;
                        }
                        changed[i] = n;
                    }
                }
                EXPECT_GT(changed[selected], changed[1 - selected]) << "selected " << selected;
            }
        }
    }
}

// Hovering in the picked button's left zone finds its edge; once another list entry is chosen
// nothing is picked, that edge no longer answers, and a drag from it changes nothing.
TEST(ImageMapWindow, OnlyTheSelectedButtonsEdgesAnswerThePointer)
{
    MapFixture t;
    t.open();
    t.draw({20, 20}, {60, 60});
    t.draw({100, 20}, {150, 60});
    t.click({40, 40});
    t.hover({21, 40});
    ASSERT_EQ(t.w->activeEdge(), MapEdge::Left);
    // Another entry chosen in the list: the first button is no longer the
    // one framed as selected, so its edges no longer answer.
    t.c<QListWidget>("imc_list")->setCurrentRow(1);
    EXPECT_EQ(t.w->pickedButton(), -1);
    t.hover({21, 40});
    EXPECT_EQ(t.w->activeEdge(), MapEdge::None);
    EXPECT_EQ(t.view()->cursor().shape(), Qt::ArrowCursor);
    // The drawing is not armed and no edge is active, so this drag leaves the first button as
    // drawn.
    t.drag({21, 40}, {5, 40});
    EXPECT_EQ(t.w->buttons().at(0).rect(), QRect(QPoint(20, 20), QPoint(60, 60)));
}

// On OK, a map name with blanks brings a question offering the withoutBlanks version. Yes puts
// that name in the box and writes the map; No leaves the name and the window open and writes
// nothing. A name of blanks alone, which withoutBlanks makes empty, gets the missing-name message
// instead.
TEST(ImageMapWindow, MapNameWithBlanksIsOfferedWithoutThem)
{
    const struct {
        const char *typed;
        std::optional<Prompts::Answer> answer; // none: a message instead
        const char *shown;
        const char *name; // the name afterwards; written when the window closed
        bool written;
    } cases[] = {
        {"main menu", Prompts::Answer::Yes,
         "A map name may not contain blanks: the picture finds its map by this name.\n"
         "Use \"main_menu\" instead of \"main menu\"?",
         "main_menu", true},
        {"main menu", Prompts::Answer::No,
         "A map name may not contain blanks: the picture finds its map by this name.\n"
         "Use \"main_menu\" instead of \"main menu\"?",
         "main menu", false},
        {" nav\tbar ", Prompts::Answer::Yes,
         "A map name may not contain blanks: the picture finds its map by this name.\n"
         "Use \"nav_bar\" instead of \" nav\tbar \"?",
         "nav_bar", true},
        {"   ", std::nullopt, "Please give the map a name.", "   ", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        MapFixture t;
        t.open();
        t.draw({10, 10}, {60, 60});
        auto *caption = t.c<QLineEdit>("imc_caption");
        caption->setText(c.typed);
        if (c.answer)
            t.env.prompts->answers.push_back(*c.answer);
        // The question quotes the name as typed, tab and outer spaces included.
        const QString out = t.ok();
        if (c.answer) {
            EXPECT_EQ(t.env.prompts->questions(), QStringList{c.shown});
            EXPECT_TRUE(t.env.prompts->messages().isEmpty());
            const auto *q = t.env.prompts->last(ScriptedPrompts::Shown::Question);
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(q->buttons, Prompts::Buttons::YesNo);
        } else {
            EXPECT_EQ(t.env.prompts->messages(), QStringList{c.shown});
        }
        EXPECT_EQ(caption->text(), c.name);
        EXPECT_EQ(t.w->isVisible(), !c.written);
        // IMG and MAP carry the name after replacement, and SRC is whatever the image box shows.
        const QString expected =
            c.written ? QStringLiteral("<IMG SRC=\"%1\" USEMAP=\"#%2\">\r\n</IMG><MAP NAME=\"%2\">\r\n")
                                .arg(t.c<QLineEdit>("imc_imagename")->text(), c.name)
                            + area("10,10,60,60") + "</MAP>\r\n"
                      : QString();
        EXPECT_EQ(out, expected);
    }
}

// Saves pictures of the window for a look by eye:
//   test_imagemap --gtest_also_run_disabled_tests --gtest_filter='*Pictures*'
TEST(ImageMapWindow, DISABLED_Pictures)
{
    // Pictures go to the folder named in IMAGEMAP_PICTURES, or to /tmp when the variable is unset.
    const QString out = qEnvironmentVariable("IMAGEMAP_PICTURES", QStringLiteral("/tmp"));
    {
        // The empty window is grabbed in its own scope, so its fixture is gone before the next one
        // is built.
        MapFixture empty;
        empty.w->grab().save(out + "/imagemap_empty.png");
    }
    MapFixture t;
    // A landscape: sky, sun and hills.
    QImage photo(520, 360, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient sky(0, 0, 0, 220);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(190, 220, 245));
    p.fillRect(photo.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(250, 210, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(410, 80), 40, 40);
    p.setBrush(QColor(80, 140, 70));
    p.drawEllipse(QRect(-120, 200, 480, 300));
    p.setBrush(QColor(60, 115, 55));
    p.drawEllipse(QRect(200, 230, 500, 300));
    // The painter is ended before the image is saved, so every shape is in the file.
    p.end();
    const QString path = t.folder + "/landscape.png";
    photo.save(path);
    t.choose(path);
    t.c<QLineEdit>("imc_caption")->setText("landscape");
    t.draw({360, 30}, {460, 130});
    t.draw({20, 240}, {200, 330});
    t.draw({260, 260}, {480, 340});
    // The link goes to the selected entry, the last button drawn.
    QTest::keyClicks(t.c<QLineEdit>("button_url"), "hills.htm");
    // A click inside the first button, over the sun, picks it, so the grab shows a selected frame.
    t.click({400, 80});
    t.w->resize(760, 560);
    t.settle();
    t.w->grab().save(out + "/imagemap.png");

    // The same at night: frames on a dark picture, zoomed in.
    MapFixture n;
    QImage night(520, 360, QImage::Format_RGB32);
    QPainter q(&night);
    q.fillRect(night.rect(), QColor(8, 10, 28));
    q.setRenderHint(QPainter::Antialiasing);
    q.setPen(Qt::NoPen);
    q.setBrush(QColor(230, 230, 210));
    q.drawEllipse(QPoint(410, 80), 30, 30);
    q.setBrush(QColor(18, 24, 20));
    q.drawEllipse(QRect(-120, 200, 480, 300));
    q.end();
    const QString nightPath = n.folder + "/night.png";
    night.save(nightPath);
    n.choose(nightPath);
    n.draw({370, 40}, {450, 120});
    n.draw({20, 240}, {200, 330});
    n.draw({260, 260}, {480, 340});
    // Here the first entry is selected through the list rather than by a click.
    n.c<QListWidget>("imc_list")->setCurrentRow(0);
    n.w->resize(760, 560);
    n.settle();
    n.w->grab().save(out + "/imagemap_night.png");

    // IMAGEMAP_PHOTO=FILE: the same buttons over a picture of your own.
    const QString photoPath = qEnvironmentVariable("IMAGEMAP_PHOTO");
    // Without IMAGEMAP_PHOTO the third picture is skipped.
    if (photoPath.isEmpty())
        return;
    MapFixture own;
    own.choose(photoPath);
    own.draw({370, 40}, {450, 120});
    own.draw({20, 240}, {200, 330});
    own.draw({260, 260}, {480, 340});
    own.c<QListWidget>("imc_list")->setCurrentRow(1);
    own.w->resize(760, 560);
    own.settle();
    own.w->grab().save(out + "/imagemap_photo.png");
}
