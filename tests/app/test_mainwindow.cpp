/*
 * Drives a MainWindow through Google Test and checks document slots and captions, the tab strip,
 * close questions, open and save with their encodings and line ends, recent files, menus, tag
 * commands and toolbar keys. Each test gets a fresh TestEnv and a window built on its context,
 * with firstLoad already called. Every dialog goes through the scripted prompts: their queued
 * answers, files and fonts supply the user's choices, and the questions and messages they record
 * are what the tests check. Dirty state is read from the context's slot table, indexed by a
 * document's slot number.
 */
#include "TestEnv.h"
#include "app/MainWindow.h"
#include "core/RecentFiles.h"
#include "editor/EditorDocument.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

// Wording of the save-changes question, with %1 filled through arg by the document's caption, so a
// fresh page gives the text with [Untitled].
const QString kCloseQuestion = QStringLiteral("The text in [%1] has changed.\n\rDo you want to save the changes?");

// Each test owns its TestEnv and a window built on that context; the helpers reach the active
// document, the tab texts and actions by object name.
class MainWindowTest : public ::testing::Test {
protected:
    // After firstLoad one untitled document is open, which StartsWithOneUntitledDefaultPage
    // checks.
    void SetUp() override
    {
        win = std::make_unique<MainWindow>(*env.ctx);
        win->firstLoad();
    }
    void TearDown() override
    {
        // Tests leave documents dirty on purpose; close without asking.
        for (EditorDocument *d : win->documents())
            env.ctx->slotTable[d->slot()].dirty = false;
        // The window is destroyed here, while env and the context it was built on still exist.
        win.reset();
    }
    ScriptedPrompts &prompts() { return *env.prompts; }
    EditorDocument *active() { return win->activeDocument(); }
    // Replaces the current selection through the buffer as typing would, so the edit marks the
    // document dirty; after setCaret it inserts at that position.
    void type(EditorDocument *d, const QString &text) { d->buffer().selectionReplace(text); }
    // Closes the document's MDI subwindow as the user would and lets queued events run, while the
    // QPointer notices if the document is deleted. True means it is gone or has its closing
    // property set; false means the close was refused, as after a Cancel answer. The document must
    // sit in a QMdiSubWindow, since the cast result is used unchecked.
    bool closeDoc(EditorDocument *d)
    {
        QPointer<EditorDocument> p(d);
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->close();
        QApplication::processEvents();
        return p.isNull() || p->property("closing").toBool();
    }
    // Tab texts in strip order, which can differ from slot order once a freed slot is reused.
    QStringList tabCaptions() const
    {
        QStringList out;
        for (int i = 0; i < win->tabStrip()->count(); ++i)
            out << win->tabStrip()->tabText(i);
        return out;
    }
    // Searches every child of the window by object name and gives null when none matches, so
    // EXPECT_TRUE(a) also checks that an action exists.
    QAction *action(const QString &name) { return win->findChild<QAction *>(name); }

    TestEnv env;
    std::unique_ptr<MainWindow> win;
};

} // namespace

// After firstLoad there is one document in slot 1, its tab carrying the slot number as data,
// holding the default page unchanged and not dirty.
TEST_F(MainWindowTest, StartsWithOneUntitledDefaultPage)
{
    ASSERT_EQ(win->documents().size(), 1);
    EditorDocument *d = active();
    EXPECT_EQ(d->caption(), "Untitled");
    EXPECT_EQ(d->slot(), 1);
    EXPECT_EQ(win->tabStrip()->count(), 1);
    EXPECT_EQ(win->tabStrip()->tabData(0).toInt(), 1);
    EXPECT_EQ(d->buffer().length(), 83);
    EXPECT_EQ(d->buffer().text(), EditorDocument::defaultPage());
    // The caret starts inside the default page rather than at its end: 65 of 83 characters.
    EXPECT_EQ(d->buffer().caret(), 65);
    EXPECT_FALSE(env.ctx->slotTable[1].dirty);
    EXPECT_EQ(d->editor()->objectName(), "Text1");
    EXPECT_EQ(d->objectName(), "frmNotePad");
    // Every key of both toolbars is there with its tool tip.
    EXPECT_EQ(action("preview")->toolTip(), "Preview page");
    EXPECT_EQ(action("wiz")->toolTip(), "Wizard Player");
    EXPECT_EQ(action("url")->toolTip(), "Insert URL");
    EXPECT_EQ(action("h2")->toolTip(), "Heading size 2");
}

