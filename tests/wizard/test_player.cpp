/*
 * Tests the wizard player window by driving it with real mouse and key events through Qt Test
 * under GoogleTest. The PlayerTest fixture installs wizard scripts and group files into a TestEnv,
 * then builds a WizardPlayer whose target provider hands out an in-memory buffer. Tests pick a tab
 * and a list entry to load a wizard, step its pages, and press OK, Cancel or Escape. They then
 * check geometry, kept values, the text inserted into the buffer and the messages shown through
 * the scripted prompts. Closing deletes the window later, so tests run settle() before checking
 * that the QPointer has gone null. Standalone tests cover the player inside MainWindow, list
 * widths with the shipped wizards, optional screenshots and the help context listing.
 */
#include "WizardTestSupport.h"
#include "app/MainWindow.h"
#include "editor/EditorBuffer.h"
#include "editor/EditorDocument.h"
#include "wizard/InstallWizardPlayer.h"
#include "wizard/SelecterButton.h"
#include "wizard/WizardPlayer.h"

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace WizardTest;

namespace {

// Builds a three-page script that the fixture installs in the g group of the page tab. Page 1 has
// two labels, text boxes "who" and "pic", a file selecter linked to pic, a selecter linked to no
// text box, a colour selecter linked to who, and an image. Page 2 has a check box giving "<B>"
// when ticked and "" otherwise, plus three images that cannot be shown. Page 3 has a two-item
// list, a files line naming pic.png, and the template "who%|pic%|bold%|size%". For example,
// entering Ann, ticking bold and choosing big gives "Ann||<B>|big".
QByteArray threePageWizard()
{
    return crlf({
        "Pexscript v1.0",
        "page",
        "label(0,0,200,\"Fish & Chips\")",
        "label(10,60,300,\"A long label, much longer than its width allows, wraps onto more lines.\")",
        "tbox(\"who\",\"nobody\",0,30,150,19)",
        "tbox(\"pic\",\"\",200,30,150,19)",
        "selecter(360,30,\"pic\",\"GIF pictures\",\"gif\",\"PNG pictures\",\"png\")",
        "selecter(400,30,\"nobody by this name\")",
        "colour(440,30,\"who\")",
        "image(300,200,96,96,\"pic.png\")",
        "page",
        "check(\"bold\",20,40,200,\"Bold & loud\",\"<B>\",\"\")",
        "image(0,0,50,50,\"missing.png\")",
        "image(0,100,50,50,\"../../../outside.png\")",
        "image(100,0,50,50,\"broken.png\")",
        "page",
        "list(\"size\",5,6,80,60,\"small\",\"big\")",
        "files(\"pic.png\")",
        "html",
        "who%|pic%|bold%|size%",
    });
}

// Each test gets a fresh environment and a shown player on the first tab, with an untitled
// in-memory buffer as the target.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The java/applets folder feeds the first tab, so the player opens listing only j.ls.
        installWizard(env, QStringLiteral("java"), QStringLiteral("applets"), QStringLiteral("j.ls"),
                      crlf({"Pexscript v1.0", "page", "html", "java"}));
        installWizard(env, QStringLiteral("page"), QStringLiteral("g"), QStringLiteral("three.ls"), threePageWizard());
        // zz_bad.ls sorts after three.ls, so three.ls stays entry 0 on the Page Wizards tab.
        installWizard(env, QStringLiteral("page"), QStringLiteral("g"), QStringLiteral("zz_bad.ls"), "not a wizard\r\n");
        // The 200 x 100 PNG is what the page 1 image shrinks into its 96 x 96 box.
        installGroupFile(env, QStringLiteral("page"), QStringLiteral("g"), QStringLiteral("pic.png"), pngBytes(200, 100));
        installGroupFile(env, QStringLiteral("page"), QStringLiteral("g"), QStringLiteral("broken.png"), "not a picture");
        // outside.png sits outside the g group folder, so the page 2 image that climbs out of the
        // group is expected to stay empty even though the file exists.
        installGroupFile(env, QStringLiteral("page"), QString(), QStringLiteral("outside.png"), pngBytes());
        player = new WizardPlayer(*env.ctx);
        // The provider is queried when it is needed, so tests can flip hasTarget between clicks to
        // act as if no document were open.
        player->setTargetProvider([this]() -> std::optional<WizardTarget> {
            if (!hasTarget)
                return std::nullopt;
            return target;
        });
        target.buffer = &buffer;
        // Untitled, together with the script's files line, makes OK show the SaveFirst message.
        target.untitled = true;
        player->show();
    }
    // player is a QPointer, so it is already null once the window has deleted itself on closing,
    // and deleting null does nothing.
    void TearDown() override { delete player; }

    template <typename T>
    T *child(const QString &name) const
    {
        // Looks children up by object name, giving null once the player is gone so checks fail
        // instead of crashing.
        return player ? player->findChild<T *>(name) : nullptr;
    }
    QListWidget *list() const { return child<QListWidget>(QStringLiteral("wizard_list")); }
    QTabBar *tabs() const { return child<QTabBar>(QStringLiteral("current_tab")); }
    QPushButton *button(const char *name) const { return child<QPushButton>(QString::fromLatin1(name)); }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    // Clicks the item's centre on the viewport, so loading goes through the list's own click
    // handling. The ASSERT only ends this helper, not the calling test.
    void clickEntry(const QString &text)
    {
        const QList<QListWidgetItem *> items = list()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(items[0]).center());
    }
    void openThree()
    {
        // Index 1 is the Page Wizards tab, whose folder holds three.ls.
        tabs()->setCurrentIndex(1);
        clickEntry(QStringLiteral("three.ls"));
    }
    void click(const char *name)
    {
        QPushButton *b = button(name);
        // Previous and Next are hidden on the first and last pages, so this catches a click on a
        // button the page state hides.
        ASSERT_TRUE(b && b->isVisible()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Runs pending deletions (closing deletes the window).
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TestEnv env;
    QPointer<WizardPlayer> player;
    MemoryBuffer buffer;
    WizardTarget target;
    bool hasTarget = true;
};

} // namespace

