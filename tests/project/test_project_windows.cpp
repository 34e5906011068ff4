/*
 * Drives the project manager, Open/Save Project, the final-site window, the wait window and the
 * folder dialog through their widgets, which are found by object name. Every file dialog, question
 * and message goes through ScriptedPrompts, which hands out the queued files and answers in order
 * and records what was shown. The fixture builds a MainWindow on the test context, installs the
 * project commands and runs the first load. Each test then triggers actions or clicks buttons and
 * checks three things: ProjectState in the context, the files written under the work folder, and
 * the recorded prompts. A queued file must be pushed before the click whose dialog takes it.
 */
#include "Printers.h"
#include "TestEnv.h"
#include "app/MainWindow.h"
#include "editor/EditorDocument.h"
#include "project/ProcessingWaitWindow.h"
#include "project/ProjectCommands.h"
#include "project/ProjectInstall.h"
#include "project/ProjectManagerWindow.h"
#include "project/ProjectState.h"
#include "project/PublishFinalWindow.h"
#include "project/SelectDirDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSettings>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Message expected whenever Load or Open Project refuses a file because its first line is not the
// exact header; several tests compare against it.
const QString kNotProject = QStringLiteral("This is not a valid Pexora project file.");

// Fixture shared by the project tests and, through FinalSite, by the publishing-window tests; each
// test gets a fresh environment and main window.
class ProjectWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window takes the context by reference; env is declared before win, so the window is
        // destroyed first and never outlives the context.
        win = std::make_unique<MainWindow>(*env.ctx);
        // Adds the project actions and ProjectState that every test below reaches through
        // win->action() and env.ctx->state<ProjectState>().
        installProjects(*win);
        win->firstLoad();
    }
    void TearDown() override
    {
        // Clears the dirty flag of every open document's slot before the window goes, so documents
        // a test edited and left unsaved are not pending when it is destroyed.
        for (EditorDocument *d : win->documents())
            env.ctx->slotTable[d->slot()].dirty = false;
        win.reset();
    }
    ScriptedPrompts &prompts() { return *env.prompts; }
    // Captions of the open documents in window order; duplicates are kept, which lets a test count
    // how many windows show the same file.
    QStringList captions() const
    {
        QStringList out;
        for (EditorDocument *d : win->documents())
            out << d->caption();
        return out;
    }
    // Returns null when no child has that name; click() uses the result directly, so the named
    // button has to exist.
    template <typename T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    void click(QWidget *w, const char *name) { child<QPushButton>(w, name)->click(); }
    // Opens the manager through its menu action and returns the window the command stored in
    // ProjectState; calling it again after a close yields whatever window the command now holds.
    ProjectManagerWindow *manager()
    {
        win->action("mnuFProjectManager")->trigger();
        return env.ctx->state<ProjectState>().manager;
    }

    // Temporary work and home folders, the shared context and the scripted prompts; declared first
    // so it is built before and destroyed after the window.
    TestEnv env;
    std::unique_ptr<MainWindow> win;
};

// The four project actions must be enabled right after setup, and installing projects must also
// set the context's directory-dialog callback.
TEST_F(ProjectWindows, MenuEntriesAreEnabled)
{
    for (const char *n : {"mnuFOpenProject", "mnuFSaveProject", "mnuFProjectManager", "mnuTFinalSite"})
        EXPECT_TRUE(win->action(n)->isEnabled()) << n;
    EXPECT_TRUE(bool(env.ctx->showDirectoryDialog));
}