// Real key clicks go through the editor widget, so Return types the document's own CR LF; the
// three characters from the starting caret at 65 read x then CR LF, and the tab's tool tip turns
// to Modified.
TEST_F(MainWindowTest, EditingMarksDirtyAndEnterTypesTheDocumentsLineEnd)
{
    EditorDocument *d = active();
    d->editor()->setFocus();
    QTest::keyClick(d->editor(), Qt::Key_X);
    QTest::keyClick(d->editor(), Qt::Key_Return);
    EXPECT_TRUE(env.ctx->slotTable[1].dirty);
    EXPECT_EQ(d->buffer().text(65, 68), "x\r\n");
    EXPECT_EQ(win->tabStrip()->tabToolTip(0), "Modified");
}

// A new document takes the lowest free slot and slots above 1 add :n to the caption. After slot 2
// is closed the next new document gets slot 2 again, but its tab is appended last, so tab index 1
// leads to slot 3 and index 2 to slot 2 through the tab data.
TEST_F(MainWindowTest, LowestFreeSlotIsReused)
{
    EditorDocument *d2 = win->newDocument();
    EditorDocument *d3 = win->newDocument();
    EXPECT_EQ(d2->caption(), "Untitled:2");
    EXPECT_EQ(d3->slot(), 3);
    EXPECT_EQ(tabCaptions(), (QStringList{"Untitled", "Untitled:2", "Untitled:3"}));
    ASSERT_TRUE(closeDoc(d2));
    EXPECT_EQ(tabCaptions(), (QStringList{"Untitled", "Untitled:3"}));
    EditorDocument *again = win->newDocument();
    EXPECT_EQ(again->slot(), 2);
    EXPECT_EQ(again->caption(), "Untitled:2");
    // Tabs still lead to the right documents although slots and positions differ.
    win->tabStrip()->setCurrentIndex(1);
    EXPECT_EQ(active()->slot(), 3);
    win->tabStrip()->setCurrentIndex(2);
    EXPECT_EQ(active()->slot(), 2);
}

// Cancel keeps the document after exactly one question with this title, icon and default answer;
// No then closes it without saving and leaves no documents.
TEST_F(MainWindowTest, CloseQueryNoDiscardsCancelKeeps)
{
    EditorDocument *d = active();
    type(d, "changed");
    prompts().answers = {Prompts::Answer::Cancel};
    EXPECT_FALSE(closeDoc(d));
    ASSERT_EQ(prompts().questions(), QStringList{kCloseQuestion.arg("Untitled")});
    EXPECT_EQ(prompts().last(ScriptedPrompts::Shown::Question)->title, "Pexora");
    EXPECT_EQ(prompts().last(ScriptedPrompts::Shown::Question)->icon, Prompts::Icon::Exclamation);
    EXPECT_EQ(prompts().last(ScriptedPrompts::Shown::Question)->defaultAnswer, Prompts::Answer::Yes);
    EXPECT_EQ(win->documents().size(), 1);

    prompts().answers = {Prompts::Answer::No};
    EXPECT_TRUE(closeDoc(d));
    EXPECT_TRUE(win->documents().isEmpty());
}

// Yes opens a save dialog that suggests lowercase untitled.html, unlike Save As, which suggests
// the caption. A cancelled dialog and a write into a folder that was never created both leave the
// document open and dirty; only the third round writes the file and closes.
TEST_F(MainWindowTest, CloseQueryYesSavesAndKeepsTheWindowWhenSavingDoesNotHappen)
{
    EditorDocument *d = active();
    type(d, "text");
    // Yes, then the save dialog is cancelled: the work is kept.
    prompts().answers = {Prompts::Answer::Yes};
    prompts().files = {std::nullopt};
    EXPECT_FALSE(closeDoc(d));
    EXPECT_EQ(prompts().last(ScriptedPrompts::Shown::SaveFile)->request.fileName, "untitled.html");
    EXPECT_TRUE(env.ctx->slotTable[1].dirty);

    // Yes, then a save that fails: still open, message shown.
    prompts().answers = {Prompts::Answer::Yes};
    // missing-folder is never created, so the write fails and exactly one message is recorded.
    prompts().files = {env.workPath("missing-folder/a.html")};
    EXPECT_FALSE(closeDoc(d));
    EXPECT_EQ(prompts().messages().size(), 1);
    EXPECT_TRUE(env.ctx->slotTable[1].dirty);

    // Yes, then a good save: written and closed.
    prompts().answers = {Prompts::Answer::Yes};
    prompts().files = {env.workPath("a.html")};
    EXPECT_TRUE(closeDoc(d));
    EXPECT_TRUE(TestEnv::readFile(env.workPath("a.html")).startsWith("<HTML>\r\n<HEAD>"));
}

