/*
 * Tests for wizard sessions, covering loading a script, stepping through its pages, filling linked
 * text boxes, inserting the result into an editor buffer and copying the wizard's files beside the
 * document. They also cover the catalogue of installed wizards and the file-name checks. Each
 * SessionTest case installs a script under category "page", group "g" in a fresh TestEnv, loads it
 * into the shared session with the scripted prompts, and usually ends with finish(). The prompts
 * record every message and question, so the tests compare exact texts and how many there were.
 */
#include "WizardTestSupport.h"
#include "editor/EditorBuffer.h"
#include "wizard/PexscriptFormat.h"
#include "wizard/WizardFileNames.h"
#include "wizard/WizardSession.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace WizardTest;

namespace {

// A three-page wizard: a text box on page 1, a check box on page 2 and a
// list on page 3; one file to copy.
QByteArray threePages(const QString &files = QStringLiteral("files(\"tile.gif\")"))
{
    // The template joins the four markers with "|", so every result has four fields: the who box
    // (default "nobody"), the pic box, the check box and the list. Both text boxes named "pic"
    // start empty, and the selecter is linked to them by that name. Callers can swap out the files
    // line; passing an empty QString leaves the script with no file to copy.
    return crlf({
        "Pexscript v1.0",
        "page",
        "tbox(\"who\",\"nobody\",0,0,100,19)",
        "tbox(\"pic\",\"\",0,30,100,19)",
        "tbox(\"pic\",\"\",0,60,100,19)",
        "selecter(110,30,\"pic\",\"GIF pictures\",\"gif\")",
        "page",
        "check(\"bold\",0,0,100,\"Bold\",\"<B>\",\"\")",
        "page",
        "list(\"size\",0,0,80,60,\"small\",\"big\")",
        files,
        "html",
        "who%|pic%|bold%|size%",
    });
}

// gtest builds a new fixture for each test, so every case starts with an empty home and work
// folder and a session with nothing loaded.
class SessionTest : public ::testing::Test {
protected:
    ScriptedPrompts &prompts() { return *env.prompts; }
    QString install(const QByteArray &bytes, const QString &name = QStringLiteral("w.ls"))
    {
        // Puts the bytes in wizards/page/g under the test home and returns the path that load() is
        // given.
        return installWizard(env, QStringLiteral("page"), QStringLiteral("g"), name, bytes);
    }
    // A document that exists on disk in the work folder, so wizard files are copied into the
    // folder holding this file.
    WizardTarget savedDocument(EditorBuffer &buf, const QString &name = QStringLiteral("doc.html"))
    {
        WizardTarget t;
        t.buffer = &buf;
        // The file has to exist because finish() copies files next to a saved document's path.
        t.path = env.writeFile(name, "<html></html>\r\n");
        t.untitled = false;
        return t;
    }

    TestEnv env;
    WizardSession session;
};

} // namespace

TEST(WizardCatalogue, ListsGroupsAndTheirWizardFiles)
{
    TestEnv env;
    // The java category has no folder at all, which gives an empty list rather than an error.
    EXPECT_TRUE(WizardCatalogue::list(env.home.path(), QStringLiteral("java")).isEmpty()); // no folder at all
    installWizard(env, QStringLiteral("page"), QStringLiteral("zeta"), QStringLiteral("z.ls"), "x");
    installWizard(env, QStringLiteral("page"), QStringLiteral("alpha"), QStringLiteral("b.ls"), "x");
    installWizard(env, QStringLiteral("page"), QStringLiteral("alpha"), QStringLiteral("A.LS"), "x");
    installGroupFile(env, QStringLiteral("page"), QStringLiteral("alpha"), QStringLiteral("picture.gif"), "x");
    installGroupFile(env, QStringLiteral("page"), QStringLiteral("alpha"), QStringLiteral("notes.ls.txt"), "x");
    // A folder whose name ends in .ls must not be listed as a wizard.
    QDir().mkpath(env.home.path() + QStringLiteral("/wizards/page/alpha/sub.ls"));
    QDir().mkpath(env.home.path() + QStringLiteral("/wizards/page/empty"));
    // A plain file lying where group folders belong.
    QFile stray(env.home.path() + QStringLiteral("/wizards/page/stray.ls"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly)); // a plain file where groups are: no wizards
    stray.close();

    const QList<WizardCatalogue::Entry> e = WizardCatalogue::list(env.home.path(), QStringLiteral("page"));
    const QString base = env.home.path() + QStringLiteral("/wizards/page/");
    // The .gif, the .ls.txt, the folders and the stray file are all left out. Group alpha comes
    // before zeta, and A.LS before b.ls.
    const QList<WizardCatalogue::Entry> expected{
        {QStringLiteral("A.LS"), base + QStringLiteral("alpha/A.LS")},
        {QStringLiteral("b.ls"), base + QStringLiteral("alpha/b.ls")},
        {QStringLiteral("z.ls"), base + QStringLiteral("zeta/z.ls")},
    };
    EXPECT_EQ(e, expected);
    EXPECT_EQ(WizardCatalogue::tabCaptions(), QStringList({"Java Applets", "Page Wizards", "Plugins"}));
    EXPECT_EQ(WizardCatalogue::categories(), QStringList({"java", "page", "plugin"}));
}

