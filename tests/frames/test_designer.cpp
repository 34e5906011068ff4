// The frame designer's windows, driven by object names with scripted prompts.
#include "TestEnv.h"
#include "app/MainWindow.h"
#include "editor/EditorBuffer.h"
#include "editor/EditorDocument.h"
#include "frames/FrameDesigner.h"
#include "frames/FramesInstall.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using Mode = FrameLayout::Mode;

namespace {

// Looks a control up by object name. A missing control records a non-fatal failure naming it and
// returns nullptr.
template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        ADD_FAILURE() << "no control " << name;
    return c;
}

// Sends a focus-out straight to the widget so its leave handling runs, here the storing of a typed
// margin, without moving real focus.
void leave(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Owns one frame designer over an in-memory document. Members are destroyed in reverse order, so
// the designer goes before the buffer and environment it was built with.
struct Designer {
    TestEnv env;
    MemoryBuffer doc;
    // When false, the designer's buffer callback returns nullptr, which is how a missing document
    // is simulated.
    bool haveDoc = true;
    std::unique_ptr<FrameDesigner> d;
    Designer(Mode m, int n)
    {
        // The callback captures this, so a Designer must stay where it was constructed.
        d = std::make_unique<FrameDesigner>(*env.ctx, m, n, [this]() -> EditorBuffer * {
            return haveDoc ? &doc : nullptr;
        });
        // The designer is shown so that isVisible checks reflect whether it closed itself.
        d->show();
    }
    template <typename T>
    T *c(const char *name) { return child<T>(d.get(), name); }
    QStringList items(const char *list)
    {
        QStringList out;
        for (int i = 0; i < c<QListWidget>(list)->count(); ++i)
            out << c<QListWidget>(list)->item(i)->text();
        return out;
    }
};

} // namespace

// OK stays disabled until a layout kind is picked. Each radio button enables only its own scroll
// bar and resets the counts, and a bar's value is mirrored into its number box.
TEST(PreFrameDesigner, OkWaitsForAChoiceAndTheBarsFollowIt)
{
    TestEnv env;
    PreFrameDesigner pre(*env.ctx);
    pre.show();
    auto *ok = child<QPushButton>(&pre, "Command3");
    auto *rows = child<QScrollBar>(&pre, "HScroll1");
    auto *cols = child<QScrollBar>(&pre, "HScroll2");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(child<QSpinBox>(&pre, "pre_row_number")->text(), "2");
    EXPECT_EQ(child<QSpinBox>(&pre, "pre_col_number")->text(), "1");

    child<QRadioButton>(&pre, "Option2")->click();
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(cols->isEnabled());
    EXPECT_FALSE(rows->isEnabled());
    EXPECT_FALSE(child<QSpinBox>(&pre, "pre_row_number")->isEnabled());
    cols->setValue(4);
    EXPECT_EQ(child<QSpinBox>(&pre, "pre_col_number")->text(), "4");
    EXPECT_EQ(child<QSpinBox>(&pre, "pre_row_number")->text(), "1");
    EXPECT_EQ(pre.mode(), Mode::ColumnsFirst);
    EXPECT_EQ(pre.count(), 4);

    // Switching back to rows restores the defaults of 2 rows and 1 column.
    child<QRadioButton>(&pre, "Option1")->click();
    EXPECT_EQ(child<QSpinBox>(&pre, "pre_row_number")->text(), "2");
    EXPECT_EQ(child<QSpinBox>(&pre, "pre_col_number")->text(), "1");
    EXPECT_TRUE(rows->isEnabled());
    EXPECT_FALSE(cols->isEnabled());
    rows->setValue(3);
    EXPECT_EQ(pre.mode(), Mode::RowsFirst);
    EXPECT_EQ(pre.count(), 3);
}