// Tab titles and button texts are checked by value. Equal minimum and maximum sizes mean the
// window cannot be resized.
TEST_F(PlayerTest, OpensOnTheFirstTabWithNothingLoaded)
{
    EXPECT_EQ(player->objectName(), "wizard_player");
    EXPECT_EQ(player->windowTitle(), "Pexora Wizard Player");
    EXPECT_EQ(player->size(), QSize(640, 440));
    EXPECT_EQ(player->minimumSize(), player->maximumSize());
    EXPECT_FALSE(player->isModal());
    ASSERT_EQ(tabs()->count(), 3);
    EXPECT_EQ(tabs()->tabText(0), "Java Applets");
    EXPECT_EQ(tabs()->tabText(1), "Page Wizards");
    EXPECT_EQ(tabs()->tabText(2), "Plugins");
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(listed(), QStringList({"j.ls"}));
    EXPECT_EQ(button("view_result")->text(), "OK");
    EXPECT_EQ(button("cancel_insert")->text(), "Cancel");
    EXPECT_EQ(button("go_previouspage")->text(), "<< Previous");
    EXPECT_EQ(button("go_nextpage")->text(), "Next >>");
    EXPECT_TRUE(button("view_result")->isVisible());
    EXPECT_FALSE(button("go_previouspage")->isVisible());
    EXPECT_FALSE(button("go_nextpage")->isVisible());
    // The real_* widgets exist from the start but stay hidden; page controls take these names with
    // a count in brackets.
    for (const char *name : {"real_label", "real_tbox", "real_checkbox", "real_listbox", "real_image", "real_selecter",
                             "real_colwheel"}) {
        QWidget *w = child<QWidget>(QString::fromLatin1(name));
        ASSERT_TRUE(w) << name;
        EXPECT_FALSE(w->isVisible()) << name;
    }
    EXPECT_TRUE(player->pageControls().isEmpty());

    // A click on the tab shown lists its folder again.
    installWizard(env, QStringLiteral("java"), QStringLiteral("applets"), QStringLiteral("k.ls"), "Pexscript v1.0\r\n");
    // k.ls is written after the list was filled, so it only shows if clicking the tab already
    // shown rereads the folder.
    QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(0).center());
    EXPECT_EQ(listed(), QStringList({"j.ls", "k.ls"}));

    // F1 opens the player's help page.
    int helpContext = -1;
    env.ctx->showHelp = [&helpContext](int c) { helpContext = c; };
    QTest::keyClick(player, Qt::Key_F1);
    // 1300 is the context that the help listing test expects beside wizard_player.html.
    EXPECT_EQ(helpContext, 1300);
    env.ctx->showHelp = nullptr;

    tabs()->setCurrentIndex(1);
    EXPECT_EQ(listed(), QStringList({"three.ls", "zz_bad.ls"}));
    // Entries carry full paths under the environment's wizards/<tab folder>/<group> tree.
    EXPECT_EQ(player->entries().value(0).path, env.home.path() + QStringLiteral("/wizards/page/g/three.ls"));
    tabs()->setCurrentIndex(2); // no "plugin" folder
    EXPECT_EQ(listed(), QStringList());

    // OK with nothing loaded inserts nothing and closes.
    click("view_result");
    // OK deletes the window later, so deferred deletions must run before the QPointer can turn
    // null.
    settle();
    EXPECT_TRUE(player.isNull());
    EXPECT_EQ(buffer.text(), "");
    EXPECT_TRUE(env.prompts->shown.isEmpty());
}