// One pass through the manager: add two documents, save a new project, remove an entry, read the
// file back, then load it twice.
TEST_F(ProjectWindows, ManagerCreatesEditsSavesAndLoadsAProject)
{
    const QString a = env.writeFile("a.html", "A");
    const QString b = env.writeFile("b,c.html", "B");
    const QString prj = env.workPath("site.prj");
    ProjectManagerWindow *m = manager();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->windowTitle(), "Project Manager");
    EXPECT_EQ(m->size(), QSize(551, 254));
    EXPECT_EQ(child<QLabel>(m, "curr_proj")->text(), "No current project");

    // Save project without a current project asks for a name.
    prompts().files.push_back(a);
    prompts().files.push_back(b);
    prompts().files.push_back(prj);
    click(m, "Command1");
    click(m, "Command1");
    click(m, "Command5");
    const auto *save = prompts().last(ScriptedPrompts::Shown::SaveFile);
    ASSERT_TRUE(save);
    // The save dialog offers a fixed default name, and the saved path becomes the label text.
    EXPECT_EQ(save->request.fileName, "newproj.prj");
    EXPECT_EQ(child<QLabel>(m, "curr_proj")->text(), prj);
    // File format: the header line, then one path per line, every line ended by CR LF with no
    // other separator.
    EXPECT_EQ(TestEnv::readFile(prj), "[PXA Project]\r\n" + a.toUtf8() + "\r\n" + b.toUtf8() + "\r\n");

    // Remove takes the selected entry only.
    auto *list = child<QListWidget>(m, "project_list");
    // With no row selected the first Command2 click removes nothing, so both entries remain.
    click(m, "Command2");
    EXPECT_EQ(list->count(), 2);
    list->setCurrentRow(1);
    click(m, "Command2");
    // Removing row 1 takes b,c.html out and leaves only a.
    EXPECT_EQ(m->files(), QStringList{a});

    // Edit project reads the file back: the comma splits the second path.
    prompts().files.push_back(prj);
    // Command4 asks for a project file and replaces the list with its lines; a comma also splits a
    // line, so "b,c.html" becomes the work path ending in b plus a bare c.html.
    click(m, "Command4");
    EXPECT_EQ(prompts().last(ScriptedPrompts::Shown::OpenFile)->request.filter, "Pexora Project files (*.prj)|*.prj");
    EXPECT_EQ(m->files(), (QStringList{a, env.workPath("b"), "c.html"}));

    // Loading opens every document; the one that is not there reports itself.
    click(m, "proj_load");
    // Each path that cannot be opened gives one message, in list order, while the file that exists
    // is still opened.
    EXPECT_EQ(prompts().messages(), (QStringList{"Can't open file: " + env.workPath("b"), "Can't open file: c.html"}));
    EXPECT_TRUE(captions().contains(a));
    // ProjectState keeps every listed path, the missing ones included, and the loaded project goes
    // to the top of the recent list.
    EXPECT_EQ(env.ctx->state<ProjectState>().documents, (QStringList{a, env.workPath("b"), "c.html"}));
    EXPECT_EQ(win->recentCaptions().value(0), prj);
    // Loading leaves the manager open, so it can be used again at once.
    EXPECT_TRUE(m->isVisible());
    // Loading again opens the documents again, in new windows.
    prompts().shown.clear();
    click(m, "proj_load");
    // An already open document is not reused: a second load gives a a second window.
    EXPECT_EQ(captions().count(a), 2);
}

// Command7 writes a new project over an existing file, leaving only the header, and empties the
// manager's list.
TEST_F(ProjectWindows, NewProjectWritesTheHeaderAlone)
{
    const QString prj = env.workPath("new.prj");
    // The file exists beforehand with one entry, to show that New replaces it instead of keeping
    // its content.
    env.writeFile("new.prj", "[PXA Project]\r\n/old.html\r\n");
    ProjectManagerWindow *m = manager();
    prompts().files.push_back(prj);
    click(m, "Command7");
    const auto *req = prompts().last(ScriptedPrompts::Shown::SaveFile);
    EXPECT_EQ(req->request.fileName, "newproj.prj");
    // The New dialog's filter text differs from the one Edit and Open Project use; both are
    // compared exactly.
    EXPECT_EQ(req->request.filter, "Pexora Projects (*.prj)|*.prj");
    EXPECT_EQ(TestEnv::readFile(prj), "[PXA Project]\r\n");
    EXPECT_EQ(m->files(), QStringList());
    // A project without documents: the no-files message, nothing opened.
    const int before = int(win->documents().size());
    click(m, "proj_load");
    EXPECT_EQ(prompts().messages(),
              QStringList{"No files in project.  Make sure you have a file and have saved the project."});
    EXPECT_EQ(win->documents().size(), before);
}