TEST(FrameDesigner, ListsAndAddButtonsPerMode)
{
    // Three rows share the height as integers, 100/3 giving 33. Rows mode shows only add_col.
    Designer rows(Mode::RowsFirst, 3);
    EXPECT_EQ(rows.items("row_list"), QStringList({"Row 1", "Row 2", "Row 3"}));
    EXPECT_EQ(rows.items("frame_list"), QStringList({"Column 1"}));
    EXPECT_TRUE(rows.c<QPushButton>("add_col")->isVisible());
    EXPECT_FALSE(rows.c<QPushButton>("add_row")->isVisible());
    EXPECT_EQ(rows.c<QSpinBox>("pwidth")->text(), "100");
    EXPECT_EQ(rows.c<QSpinBox>("pheight")->text(), "33");

    // Adding to row 2 keeps the selection on the frame that was selected.
    rows.c<QListWidget>("row_list")->setCurrentRow(1);
    for (int i = 0; i < 3; ++i)
        rows.c<QPushButton>("add_col")->click();
    // After three adds the row holds four columns, and the first column, still selected, reads 50
    // percent.
    EXPECT_EQ(rows.items("frame_list"), QStringList({"Column 1", "Column 2", "Column 3", "Column 4"}));
    EXPECT_EQ(rows.d->selectedColumn(), 0);
    EXPECT_EQ(rows.c<QSpinBox>("pwidth")->text(), "50");
    // A fifth column is refused with the single message below.
    rows.c<QPushButton>("add_col")->click();
    EXPECT_EQ(rows.env.prompts->messages(), QStringList({"Sorry... Can only have maximum of 4 columns per row"}));
    // Another row shows its own frames.
    rows.c<QListWidget>("row_list")->setCurrentRow(2);
    EXPECT_EQ(rows.items("frame_list"), QStringList({"Column 1"}));

    // In columns mode the roles swap: each column starts with one row and add_row is the visible
    // button. A second row added to a column is 50 percent high.
    Designer cols(Mode::ColumnsFirst, 2);
    EXPECT_EQ(cols.items("frame_list"), QStringList({"Column 1", "Column 2"}));
    EXPECT_EQ(cols.items("row_list"), QStringList({"Row 1"}));
    EXPECT_FALSE(cols.c<QPushButton>("add_col")->isVisible());
    cols.c<QPushButton>("add_row")->click();
    EXPECT_EQ(cols.items("row_list"), QStringList({"Row 1", "Row 2"}));
    cols.c<QListWidget>("row_list")->setCurrentRow(1);
    EXPECT_EQ(cols.c<QSpinBox>("pheight")->text(), "50");
    // Narrow the last row to 19 percent through the first one, then add.
    cols.c<QListWidget>("row_list")->setCurrentRow(0);
    // HScroll2 is the height bar. Setting the first row to 81 leaves the last row only 19, and the
    // add that follows is refused.
    cols.c<QScrollBar>("HScroll2")->setValue(81);
    cols.c<QPushButton>("add_row")->click();
    EXPECT_EQ(cols.env.prompts->messages(),
              QStringList({"Please increase last row height in column to fit in new row"}));
}

TEST(FrameDesigner, SelectingWritesNothingBackAndFieldsFollowTheFrame)
{
    Designer t(Mode::RowsFirst, 2);
    t.c<QLineEdit>("cf_name")->setText("top");
    t.c<QLineEdit>("frame_url")->setText("top.htm");
    t.c<QRadioButton>("scrolling_no")->click();
    // Check2 shows the inverse of noresize. Cells start with noresize set and the box clear, so
    // this click clears noresize in cell 0,0 at once.
    t.c<QCheckBox>("Check2")->click();
    EXPECT_FALSE(t.d->layout().cell(0, 0).noresize);

    // Row 2 fills the fields from its own cell: an empty name, AUTO scrolling and the box clear.
    // Returning to row 1 brings back what was entered there.
    t.c<QListWidget>("row_list")->setCurrentRow(1);
    EXPECT_EQ(t.c<QLineEdit>("cf_name")->text(), "");
    EXPECT_TRUE(t.c<QRadioButton>("scrolling_auto")->isChecked());
    EXPECT_FALSE(t.c<QCheckBox>("Check2")->isChecked());
    t.c<QListWidget>("row_list")->setCurrentRow(0);
    EXPECT_EQ(t.c<QLineEdit>("cf_name")->text(), "top");
    EXPECT_EQ(t.c<QLineEdit>("frame_url")->text(), "top.htm");
    EXPECT_TRUE(t.c<QRadioButton>("scrolling_no")->isChecked());
    EXPECT_TRUE(t.c<QCheckBox>("Check2")->isChecked());

    // Row 2 still has its defaults, so switching rows wrote none of row 1's edits into it.
    const FrameCell &second = t.d->layout().cell(1, 0);
    EXPECT_EQ(second.name, "");
    EXPECT_EQ(second.scrolling, "AUTO");
    EXPECT_TRUE(second.noresize);
    EXPECT_EQ(t.d->layout().cell(0, 0).scrolling, "NO");
}