// Script coordinates are offset by the page area origin (128, 8). The label at (0,0) lands at
// (128,8), the text box at (0,30) at (128,38), and the image at (300,200) at (428,208).
TEST_F(PlayerTest, ShowsThePageInsideThePageArea)
{
    openThree();
    ASSERT_TRUE(player->session().isLoaded());
    EXPECT_TRUE(button("go_nextpage")->isVisible());
    EXPECT_FALSE(button("go_previouspage")->isVisible());

    // Created kind by kind: check boxes, file selecters, colour selecters,
    // images, labels, text boxes, lists.
    QStringList names;
    // The order follows control kind, not script order: both selecters and the colour wheel come
    // before the image, labels and text boxes.
    for (QWidget *w : player->pageControls())
        names << w->objectName();
    EXPECT_EQ(names, QStringList({"real_selecter(1)", "real_selecter(2)", "real_colwheel(1)", "real_image(1)",
                                  "real_label(1)", "real_label(2)", "real_tbox(1)", "real_tbox(2)"}));

    auto *label = child<QLabel>(QStringLiteral("real_label(1)"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->pos(), QPoint(128, 8));
    EXPECT_EQ(label->width(), 200);
    EXPECT_EQ(label->text(), "Fish & Chips");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    auto *wrapped = child<QLabel>(QStringLiteral("real_label(2)"));
    // The height must reach at least two text lines, which shows the long text wrapped within its
    // 300-pixel width.
    EXPECT_GT(wrapped->height(), 2 * wrapped->fontMetrics().height() - 1);

    auto *who = child<QLineEdit>(QStringLiteral("real_tbox(1)"));
    ASSERT_TRUE(who);
    EXPECT_EQ(who->geometry().topLeft(), QPoint(128, 38));
    EXPECT_EQ(who->width(), 150);
    EXPECT_EQ(who->text(), "nobody");

    auto *sel = child<SelecterButton>(QStringLiteral("real_selecter(1)"));
    ASSERT_TRUE(sel);
    // The selecter's script width is not used; the button is always 23 x 22 at (360+128, 30+8).
    EXPECT_EQ(sel->geometry(), QRect(488, 38, 23, 22));
    EXPECT_EQ(sel->kind(), SelecterButton::Folder);
    EXPECT_EQ(child<SelecterButton>(QStringLiteral("real_colwheel(1)"))->kind(), SelecterButton::ColourWheel);

    auto *img = child<QLabel>(QStringLiteral("real_image(1)"));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->geometry(), QRect(428, 208, 96, 96));
    ASSERT_FALSE(img->pixmap().isNull());
    // The picture keeps its 2:1 shape, so 200 x 100 becomes 96 x 48 rather than being stretched to
    // 96 x 96.
    EXPECT_EQ(img->pixmap().size(), QSize(96, 48)); // 200 x 100 shrunk into the box
}