// Load with no current project shows a message and the manager goes away; Edit and Load then
// disagree on a file without the header.
TEST_F(ProjectWindows, LoadWithoutProjectOrHeaderAndEditWithoutHeader)
{
    ProjectManagerWindow *m = manager();
    // QPointer becomes null if the manager is deleted, so the check after processEvents holds
    // whether the window is deleted or only hidden.
    QPointer<ProjectManagerWindow> guard(m);
    click(m, "proj_load");
    EXPECT_EQ(prompts().messages(), QStringList{"No current project."});
    // Lets a deferred close or deletion run before the guard is checked.
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());

    // A file without the header: Edit accepts it and drops its first entry,
    // Load refuses it.
    const QString doc = env.writeFile("d.html", "D");
    // The first line is a document path, not the header, so the file is only a project to Edit.
    const QString prj = env.writeFile("bare.prj", (env.workPath("first.html") + "\r\n" + doc + "\r\n").toUtf8());
    // The manager is fetched again because the earlier one may have been deleted.
    m = manager();
    prompts().shown.clear();
    prompts().files.push_back(prj);
    click(m, "Command4");
    // Edit skips the first line without checking it, so first.html is dropped and only d.html is
    // listed.
    EXPECT_EQ(m->files(), QStringList{doc});
    click(m, "proj_load");
    EXPECT_EQ(prompts().messages(), QStringList{kNotProject});
    // Load refuses the same file and sets no document list.
    EXPECT_TRUE(env.ctx->state<ProjectState>().documents.isEmpty());
}

// Open Project replaces the document list and opens the documents; Save Project saves only open
// documents whose path is exactly in that list.
TEST_F(ProjectWindows, OpenProjectReplacesTheListAndSaveProjectWritesExactlyItsDocuments)
{
    const QString a = env.writeFile("a.html", "A");
    // On a file system that tells letter case apart, A.HTML is a separate file beside a.html; its
    // content shows whether it was written.
    const QString upper = env.writeFile("A.HTML", "upper");
    const QString other = env.writeFile("other.html", "O");
    const QString prj = env.writeFile("p.prj", ("[PXA Project]\r\n" + a + "\r\n").toUtf8());
    prompts().files.push_back(prj);
    win->action("mnuFOpenProject")->trigger();
    EXPECT_EQ(prompts().last(ScriptedPrompts::Shown::OpenFile)->request.filter, "Pexora Project files (*.prj)|*.prj");
    EXPECT_EQ(env.ctx->state<ProjectState>().documents, QStringList{a});
    // Opening a project also sets DocumentDir to the folder that holds it.
    EXPECT_EQ(env.ctx->config.DocumentDir, env.work.path());
    EXPECT_EQ(win->recentCaptions().value(0), prj);

    // Edit every document; only a.html is in the project. A.HTML differs
    // from it by letter case only and must not be written over a.html.
    EditorDocument *docA = win->activeDocument();
    ASSERT_EQ(docA->caption(), a);
    EditorDocument *docUpper = win->openDocument(upper);
    EditorDocument *docOther = win->openDocument(other);
    for (EditorDocument *d : {docA, docUpper, docOther})
        d->buffer().setText("edited " + QFileInfo(d->caption()).fileName());
    win->action("mnuFSaveProject")->trigger();
    // Save writes the buffer followed by CR LF into a.html only; the other two files keep their
    // bytes.
    EXPECT_EQ(TestEnv::readFile(a), "edited a.html\r\n");
    EXPECT_EQ(TestEnv::readFile(upper), "upper");
    EXPECT_EQ(TestEnv::readFile(other), "O");
    // Only the saved document's slot is marked clean; A.HTML's edits stay pending.
    EXPECT_FALSE(env.ctx->slotTable[docA->slot()].dirty);
    EXPECT_TRUE(env.ctx->slotTable[docUpper->slot()].dirty);

    // A file that is not a project changes nothing.
    const QString bad = env.writeFile("bad.prj", "[pxa project]\r\n" + other.toUtf8() + "\r\n");
    prompts().files.push_back(bad);
    win->action("mnuFOpenProject")->trigger();
    EXPECT_EQ(prompts().messages(), QStringList{kNotProject});
    // The refused file leaves the earlier document list in place.
    EXPECT_EQ(env.ctx->state<ProjectState>().documents, QStringList{a});
    // A cancelled dialog does nothing at all.
    prompts().files.push_back(std::nullopt);
    win->action("mnuFOpenProject")->trigger();
    EXPECT_EQ(prompts().messages(), QStringList{kNotProject});
}