TEST(FrameDesigner, MarginBoxes)
{
    Designer t(Mode::RowsFirst, 2);
    struct Case {
        const char *typed;
        const char *shown;
        int stored;
    } cases[] = {{"5", "5", 5}, {"2.5", "2", 2}, {"0", "0", 0}, {"100", "0", 0}, {"abc", "0", 0}, {"99.7", "0", 0}};
    // frame_h edits the margin width. A fraction is cut to its whole part, while 100, 99.7 and
    // letters all end as 0, both in the box and in the cell.
    auto *w = t.c<QLineEdit>("frame_h");
    for (const Case &c : cases) {
        w->setText(QString::fromLatin1(c.typed));
        // The value is checked and stored only when the box loses focus.
        leave(w);
        EXPECT_EQ(w->text(), c.shown) << c.typed;
        EXPECT_EQ(t.d->layout().cell(0, 0).marginwidth, c.stored) << c.typed;
    }
    // Enter stores without pressing OK.
    auto *h = t.c<QLineEdit>("Text6");
    h->setText("7");
    // Return stores the height at once, but it neither closes the dialog nor writes to the
    // document.
    QTest::keyClick(h, Qt::Key_Return);
    EXPECT_EQ(t.d->layout().cell(0, 0).marginheight, 7);
    EXPECT_TRUE(t.d->isVisible());
    EXPECT_EQ(t.doc.length(), 0);
    // OK stores the pending text first.
    w->setText("12");
    // OK first stores the margin width still pending in the box, 12, then writes the frame set
    // with both margins and NORESIZE.
    t.c<QPushButton>("Command1")->click();
    EXPECT_TRUE(t.doc.text().contains("MARGINWIDTH=\"12\" MARGINHEIGHT=\"7\" NORESIZE>"));
}

TEST(FrameDesigner, SizeBars)
{
    Designer t(Mode::RowsFirst, 2);
    t.c<QListWidget>("row_list")->setCurrentRow(1);
    // Row 2 gets a second column, giving 50|50.
    t.c<QPushButton>("add_col")->click();
    auto *width = t.c<QScrollBar>("HScroll1");
    auto *height = t.c<QScrollBar>("HScroll2");
    // A trough click on the first column: one change of ten.
    width->setValue(60);
    EXPECT_EQ(t.c<QSpinBox>("pwidth")->text(), "60");
    // The neighbouring column takes the rest: 100 - 60 = 40.
    EXPECT_EQ(t.d->layout().cell(1, 1).width_pct, 40);
    // A jump past the bound stops at it and the bar shows the frame's value.
    width->setValue(100);
    // 90 is the most the first column can take while the last keeps 10, and the bar is reset to
    // that value.
    EXPECT_EQ(width->value(), 90);
    EXPECT_EQ(t.c<QSpinBox>("pwidth")->text(), "90");
    // The last frame of a row: its bar jumps back.
    t.c<QListWidget>("frame_list")->setCurrentRow(1);
    // The last frame's width is whatever the frames before it leave, so its bar shows 10 whatever
    // is asked.
    EXPECT_EQ(width->value(), 10);
    width->setValue(30);
    EXPECT_EQ(width->value(), 10);
    EXPECT_EQ(t.d->layout().cell(1, 1).width_pct, 10);
    // The height of the last row cannot change either; the first row's can.
    height->setValue(60);
    EXPECT_EQ(height->value(), 50);
    t.c<QListWidget>("row_list")->setCurrentRow(0);
    height->setValue(70);
    // Raising row 1 to 70 leaves 30 for each cell of row 2, whose top is recorded as 71.
    EXPECT_EQ(t.d->layout().cell(1, 0).height_pct, 30);
    EXPECT_EQ(t.d->layout().cell(1, 1).height_pct, 30);
    EXPECT_EQ(t.d->layout().cell(1, 1).top_pct, 71);
}