TEST_F(PlayerTest, StepsThroughPagesKeepingWhatWasEntered)
{
    openThree();
    auto *who = child<QLineEdit>(QStringLiteral("real_tbox(1)"));
    who->clear();
    // The default "nobody" is cleared first so the typed value can be told apart when it comes
    // back.
    QTest::keyClicks(who, QStringLiteral("Ann"));

    click("go_nextpage");
    EXPECT_TRUE(button("go_previouspage")->isVisible());
    EXPECT_TRUE(button("go_nextpage")->isVisible());
    // Leaving a page destroys its widgets, so any value seen again later must have been stored by
    // the player.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("real_tbox(1)")), nullptr); // page 1 is gone
    auto *bold = child<QCheckBox>(QStringLiteral("real_checkbox(1)"));
    ASSERT_TRUE(bold);
    // The ampersand is doubled so Qt shows it literally instead of using it as a shortcut mark;
    // the check box sits at (20+128, 40+8).
    EXPECT_EQ(bold->text(), "Bold && loud"); // shown with a literal ampersand
    EXPECT_EQ(bold->pos(), QPoint(148, 48));
    EXPECT_FALSE(bold->isChecked());
    bold->click();

    // Pictures that cannot be shown leave their images empty.
    for (const char *name : {"real_image(1)", "real_image(2)", "real_image(3)"}) {
        auto *img = child<QLabel>(QString::fromLatin1(name));
        ASSERT_TRUE(img) << name;
        EXPECT_TRUE(img->pixmap().isNull()) << name;
        EXPECT_TRUE(img->isVisible());
    }

    click("go_previouspage");
    EXPECT_FALSE(button("go_previouspage")->isVisible());
    EXPECT_TRUE(button("go_nextpage")->isVisible());
    // The Ann typed before leaving page 1 comes back when the page is rebuilt.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("real_tbox(1)"))->text(), "Ann");

    click("go_nextpage");
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("real_checkbox(1)"))->isChecked());
    click("go_nextpage");
    EXPECT_FALSE(button("go_nextpage")->isVisible());
    auto *size = child<QListWidget>(QStringLiteral("real_listbox(1)"));
    ASSERT_TRUE(size);
    // The list's script position (5,6) plus the page origin gives (133,14).
    EXPECT_EQ(size->geometry(), QRect(133, 14, 80, 60));
    EXPECT_EQ(size->currentRow(), 0);
    QTest::mouseClick(size->viewport(), Qt::LeftButton, {}, size->visualItemRect(size->item(1)).center());
    EXPECT_EQ(size->currentRow(), 1);

    // Back to page 2: the check box ticked there still counts at OK.
    click("go_previouspage");
    // The selection "[sel]" stays, and the result follows it in the buffer.
    buffer.setText(QStringLiteral("[sel]"));
    buffer.setSelection(0, 5);
    hasTarget = true;
    click("view_result");
    // The values come from all pages, including page 3's list, although the current page is 2 when
    // OK is pressed.
    EXPECT_EQ(buffer.text(), "[sel]Ann||<B>|big");
    // Untitled document and a file to copy: the message, and still inserted.
    EXPECT_EQ(env.prompts->messages(), QStringList({WizardMessages::SaveFirst}));
    settle();
    EXPECT_TRUE(player.isNull());
}

TEST_F(PlayerTest, SelectersFillTheirLinkedTextBoxes)
{
    openThree();
    auto *sel = child<SelecterButton>(QStringLiteral("real_selecter(1)"));
    // Pressed picture while held, raised again when released.
    QTest::mousePress(sel, Qt::LeftButton);
    EXPECT_TRUE(sel->isDown());
    EXPECT_EQ(sel->currentPicture().toImage(), SelecterButton::picture(SelecterButton::Folder, true).toImage());
    env.prompts->files.push_back(QStringLiteral("/some/where/photo.gif"));
    QTest::mouseRelease(sel, Qt::LeftButton);
    EXPECT_FALSE(sel->isDown());
    const ScriptedPrompts::Shown *open = env.prompts->last(ScriptedPrompts::Shown::OpenFile);
    ASSERT_TRUE(open);
    // Each description and extension pair becomes "description|*.ext", and an All Files pair is
    // always appended.
    EXPECT_EQ(open->request.filter, "GIF pictures|*.gif|PNG pictures|*.png|All Files (*.*)|*.*");
    EXPECT_EQ(open->request.fileName, "");
    // Only the file name goes into the linked text box, and the chosen file's folder becomes the
    // context's current directory.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("real_tbox(2)"))->text(), "photo.gif");
    EXPECT_EQ(env.ctx->currentDir, "/some/where");

    // Cancelled: nothing changes.
    env.prompts->files.push_back(std::nullopt);
    sel->click();
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("real_tbox(2)"))->text(), "photo.gif");

    // A link that names no text box of the page changes nothing.
    env.prompts->files.push_back(QStringLiteral("/x/other.gif"));
    // This selecter names no text box on the page, so the chosen file is dropped and both boxes
    // keep their text.
    child<SelecterButton>(QStringLiteral("real_selecter(2)"))->click();
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("real_tbox(1)"))->text(), "nobody");
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("real_tbox(2)"))->text(), "photo.gif");

    env.prompts->colours.push_back(QColor(255, 128, 0));
    child<SelecterButton>(QStringLiteral("real_colwheel(1)"))->click();
    // The colour goes into the linked box as uppercase #RRGGBB hex: 255, 128, 0 gives FF, 80, 00.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("real_tbox(1)"))->text(), "#FF8000");
    // The unvisited check box and list give empty parts, hence the two trailing bars.
    EXPECT_EQ(player->session().result(), "#FF8000|photo.gif||");
}