TEST_F(SessionTest, UnrecognisedAndUnreadableFilesLoadNothing)
{
    // A good load comes first, so the checks below show that a failed load also drops the wizard
    // loaded before it.
    ASSERT_TRUE(session.load(install(threePages()), prompts()));
    EXPECT_FALSE(session.load(install("Not a wizard\r\npage\r\n", QStringLiteral("bad.ls")), prompts()));
    EXPECT_FALSE(session.isLoaded());
    EXPECT_EQ(session.pageCount(), 0);
    EXPECT_EQ(prompts().messages(), QStringList({"Cannot recognise file format."}));
    // A path that does not exist gets a different message from a file that exists but cannot be
    // recognised.
    const QString missing = env.home.path() + QStringLiteral("/wizards/none.ls");
    EXPECT_FALSE(session.load(missing, prompts()));
    EXPECT_EQ(prompts().messages().last(), "Can't open file: " + missing);
}

TEST_F(SessionTest, StepsThroughPagesKeepingValues)
{
    // A successful load shows no prompt at all.
    ASSERT_TRUE(session.load(install(threePages()), prompts()));
    EXPECT_TRUE(prompts().shown.isEmpty());
    EXPECT_EQ(session.folder(), env.home.path() + QStringLiteral("/wizards/page/g"));
    EXPECT_EQ(session.pageCount(), 3);
    EXPECT_EQ(session.currentPage(), 1);
    EXPECT_TRUE(session.nextVisible());
    EXPECT_FALSE(session.previousVisible());

    // The index counts text boxes on the current page only.
    session.setText(0, QStringLiteral("Ann"));
    session.next();
    EXPECT_EQ(session.currentPage(), 2);
    EXPECT_TRUE(session.previousVisible());
    session.setChecked(0, true);
    session.previous();
    EXPECT_EQ(session.page()->textBoxes[0].currentText, "Ann");
    session.next();
    EXPECT_EQ(session.page()->checkBoxes[0].checked, 1);
    // Page 3 never shown: its list gives the empty value.
    EXPECT_EQ(session.result(), "Ann||<B>|");
    // Once page 3 has been shown, its list selects its first item, "small".
    session.next();
    EXPECT_FALSE(session.nextVisible());
    EXPECT_EQ(session.result(), "Ann||<B>|small");
    session.selectItem(0, 1);
    // The list has two items, so index 7 leaves the selection at "big".
    session.selectItem(0, 7); // out of range: ignored
    EXPECT_EQ(session.result(), "Ann||<B>|big");
    session.previous();
    // Going back and forward again does not reset the list to its first item.
    session.next(); // the remembered selection comes back
    EXPECT_EQ(session.result(), "Ann||<B>|big");

    // Loading again starts afresh.
    ASSERT_TRUE(session.load(session.path(), prompts()));
    EXPECT_EQ(session.currentPage(), 1);
    EXPECT_EQ(session.result(), "nobody|||");
}

