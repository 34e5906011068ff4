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
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using Mode = FrameLayout::Mode;

namespace {

template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        ADD_FAILURE() << "no control " << name;
    return c;
}

void leave(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

struct Designer {
    TestEnv env;
    MemoryBuffer doc;
    bool haveDoc = true;
    std::unique_ptr<FrameDesigner> d;
    Designer(Mode m, int n)
    {
        d = std::make_unique<FrameDesigner>(*env.ctx, m, n, [this]() -> EditorBuffer * {
            return haveDoc ? &doc : nullptr;
        });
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

TEST(PreFrameDesigner, OkWaitsForAChoiceAndTheBarsFollowIt)
{
    TestEnv env;
    PreFrameDesigner pre(*env.ctx);
    pre.show();
    auto *ok = child<QPushButton>(&pre, "Command3");
    auto *rows = child<QScrollBar>(&pre, "HScroll1");
    auto *cols = child<QScrollBar>(&pre, "HScroll2");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(child<QLineEdit>(&pre, "pre_row_number")->text(), "2");
    EXPECT_EQ(child<QLineEdit>(&pre, "pre_col_number")->text(), "1");

    child<QRadioButton>(&pre, "Option2")->click();
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(cols->isEnabled());
    EXPECT_FALSE(rows->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(&pre, "pre_row_number")->isEnabled());
    cols->setValue(4);
    EXPECT_EQ(child<QLineEdit>(&pre, "pre_col_number")->text(), "4");
    EXPECT_EQ(child<QLineEdit>(&pre, "pre_row_number")->text(), "1");
    EXPECT_EQ(pre.mode(), Mode::ColumnsFirst);
    EXPECT_EQ(pre.count(), 4);

    child<QRadioButton>(&pre, "Option1")->click();
    EXPECT_EQ(child<QLineEdit>(&pre, "pre_row_number")->text(), "2");
    EXPECT_EQ(child<QLineEdit>(&pre, "pre_col_number")->text(), "1");
    EXPECT_TRUE(rows->isEnabled());
    EXPECT_FALSE(cols->isEnabled());
    rows->setValue(3);
    EXPECT_EQ(pre.mode(), Mode::RowsFirst);
    EXPECT_EQ(pre.count(), 3);
}

TEST(FrameDesigner, ListsAndAddButtonsPerMode)
{
    Designer rows(Mode::RowsFirst, 3);
    EXPECT_EQ(rows.items("row_list"), QStringList({"Row 1", "Row 2", "Row 3"}));
    EXPECT_EQ(rows.items("frame_list"), QStringList({"Column 1"}));
    EXPECT_TRUE(rows.c<QPushButton>("add_col")->isVisible());
    EXPECT_FALSE(rows.c<QPushButton>("add_row")->isVisible());
    EXPECT_EQ(rows.c<QLineEdit>("pwidth")->text(), "100");
    EXPECT_EQ(rows.c<QLineEdit>("pheight")->text(), "33");

    // Adding to row 2 keeps the selection on the frame that was selected.
    rows.c<QListWidget>("row_list")->setCurrentRow(1);
    for (int i = 0; i < 3; ++i)
        rows.c<QPushButton>("add_col")->click();
    EXPECT_EQ(rows.items("frame_list"), QStringList({"Column 1", "Column 2", "Column 3", "Column 4"}));
    EXPECT_EQ(rows.d->selectedColumn(), 0);
    EXPECT_EQ(rows.c<QLineEdit>("pwidth")->text(), "50");
    rows.c<QPushButton>("add_col")->click();
    EXPECT_EQ(rows.env.prompts->messages(), QStringList({"Sorry... Can only have maximum of 4 columns per row"}));
    // Another row shows its own frames.
    rows.c<QListWidget>("row_list")->setCurrentRow(2);
    EXPECT_EQ(rows.items("frame_list"), QStringList({"Column 1"}));

    Designer cols(Mode::ColumnsFirst, 2);
    EXPECT_EQ(cols.items("frame_list"), QStringList({"Column 1", "Column 2"}));
    EXPECT_EQ(cols.items("row_list"), QStringList({"Row 1"}));
    EXPECT_FALSE(cols.c<QPushButton>("add_col")->isVisible());
    cols.c<QPushButton>("add_row")->click();
    EXPECT_EQ(cols.items("row_list"), QStringList({"Row 1", "Row 2"}));
    cols.c<QListWidget>("row_list")->setCurrentRow(1);
    EXPECT_EQ(cols.c<QLineEdit>("pheight")->text(), "50");
    // Narrow the last row to 19 percent through the first one, then add.
    cols.c<QListWidget>("row_list")->setCurrentRow(0);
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
    t.c<QCheckBox>("Check2")->click();
    EXPECT_FALSE(t.d->layout().cell(0, 0).noresize);

    t.c<QListWidget>("row_list")->setCurrentRow(1);
    EXPECT_EQ(t.c<QLineEdit>("cf_name")->text(), "");
    EXPECT_TRUE(t.c<QRadioButton>("scrolling_auto")->isChecked());
    EXPECT_FALSE(t.c<QCheckBox>("Check2")->isChecked());
    t.c<QListWidget>("row_list")->setCurrentRow(0);
    EXPECT_EQ(t.c<QLineEdit>("cf_name")->text(), "top");
    EXPECT_EQ(t.c<QLineEdit>("frame_url")->text(), "top.htm");
    EXPECT_TRUE(t.c<QRadioButton>("scrolling_no")->isChecked());
    EXPECT_TRUE(t.c<QCheckBox>("Check2")->isChecked());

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
    auto *w = t.c<QLineEdit>("frame_h");
    for (const Case &c : cases) {
        w->setText(QString::fromLatin1(c.typed));
        leave(w);
        EXPECT_EQ(w->text(), c.shown) << c.typed;
        EXPECT_EQ(t.d->layout().cell(0, 0).marginwidth, c.stored) << c.typed;
    }
    // Enter stores without pressing OK.
    auto *h = t.c<QLineEdit>("Text6");
    h->setText("7");
    QTest::keyClick(h, Qt::Key_Return);
    EXPECT_EQ(t.d->layout().cell(0, 0).marginheight, 7);
    EXPECT_TRUE(t.d->isVisible());
    EXPECT_EQ(t.doc.length(), 0);
    // OK stores the pending text first.
    w->setText("12");
    t.c<QPushButton>("Command1")->click();
    EXPECT_TRUE(t.doc.text().contains("MARGINWIDTH=\"12\" MARGINHEIGHT=\"7\" NORESIZE>"));
}

TEST(FrameDesigner, SizeBars)
{
    Designer t(Mode::RowsFirst, 2);
    t.c<QListWidget>("row_list")->setCurrentRow(1);
    t.c<QPushButton>("add_col")->click();
    auto *width = t.c<QScrollBar>("HScroll1");
    auto *height = t.c<QScrollBar>("HScroll2");
    // A trough click on the first column: one change of ten.
    width->setValue(60);
    EXPECT_EQ(t.c<QLineEdit>("pwidth")->text(), "60");
    EXPECT_EQ(t.d->layout().cell(1, 1).width_pct, 40);
    // A jump past the bound stops at it and the bar shows the frame's value.
    width->setValue(100);
    EXPECT_EQ(width->value(), 90);
    EXPECT_EQ(t.c<QLineEdit>("pwidth")->text(), "90");
    // The last frame of a row: its bar jumps back.
    t.c<QListWidget>("frame_list")->setCurrentRow(1);
    EXPECT_EQ(width->value(), 10);
    width->setValue(30);
    EXPECT_EQ(width->value(), 10);
    EXPECT_EQ(t.d->layout().cell(1, 1).width_pct, 10);
    // The height of the last row cannot change either; the first row's can.
    height->setValue(60);
    EXPECT_EQ(height->value(), 50);
    t.c<QListWidget>("row_list")->setCurrentRow(0);
    height->setValue(70);
    EXPECT_EQ(t.d->layout().cell(1, 0).height_pct, 30);
    EXPECT_EQ(t.d->layout().cell(1, 1).height_pct, 30);
    EXPECT_EQ(t.d->layout().cell(1, 1).top_pct, 71);
}

TEST(FrameDesigner, OkInsertsAndWarnsAboutBody)
{
    {
        Designer t(Mode::RowsFirst, 3);
        t.haveDoc = false;
        t.c<QPushButton>("Command1")->click();
        EXPECT_EQ(t.env.prompts->messages(), QStringList({"There is no document to put the frame set in."}));
        EXPECT_TRUE(t.d->isVisible());
    }
    {
        // The frame set's own NOFRAMES BODY gives no warning.
        Designer t(Mode::RowsFirst, 3);
        t.doc.setText("<HTML>\r\n</HTML>");
        t.doc.setSelection(0, 6);
        t.c<QLineEdit>("fd_alt")->setText("plain.htm");
        t.c<QPushButton>("Command1")->click();
        EXPECT_TRUE(t.env.prompts->shown.isEmpty());
        EXPECT_FALSE(t.d->isVisible());
        EXPECT_TRUE(t.doc.text().startsWith("<HTML><FRAMESET ROWS=\"33%,33%,33%\">\r\n<NOFRAMES>"));
        EXPECT_TRUE(t.doc.text().endsWith("</FRAMESET>\r\n</HTML>"));
    }
    {
        Designer t(Mode::ColumnsFirst, 2);
        t.doc.setText("<HTML><HEAD></HEAD><body>\r\n</HTML>");
        t.doc.setCaret(19);
        t.c<QPushButton>("Command1")->click();
        ASSERT_EQ(t.env.prompts->shown.size(), 1);
        const auto &m = t.env.prompts->shown.first();
        EXPECT_EQ(m.title, "Warning!");
        EXPECT_EQ(m.icon, Prompts::Icon::Critical);
        EXPECT_EQ(m.text, "This document contains a BODY tag, which will disable any frames you have created.\r\n"
                          "Please remove any BODY tags if you wish to use frames.");
        EXPECT_EQ(t.doc.selectedText(), "<body");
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
    frame->trigger();
    QPointer<QDialog> pre = env.ctx->state<FrameDesignerState>().window;
    ASSERT_FALSE(pre.isNull());
    EXPECT_EQ(pre->objectName(), "pre_frame_designer");
    frame->trigger();
    EXPECT_EQ(env.ctx->state<FrameDesignerState>().window, pre);
    EXPECT_EQ(win->findChildren<PreFrameDesigner *>().size(), 1);

    child<QRadioButton>(pre, "Option1")->click();
    child<QPushButton>(pre, "Command3")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pre.isNull());
    QPointer<QDialog> d = env.ctx->state<FrameDesignerState>().window;
    ASSERT_FALSE(d.isNull());
    EXPECT_EQ(d->objectName(), "frame_designer");
    EXPECT_TRUE(d->isVisible());
    frame->trigger();
    EXPECT_EQ(env.ctx->state<FrameDesignerState>().window, d);

    EditorBuffer &buffer = win->activeDocument()->buffer();
    child<QPushButton>(d, "Command1")->click();
    EXPECT_TRUE(buffer.text().contains("<FRAMESET ROWS=\"50%,50%\">\r\n")) << buffer.text().toStdString();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());

    QAction *menu = win->action(QStringLiteral("mnutags_frames"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    for (EditorDocument *doc : win->documents())
        env.ctx->slotTable[doc->slot()].dirty = false;
}

TEST(FrameDesigner, HelpOpensItsPage)
{
    Designer t(Mode::RowsFirst, 2);
    QList<int> opened;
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
    const QString out = qEnvironmentVariable("FRAME_PICTURES", QStringLiteral("/tmp"));
    Designer t(Mode::RowsFirst, 3);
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
