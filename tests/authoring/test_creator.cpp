/*
 * The wizard editor window is driven through simulated mouse drags, clicks and key presses. The
 * tests check its layout, placing objects from the palette, each object's details dialog and its
 * validation, moving and removing items, the HTML and file-copy dialogs, test runs, the title bar
 * and the menus. Each test gets a freshly shown window. onDialog installs a hook that the window
 * calls with every details dialog it opens. The hook records the dialog's name and lets the test
 * fill it in and close it. env.prompts serves queued answers, file names and colours in order, and
 * records every message and question shown. TearDown queues a No, so destroying a window with
 * unsaved work discards it.
 */
#include "TestEnv.h"
#include "WizardTestSupport.h"
#include "authoring/WizardCreator.h"
#include "wizard/PexscriptFormat.h"
#include "wizard/SelecterButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace WizardTest;
using Answer = Prompts::Answer;

namespace {

struct OrvantaCreator : ::testing::Test {
    TestEnv env;
    std::unique_ptr<WizardCreator> w;
    // Holds the object names of details dialogs in the order they opened, filled in by the
    // onDialog hook.
    QStringList dialogsSeen;

    void SetUp() override
    {
        w = std::make_unique<WizardCreator>(*env.ctx);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    void TearDown() override
    {
        // This answers any save question raised while the window is destroyed, so teardown never
        // waits on a prompt.
        env.prompts->answers.push_back(Answer::No); // unsaved work is given up
        w.reset();
    }

    WizardDesigner &d() { return w->designer(); }
    QWindow *win() { return w->windowHandle(); }
    // Events go to the window handle, so positions on the design surface are mapped into window
    // coordinates first.
    QPoint inWindow(QPoint surfacePos) { return w->surface()->mapTo(w.get(), surfacePos); }

    // Presses at `from` and releases at `to` (both in the area under the
    // menu bar), moving in steps as a hand would.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(win(), Qt::LeftButton, mods, inWindow(from));
        // From (21, 45) to (300, 120) the difference is (279, 75), and the step rounds to (70,
        // 19). That gives moves to (91, 64), (161, 83) and (231, 102). A final move to the exact
        // target covers what rounding left over.
        const QPoint step = (to - from) / 4;
        for (int i = 1; i < 4; ++i)
            QTest::mouseMove(win(), inWindow(from + step * i));
        QTest::mouseMove(win(), inWindow(to));
        QTest::mouseRelease(win(), Qt::LeftButton, mods, inWindow(to));
    }

    // Answers the next details dialog with `answer` and records its name.
    void onDialog(std::function<void(ObjectDialog &)> answer)
    {
        // The hook stays in place for every later dialog until onDialog is called again, so
        // several drags can share one answer.
        w->onDialog = [this, answer](ObjectDialog &dlg) {
            dialogsSeen << dlg.objectName();
            answer(dlg);
        };
    }