// Every size and count from the keyboard: the number box beside each scroll
// bar takes arrows, Page Up/Down and typed numbers, and moves its bar.
TEST(FrameDesigner, SizesFromTheKeyboard)
{
    Designer t(Mode::RowsFirst, 2);
    t.c<QListWidget>("row_list")->setCurrentRow(1);
    t.c<QPushButton>("add_col")->click(); // row 2: 50 | 50
    auto *width = t.c<QSpinBox>("pwidth");
    auto *height = t.c<QSpinBox>("pheight");
    auto *widthBar = t.c<QScrollBar>("HScroll1");
    auto *heightBar = t.c<QScrollBar>("HScroll2");
    // Every number box and bar carries an accessible name, and both boxes can be reached with Tab.
    for (QWidget *w : std::initializer_list<QWidget *>{width, height, widthBar, heightBar})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    for (QWidget *w : {width, height})
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
    const FrameLayout &l = t.d->layout();
    // Formats row 2 as width@left for both columns, so each step's layout compares as one string.
    auto row2 = [&] {
        return QStringLiteral("%1@%2 %3@%4")
            .arg(l.cell(1, 0).width_pct)
            .arg(l.cell(1, 0).left_pct)
            .arg(l.cell(1, 1).width_pct)
            .arg(l.cell(1, 1).left_pct);
    };
    // The steps run in turn on the same layout, so each expected state follows from the one
    // before.
    struct Step {
        const char *what;
        std::function<void()> keys;
        const char *layout; // row 2 afterwards
        int shown;          // in the box
        int bar;
    } steps[] = {
        {"arrow up", [&] { QTest::keyClick(width, Qt::Key_Up); }, "51@0 49@51", 51, 51},
        {"page up", [&] { QTest::keyClick(width, Qt::Key_PageUp); }, "61@0 39@61", 61, 61},
        {"arrow down", [&] { QTest::keyClick(width, Qt::Key_Down); }, "60@0 40@60", 60, 60},
        {"page down", [&] { QTest::keyClick(width, Qt::Key_PageDown); }, "50@0 50@50", 50, 50},
        {"typed, not yet complete",
         [&] {
             width->selectAll();
             QTest::keyClicks(width, QStringLiteral("75"));
         },
         "50@0 50@50", 75, 50},
        {"typed and Enter", [&] { QTest::keyClick(width, Qt::Key_Return); }, "75@0 25@75", 75, 75},
        {"typed past the bound stops at it",
         [&] {
             width->selectAll();
             QTest::keyClicks(width, QStringLiteral("95"));
             QTest::keyClick(width, Qt::Key_Enter);
         },
         "90@0 10@90", 90, 90},
        {"the bar after a click", [&] { QTest::keyClick(widthBar, Qt::Key_Left); }, "89@0 11@89", 89, 89},
    };
    // Trace: 50 + 1 = 51, + 10 = 61, - 1 = 60, - 10 = 50. Typed 75 shows at once but leaves the
    // layout and bar alone until Enter. Typed 95 stops at 90. Left on the bar then gives 89, and
    // the second column takes 11.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.keys();
        EXPECT_EQ(row2(), QString::fromLatin1(s.layout));
        EXPECT_EQ(width->text(), QString::number(s.shown));
        EXPECT_EQ(widthBar->value(), s.bar);
    }
    // The bar takes focus only by click, so keyboard users reach the sizes through the boxes.
    EXPECT_EQ(widthBar->focusPolicy(), Qt::ClickFocus);
    EXPECT_TRUE(t.d->isVisible()); // Enter in the box pressed no button
    EXPECT_EQ(t.doc.length(), 0);

    // The last frame of the row: its box springs back.
    t.c<QListWidget>("frame_list")->setCurrentRow(1);
    // The last column's box shows the derived 11, and an Up key is undone, leaving row 2
    // untouched.
    EXPECT_EQ(width->value(), 11);
    QTest::keyClick(width, Qt::Key_Up);
    EXPECT_EQ(width->value(), 11);
    EXPECT_EQ(widthBar->value(), 11);
    EXPECT_EQ(row2(), "89@0 11@89");
    // The outer rows by their height box.
    t.c<QListWidget>("row_list")->setCurrentRow(0);
    // Page Up on row 1's height takes it from 50 to 60, leaving row 2 40 high with its top at 61.
    QTest::keyClick(height, Qt::Key_PageUp);
    EXPECT_EQ(l.cell(0, 0).height_pct, 60);
    EXPECT_EQ(l.cell(1, 1).height_pct, 40);
    EXPECT_EQ(l.cell(1, 1).top_pct, 61);
    EXPECT_EQ(heightBar->value(), 60);
}