// Adds helpers for the final-site window: writing source files in nested folders, running the
// command on a document, and reading list contents.
class FinalSite : public ProjectWindows {
protected:
    QString write(const QString &rel, const QByteArray &bytes)
    {
        // Creates the parent folders first, so rel may name a file several folders deep.
        QDir(env.work.path()).mkpath(QFileInfo(env.workPath(rel)).path());
        return env.writeFile(rel, bytes);
    }
    // Opens the document, runs the final-site command and returns the window stored in
    // ProjectState, or null when the command refused.
    PublishFinalWindow *collectFrom(const QString &path)
    {
        EXPECT_TRUE(win->openDocument(path));
        win->action("mnuTFinalSite")->trigger();
        return env.ctx->state<ProjectState>().publish;
    }
    // Display texts of a list widget's items, top to bottom.
    QStringList texts(PublishFinalWindow *w, const char *list)
    {
        QStringList out;
        auto *box = child<QListWidget>(w, list);
        for (int i = 0; i < box->count(); ++i)
            out << box->item(i)->text();
        return out;
    }
};

// With the document setup leaves active, which has no file on disk, the command shows a message
// and creates no publish window.
TEST_F(FinalSite, UnsavedDocumentIsRefused)
{
    win->action("mnuTFinalSite")->trigger();
    EXPECT_EQ(prompts().messages(), QStringList{"Please save this file before creating Web Site."});
    EXPECT_FALSE(env.ctx->state<ProjectState>().publish);
}

// Collect from a page into three lists, append a second collection, edit the lists, set the place,
// then publish after a confirmation.
TEST_F(FinalSite, CollectsIntoTheListsAppendsWhileOpenAndPublishes)
{
    const QString index = write("s/index.html", "<a href=\"sub/p.html#x\">p</a><img src=\"a.gif\"><link href=\"c.css\">");
    write("s/sub/p.html", "<img src=\"../a.gif\">");
    write("s/a.gif", "GIF");
    write("s/c.css", "css");
    const QString second = write("t/two.htm", "<img src=\"b.jpg\">");
    write("t/b.jpg", "JPG");

    PublishFinalWindow *w = collectFrom(index);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Final Web Site Creation");
    EXPECT_EQ(w->size(), QSize(534, 343));
    // List1 holds the start page as an absolute path followed by linked pages as written, with the
    // fragment dropped; List2 holds images and List3 other files, all as written. So "a.gif" and
    // "../a.gif" are separate entries even though both name the same file.
    EXPECT_EQ(texts(w, "List1"), (QStringList{index, "sub/p.html"}));
    EXPECT_EQ(texts(w, "List2"), (QStringList{"a.gif", "../a.gif"}));
    EXPECT_EQ(texts(w, "List3"), QStringList{"c.css"});
    // The wait window is hidden again once collecting ends.
    EXPECT_FALSE(env.ctx->state<ProjectState>().wait->isVisible());

    // A second run while the window is open appends to its lists.
    EXPECT_EQ(collectFrom(second), w);
    EXPECT_EQ(texts(w, "List1"), (QStringList{index, "sub/p.html", second}));
    EXPECT_EQ(texts(w, "List2"), (QStringList{"a.gif", "../a.gif", "b.jpg"}));

    // Remove is enabled only with a selection.
    auto *del2 = child<QPushButton>(w, "del2");
    // del2 stays disabled until a row of List2 is current.
    EXPECT_FALSE(del2->isEnabled());
    child<QListWidget>(w, "List2")->setCurrentRow(1);
    EXPECT_TRUE(del2->isEnabled());
    // Removes row 1, the "../a.gif" entry.
    del2->click();
    EXPECT_EQ(texts(w, "List2"), (QStringList{"a.gif", "b.jpg"}));

    // Add appends the chosen file and leaves the current folder alone.
    const QString extra = write("x/extra.txt", "extra");
    // currentDir is kept so the check after Command4 can show the file dialog left it alone.
    const QString keep = env.ctx->currentDir;
    prompts().files.push_back(extra);
    click(w, "Command4");
    EXPECT_EQ(texts(w, "List3"), (QStringList{"c.css", extra}));
    EXPECT_EQ(env.ctx->currentDir, keep);

    // Place: a folder gets its closing separator when the field is left.
    QDir(env.work.path()).mkdir("out");
    child<QLineEdit>(w, "proj_directory")->setText(env.workPath("out"));
    // Leaving the Place field appends one "/" to an existing folder.
    w->leavePlace();
    EXPECT_EQ(w->place(), env.workPath("out") + "/");
    child<QLineEdit>(w, "proj_name")->setText("site");
    prompts().shown.clear();
    QPointer<PublishFinalWindow> guard(w);
    // The pages have errors (no DOCTYPE, no TITLE ...): publishing asks first.
    prompts().answers.push_back(Prompts::Answer::Yes);
    click(w, "Command2");
    EXPECT_EQ(prompts().questions(), QStringList{"3 pages have 9 errors: publish anyway?"});
    EXPECT_EQ(prompts().messages(), QStringList());
    QApplication::processEvents();
    // After publishing the window closes or is deleted; the guard covers both.
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    // Every listed file is copied flat into Place + Name, whatever folder it came from.
    for (const char *f : {"index.html", "p.html", "a.gif", "c.css", "two.htm", "b.jpg", "extra.txt"})
        EXPECT_TRUE(QFileInfo::exists(env.workPath("out/site/") + f)) << f;
    // References are reduced to the bare file name in the copy, and the fragment "#x" is kept.
    EXPECT_EQ(TestEnv::readFile(env.workPath("out/site/index.html")),
              "<a href=\"p.html#x\">p</a><img src=\"a.gif\"><link href=\"c.css\">");
    // "../a.gif" in the sub page also becomes "a.gif", matching the flat copy.
    EXPECT_EQ(TestEnv::readFile(env.workPath("out/site/p.html")), "<img src=\"a.gif\">");
}