    template <typename T = QWidget>
    static T *child(QWidget *parent, const QString &name)
    {
        // EXPECT rather than ASSERT lets this helper return a value. A missing child is reported
        // and returned as null.
        T *c = parent->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    static void click(QWidget *parent, const QString &name) { child<QPushButton>(parent, name)->click(); }
};

} // namespace

TEST_F(OrvantaCreator, TheWindowKeepsItsLayout)
{
    EXPECT_EQ(w->objectName(), "wizard_creator");
    EXPECT_EQ(w->windowTitle(), "untitled[*] - Pexora Orvanta");
    EXPECT_EQ(w->surface()->size(), QSize(640, 441));
    EXPECT_EQ(child(w.get(), "label_placer")->geometry(), QRect(16, 40, 89, 19));
    EXPECT_EQ(child(w.get(), "colwheel_placer")->geometry(), QRect(72, 240, 23, 22));
    EXPECT_EQ(child(w.get(), "delete_a_page")->geometry(), QRect(8, 376, 113, 25));
    EXPECT_EQ(child(w.get(), "go_nextpage")->geometry(), QRect(528, 408, 105, 25));
    EXPECT_FALSE(child(w.get(), "view_result")->isVisible());
    EXPECT_FALSE(child(w.get(), "go_nextpage")->isVisible());
    for (const char *name : {"mnuFNew", "mnuFOpen", "mnuFTest", "mnuFSave", "mnuFSaveAs", "mnuFQuit", "mnuHHelp",
                             "mnuHAbout"})
        EXPECT_NE(w->findChild<QAction *>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(OrvantaCreator, EachPlacerDroppedOnThePageOpensItsDialogAndCancelRemovesIt)
{
    const struct {
        ObjectKind kind;
        const char *placer;
        const char *dialog;
    } cases[] = {
        {ObjectKind::Label, "label_placer", "wizard_label"},
        {ObjectKind::TextBox, "tbox_placer", "wizard_textentry"},
        {ObjectKind::CheckBox, "checkbox_placer", "wizard_checkbox"},
        {ObjectKind::List, "listbox_placer", "wizard_listbox"},
        {ObjectKind::Image, "image_placer", "wizard_image"},
        {ObjectKind::FileSelecter, "selecter_placer", "wizard_file"},
        {ObjectKind::ColourSelecter, "colwheel_placer", "wizard_colwheel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.placer);
        QWidget *placer = w->placer(c.kind);
        const QPoint home = placer->pos();
        // As measured: pressed 5 pixels into the placer, released at (300, 120).
        int left = -1, top = -1;
        // The press is 5 pixels into the placer and the drop is at (300, 120), so the item's
        // corner lands at (295, 115). Subtracting 128 and 8 from it gives the expected 167 and
        // 107.
        onDialog([&](ObjectDialog &dlg) {
            EXPECT_TRUE(dlg.isVisible());
            // By the time the dialog shows, the placer is already back in its place on the
            // palette.
            EXPECT_EQ(placer->pos(), home); // the placer went home
            ASSERT_EQ(d().count(c.kind), 1);
            const QRect r = d().itemRect(c.kind, 0);
            left = r.left() - 128;
            top = r.top() - 8;
            EXPECT_EQ(w->item(c.kind, 0)->geometry(), r);
            dlg.cancel();
        });
        drag(home + QPoint(5, 5), QPoint(300, 120));
        ASSERT_EQ(dialogsSeen.size(), 1);
        EXPECT_EQ(dialogsSeen[0], c.dialog);
        EXPECT_EQ(left, 167);
        EXPECT_EQ(top, 107);
        EXPECT_EQ(d().count(c.kind), 0); // Cancel right after placing removes it
        EXPECT_EQ(w->item(c.kind, 0), nullptr);
        // The placer must not keep focus after the drag, and the check box placer must stay
        // unchecked.
        EXPECT_FALSE(placer->hasFocus());
        dialogsSeen.clear();
    }
    auto *check = static_cast<QCheckBox *>(w->placer(ObjectKind::CheckBox));
    EXPECT_FALSE(check->isChecked()); // placers never change state
}

TEST_F(OrvantaCreator, ADropOnThePaletteOrAboveThePagePlacesNothing)
{
    onDialog([](ObjectDialog &dlg) { dlg.cancel(); });
    // A drop on the palette, a drop above the page area and a drop outside the window each place
    // nothing. Each time the label placer goes back to (16, 40).
    drag(QPoint(21, 45), QPoint(60, 200)); // on the palette
    drag(QPoint(21, 45), QPoint(300, 6));  // above the PageArea
    drag(QPoint(21, 45), QPoint(-50, -50)); // outside the window: kept inside, then home
    EXPECT_TRUE(dialogsSeen.isEmpty());
    EXPECT_EQ(d().count(ObjectKind::Label), 0);
    EXPECT_EQ(w->placer(ObjectKind::Label)->pos(), QPoint(16, 40));
}

TEST_F(OrvantaCreator, DesignItemsMoveAndGoBackWhenDroppedOutsideThePage)
{
    onDialog([](ObjectDialog &dlg) { dlg.ok(); });
    // The image is moved by (50, 30), and its stored position follows the item's new window
    // position less 128 and 8.
    drag(QPoint(21, 197), QPoint(300, 120)); // an image
    ASSERT_EQ(d().count(ObjectKind::Image), 1);
    const QPoint itemAt = w->item(ObjectKind::Image, 0)->pos();
    drag(itemAt + QPoint(10, 10), itemAt + QPoint(60, 40));
    EXPECT_EQ(d().page().images[0].left, itemAt.x() + 50 - 128);
    EXPECT_EQ(d().page().images[0].top, itemAt.y() + 30 - 8);
    const QPoint moved = w->item(ObjectKind::Image, 0)->pos();
    // A drop on the palette puts the item back where it was and leaves the stored position
    // unchanged.
    drag(moved + QPoint(10, 10), QPoint(40, 200)); // onto the palette: back
    EXPECT_EQ(w->item(ObjectKind::Image, 0)->pos(), moved);
    EXPECT_EQ(d().page().images[0].left, moved.x() - 128);

    // A label item moves only with Ctrl held (it is typed into otherwise).
    drag(QPoint(21, 45), QPoint(300, 300));
    const QPoint labelAt = w->item(ObjectKind::Label, 0)->pos();
    drag(labelAt + QPoint(5, 5), labelAt + QPoint(45, 5));
    EXPECT_EQ(w->item(ObjectKind::Label, 0)->pos(), labelAt);
    drag(labelAt + QPoint(5, 5), labelAt + QPoint(45, 5), Qt::ControlModifier);
    EXPECT_EQ(d().page().labels[0].left, labelAt.x() + 40 - 128);
    EXPECT_EQ(dialogsSeen.size(), 2);
}

TEST_F(OrvantaCreator, LabelDialogStoresItsFieldsWithDefaultsForBadNumbers)
{
    onDialog([this](ObjectDialog &dlg) {
        child<QLineEdit>(&dlg, "label_contents")->setText(QStringLiteral("Your name, please:"));
        // Only Top gets a message. Width "abc" silently falls back to 150. The item then stands at
        // 40 + 128 = 168 and 0 + 8 = 8, as its geometry below shows.
        child<QLineEdit>(&dlg, "label_top")->setText(QStringLiteral("-5"));
        child<QLineEdit>(&dlg, "label_left")->setText(QStringLiteral("40"));
        child<QLineEdit>(&dlg, "label_width")->setText(QStringLiteral("abc"));
        // A number out of range is not taken silently: OK says so and
        // stays open with the default in its place.
        click(&dlg, "Command1");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(env.prompts->messages(),
                  QStringList{"\"Top\" must be a whole number from 0 to 32767; it was set to 0."});
        EXPECT_EQ(child<QLineEdit>(&dlg, "label_top")->text(), "0");
        click(&dlg, "Command1");
    });
    drag(QPoint(21, 45), QPoint(300, 120));
    ASSERT_EQ(d().count(ObjectKind::Label), 1);
    EXPECT_EQ(d().page().labels[0], (LabelObject{"Your name, please:", 0, 40, 150}));
    auto *item = static_cast<QLineEdit *>(w->item(ObjectKind::Label, 0));
    EXPECT_EQ(item->objectName(), "label_item(1)");
    EXPECT_EQ(item->text(), "Your name, please:");
    EXPECT_EQ(item->geometry(), QRect(168, 8, 150, 19));
    // Typing into the item changes the label at once.
    QTest::keyClicks(item, "!");
    EXPECT_EQ(d().page().labels[0].text, "Your name, please:!");
}

TEST_F(OrvantaCreator, NumbersOutOfRangeAreNamedWithTheirRange)
{
    // Each typed value lies outside 0..32767. The message names the field and its default, and the
    // field shows that default afterwards.
    const struct {
        const char *kind;
        QPoint from; // on its placer
        const char *field;
        const char *typed;
        const char *message;
        const char *shown; // the field afterwards
    } cases[] = {
        {"label", {21, 45}, "label_width", "40000", "\"Width\" must be a whole number from 0 to 32767; it was set to 150.",
         "150"},
        {"text box", {21, 77}, "text_entry_height", "-19",
         "\"Height\" must be a whole number from 0 to 32767; it was set to 0.", "0"},
        {"image", {21, 197}, "image_height", "99999",
         "\"Height\" must be a whole number from 0 to 32767; it was set to 50.", "50"},
        {"list", {21, 141}, "listbox_top", "32768", "\"Top\" must be a whole number from 0 to 32767; it was set to 0.",
         "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        env.prompts->shown.clear();
        onDialog([&](ObjectDialog &dlg) {
            // The dialog is made active so the focus changes below really happen inside it.
            QApplication::setActiveWindow(&dlg);
            auto *box = child<QLineEdit>(&dlg, QString::fromLatin1(c.field));
            box->setFocus();
            box->setText(QString::fromLatin1(c.typed));
            // Leaving the field: the message once the focus has settled.
            for (QLineEdit *other : dlg.findChildren<QLineEdit *>()) {
                if (other != box) {
                    other->setFocus();
                    break;
                }
            }
            // Events are processed so the check, which runs after the focus has settled, has shown
            // its message.
            QCoreApplication::processEvents();
            ASSERT_TRUE(dlg.isActiveWindow());
            EXPECT_EQ(env.prompts->messages(), QStringList{c.message});
            EXPECT_EQ(box->text(), c.shown);
            EXPECT_EQ(QApplication::focusWidget(), box); // back for a better number
            // The bad number is typed again to prove that OK repeats the same message and keeps
            // the dialog open.
            box->setText(QString::fromLatin1(c.typed));
            // Pressing OK with the number still there.
            env.prompts->shown.clear();
            click(&dlg, "Command1");
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(env.prompts->messages(), QStringList{c.message});
            EXPECT_EQ(box->text(), c.shown);
            dlg.cancel();
        });
        drag(c.from, QPoint(300, 120));
    }
    EXPECT_EQ(dialogsSeen.size(), 4);
}

TEST_F(OrvantaCreator, RemoveTheSecondOfThreeTextBoxes)
{
    onDialog([](ObjectDialog &dlg) { dlg.ok(); });
    // Three text boxes are dropped at heights 60, 100 and 140, each confirmed with OK.
    for (int i = 0; i < 3; ++i)
        drag(QPoint(21, 77), QPoint(300, 60 + 40 * i));
    // Setting the third box's contents directly checks that its item follows it when it moves up a
    // place.
    d().page().textBoxes[2].contents = QStringLiteral("third");
    onDialog([this](ObjectDialog &dlg) { click(&dlg, "text_remove"); });
    // Item numbers are 1-based positions. After the removal, "tbox_item(2)" names the former third
    // box, which keeps "TextBox 3" and "third".
    EXPECT_TRUE(w->triggerNamed(QStringLiteral("tbox_item(2)")));
    ASSERT_EQ(d().count(ObjectKind::TextBox), 2);
    EXPECT_EQ(d().page().textBoxes[0].name, "TextBox 1");
    EXPECT_EQ(d().page().textBoxes[1].name, "TextBox 3");
    auto *second = static_cast<QLineEdit *>(w->item(ObjectKind::TextBox, 1));
    EXPECT_EQ(second->objectName(), "tbox_item(2)");
    EXPECT_EQ(second->text(), "third");

    // The next one dropped is "TextBox 3" again, and its dialog refuses that
    // name while the other still bears it; a comma is refused too.
    onDialog([this](ObjectDialog &dlg) {
        EXPECT_EQ(child<QLineEdit>(&dlg, "text_entry_name")->text(), "TextBox 3");
        click(&dlg, "Command1");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(env.prompts->messages().last(), "You must give this textbox a valid, unique name.");
        child<QLineEdit>(&dlg, "text_entry_name")->setText(QStringLiteral("city"));
        child<QLineEdit>(&dlg, "text_entry_contents")->setText(QStringLiteral("Paris, France"));
        click(&dlg, "Command1");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(env.prompts->messages().last(),
                  "\"Contents\" cannot hold a comma: wizard files separate this field from the next by commas.");
        child<QLineEdit>(&dlg, "text_entry_contents")->setText(QStringLiteral("Paris"));
        click(&dlg, "Command1");
    });
    drag(QPoint(21, 77), QPoint(300, 250));
    ASSERT_EQ(d().count(ObjectKind::TextBox), 3);
    EXPECT_EQ(d().page().textBoxes[2].name, "city");
    EXPECT_EQ(d().page().textBoxes[2].contents, "Paris");
}

TEST_F(OrvantaCreator, ListDialogItemsAndCancel)
{
    onDialog([this](ObjectDialog &dlg) {
        click(&dlg, "Command1");
        EXPECT_EQ(env.prompts->messages().last(), "You need at least one item in a listbox.");
        EXPECT_TRUE(dlg.isVisible());
        auto *item = child<QLineEdit>(&dlg, "listbox_item");
        // The empty entry is added too. The current row is therefore 2, and deleting row 1 removes
        // the empty entry, leaving red and blue.
        for (const char *t : {"red", "", "blue"}) {
            item->setText(QString::fromUtf8(t));
            click(&dlg, "add_item");
        }
        auto *list = child<QListWidget>(&dlg, "items_in_listbox");
        EXPECT_EQ(list->currentRow(), 2);
        list->setCurrentRow(1);
        click(&dlg, "delete_button");
        click(&dlg, "Command1");
    });
    drag(QPoint(21, 141), QPoint(300, 120));
    ASSERT_EQ(d().count(ObjectKind::List), 1);
    EXPECT_EQ(d().page().lists[0].items, (QStringList{"red", "blue"}));
    EXPECT_EQ(static_cast<QListWidget *>(w->item(ObjectKind::List, 0))->count(), 2);

    // Cancel on the existing list puts its items back.
    onDialog([this](ObjectDialog &dlg) {
        child<QLineEdit>(&dlg, "listbox_item")->setText(QStringLiteral("green"));
        click(&dlg, "add_item");
        child<QListWidget>(&dlg, "items_in_listbox")->setCurrentRow(0);
        click(&dlg, "delete_button");
        click(&dlg, "Command2");
    });
    w->triggerNamed(QStringLiteral("listbox_item(1)"));
    EXPECT_EQ(d().page().lists[0].items, (QStringList{"red", "blue"}));
    EXPECT_EQ(static_cast<QListWidget *>(w->item(ObjectKind::List, 0))->item(0)->text(), "red");
}

TEST_F(OrvantaCreator, FileSelecterFiltersStayAfterCancelAndLinksListTheTextBoxes)
{
    onDialog([](ObjectDialog &dlg) { dlg.ok(); });
    drag(QPoint(21, 77), QPoint(300, 60));
    drag(QPoint(21, 77), QPoint(300, 100));
    onDialog([this](ObjectDialog &dlg) {
        // The link list offers the two text boxes, and row 1 links TextBox 2. Adding a filter
        // (Command3) needs a description first, then an extension. Deleting row 1 removes JPG,
        // leaving GIF and PNG.
        auto *links = child<QListWidget>(&dlg, "link_list");
        EXPECT_EQ(links->count(), 2);
        links->setCurrentRow(1);
        auto *desc = child<QLineEdit>(&dlg, "description_item");
        auto *ext = child<QLineEdit>(&dlg, "extension_item");
        click(&dlg, "Command3");
        EXPECT_EQ(env.prompts->messages().last(), "You need to enter a description.");
        desc->setText(QStringLiteral("GIF"));
        click(&dlg, "Command3");
        EXPECT_EQ(env.prompts->messages().last(), "You need to enter an extension.");
        for (const char *e : {"gif", "jpg", "png"}) {
            desc->setText(QString::fromLatin1(e).toUpper());
            ext->setText(QString::fromLatin1(e));
            click(&dlg, "Command3");
        }
        child<QListWidget>(&dlg, "filter_list")->setCurrentRow(1);
        click(&dlg, "delete_item");
        click(&dlg, "Command1");
    });
    drag(QPoint(37, 245), QPoint(400, 60));
    ASSERT_EQ(d().count(ObjectKind::FileSelecter), 1);
    const FileSelecterObject &s = d().page().selecters[0];
    EXPECT_EQ(s.link, "TextBox 2");
    EXPECT_EQ(s.filters, (QList<FilterPair>{{"GIF", "gif"}, {"PNG", "png"}}));

    // Filter changes stay after Cancel; a confirmed selecter keeps its link.
    onDialog([this](ObjectDialog &dlg) {
        // On reopening, the link list still shows row 1, the saved link.
        EXPECT_EQ(child<QListWidget>(&dlg, "link_list")->currentRow(), 1);
        child<QListWidget>(&dlg, "filter_list")->setCurrentRow(0);
        click(&dlg, "delete_item");
        click(&dlg, "static_cancel");
    });
    w->triggerNamed(QStringLiteral("selecter_item(1)"));
    EXPECT_EQ(d().page().selecters[0].filters, (QList<FilterPair>{{"PNG", "png"}}));
    onDialog([this](ObjectDialog &dlg) { click(&dlg, "Command1"); });
    w->triggerNamed(QStringLiteral("selecter_item(1)"));
    EXPECT_EQ(d().page().selecters[0].link, "TextBox 2");

    // The colour placer is at (72, 240), so the press is 5 pixels in. The drop at (400, 100) gives
    // a top of 95 - 8 = 87, and the typed 12 replaces the left.
    onDialog([this](ObjectDialog &dlg) {
        child<QListWidget>(&dlg, "link_list")->setCurrentRow(0);
        child<QLineEdit>(&dlg, "colwheel_left")->setText(QStringLiteral("12"));
        click(&dlg, "col_ok");
    });
    drag(QPoint(77, 245), QPoint(400, 100));
    EXPECT_EQ(d().page().colours[0], (ColourSelecterObject{87, 12, "TextBox 1"}));
}

TEST_F(OrvantaCreator, ImageAndCheckBoxDialogs)
{
    env.writeFile(QStringLiteral("pic.png"), pngBytes(30, 20));
    env.prompts->files.push_back(env.workPath(QStringLiteral("pic.png")));
    // The file prompt answers with pic.png's full path, but only the file name goes into the
    // field. Height "x" falls back to 50 and the width stays 89.
    onDialog([this](ObjectDialog &dlg) {
        child<SelecterButton>(&dlg, "imgOpen")->click();
        EXPECT_EQ(child<QLineEdit>(&dlg, "image_contents")->text(), "pic.png");
        child<QLineEdit>(&dlg, "image_height")->setText(QStringLiteral("x"));
        click(&dlg, "Command1");
    });
    drag(QPoint(21, 197), QPoint(300, 120));
    EXPECT_EQ(d().page().images[0], (ImageObject{"pic.png", 107, 167, 89, 50}));
    EXPECT_FALSE(static_cast<QLabel *>(w->item(ObjectKind::Image, 0))->pixmap().isNull());

    onDialog([this](ObjectDialog &dlg) {
        EXPECT_EQ(child<QLineEdit>(&dlg, "checkbox_caption")->text(), "Check box");
        child<QLineEdit>(&dlg, "checkbox_caption")->setText(QStringLiteral("Bold"));
        child<QLineEdit>(&dlg, "checkbox_on")->setText(QStringLiteral("<B>"));
        child<QLineEdit>(&dlg, "checkbox_off")->setText(QStringLiteral("plain, simple"));
        click(&dlg, "Command1");
    });
    drag(QPoint(21, 108), QPoint(300, 300));
    EXPECT_EQ(d().page().checkBoxes[0].offValue, "plain, simple"); // the last field may hold a comma
    auto *item = static_cast<QCheckBox *>(w->item(ObjectKind::CheckBox, 0));
    EXPECT_EQ(item->text(), "Bold");
    // A click on the check box item opens its dialog.
    onDialog([this](ObjectDialog &dlg) { click(&dlg, "checkbox_remove"); });
    // Pressing and releasing on the same spot is a click. The dialog opens only after the click's
    // events have been handled.
    drag(item->pos() + QPoint(4, 4), item->pos() + QPoint(4, 4));
    QCoreApplication::processEvents(); // the dialog opens once the click is done with
    EXPECT_EQ(d().count(ObjectKind::CheckBox), 0);
    EXPECT_EQ(d().count(ObjectKind::Image), 1); // other kinds untouched

    // A double-click on the image item opens its dialog.
    onDialog([this](ObjectDialog &dlg) { click(&dlg, "image_remove"); });
    QTest::mouseDClick(win(), Qt::LeftButton, {}, inWindow(w->item(ObjectKind::Image, 0)->pos() + QPoint(5, 5)));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogsSeen.last(), "wizard_image");
    EXPECT_EQ(d().count(ObjectKind::Image), 0);
}

TEST_F(OrvantaCreator, HtmlInsertionKeepsTheTemplateAndInsertsMarkers)
{
    onDialog([](ObjectDialog &dlg) { dlg.ok(); });
    drag(QPoint(21, 77), QPoint(300, 60));
    // Command5 opens the HTML window. Double-clicking a name appends it with a "%" marker after
    // the typed text.
    click(w.get(), "Command5");
    HtmlInsertion *h = w->htmlInsertion();
    ASSERT_NE(h, nullptr);
    auto *names = child<QListWidget>(h, "selection_list");
    auto *text = child<QPlainTextEdit>(h, "html_text");
    ASSERT_EQ(names->count(), 1);
    QTest::keyClicks(text, "<P>");
    emit names->itemDoubleClicked(names->item(0));
    EXPECT_EQ(d().script().htmlTemplate, "<P>TextBox 1%");
    // Focus goes back to the text, unless the HTML window is not the active window.
    EXPECT_TRUE(text->hasFocus() || !h->isActiveWindow());
    // Kept current: a new object shows up while the window is open.
    drag(QPoint(21, 77), QPoint(300, 200));
    EXPECT_EQ(names->count(), 2);
    // Command1 is this window's Cancel, yet the typed text stays in the template.
    click(h, "Command1"); // Cancel keeps what was typed
    EXPECT_EQ(d().script().htmlTemplate, "<P>TextBox 1%");
    env.prompts->files.push_back(env.workPath(QStringLiteral("none.html")));
    click(h, "load_html");
    EXPECT_EQ(env.prompts->messages().last(), "Can't open file: " + env.workPath(QStringLiteral("none.html")));
}

TEST_F(OrvantaCreator, FilesToCopyCancelDropsOnlyThisOpeningsChanges)
{
    env.prompts->files.push_back(QStringLiteral("/pics/a.gif"));
    env.prompts->files.push_back(QStringLiteral("/pics/b.gif"));
    // A zero-delay timer fires once the modal loop of showFilesToCopy is running. It then finds
    // the active modal dialog and runs body on it. Everything captured by reference stays alive,
    // because showFilesToCopy does not return until the dialog closes.
    auto run = [&](std::function<void(QDialog &)> body) {
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->objectName(), "files_to_copy");
            body(*dlg);
        });
        w->showFilesToCopy();
    };
    // The first opening adds a.gif and confirms. The second adds b.gif, removes a.gif and cancels.
    // Only the second opening's changes go, and names are stored without their folder.
    run([this](QDialog &dlg) {
        QStringList texts;
        for (QLabel *l : dlg.findChildren<QLabel *>())
            texts << l->text();
        EXPECT_TRUE(texts.contains("Please select the files to copy to the user's directory:")) << texts.join(u'|').toStdString();
        click(&dlg, "add_file");
        click(&dlg, "files_ok");
    });
    run([this](QDialog &dlg) {
        click(&dlg, "add_file");
        child<QListWidget>(&dlg, "file_list")->setCurrentRow(0);
        click(&dlg, "remove_file");
        click(&dlg, "files_cancel");
    });
    EXPECT_EQ(d().script().filesToCopy, QStringList{"a.gif"});
}

TEST_F(OrvantaCreator, TestModeRunsTheWizardAndShowsItsResult)
{
    WizardScript s;
    s.pages.resize(2);
    s.pages[0].textBoxes.append({"who", "nobody", 0, 10, 100, 19, {}});
    s.pages[0].textBoxes.append({"pic", "", 0, 40, 100, 19, {}});
    s.pages[0].selecters.append({40, 110, "pic", {{"GIF", "gif"}}});
    s.pages[0].colours.append({40, 140, "who"});
    s.pages[0].checkBoxes.append({"bold", "<B>", "-", 70, 0, 80, "Bold", 0});
    s.pages[0].lists.append({"size", {"1", "2", "3"}, 100, 0, 50, 60, 0, {}});
    s.pages[1].lists.append({"later", {"x", "y"}, 0, 0, 50, 60, 0, {}});
    s.filesToCopy = {"never.gif"};
    // Each "%" ends a field name. The "|" characters are plain text, so the result lists the
    // values in order.
    s.htmlTemplate = QStringLiteral("who%|pic%|bold%|size%|later%");
    const QString path = env.writeFile(QStringLiteral("run.ls"), Pexscript::writeBytes(s));

    // Nothing changed yet: the result as the template stands.
    w->testFile(path);
    EXPECT_FALSE(child(w.get(), "label_placer")->isEnabled());
    EXPECT_FALSE(child(w.get(), "add_a_page")->isEnabled());
    EXPECT_TRUE(child(w.get(), "view_result")->isVisible());
    EXPECT_TRUE(child(w.get(), "go_nextpage")->isVisible());
    click(w.get(), "view_result");
    EXPECT_EQ(env.prompts->messages().last(), "nobody||-|1|");

    // The caret starts at 0, so "!" goes in front of "nobody".
    QTest::keyClicks(child<QLineEdit>(w.get(), "real_tbox(1)"), "!");
    child<QCheckBox>(w.get(), "real_checkbox(1)")->click();
    child<QListWidget>(w.get(), "real_listbox(1)")->setCurrentRow(2);
    env.prompts->files.push_back(QStringLiteral("/photos/cat.gif"));
    child<SelecterButton>(w.get(), "real_selecter(1)")->click();
    // The open-file filter is made of the selecter's pairs with an all-files entry after them, all
    // joined by "|".
    EXPECT_EQ(env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.filter, "GIF|*.gif|All Files (*.*)|*.*");
    EXPECT_EQ(child<QLineEdit>(w.get(), "real_tbox(2)")->text(), "cat.gif");
    click(w.get(), "view_result");
    EXPECT_EQ(env.prompts->messages().last(), "!nobody|cat.gif|<B>|3|");
    // Colour (255, 0, 16) is written as "#FF0010" into the text box the colour selecter is linked
    // to.
    env.prompts->colours.push_back(QColor(255, 0, 16));
    child<SelecterButton>(w.get(), "real_colwheel(1)")->click();
    EXPECT_EQ(child<QLineEdit>(w.get(), "real_tbox(1)")->text(), "#FF0010");

    click(w.get(), "go_nextpage");
    EXPECT_TRUE(child(w.get(), "real_listbox(1)")->isVisible());
    click(w.get(), "view_result");
    EXPECT_EQ(env.prompts->messages().last(), "#FF0010|cat.gif|<B>|3|x");
    // Save writes nothing during the test run.
    const int shown = int(env.prompts->shown.size());
    w->findChild<QAction *>(QStringLiteral("mnuFSave"))->trigger();
    EXPECT_EQ(int(env.prompts->shown.size()), shown);
    EXPECT_FALSE(QFileInfo::exists(env.workPath(QStringLiteral("never.gif"))));
    // Starting a new wizard ends the test run and brings back the design controls.
    w->newWizard();
    EXPECT_TRUE(child(w.get(), "label_placer")->isEnabled());
    EXPECT_FALSE(child(w.get(), "view_result")->isVisible());
}

TEST_F(OrvantaCreator, PicturesShowAfterOpenAndPageChanges)
{
    // The script lives in a folder other than the designer's, so its pictures must be found next
    // to the script.
    QDir(env.work.path()).mkpath(QStringLiteral("w"));
    env.writeFile(QStringLiteral("w/pic.png"), pngBytes(30, 20));
    WizardScript s;
    s.pages.resize(2);
    s.pages[0].images.append({"pic.png", 0, 0, 89, 41});
    s.pages[0].images.append({"missing.png", 50, 0, 89, 41});
    s.pages[1].images.append({"pic.png", 0, 0, 20, 20});
    const QString path = env.writeFile(QStringLiteral("w/pictures.ls"), Pexscript::writeBytes(s));
    ASSERT_NE(QFileInfo(path).absolutePath(), d().directory);
    w->openFile(path);
    auto picture = [this](int i) { return static_cast<QLabel *>(w->item(ObjectKind::Image, i))->pixmap(); };
    EXPECT_EQ(picture(0).size(), QSize(30, 20));
    EXPECT_TRUE(picture(1).isNull()); // cannot be read: an empty frame, the page still shows
    click(w.get(), "go_nextpage");
    // A 30x20 picture in a 20x20 box keeps its aspect ratio: 30 becomes 20, so 20 becomes 13.
    EXPECT_EQ(picture(0).size(), QSize(20, 13)); // shrunk into its box
    click(w.get(), "go_previouspage");
    EXPECT_EQ(picture(0).size(), QSize(30, 20));
}

TEST_F(OrvantaCreator, DeletePageAsksBeforeItsObjectsGo)
{
    onDialog([](ObjectDialog &dlg) { dlg.ok(); });
    // The label is placed on the new page 2, which the question then names.
    click(w.get(), "add_a_page");
    drag(QPoint(21, 45), QPoint(300, 120));
    ASSERT_EQ(d().pageCount(), 2);
    env.prompts->answers.push_back(Answer::No);
    click(w.get(), "delete_a_page");
    // No keeps the page and leaves its item showing.
    EXPECT_EQ(env.prompts->questions(), QStringList{"Delete page 2 and the object on it?  This cannot be undone."});
    EXPECT_EQ(d().pageCount(), 2);
    ASSERT_NE(w->item(ObjectKind::Label, 0), nullptr);
    EXPECT_TRUE(w->item(ObjectKind::Label, 0)->isVisible());
    env.prompts->answers.push_back(Answer::Yes);
    click(w.get(), "delete_a_page");
    EXPECT_EQ(d().pageCount(), 1);
    EXPECT_EQ(w->item(ObjectKind::Label, 0), nullptr);
    EXPECT_FALSE(child(w.get(), "go_previouspage")->isVisible());
}

TEST_F(OrvantaCreator, TheTitleBarNamesTheFileAndMarksChanges)
{
    EXPECT_EQ(w->windowTitle(), "untitled[*] - Pexora Orvanta");
    EXPECT_FALSE(w->isWindowModified());
    onDialog([](ObjectDialog &dlg) { dlg.ok(); });
    drag(QPoint(21, 45), QPoint(300, 120));
    EXPECT_TRUE(w->isWindowModified());

    const QString path = env.workPath(QStringLiteral("named.ls"));
    env.prompts->files.push_back(path);
    // Saving an untitled wizard asks for a path, which is taken from the queue. The title then
    // shows the file name.
    w->findChild<QAction *>(QStringLiteral("mnuFSave"))->trigger();
    EXPECT_EQ(w->windowTitle(), "named.ls[*] - Pexora Orvanta");
    EXPECT_FALSE(w->isWindowModified());

    // Typing into a design item, moving one, editing the template.
    QTest::keyClicks(child<QLineEdit>(w.get(), "label_item(1)"), "!");
    EXPECT_TRUE(w->isWindowModified());
    w->findChild<QAction *>(QStringLiteral("mnuFSave"))->trigger();
    EXPECT_FALSE(w->isWindowModified());
    const QPoint at = w->item(ObjectKind::Label, 0)->pos();
    drag(at + QPoint(5, 5), at + QPoint(45, 25), Qt::ControlModifier);
    EXPECT_TRUE(w->isWindowModified());
    w->findChild<QAction *>(QStringLiteral("mnuFSave"))->trigger();
    click(w.get(), "Command5");
    QTest::keyClicks(child<QPlainTextEdit>(w->htmlInsertion(), "html_text"), "<P>");
    EXPECT_TRUE(w->isWindowModified());

    // Opening a file: its name, unchanged.
    env.prompts->answers.push_back(Answer::No);
    w->openFile(path);
    EXPECT_EQ(w->windowTitle(), "named.ls[*] - Pexora Orvanta");
    EXPECT_FALSE(w->isWindowModified());
    w->testFile(path);
    EXPECT_EQ(w->windowTitle(), "named.ls (test run)[*] - Pexora Orvanta");
    EXPECT_FALSE(w->isWindowModified());
}

TEST_F(OrvantaCreator, MenusHaveTheStandardShortcutsAndOneName)
{
    const struct {
        const char *action;
        QKeySequence key;
    } cases[] = {
        {"mnuFNew", QKeySequence(QStringLiteral("Ctrl+N"))},
        {"mnuFOpen", QKeySequence(QStringLiteral("Ctrl+O"))},
        {"mnuFSave", QKeySequence(QStringLiteral("Ctrl+S"))},
        {"mnuFSaveAs", QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
        {"mnuFQuit", QKeySequence(QStringLiteral("Ctrl+Q"))},
    };
    for (const auto &c : cases) {
        auto *a = w->findChild<QAction *>(QString::fromLatin1(c.action));
        ASSERT_NE(a, nullptr) << c.action;
        EXPECT_EQ(a->shortcut(), c.key) << c.action;
    }
    // The About entry names the window it opens.
    auto *about = w->findChild<QAction *>(QStringLiteral("mnuHAbout"));
    about->trigger();
    auto *window = w->findChild<QDialog *>(QStringLiteral("about_window"));
    ASSERT_NE(window, nullptr);
    // The About entry's text, with its mnemonic ampersands removed, must equal the window's title.
    EXPECT_EQ(about->text().remove(u'&'), window->windowTitle());
    EXPECT_EQ(window->windowTitle(), "About Pexora Orvanta");
    window->close();
}

// The palette shows its captions whole, also greyed during a test run.
TEST_F(OrvantaCreator, PaletteCaptionsShowWhole)
{
    for (const char *name : {"label_placer", "tbox_placer"}) {
        SCOPED_TRACE(name);
        auto *e = child<QLineEdit>(w.get(), QString::fromLatin1(name));
        // A line edit whose text does not fit scrolls it: its end then
        // stands less than the text's width from its start.
        e->setCursorPosition(0);
        e->grab();
        const int start = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        e->setCursorPosition(int(e->text().size()));
        e->grab();
        const int end = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        EXPECT_GE(end - start, e->fontMetrics().horizontalAdvance(e->text()) - 1);
        e->setCursorPosition(0);
        EXPECT_EQ(e->size(), QSize(89, 19));
    }
    auto *check = child<QCheckBox>(w.get(), "checkbox_placer");
    QStyleOptionButton opt;
    opt.initFrom(check);
    // The check box's caption must fit inside the contents rect its style gives it.
    const QRect room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, check);
    EXPECT_LE(check->fontMetrics().horizontalAdvance(check->text()), room.width());

    // Greyed during a test run, the label placer still shows its text:
    // pixels well darker than the grey box.
    const QString path = env.writeFile(QStringLiteral("t.ls"), crlf({"Pexscript v1.0", "page", "html", ""}));
    w->testFile(path);
    auto *label = child<QLineEdit>(w.get(), "label_placer");
    ASSERT_FALSE(label->isEnabled());
    const QImage img = label->grab().toImage();
    int ink = 0;
    // A 3-pixel border is skipped. Pixels with a grey value below 0xc0 - 48 = 144 count as text,
    // and more than 10 of them show that the caption was drawn.
    for (int y = 3; y < img.height() - 3; ++y)
        for (int x = 3; x < img.width() - 3; ++x)
            ink += qGray(img.pixel(x, y)) < 0xc0 - 48;
    EXPECT_GT(ink, 10);
}

TEST_F(OrvantaCreator, OpenShowsPageOneAndClosingAsksToSave)
{
    // The sample script is saved with its run state reset, then opened through the menu.
    const QString path = env.writeFile(QStringLiteral("two.ls"), Pexscript::writeBytes([] {
                                           WizardScript s = sampleScript();
                                           s.resetRunState();
                                           return s;
                                       }()));
    env.prompts->files.push_back(path);
    w->findChild<QAction *>(QStringLiteral("mnuFOpen"))->trigger();
    EXPECT_EQ(env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.filter,
              "Pexscript Files (*.ls)|*.ls|HotDog Wizard Files (*.hdw)|*.hdw");
    // Page one's second text box is named "tbox_item(2)". Page two has a second list and no text
    // box.
    EXPECT_EQ(w->item(ObjectKind::TextBox, 1)->objectName(), "tbox_item(2)");
    EXPECT_TRUE(child(w.get(), "go_nextpage")->isVisible());
    click(w.get(), "go_nextpage");
    EXPECT_NE(w->item(ObjectKind::List, 1), nullptr);
    EXPECT_EQ(w->item(ObjectKind::TextBox, 0), nullptr);

    click(w.get(), "go_previouspage");
    QTest::keyClicks(child<QLineEdit>(w.get(), "label_item(1)"), "x");
    // Cancel on the save question stops the close, so close() returns false and the window stays
    // visible.
    env.prompts->answers.push_back(Answer::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(env.prompts->questions().last(), "Do you want to save the changes to two.ls?");
    EXPECT_TRUE(w->isVisible());
}