TEST(PreFrameDesigner, CountFromTheKeyboard)
{
    TestEnv env;
    PreFrameDesigner pre(*env.ctx);
    pre.show();
    auto *rows = child<QSpinBox>(&pre, "pre_row_number");
    auto *cols = child<QSpinBox>(&pre, "pre_col_number");
    auto *rowBar = child<QScrollBar>(&pre, "HScroll1");
    for (QWidget *w : std::initializer_list<QWidget *>{rows, cols, rowBar, child<QScrollBar>(&pre, "HScroll2")})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    // Option1 picks rows mode, which enables the row box.
    child<QRadioButton>(&pre, "Option1")->click();
    EXPECT_TRUE(rows->isEnabled());
    // Up from the default 2 gives 3, mirrored into the bar.
    QTest::keyClick(rows, Qt::Key_Up);
    EXPECT_EQ(rowBar->value(), 3);
    QTest::keyClick(rows, Qt::Key_PageUp); // stops at 4
    EXPECT_EQ(rows->value(), 4);
    rows->selectAll();
    QTest::keyClicks(rows, QStringLiteral("5")); // out of range: refused
    EXPECT_EQ(pre.count(), 4);
    rows->selectAll();
    // A typed count in range takes effect at once, without Enter. The column count stays 1 in rows
    // mode.
    QTest::keyClicks(rows, QStringLiteral("3"));
    EXPECT_EQ(pre.count(), 3);
    EXPECT_EQ(rowBar->value(), 3);
    EXPECT_EQ(cols->text(), "1");
    // Enter in the box is the dialog's OK.
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_EQ(pre.result(), QDialog::Accepted);
    EXPECT_EQ(pre.mode(), Mode::RowsFirst);
    EXPECT_EQ(pre.count(), 3);
}

TEST(FrameDesigner, OkInsertsAndWarnsAboutBody)
{
    {
        Designer t(Mode::RowsFirst, 3);
        t.haveDoc = false;
        // Without a document, OK only reports that there is none and keeps the designer open.
        t.c<QPushButton>("Command1")->click();
        EXPECT_EQ(t.env.prompts->messages(), QStringList({"There is no document to put the frame set in."}));
        EXPECT_TRUE(t.d->isVisible());
    }
    {
        // The frame set's own NOFRAMES BODY gives no warning.
        Designer t(Mode::RowsFirst, 3);
        t.doc.setText("<HTML>\r\n</HTML>");
        // With the first six characters, <HTML>, selected, the frame set is placed right after
        // that tag, and it closes before </HTML>.
        t.doc.setSelection(0, 6);
        t.c<QLineEdit>("fd_alt")->setText("plain.htm");
        t.c<QPushButton>("Command1")->click();
        EXPECT_TRUE(t.env.prompts->shown.isEmpty());
        EXPECT_FALSE(t.d->isVisible());
        // Three rows split as 33% each.
        EXPECT_TRUE(t.doc.text().startsWith("<HTML><FRAMESET ROWS=\"33%,33%,33%\">\r\n<NOFRAMES>"));
        EXPECT_TRUE(t.doc.text().endsWith("</FRAMESET>\r\n</HTML>"));
    }
    {
        Designer t(Mode::ColumnsFirst, 2);
        // The body tag holds a > inside a quoted attribute. The caret at 19 sits just after
        // </HEAD>.
        t.doc.setText("<HTML><HEAD></HEAD><body onload=\"if (a>b) go()\">\r\n</HTML>");
        t.doc.setCaret(19);
        t.c<QPushButton>("Command1")->click();
        // Exactly one prompt is shown.
        ASSERT_EQ(t.env.prompts->shown.size(), 1);
        const auto &m = t.env.prompts->shown.first();
        EXPECT_EQ(m.title, "Warning!");
        EXPECT_EQ(m.icon, Prompts::Icon::Exclamation); // a warning, not an error
        EXPECT_EQ(m.text, "This document contains a BODY tag, which will disable any frames you have created.\r\n"
                          "Please remove any BODY tags if you wish to use frames.");
        // The selection covers the whole body tag up to its real closing >, not the one inside the
        // quotes.
        EXPECT_EQ(t.doc.selectedText(), "<body onload=\"if (a>b) go()\">");
    }
}