// A file selecter's open dialog starts beside the document that the HTML
// goes into, then where the last file was chosen.
TEST_F(PlayerTest, FileSelecterStartsInTheDocumentsFolder)
{
    env.ctx->currentDir = QStringLiteral("/program/folder");
    // A saved document starts the dialog in its own folder; an untitled one falls back to the
    // context's current directory.
    const struct {
        bool untitled;
        QString path;
        QString expected;
    } cases[] = {
        {false, QStringLiteral("/docs/site/page.html"), QStringLiteral("/docs/site")},
        {true, QStringLiteral("Untitled1"), QStringLiteral("/program/folder")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        target.untitled = c.untitled;
        target.path = c.path;
        // Each case reloads the wizard, so the dialog starts from a fresh page with the case's
        // target.
        openThree();
        env.prompts->files.push_back(std::nullopt);
        child<SelecterButton>(QStringLiteral("real_selecter(1)"))->click();
        EXPECT_EQ(env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.directory, c.expected);
    }
    // A file actually chosen moves the current directory to its folder, and the next dialog starts
    // there even though the document is untitled.
    env.prompts->files.push_back(QStringLiteral("/pictures/holiday/sea.png"));
    child<SelecterButton>(QStringLiteral("real_selecter(1)"))->click();
    env.prompts->files.push_back(std::nullopt);
    child<SelecterButton>(QStringLiteral("real_selecter(1)"))->click();
    EXPECT_EQ(env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.directory, "/pictures/holiday");
}

// The list shows the wizards' names whole; the window grows for a long one
// and the page area moves right with its buttons.
TEST(PlayerList, ShowsEveryNameWhole)
{
    const QString longName = QStringLiteral("a_wizard_with_a_rather_long_name.ls");
    // The long name goes into the plugin tab's folder, so the run without it shows the base layout
    // and the run with it shows growth.
    for (bool withLong : {false, true}) {
        SCOPED_TRACE(withLong);
        TestEnv env;
        installShipped(env);
        if (withLong)
            installWizard(env, QStringLiteral("plugin"), QStringLiteral("more"), longName,
                          crlf({"Pexscript v1.0", "page", "label(0,0,100,\"x\")", "html", ""}));
        WizardPlayer player(*env.ctx);
        player.show();
        auto *list = player.findChild<QListWidget *>(QStringLiteral("wizard_list"));
        auto *tabs = player.findChild<QTabBar *>(QStringLiteral("current_tab"));
        QStringList seen;
        for (int tab = 0; tab < 3; ++tab) {
            tabs->setCurrentIndex(tab);
            for (int i = 0; i < list->count(); ++i) {
                seen << list->item(i)->text();
                // A size hint no wider than the viewport means the name shows whole, without
                // clipping or eliding.
                EXPECT_LE(list->sizeHintForIndex(list->model()->index(i, 0)).width(), list->viewport()->width())
                    << list->item(i)->text().toStdString();
            }
        }
        EXPECT_TRUE(seen.contains(QStringLiteral("embed_media.ls")));
        EXPECT_EQ(seen.contains(longName), withLong);
        // The window grows by what the list grows; the page area keeps its
        // size and moves with its buttons.
        const int dx = list->width() - 104;
        EXPECT_GE(dx, 0);
        if (withLong)
            EXPECT_GT(dx, 40);
        // Only the width grows, by exactly dx. The list ends at 126+dx, and Previous and Next keep
        // their base x of 128 and 528 shifted by dx.
        EXPECT_EQ(player.size(), QSize(640 + dx, 440));
        EXPECT_EQ(list->geometry().right() + 1, 126 + dx);
        EXPECT_EQ(player.findChild<QPushButton *>(QStringLiteral("go_previouspage"))->x(), 128 + dx);
        EXPECT_EQ(player.findChild<QPushButton *>(QStringLiteral("go_nextpage"))->x(), 528 + dx);
        tabs->setCurrentIndex(1);
        // Loads the first Page Wizards entry from the shipped set; its first label must then sit
        // at the page origin (128+dx, 8) plus its script position.
        player.loadEntry(0);
        ASSERT_FALSE(player.pageControls().isEmpty());
        const LabelObject &first = player.session().script().pages[0].labels[0];
        auto *label = player.findChild<QLabel *>(QStringLiteral("real_label(1)"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), QPoint(128 + dx + first.left, 8 + first.top));
    }
}

TEST_F(PlayerTest, UnrecognisedFileLeavesTheListForAnotherChoice)
{
    openThree();
    clickEntry(QStringLiteral("zz_bad.ls"));
    // The unrecognised file gives one message, leaves nothing loaded, and keeps the list so
    // another entry can be picked at once.
    EXPECT_EQ(env.prompts->messages(), QStringList({"Cannot recognise file format."}));
    EXPECT_FALSE(player->session().isLoaded());
    EXPECT_TRUE(player->pageControls().isEmpty());
    EXPECT_FALSE(button("go_nextpage")->isVisible());
    EXPECT_EQ(listed(), QStringList({"three.ls", "zz_bad.ls"}));
    clickEntry(QStringLiteral("three.ls"));
    EXPECT_TRUE(player->session().isLoaded());
}

// With no target, OK must not close the window, so the values entered stay for a later try.
TEST_F(PlayerTest, WithoutADocumentOkSaysSoAndKeepsTheValues)
{
    openThree();
    child<QLineEdit>(QStringLiteral("real_tbox(1)"))->setText(QStringLiteral("kept"));
    hasTarget = false;
    click("view_result");
    settle();
    // Even after deferred deletions run, the player is still there, which shows OK did not
    // schedule its deletion.
    ASSERT_FALSE(player.isNull());
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(env.prompts->messages(), QStringList({WizardMessages::NoDocument}));
    hasTarget = true;
    click("view_result");
    // The second OK, with a target again, inserts the kept who value; the other three parts are
    // empty.
    EXPECT_EQ(buffer.text(), "kept|||");
}

TEST_F(PlayerTest, CancelAndEscapeInsertNothing)
{
    openThree();
    click("cancel_insert");
    settle();
    EXPECT_TRUE(player.isNull());
    EXPECT_EQ(buffer.text(), "");

    // A fresh player is needed because Cancel deleted the first; the QPointer tracks the new one,
    // so TearDown still deletes whatever is left.
    player = new WizardPlayer(*env.ctx);
    player->show();
    QTest::keyClick(player, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(player.isNull());
}

TEST(PlayerInMainWindow, InsertsIntoTheActiveDocumentAndCopiesItsFiles)
{
    TestEnv env;
    installWizard(env, QStringLiteral("page"), QStringLiteral("g"), QStringLiteral("tile.ls"),
                  crlf({"Pexscript v1.0", "page", "tbox(\"t\",\"tiled\",0,0,100,19)", "files(\"tile.gif\")", "html",
                        "<BODY BACKGROUND=\"tile.gif\">t%</BODY>"}));
    installGroupFile(env, QStringLiteral("page"), QStringLiteral("g"), QStringLiteral("tile.gif"), "GIF89a");
    MainWindow win(*env.ctx);
    win.firstLoad();
    // Registers the player's actions on the window; both action names must exist and be enabled
    // before they are triggered.
    installWizardPlayer(win);
    for (const char *name : {"wiz", "mnuTWizardPlayer"}) {
        QAction *a = win.action(QString::fromLatin1(name));
        ASSERT_TRUE(a) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    EditorDocument *doc = win.activeDocument();
    ASSERT_TRUE(doc);
    const QString path = env.workPath(QStringLiteral("page.html"));
    // Saving gives the document a path, so the files line copies tile.gif beside page.html without
    // the SaveFirst message.
    ASSERT_TRUE(win.saveDocument(doc, path));
    doc->buffer().setText(QStringLiteral("<HTML></HTML>"));
    // Caret 6 lies just after "<HTML>", where the wizard's HTML is inserted.
    doc->buffer().setCaret(6);

    win.action(QStringLiteral("wiz"))->trigger();
    QList<WizardPlayer *> players = win.findChildren<WizardPlayer *>();
    ASSERT_EQ(players.size(), 1);
    // Triggering the action while a player is open does not create a second window.
    win.action(QStringLiteral("mnuTWizardPlayer"))->trigger(); // the open one comes forward
    EXPECT_EQ(win.findChildren<WizardPlayer *>().size(), 1);
    QPointer<WizardPlayer> player = players[0];
    player->findChild<QTabBar *>(QStringLiteral("current_tab"))->setCurrentIndex(1);
    player->loadEntry(0);
    player->ok();
    // The t% placeholder is replaced by the text box's default "tiled".
    EXPECT_EQ(doc->buffer().text(), "<HTML><BODY BACKGROUND=\"tile.gif\">tiled</BODY></HTML>");
    EXPECT_EQ(TestEnv::readFile(env.workPath(QStringLiteral("tile.gif"))), "GIF89a");
    EXPECT_TRUE(env.prompts->shown.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(player.isNull());

    // A fresh player for an untitled document: the message, nothing copied.
    EditorDocument *untitled = win.newDocument();
    // openWizardPlayer is expected to create a player for the new untitled active document.
    WizardPlayer *again = openWizardPlayer(win);
    again->findChild<QTabBar *>(QStringLiteral("current_tab"))->setCurrentIndex(1);
    again->loadEntry(0);
    again->ok();
    EXPECT_TRUE(untitled->buffer().text().contains("tiled"));
    EXPECT_EQ(env.prompts->messages(), QStringList({WizardMessages::SaveFirst}));
    // Marks every document's slot as not dirty before the window goes out of scope at the end of
    // the test.
    for (EditorDocument *d : win.documents())
        env.ctx->slotTable[d->slot()].dirty = false;
}

// Pictures of the window for a look by eye: set PEXORA_WIZARD_SHOTS to a folder.
TEST(PlayerShots, GrabsTheShippedWizards)
{
    const QString dir = qEnvironmentVariable("PEXORA_WIZARD_SHOTS");
    // Without the variable set, the test is skipped, so normal runs write no files.
    if (dir.isEmpty())
        GTEST_SKIP() << "PEXORA_WIZARD_SHOTS not set";
    TestEnv env;
    installShipped(env);
    WizardPlayer player(*env.ctx);
    player.show();
    auto *tabs = player.findChild<QTabBar *>(QStringLiteral("current_tab"));
    int n = 0;
    for (int tab = 0; tab < 3; ++tab) {
        tabs->setCurrentIndex(tab);
        // Every entry of every tab is loaded and each of its pages is grabbed before nextPage
        // moves on.
        for (int row = 0; row < player.entries().size(); ++row) {
            player.loadEntry(row);
            for (int page = 1; page <= player.session().pageCount(); ++page) {
                QApplication::processEvents();
                // The running count n keeps file names unique across tabs and entries, and the
                // page number is added after it.
                player.grab().save(QStringLiteral("%1/wizard_%2_p%3.png").arg(dir).arg(++n).arg(page));
                player.nextPage();
            }
        }
    }
}

TEST(PlayerHelp, PagesAreListedUnderTheirContextNumbers)
{
    // PEXORA_SOURCE_DIR gives the source tree, whose help/contexts.txt pairs context numbers with
    // help pages.
    QFile f(QStringLiteral(PEXORA_SOURCE_DIR "/help/contexts.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // 1300 matches the context that F1 sends from the player in the first test.
    EXPECT_TRUE(lines.contains("1300 wizard_player.html"));
    EXPECT_TRUE(lines.contains("1301 wizard_files.html"));
    for (const char *page : {"wizard_player.html", "wizard_files.html"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(PEXORA_SOURCE_DIR "/help/") + QLatin1String(page))) << page;
}