// One dirty and one clean document: Cancel on the dirty one's question makes close() return false,
// and both documents stay.
TEST_F(MainWindowTest, ClosingTheMainWindowWithCancelKeepsEveryDocument)
{
    win->newDocument();
    type(win->documents()[0], "dirty");
    prompts().answers = {Prompts::Answer::Cancel};
    EXPECT_FALSE(win->close());
    EXPECT_EQ(win->documents().size(), 2);
}

// Queries registered on the context run when the main window closes; each returns true to allow
// the close, and asked records the order in which they run. first returns !keep, so it refuses
// while keep is true. addCloseQuery's return value is the id that removeCloseQuery takes.
TEST_F(MainWindowTest, ToolWindowsWithUnsavedWorkAreAskedBeforeTheMainWindowCloses)
{
    QStringList asked;
    bool keep = true;
    const int first = env.ctx->addCloseQuery([&] { asked << "first"; return !keep; });
    env.ctx->addCloseQuery([&] { asked << "second"; return true; });
    // A refusal keeps the window and stops the round at that query.
    EXPECT_FALSE(win->close());
    EXPECT_EQ(asked, QStringList{"first"});
    EXPECT_FALSE(win->documents().isEmpty());
    // A removed query is no longer asked.
    env.ctx->removeCloseQuery(first);
    asked.clear();
    EXPECT_TRUE(win->close());
    EXPECT_EQ(asked, QStringList{"second"});
}

// Closing the only document hides the tool area. The next new document takes over the leftover tab
// rather than adding a second one: the tab is captioned Untitled:1 and carries slot 1.
TEST_F(MainWindowTest, ClosingTheLastDocumentHidesTheToolAreaAndNewReusesTheTab)
{
    ASSERT_TRUE(closeDoc(active()));
    QApplication::processEvents();
    EXPECT_TRUE(win->toolArea()->isHidden());
    EXPECT_EQ(win->tabStrip()->count(), 1); // the stale tab stays
    // New lives in the window-level File menu, whose widget must stay enabled while no document is
    // open.
    EXPECT_TRUE(action("mnuMainNew")->parentWidget()->isEnabled());
    win->newDocument();
    EXPECT_FALSE(win->toolArea()->isHidden());
    EXPECT_EQ(tabCaptions(), QStringList{"Untitled:1"});
    EXPECT_EQ(win->tabStrip()->tabData(0).toInt(), 1);
}

// The file has LF line ends and a byte above 0x7F; an unchanged save writes it back byte for byte.
// Appending one character and saving again writes that character as one byte and adds a final LF,
// matching the file's line ends. Each save clears the dirty flag.
TEST_F(MainWindowTest, OpenSaveRoundTripKeepsEncodingAndLineEnds)
{
    const QByteArray cp1252 = "<P>caf\xE9\n<P>fin\n";
    const QString p = env.writeFile("page.htm", cp1252);
    EditorDocument *d = win->openDocument(p);
    ASSERT_TRUE(d);
    EXPECT_EQ(tabCaptions().last(), "page.htm");
    // The caption is the full native path, while the tab shows only the file name.
    EXPECT_EQ(d->caption(), QDir::toNativeSeparators(p));
    EXPECT_FALSE(env.ctx->slotTable[d->slot()].dirty);
    EXPECT_TRUE(win->save(d));
    EXPECT_EQ(TestEnv::readFile(p), cp1252);

    d->buffer().setCaret(d->buffer().length());
    type(d, QString::fromUtf8("\u00fc"));
    EXPECT_TRUE(env.ctx->slotTable[d->slot()].dirty); // a change after a save counts again
    EXPECT_TRUE(win->save(d));
    EXPECT_FALSE(env.ctx->slotTable[d->slot()].dirty);
    EXPECT_EQ(TestEnv::readFile(p), cp1252 + "\xFC\n");
}