// The "every reference" box changes the scan mode, is stored in the settings, recollects the lists
// at once and is read by the next window.
TEST_F(FinalSite, EveryReferenceCheckBoxIsRememberedAndCollectsAgain)
{
    const QString index = write("e/index.html", "<link rel=\"stylesheet\" href=\"css/s.css\">"
                                                "<a class=\"x\" href=\"sub/index.html\">sub</a><img src=\"a.gif\">");
    write("e/css/s.css", "body{background:url(../bg.gif)}");
    write("e/sub/index.html", "<img alt=\"b\" src=\"../a.gif\">");
    write("e/a.gif", "a");
    write("e/bg.gif", "bg");
    // Before any window has run, the setting is absent and reads as false.
    EXPECT_FALSE(env.ctx->settings().value(PublishFinalWindow::settingsKey(), false).toBool());
    PublishFinalWindow *w = collectFrom(index);
    ASSERT_TRUE(w);
    auto *every = child<QCheckBox>(w, "all_references");
    EXPECT_EQ(every->text(), "Find every reference (stylesheets, scripts, all attributes)");
    EXPECT_FALSE(every->isChecked());
    EXPECT_EQ(texts(w, "List1"), QStringList{index});
    // By default only a tag's first quoted value is taken, so rel="stylesheet" and class="x" hide
    // the stylesheet and the sub page, and alt="b" hides the sub page's image.
    EXPECT_EQ(texts(w, "List2"), QStringList{"a.gif"});
    // An added file stays when the lists are collected again.
    const QString extra = write("x/extra.txt", "extra");
    prompts().files.push_back(extra);
    click(w, "Command4");

    // Checking the box writes the setting and collects again in the EveryReference mode.
    every->click();
    EXPECT_TRUE(env.ctx->settings().value(PublishFinalWindow::settingsKey()).toBool());
    EXPECT_EQ(w->scanMode(), ScanMode::EveryReference);
    EXPECT_EQ(texts(w, "List1"), (QStringList{index, "sub/index.html"}));
    // "../bg.gif" is found inside the stylesheet's url() and listed as written there.
    EXPECT_EQ(texts(w, "List2"), (QStringList{"a.gif", "../bg.gif"}));
    // A file added by hand is kept when the lists are rebuilt.
    EXPECT_EQ(texts(w, "List3"), (QStringList{"css/s.css", extra}));
    // Long entries are shortened in the middle; the tool tip has the whole path.
    auto *list1 = child<QListWidget>(w, "List1");
    EXPECT_EQ(list1->textElideMode(), Qt::ElideMiddle);
    // The list shortens long text in the middle, and the tool tip carries the resolved absolute
    // path of the linked page.
    EXPECT_EQ(list1->item(1)->toolTip(), env.workPath("e/sub/index.html"));

    QDir(env.work.path()).mkdir("out");
    child<QLineEdit>(w, "proj_directory")->setText(env.workPath("out"));
    child<QLineEdit>(w, "proj_name")->setText("site");
    prompts().answers.push_back(Prompts::Answer::Yes);
    click(w, "Command2");
    // Two published pages would both be index.html; the second gets index-2.html, and one message
    // lists each renamed file with its source.
    EXPECT_EQ(prompts().messages(),
              QStringList{"These files share their name with another file of the site and are published under a "
                          "name of their own; references to them use it:\nindex-2.html: " +
                          env.workPath("e/sub/index.html")});
    // In this mode the stylesheet and the renamed sub page are rewritten too.
    EXPECT_EQ(TestEnv::readFile(env.workPath("out/site/index.html")),
              "<link rel=\"stylesheet\" href=\"s.css\"><a class=\"x\" href=\"index-2.html\">sub</a><img src=\"a.gif\">");
    // The url() inside the copied stylesheet is also reduced to the bare name.
    EXPECT_EQ(TestEnv::readFile(env.workPath("out/site/s.css")), "body{background:url(bg.gif)}");
    // Lets the finished window close before the command runs again.
    QApplication::processEvents();

    // The next window starts in the mode chosen last.
    PublishFinalWindow *again = collectFrom(index);
    ASSERT_TRUE(again);
    EXPECT_TRUE(child<QCheckBox>(again, "all_references")->isChecked());
    EXPECT_EQ(texts(again, "List1"), (QStringList{index, "sub/index.html"}));
}