TEST_F(SessionTest, OnePageAndNoPages)
{
    // With a single page, neither the next nor the previous button is offered.
    ASSERT_TRUE(session.load(install(crlf({"Pexscript v1.0", "page", "html", "x"})), prompts()));
    EXPECT_FALSE(session.nextVisible());
    EXPECT_FALSE(session.previousVisible());
    // A script with no page lines gives page 0 and a null page. The template comes back unchanged
    // because no object supplies a marker.
    ASSERT_TRUE(session.load(install(crlf({"Pexscript v1.0", "html", "only%"})), prompts()));
    EXPECT_EQ(session.currentPage(), 0);
    EXPECT_EQ(session.page(), nullptr);
    EXPECT_FALSE(session.nextVisible());
    EXPECT_EQ(session.result(), "only%");
}

TEST_F(SessionTest, SelectersFillTheirLinkedTextBoxesOnly)
{
    ASSERT_TRUE(session.load(install(threePages()), prompts()));
    // Returns the indexes of the current page's text boxes that carry the name. Boxes 1 and 2 are
    // both "pic", so both take the chosen file.
    EXPECT_EQ(session.fillLinked(QStringLiteral("pic"), QStringLiteral("a.gif")), QList<int>({1, 2}));
    // Names are matched case-sensitively here, unlike the case-folded marker search the result
    // uses.
    EXPECT_TRUE(session.fillLinked(QStringLiteral("PIC"), QStringLiteral("b.gif")).isEmpty());
    EXPECT_TRUE(session.fillLinked(QStringLiteral("nothing"), QStringLiteral("b.gif")).isEmpty());
    EXPECT_EQ(session.page()->textBoxes[1].currentText, "a.gif");
    EXPECT_EQ(session.result(), "nobody|a.gif||");

    FileSelecterObject s;
    // With no filters, only the catch-all pair is given. Otherwise each description is paired with
    // "*." plus its extension, all joined with "|", and the catch-all pair comes last.
    EXPECT_EQ(WizardSession::filterOf(s), "All Files (*.*)|*.*");
    s.filters = {{QStringLiteral("GIF pictures"), QStringLiteral("gif")}, {QStringLiteral("JPEG"), QStringLiteral("jpg")}};
    EXPECT_EQ(WizardSession::filterOf(s), "GIF pictures|*.gif|JPEG|*.jpg|All Files (*.*)|*.*");
}

// isBareFileName accepts only a name with no separator and no "." or ".." form. imagePath turns
// backslashes into "/" and keeps relative steps that stay inside the folder. It refuses an empty
// name, any step above the folder, a rooted or UNC path and any drive prefix.
TEST(WizardFileNames, RefusesNamesThatLeaveTheirFolder)
{
    struct Case {
        const char *name;
        bool bare;
        const char *image; // the image path under folder "/w", "" when refused
    };
    const Case cases[] = {
        {"tile.gif", true, "/w/tile.gif"},
        {"..tile.gif", true, "/w/..tile.gif"},
        {"a b.gif", true, "/w/a b.gif"},
        {"pics/tile.gif", false, "/w/pics/tile.gif"},
        {"pics\\tile.gif", false, "/w/pics/tile.gif"},
        {"./tile.gif", false, "/w/./tile.gif"},
        {"", false, ""},
        {".", false, "/w/."},
        {"..", false, ""},
        {"../tile.gif", false, ""},
        {"..\\..\\tile.gif", false, ""},
        {"pics/../../tile.gif", false, ""},
        {"/etc/passwd", false, ""},
        {"\\\\server\\share\\x.gif", false, ""},
        {"C:\\x.gif", false, ""},
        {"c:x.gif", false, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WizardFileNames::isBareFileName(QString::fromLatin1(c.name)), c.bare) << c.name;
        EXPECT_EQ(WizardFileNames::imagePath(QStringLiteral("/w"), QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.image))
            << c.name;
    }
}

TEST_F(SessionTest, OkInsertsAfterTheSelection)
{
    // An empty files line means nothing is to be copied, so even an untitled document gets no
    // message.
    ASSERT_TRUE(session.load(install(threePages(QString())), prompts()));
    MemoryBuffer buf(QStringLiteral("<P>selected</P>"));
    // The selection covers "selected", and the result goes in right after it, at offset 11.
    buf.setSelection(3, 11);
    WizardTarget t;
    t.buffer = &buf;
    t.untitled = true; // no files to copy: no message
    EXPECT_TRUE(session.finish(t, prompts()));
    EXPECT_EQ(buf.text(), "<P>selectednobody|||</P>");
    // Finishing gives the buffer focus exactly once.
    EXPECT_EQ(buf.focusCount, 1);
    EXPECT_TRUE(prompts().shown.isEmpty());
}