// A character the file's encoding cannot hold raises a question. No aborts the save, leaving the
// file and the dirty flag as they were. Yes writes UTF-8: the inserted character becomes three
// bytes, the existing byte becomes two, and CR LF is kept.
TEST_F(MainWindowTest, CharacterTheEncodingCannotHoldAsksBeforeSwitchingToUtf8)
{
    const QString p = env.writeFile("old.htm", "caf\xE9\r\n");
    EditorDocument *d = win->openDocument(p);
    d->buffer().setCaret(0);
    type(d, QString::fromUtf8("\u4e2d"));
    prompts().answers = {Prompts::Answer::No};
    EXPECT_FALSE(win->save(d));
    EXPECT_EQ(TestEnv::readFile(p), "caf\xE9\r\n");
    EXPECT_TRUE(env.ctx->slotTable[d->slot()].dirty);
    prompts().answers = {Prompts::Answer::Yes};
    EXPECT_TRUE(win->save(d));
    EXPECT_EQ(TestEnv::readFile(p), QByteArray("\xE4\xB8\xAD" "caf\xC3\xA9\r\n"));
}

TEST_F(MainWindowTest, OpeningWhatCannotBeReadShowsTheMessageOnly)
{
    // Neither a path that does not exist nor a directory can be opened; each returns null, shows
    // one message naming the path, and adds no document.
    for (const QString &p : {env.workPath("nope.html"), env.work.path()}) {
        // shown is cleared each round, so messages() holds only that round's message.
        prompts().shown.clear();
        EXPECT_EQ(win->openDocument(p), nullptr);
        EXPECT_EQ(prompts().messages(), QStringList{"Can't open file: " + p});
    }
    EXPECT_EQ(win->documents().size(), 1);
}

// When the template path names a missing file, newDocument still returns an empty document after
// one message. Once a template exists, its text is loaded as it stands, LF included.
TEST_F(MainWindowTest, MissingTemplateOpensAnEmptyDocumentWithTheMessage)
{
    env.ctx->config.TemplatePath = env.workPath("gone.html");
    EditorDocument *d = win->newDocument();
    EXPECT_EQ(prompts().messages(), QStringList{"Can't open template file: " + env.workPath("gone.html")});
    EXPECT_EQ(d->buffer().length(), 0);

    env.ctx->config.TemplatePath = env.writeFile("tpl.html", "<HTML>template</HTML>\n");
    EXPECT_EQ(win->newDocument()->buffer().text(), "<HTML>template</HTML>\n");
}

// Five files are opened through the dialog, and the list keeps the newest four, newest first, so
// f1 drops out. Reopening f3, which is already listed, does not move it to the front. The
// recent-file actions in both menus become visible after the first open.
TEST_F(MainWindowTest, RecentFilesNewestFirstDropTheOldestIgnoreRepeats)
{
    QStringList paths;
    for (int i = 1; i <= 5; ++i)
        paths << env.writeFile(QStringLiteral("f%1.html").arg(i), "x");
    EXPECT_FALSE(action("mnuRecentFile(0)")->isVisible());
    for (int i = 0; i < 5; ++i) {
        prompts().files = {paths[i]};
        win->openDialog();
        if (i == 0) {
            EXPECT_TRUE(action("mnuRecentFile(0)")->isVisible());
            EXPECT_TRUE(action("mnuMainRecentFile(1)")->isVisible());
        }
    }
    const QStringList expected{paths[4], paths[3], paths[2], paths[1]};
    EXPECT_EQ(RecentFiles(env.ctx->settings()).entries(), expected);
    prompts().files = {paths[2]};
    win->openDialog();
    EXPECT_EQ(RecentFiles(env.ctx->settings()).entries(), expected);
    // The action numbered 1 carries the newest path as its data.
    EXPECT_EQ(action("mnuRecentFile(1)")->data().toString(), paths[4]);
    // The folder of the last dialog is remembered in the settings file.
    EXPECT_EQ(env.ctx->config.DocumentDir, env.work.path());
}