// Links to folders are listed as their index pages; the names tried are a
// field of the window, remembered, and changing them collects again.
TEST_F(FinalSite, FolderLinksListTheirIndexPagesAndTheNamesAreASetting)
{
    // Two links to folders, one with a fragment; the old folder holds both a default.htm and an
    // index.html.
    const QString index = write("f/index.html", "<a href=\"guide/\">g</a> <a href=\"old/#top\">o</a>");
    write("f/guide/index.html", "guide");
    write("f/old/default.htm", "old");
    write("f/old/index.html", "newer");
    PublishFinalWindow *w = collectFrom(index);
    ASSERT_TRUE(w);
    auto *names = child<QLineEdit>(w, "index_pages");
    // Default names in the order they are tried: index.html comes before default.htm, so "old/"
    // lists old/index.html.
    EXPECT_EQ(names->text(), "index.html, index.htm, default.htm, default.html");
    EXPECT_EQ(names->accessibleName(), "Index pages of folders");
    // Folder links become the first index page found in the folder; the fragment is dropped.
    EXPECT_EQ(texts(w, "List1"), (QStringList{index, "guide/index.html", "old/index.html"}));

    // The edited text has spaces, an empty item and a name with a folder part: only plain names
    // stay, shown joined by ", " and stored joined by ",".
    names->setText(" default.htm,, ../x.html ,index.html");
    emit names->editingFinished();
    EXPECT_EQ(names->text(), "default.htm, index.html");
    EXPECT_EQ(env.ctx->settings().value(SiteReference::indexNamesKey()).toString(), "default.htm,index.html");
    // With default.htm now tried first, "old/" resolves to old/default.htm.
    EXPECT_EQ(texts(w, "List1"), (QStringList{index, "guide/index.html", "old/default.htm"}));
    // Closing and processing events makes the next run build a new window that has to read the
    // stored names.
    w->close();
    QApplication::processEvents();

    PublishFinalWindow *again = collectFrom(index);
    ASSERT_TRUE(again);
    EXPECT_EQ(child<QLineEdit>(again, "index_pages")->text(), "default.htm, index.html");
    EXPECT_EQ(texts(again, "List1"), (QStringList{index, "guide/index.html", "old/default.htm"}));
}