TEST_F(SessionTest, NoDocumentKeepsEverything)
{
    ASSERT_TRUE(session.load(install(threePages()), prompts()));
    session.setText(0, QStringLiteral("kept"));
    // Without a document, finish fails with the NoDocument message and the wizard stays loaded
    // with its typed values.
    EXPECT_FALSE(session.finish(std::nullopt, prompts()));
    EXPECT_EQ(prompts().messages(), QStringList({WizardMessages::NoDocument}));
    EXPECT_EQ(session.result(), "kept|||");
    // Nothing loaded: nothing to insert, nothing asked.
    WizardSession idle;
    // A session that never loaded anything has nothing to insert, so it succeeds and adds no
    // message.
    EXPECT_TRUE(idle.finish(std::nullopt, prompts()));
    EXPECT_EQ(prompts().messages().size(), 1);
}

TEST_F(SessionTest, UntitledDocumentGetsTheMessageAndTheResult)
{
    const QString wizard = install(threePages());
    installGroupFile(env, QStringLiteral("page"), QStringLiteral("g"), QStringLiteral("tile.gif"), "GIF89a");
    ASSERT_TRUE(session.load(wizard, prompts()));
    MemoryBuffer buf;
    WizardTarget t;
    t.buffer = &buf;
    // An untitled document has no folder to copy into, so it gets one warning, still receives the
    // result, and the work folder stays empty.
    t.path = QStringLiteral("Untitled:2");
    t.untitled = true;
    EXPECT_TRUE(session.finish(t, prompts()));
    EXPECT_EQ(prompts().messages(),
              QStringList({"This Wizard needed to copy files to your work directory.  You may not be able to preview "
                           "properly.  Please save your current file before using the Wizards."}));
    EXPECT_EQ(buf.text(), "nobody|||");
    EXPECT_TRUE(QDir(env.work.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(SessionTest, FilesAreCopiedBesideASavedDocument)
{
    // gone.gif is listed but never installed, so it produces the single missing-file message while
    // the other two files are still copied.
    const QString wizard = install(threePages(QStringLiteral("files(\"tile.gif\",\"gone.gif\",\"code.class\")")));
    installGroupFile(env, QStringLiteral("page"), QStringLiteral("g"), QStringLiteral("tile.gif"), "GIF89a tile");
    installGroupFile(env, QStringLiteral("page"), QStringLiteral("g"), QStringLiteral("code.class"), "\xCA\xFE\xBA\xBE");
    ASSERT_TRUE(session.load(wizard, prompts()));
    MemoryBuffer buf;
    const WizardTarget t = savedDocument(buf);
    EXPECT_TRUE(session.finish(t, prompts()));
    EXPECT_EQ(TestEnv::readFile(env.workPath(QStringLiteral("tile.gif"))), "GIF89a tile");
    EXPECT_EQ(TestEnv::readFile(env.workPath(QStringLiteral("code.class"))), "\xCA\xFE\xBA\xBE");
    // One message per missing file; the rest is still copied and inserted.
    EXPECT_EQ(prompts().messages(), QStringList({"Cannot find a file needed.  You will need to reinstall this Wizard."}));
    EXPECT_EQ(buf.text(), "nobody|||");

    // Run again: the same files are there already, nothing is asked.
    prompts().shown.clear();
    EXPECT_TRUE(session.finish(t, prompts()));
    EXPECT_TRUE(prompts().questions().isEmpty());
}

TEST_F(SessionTest, ADifferentFileOfTheSameNameIsReplacedOnlyWhenTheUserAgrees)
{
    const QString wizard = install(threePages());
    installGroupFile(env, QStringLiteral("page"), QStringLiteral("g"), QStringLiteral("tile.gif"), "wizard's");
    ASSERT_TRUE(session.load(wizard, prompts()));
    MemoryBuffer buf;
    const WizardTarget t = savedDocument(buf);
    // A file in the work folder with the same name and different contents triggers a question
    // before it is overwritten.
    env.writeFile(QStringLiteral("tile.gif"), "mine");

    // The scripted answer No keeps the user's file, and the question's default answer is No.
    prompts().answers.push_back(Prompts::Answer::No);
    EXPECT_TRUE(session.finish(t, prompts()));
    EXPECT_EQ(prompts().questions(),
              QStringList({"Your work directory already has a different file called \"tile.gif\".  Replace it with "
                           "the one this Wizard needs?"}));
    EXPECT_EQ(prompts().last(ScriptedPrompts::Shown::Question)->defaultAnswer, Prompts::Answer::No);
    EXPECT_EQ(TestEnv::readFile(env.workPath(QStringLiteral("tile.gif"))), "mine");
    EXPECT_EQ(buf.text(), "nobody|||"); // inserted all the same

    // Answering Yes replaces the user's file with the wizard's copy.
    prompts().answers.push_back(Prompts::Answer::Yes);
    EXPECT_TRUE(session.finish(t, prompts()));
    EXPECT_EQ(TestEnv::readFile(env.workPath(QStringLiteral("tile.gif"))), "wizard's");

    // A link of that name is replaced itself; the file it points to stays.
    const QString outside = env.home.path() + QStringLiteral("/outside.gif");
    QFile o(outside);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("precious");
    o.close();
    QFile::remove(env.workPath(QStringLiteral("tile.gif")));
    // A symbolic link with the file's name, pointing outside the work folder.
    ASSERT_TRUE(QFile::link(outside, env.workPath(QStringLiteral("tile.gif"))));
    prompts().answers.push_back(Prompts::Answer::Yes);
    EXPECT_TRUE(session.finish(t, prompts()));
    EXPECT_EQ(TestEnv::readFile(outside), "precious");
    EXPECT_FALSE(QFileInfo(env.workPath(QStringLiteral("tile.gif"))).isSymLink());
    EXPECT_EQ(TestEnv::readFile(env.workPath(QStringLiteral("tile.gif"))), "wizard's");
}

TEST_F(SessionTest, NamesThatAreNotPlainFileNamesAreRefused)
{
    // The wizard's folder holds a file one level up as bait.
    installGroupFile(env, QStringLiteral("page"), QString(), QStringLiteral("bait.gif"), "bait");
    installGroupFile(env, QStringLiteral("page"), QStringLiteral("g"), QStringLiteral("ok.gif"), "ok");
    const QString wizard = install(threePages(
        QStringLiteral("files(\"../bait.gif\",\"sub/x.gif\",\"..\",\".\",\"\",\"..\\bait.gif\",\"/etc/hostname\",\"ok.gif\")")));
    ASSERT_TRUE(session.load(wizard, prompts()));
    QDir().mkpath(env.workPath(QStringLiteral("doc")));
    MemoryBuffer buf;
    // The document sits in a subfolder, so any copy must land in doc and not in the work folder
    // itself.
    const WizardTarget t = savedDocument(buf, QStringLiteral("doc/page.html"));
    EXPECT_TRUE(session.finish(t, prompts()));
    // One refusal message per name, in the order the files line lists them; only ok.gif passes.
    const QStringList refused{"../bait.gif", "sub/x.gif", "..", ".", "", "..\\bait.gif", "/etc/hostname"};
    QStringList expected;
    for (const QString &n : refused)
        expected << WizardMessages::refusedName(n);
    EXPECT_EQ(prompts().messages(), expected);
    EXPECT_EQ(expected[0], "This Wizard asked to copy a file whose name is not a plain file name: \"../bait.gif\".  It "
                           "was not copied.");
    // Only the plain name arrived, and only in the document's folder.
    EXPECT_EQ(QDir(env.workPath(QStringLiteral("doc"))).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList({"ok.gif", "page.html"}));
    // No file reached the work folder's top level; it holds only the doc folder.
    EXPECT_EQ(QDir(env.work.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(SessionTest, ImagesStayInsideTheWizardFolder)
{
    ASSERT_TRUE(session.load(install(threePages()), prompts()));
    // The backslash path stays inside the folder and comes back with "/", while the path that
    // climbs two levels up is refused as an empty string.
    ImageObject inside{QStringLiteral("pics\\a.png"), 0, 0, 1, 1};
    ImageObject outside{QStringLiteral("../../a.png"), 0, 0, 1, 1};
    EXPECT_EQ(session.imagePath(inside), session.folder() + QStringLiteral("/pics/a.png"));
    EXPECT_EQ(session.imagePath(outside), "");
}