// Cancelling Save As leaves the caption and the recent list alone; the name it suggests is the
// caption plus .html.
TEST_F(MainWindowTest, SaveAsCancelledChangesNothing)
{
    prompts().files = {std::nullopt};
    EXPECT_FALSE(win->saveAs(active()));
    EXPECT_EQ(prompts().last(ScriptedPrompts::Shown::SaveFile)->request.fileName, "Untitled.html");
    EXPECT_TRUE(RecentFiles(env.ctx->settings()).entries().isEmpty());
    EXPECT_EQ(active()->caption(), "Untitled");
}

// A successful Save As changes the caption to the full native path and the tab to the file name.
// It writes the default page with a final CR LF added and records the path as the only recent
// file.
TEST_F(MainWindowTest, SaveAsRenamesTheDocumentAndItsTab)
{
    prompts().files = {env.workPath("new.html")};
    EXPECT_TRUE(win->saveAs(active()));
    EXPECT_EQ(active()->caption(), QDir::toNativeSeparators(env.workPath("new.html")));
    EXPECT_EQ(tabCaptions(), QStringList{"new.html"});
    EXPECT_EQ(TestEnv::readFile(env.workPath("new.html")), (EditorDocument::defaultPage() + "\r\n").toUtf8());
    EXPECT_EQ(RecentFiles(env.ctx->settings()).entries(), QStringList{env.workPath("new.html")});
}

// Triggering the run command when its program is absent from the test's application folder shows
// only the failure message.
TEST_F(MainWindowTest, RunOrvantaReportsAMissingProgram)
{
    action("mnuTRunOrvanta")->trigger();
    EXPECT_EQ(prompts().messages(),
              QStringList{"Failed to open Orvanta.  Make sure the Orvanta file is in the Pexora directory."});
}

// Cut takes abc (0 to 3) to the clipboard, leaving " def". Paste at 4 appends it. Delete with no
// selection removes the one character after the caret at 0, leaving defabc, which select all then
// covers in full: 6 characters.
TEST_F(MainWindowTest, EditCommandsUseTheClipboardAndTheSelection)
{
    EditorDocument *d = active();
    d->buffer().setText("abc def");
    d->buffer().setSelection(0, 3);
    win->cut();
    EXPECT_EQ(d->buffer().text(), " def");
    d->buffer().setCaret(4);
    win->paste();
    EXPECT_EQ(d->buffer().text(), " defabc");
    d->buffer().setCaret(0);
    win->deleteSelection();
    EXPECT_EQ(d->buffer().text(), "defabc");
    win->selectAll();
    EXPECT_EQ(d->buffer().selectionLength(), 6);
}

// The chosen font is copied into the config as name, size and bold and stored in the config file,
// which a fresh ConfigRecord reads back; applying it leaves the caret at 10.
TEST_F(MainWindowTest, EditingFontIsStoredAndApplied)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"), 13);
    f.setBold(true);
    prompts().fonts = {f};
    active()->buffer().setCaret(10);
    win->editingFont();
    EXPECT_EQ(env.ctx->config.EditorFontName, "DejaVu Sans Mono");
    EXPECT_EQ(env.ctx->config.EditorFontSize, 13);
    EXPECT_TRUE(env.ctx->config.EditorFontBold);
    EXPECT_EQ(active()->buffer().caret(), 10);
    ConfigRecord stored;
    ConfigFile(env.ctx->appPath("pxa.cfg")).load(stored);
    EXPECT_EQ(stored.EditorFontSize, 13);
}