TEST_F(FinalSite, MissingPlaceKeepsTheWindowOpen)
{
    PublishFinalWindow *w = collectFrom(write("m/index.html", "x"));
    child<QLineEdit>(w, "proj_directory")->setText(env.workPath("nowhere"));
    // leavePlace adds the "/" only to a folder that exists; otherwise the text is kept as typed
    // and nothing is shown.
    w->leavePlace(); // a Place that does not exist is left as typed, silently
    EXPECT_EQ(w->place(), env.workPath("nowhere"));
    EXPECT_TRUE(prompts().messages().isEmpty());
    prompts().answers.push_back(Prompts::Answer::Yes);
    click(w, "Command2");
    // Publishing to a missing place shows a message but leaves the window open and the wait window
    // hidden.
    EXPECT_EQ(prompts().messages(), QStringList{"You need a valid path to store the project in."});
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(env.ctx->state<ProjectState>().wait->isVisible());
    int helped = -1;
    // The help hook records the context number the help button passes; the test compares it with a
    // fixed value.
    env.ctx->showHelp = [&](int c) { helped = c; };
    click(w, "Command9");
    EXPECT_EQ(helped, 81);
    // Command8 closes the window, and ProjectState no longer holds it once events are processed.
    click(w, "Command8");
    QApplication::processEvents();
    EXPECT_FALSE(env.ctx->state<ProjectState>().publish);
}

TEST_F(FinalSite, WaitWindowShowsTheFileAndTheProgress)
{
    // Built on its own, outside any window; its starting text is the one shown while files are
    // collected.
    ProcessingWaitWindow w;
    EXPECT_EQ(w.windowTitle(), "Processing project...");
    EXPECT_EQ(child<QLabel>(&w, "inform")->text(), "Please wait while finding all related files...");
    w.setInform(ProcessingWaitWindow::copyingText());
    // Takes the current file, the step and the total: the progress bar gets 3 as value and 10 as
    // maximum.
    w.setCurrent("/some/file.html", 3, 10);
    EXPECT_EQ(child<QLabel>(&w, "inform")->text(), "Please wait while copying and modifying files...");
    EXPECT_EQ(w.current(), "/some/file.html");
    EXPECT_EQ(child<QProgressBar>(&w, "progress")->value(), 3);
    EXPECT_EQ(child<QProgressBar>(&w, "progress")->maximum(), 10);
}

// Cancelling the folder dialog still yields the folder it was showing: Place gets it with a "/",
// and linkResult gets it without one.
TEST_F(FinalSite, DirectoryPickerReturnsTheFolderShownEvenOnCancel)
{
    QDir(env.work.path()).mkpath("pick/inner");
    env.ctx->currentDir = env.workPath("pick");
    PublishFinalWindow *w = collectFrom(write("d/index.html", "x"));
    // Cancel the modal dialog as soon as it shows.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<SelectDirDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "Select directory");
        // The line edit shows the dialog's current path when it opens.
        EXPECT_EQ(d->findChild<QLineEdit *>("selected_dir")->text(), d->path());
        d->findChild<QPushButton *>("cmdCancel")->click();
    });
    child<QAbstractButton>(w, "imgOpentwo")->click();
    EXPECT_EQ(w->place(), env.workPath("pick") + "/");
    EXPECT_EQ(env.ctx->linkResult, env.workPath("pick"));
}

TEST_F(FinalSite, DirectoryDialogListsFoldersAndDrives)
{
    QDir(env.work.path()).mkpath("pick/inner");
    env.ctx->currentDir = env.workPath("pick");
    SelectDirDialog d(*env.ctx);
    EXPECT_EQ(d.size(), QSize(287, 188));
    auto *dirs = child<QListWidget>(&d, "Dir1");
    QListWidgetItem *inner = nullptr;
    for (int i = 0; i < dirs->count(); ++i)
        if (dirs->item(i)->data(Qt::UserRole).toString() == env.workPath("pick/inner"))
            inner = dirs->item(i);
    ASSERT_TRUE(inner);
    // A click only selects the folder; activation enters it and changes path().
    emit dirs->itemClicked(inner);
    EXPECT_EQ(d.selectedDir(), env.workPath("pick/inner"));
    emit dirs->itemActivated(inner);
    EXPECT_EQ(d.path(), env.workPath("pick/inner"));
    EXPECT_GT(child<QComboBox>(&d, "Drive1")->count(), 0);
    // A drive path that does not exist returns false with a message and leaves the current path
    // unchanged.
    EXPECT_FALSE(d.chooseDrive(env.workPath("no-such-drive")));
    EXPECT_EQ(prompts().messages(), QStringList{"Drive not currently available."});
    EXPECT_EQ(d.path(), env.workPath("pick/inner"));
    // Accepting stores the selected folder in the context's linkResult.
    d.accept();
    EXPECT_EQ(env.ctx->linkResult, env.workPath("pick/inner"));
}

} // namespace