// The drawing as painted: from each far edge inwards along the middle line,
// the first thing drawn is the last frame's border, not its page.
TEST(FrameDrawing, LastFramesHaveTheirFarBorders)
{
    TestEnv env;
    // Both modes with 2 to 4 entries, the last entry also split into two frames. The first frame
    // is selected, so both border colours can occur.
    for (Mode mode : {Mode::RowsFirst, Mode::ColumnsFirst})
        for (int n = 2; n <= 4; ++n) {
            SCOPED_TRACE(testing::Message() << (mode == Mode::RowsFirst ? "rows " : "columns ") << n);
            FrameLayout layout(mode, n);
            layout.addFrame(n - 1); // the last entry split as well
            FrameDrawing drawing(layout, nullptr);
            drawing.setSelected(0, 0);
            const QImage image = drawing.grab().toImage();
            // Any pixel not in the Dark colour counts as drawn.
            const QRgb background = drawing.palette().color(QPalette::Dark).rgb();
            // A frame's border: plain, or highlighted for the selected one.
            const QRgb border = drawing.palette().color(QPalette::Shadow).rgb();
            const QRgb selected = drawing.palette().color(QPalette::Highlight).rgb();
            // Steps from a point until it meets a non-background pixel or the image edge. Reaching
            // the edge returns the background, which fails the check below.
            auto firstDrawn = [&](QPoint from, QPoint step) {
                for (QPoint p = from; image.rect().contains(p); p += step)
                    if (image.pixel(p) != background)
                        return image.pixel(p);
                return background;
            };
            const int w = image.width(), h = image.height();
            // Along the middle of each frame that reaches a far edge.
            int checked = 0;
            for (const FrameLayout::Placed &f : layout.rects(drawing.size())) {
                const QPoint centre = f.rect.center();
                // Each frame touching the right or bottom edge is probed inward from that edge
                // along its centre line.
                if (f.rect.right() >= w - 1) {
                    const QRgb drawn = firstDrawn({w - 1, centre.y()}, {-1, 0});
                    EXPECT_TRUE(drawn == border || drawn == selected)
                        << "right edge, y " << centre.y() << ": " << std::hex << drawn;
                    ++checked;
                }
                if (f.rect.bottom() >= h - 1) {
                    const QRgb drawn = firstDrawn({centre.x(), h - 1}, {0, -1});
                    EXPECT_TRUE(drawn == border || drawn == selected)
                        << "bottom edge, x " << centre.x() << ": " << std::hex << drawn;
                    ++checked;
                }
            }
            // At least two probes must run, so the loop cannot pass with no frame checked.
            EXPECT_GE(checked, 2);
        }
}