// While a document is open, the document File menu is shown and the window-level one hidden;
// closing the last document swaps them.
TEST_F(MainWindowTest, MenusAreTheDocumentMenusWhileADocumentIsOpen)
{
    auto *file = win->findChild<QMenu *>("mnuFile");
    auto *mainFile = win->findChild<QMenu *>("mnuMainFile");
    EXPECT_TRUE(file->menuAction()->isVisible());
    EXPECT_FALSE(mainFile->menuAction()->isVisible());
    EXPECT_EQ(action("mnuFSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(action("mnuHAbout")->text(), "About  Pexora");
    EXPECT_EQ(action("mnuFInsert")->text(), "Insert..."); // an ellipsis, not four dots
    EXPECT_FALSE(action("mnuSFind")->isEnabled()); // arrives with find and replace
    closeDoc(active());
    QApplication::processEvents();
    EXPECT_FALSE(file->menuAction()->isVisible());
    EXPECT_TRUE(mainFile->menuAction()->isVisible());
}

TEST_F(MainWindowTest, TagMenusPopupAndToolbarActOnTheActiveDocument)
{
    EditorDocument *d = active();
    d->buffer().setText("abc");
    // Resets the text to abc, selects all three characters, triggers the named action and returns
    // the text, failing with the name when the action is missing or disabled.
    auto run = [&](const QString &name) {
        d->buffer().setText("abc");
        d->buffer().setSelection(0, 3);
        QAction *a = action(name);
        EXPECT_TRUE(a && a->isEnabled()) << name.toStdString();
        if (a)
            a->trigger();
        return d->buffer().text();
    };
    // Heading 4 from the menu, the pop-up and the toolbar command all agree.
    EXPECT_EQ(run("mnutags_heading4"), "<H4>abc</H4>");
    EXPECT_EQ(run("mnupoptags_heading4"), "<H4>abc</H4>");
    d->buffer().setSelection(0, 3);
    d->buffer().setText("abc");
    d->buffer().setSelection(0, 3);
    // runEditingKey takes the toolbar key name, and h4 wraps the selection just as the two menu
    // entries do.
    win->runEditingKey("h4");
    EXPECT_EQ(d->buffer().text(), "<H4>abc</H4>");
    EXPECT_EQ(run("mnuattr_align"), "ALIGN=\"abc\"");
    EXPECT_EQ(run("mnupopstyle_tt"), "<TT>abc</TT>");
    EXPECT_EQ(run("mnuinfo_kbd"), "<KBD>abc</KBD>");
    EXPECT_EQ(run("bold"), "<STRONG>abc</STRONG>");
    // Set after the window was built, BoldAsB still changes what the bold key inserts, so the
    // setting is read each time the key runs.
    env.ctx->config.BoldAsB = true;
    EXPECT_EQ(run("bold"), "<B>abc</B>");
    // rule does not wrap the selection; it puts the tag after it.
    EXPECT_EQ(run("rule"), "abc<HR>");
    EXPECT_TRUE(env.ctx->slotTable[1].dirty);

    // The pop-up menu's entries in order.
    QStringList popup;
    // Separators are written as - so the expected list shows the grouping.
    for (QAction *a : win->popupMenu()->actions())
        popup << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(popup, (QStringList{"Cut", "Copy", "Paste", "Delete", "-", "Tag", "Attribute", "Style", "-", "Find",
                                  "Find Next", "Replace", "Replace Next"}));
    // Entries whose windows do not exist yet are shown disabled.
    EXPECT_FALSE(action("mnutags_marquee")->isEnabled());
    EXPECT_FALSE(action("mnupoptags_marquee")->isEnabled());
}

// The link dialog is replaced by a function that only sets linkResult. The url key inserts that
// result after the selection, not in its place, and an empty result inserts nothing.
TEST_F(MainWindowTest, UrlKeyPutsTheBareAddressAfterTheSelection)
{
    EditorDocument *d = active();
    d->buffer().setText("see here");
    d->buffer().setSelection(4, 8);
    env.ctx->showLinkDialog = [&](QWidget *) { env.ctx->linkResult = "http://example.org/"; };
    action("url")->trigger();
    EXPECT_EQ(d->buffer().text(), "see herehttp://example.org/");
    env.ctx->showLinkDialog = [&](QWidget *) { env.ctx->linkResult = ""; };
    action("url")->trigger();
    EXPECT_EQ(d->buffer().text(), "see herehttp://example.org/");
}

// Toolbar keys open tool windows as children of the main window, found by object name. A second
// trigger after hiding shows the same keypad again, so only one child has that name.
TEST_F(MainWindowTest, KeypadsAndTheLinkChooserOpenFromTheToolbar)
{
    action("extra")->trigger();
    QWidget *pad = win->findChild<QWidget *>("ex_keyboard");
    ASSERT_TRUE(pad);
    EXPECT_TRUE(pad->isVisible());
    EXPECT_EQ(pad->windowTitle(), "Extra Characters");
    pad->hide();
    action("extra")->trigger();
    EXPECT_TRUE(pad->isVisible());
    EXPECT_EQ(win->findChildren<QWidget *>("ex_keyboard").size(), 1);

    action("link")->trigger();
    QWidget *chooser = win->findChild<QWidget *>("frmjump");
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->windowTitle(), "Link");
}