TEST(FrameDesignerInstall, ToolbarOpensOneDesigner)
{
    TestEnv env;
    auto win = std::make_unique<MainWindow>(*env.ctx);
    win->firstLoad();
    installFrames(*win);
    QAction *frame = win->action(QStringLiteral("frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isEnabled());
    // The frame action opens the pre-designer and records it in the shared FrameDesignerState. A
    // second trigger reuses that window instead of making another.
    frame->trigger();
    QPointer<QDialog> pre = env.ctx->state<FrameDesignerState>().window;
    ASSERT_FALSE(pre.isNull());
    EXPECT_EQ(pre->objectName(), "pre_frame_designer");
    frame->trigger();
    EXPECT_EQ(env.ctx->state<FrameDesignerState>().window, pre);
    EXPECT_EQ(win->findChildren<PreFrameDesigner *>().size(), 1);

    child<QRadioButton>(pre, "Option1")->click();
    child<QPushButton>(pre, "Command3")->click();
    // The pre-designer is deleted later, so the deferred deletes are delivered here to make the
    // QPointer null before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pre.isNull());
    // The pre-designer's OK replaced it in the state with the frame designer, which a further
    // trigger also reuses.
    QPointer<QDialog> d = env.ctx->state<FrameDesignerState>().window;
    ASSERT_FALSE(d.isNull());
    EXPECT_EQ(d->objectName(), "frame_designer");
    EXPECT_TRUE(d->isVisible());
    frame->trigger();
    EXPECT_EQ(env.ctx->state<FrameDesignerState>().window, d);

    EditorBuffer &buffer = win->activeDocument()->buffer();
    // OK writes into the main window's active document, and the default two rows give 50%,50%.
    child<QPushButton>(d, "Command1")->click();
    EXPECT_TRUE(buffer.text().contains("<FRAMESET ROWS=\"50%,50%\">\r\n")) << buffer.text().toStdString();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());

    QAction *menu = win->action(QStringLiteral("mnutags_frames"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    // Clears every document's dirty flag, so none is left marked as changed when the window is
    // destroyed.
    for (EditorDocument *doc : win->documents())
        env.ctx->slotTable[doc->slot()].dirty = false;
}

TEST(FrameDesigner, HelpOpensItsPage)
{
    Designer t(Mode::RowsFirst, 2);
    QList<int> opened;
    // Help requests are recorded instead of shown. Both windows' Command2 ask for context 43,
    // which contexts.txt must map to frame_designer.html, a page present in the source tree.
    t.env.ctx->showHelp = [&](int n) { opened << n; };
    t.c<QPushButton>("Command2")->click();
    PreFrameDesigner pre(*t.env.ctx);
    child<QPushButton>(&pre, "Command2")->click();
    EXPECT_EQ(opened, QList<int>({43, 43}));
    QFile contexts(QStringLiteral(PEXORA_SOURCE_DIR "/help/contexts.txt"));
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly));
    EXPECT_TRUE(contexts.readAll().contains("\n43 frame_designer.html"));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(PEXORA_SOURCE_DIR "/help/frame_designer.html")));
}

// Saves pictures of the windows for a look by eye:
//   test_frames --gtest_also_run_disabled_tests --gtest_filter='*Pictures*'
TEST(FrameDesigner, DISABLED_Pictures)
{
    // The output folder comes from FRAME_PICTURES, or /tmp when it is unset.
    const QString out = qEnvironmentVariable("FRAME_PICTURES", QStringLiteral("/tmp"));
    Designer t(Mode::RowsFirst, 3);
    // Row 2 is split into three columns and its second column named, so the picture shows a mixed
    // layout with filled fields.
    t.c<QListWidget>("row_list")->setCurrentRow(1);
    t.c<QPushButton>("add_col")->click();
    t.c<QPushButton>("add_col")->click();
    t.c<QListWidget>("frame_list")->setCurrentRow(1);
    t.c<QLineEdit>("cf_name")->setText("nav");
    t.c<QLineEdit>("fd_alt")->setText("noframes.htm");
    t.d->grab().save(out + "/frame_designer.png");
    PreFrameDesigner pre(*t.env.ctx);
    pre.show();
    child<QRadioButton>(&pre, "Option1")->click();
    pre.grab().save(out + "/pre_frame_designer.png");
}
