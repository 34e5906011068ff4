#include "EditingFixture.h"
#include "editing/MultiReplace.h"
#include "editing/MultiReplaceDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <unistd.h>

namespace {

using MultiReplace::FileOutcome;
using MultiReplace::Pair;

// The message that run gives for a file it could not change.
QString cannotFind(const QString &p) { return QStringLiteral("Cannot find file, %1, which you wish to change.").arg(p); }

// Puts the file's modification time in the past, so a rewrite would show.
void age(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Three days back, so even a rewrite within the same second would show as a newer time.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
}

QDateTime mtime(const QString &path) { return QFileInfo(path).lastModified(); }

} // namespace

TEST(MultiReplaceFiles, RestartsEachSearchSoNewMatchesAreReplaced)
{
    TestEnv env;
    const QString p = env.writeFile("a.htm", "aabb\r\n");
    // The third argument is the case flag, true for case-sensitive. "aabb" becomes "abb" after one
    // replacement; the search starts again, finds the new "ab" and gives "bb".
    EXPECT_EQ(MultiReplace::processFile(p, {{"ab", "b"}}, true), FileOutcome::Changed);
    EXPECT_EQ(TestEnv::readFile(p), "bb\r\n") << "no second line end";
}

TEST(MultiReplaceFiles, PairsApplyInOrderAndKeepEncodingAndLineEnds)
{
    TestEnv env;
    // Windows-1252 text with LF line ends and no final line end.
    const QString p = env.writeFile("b.htm", "<B>caf\xE9</B>\n<b>x</b>");
    const QList<Pair> pairs{{"<b>", "<strong>"}, {"</b>", "</strong>"}, {"STRONG", "em"}};
    // Case-insensitive: "<B>" and "<b>" both become "<strong>", then "STRONG" also matches
    // "strong" and gives "em", so the pairs act in list order on the result of the ones before.
    EXPECT_EQ(MultiReplace::processFile(p, pairs, false), FileOutcome::Changed);
    // The é byte is written back unchanged, and a line end is added after the last line.
    EXPECT_EQ(TestEnv::readFile(p), "<em>caf\xE9</em>\n<em>x</em>\n");
    // Case sensitive: only the exact spelling.
    const QString q = env.writeFile("c.htm", "Body body\n");
    EXPECT_EQ(MultiReplace::processFile(q, {{"body", "X"}}, true), FileOutcome::Changed);
    EXPECT_EQ(TestEnv::readFile(q), "Body X\n");
}

TEST(MultiReplaceFiles, ReplacementHoldingTheSearchTextEnds)
{
    TestEnv env;
    const QString p = env.writeFile("d.htm", "a a\n");
    // Even though the replacement holds "a", each original "a" is replaced exactly once.
    EXPECT_EQ(MultiReplace::processFile(p, {{"a", "[a]"}}, true), FileOutcome::Changed);
    EXPECT_EQ(TestEnv::readFile(p), "[a] [a]\n");
}

TEST(MultiReplaceFiles, FileWithoutMatchesIsNotTouched)
{
    TestEnv env;
    const QByteArray bytes("<p>one\r\ntwo\rthree\nfour");
    const QString p = env.writeFile("e.htm", bytes);
    age(p);
    const QDateTime before = mtime(p);
    // Neither a missing search text nor an empty one counts as a match, so the file is reported
    // Unchanged and its bytes and time stay the same.
    EXPECT_EQ(MultiReplace::processFile(p, {{"zzz", "y"}, {"", "x"}}, false), FileOutcome::Unchanged);
    EXPECT_EQ(TestEnv::readFile(p), bytes);
    EXPECT_EQ(mtime(p), before);
}

TEST(MultiReplaceFiles, CharactersTheFileCannotHoldLeaveItAlone)
{
    TestEnv env;
    const QByteArray bytes("caf\xE9 x\r\n");
    const QString p = env.writeFile("f.htm", bytes);
    QString error;
    // The replacement holds a character the file's encoding cannot store, so the write is refused
    // and the error names that character.
    EXPECT_EQ(MultiReplace::processFile(p, {{"x", QString::fromUtf8("\xe2\x82\xac\xe2\x98\x83")}}, true, &error),
              FileOutcome::WriteFailed);
    EXPECT_TRUE(error.contains(QString::fromUtf8("\xe2\x98\x83"))) << error.toStdString();
    EXPECT_EQ(TestEnv::readFile(p), bytes);
}

TEST(MultiReplaceFiles, RunawayRulesStopWithoutWriting)
{
    TestEnv env;
    const QString p = env.writeFile("g.htm", "aab\n");
    ScriptedPrompts prompts;
    // "aab" becomes "abbaa", which holds "ab" again, so the replacing never runs out of matches;
    // run stops with one message and writes nothing.
    MultiReplace::run({p}, {{"ab", "bbaa"}}, true, prompts);
    EXPECT_EQ(TestEnv::readFile(p), "aab\n");
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains("keep making new matches"));
}

TEST(MultiReplaceFiles, MissingFileIsReportedAndTheRestStillDone)
{
    TestEnv env;
    const QString missing = env.workPath("missing.htm");
    const QString ok = env.writeFile("ok.htm", "x\n");
    ScriptedPrompts prompts;
    // A missing file gives two messages, the open failure and then the cannot-find message, and
    // the next file is still processed.
    MultiReplace::run({missing, ok}, {{"x", "y"}}, true, prompts);
    EXPECT_EQ(prompts.messages(),
              QStringList({QStringLiteral("Can't open file %1 for replacing.").arg(missing), cannotFind(missing)}));
    EXPECT_EQ(prompts.shown[0].title, "Pexora");
    EXPECT_EQ(TestEnv::readFile(ok), "y\n");
}

TEST(MultiReplaceFiles, UnwritableFileIsReportedAndKept)
{
    TestEnv env;
    QString path;
    QByteArray before;
    // Without superuser rights, a read-only folder is enough to block writing, since the new copy
    // of the file cannot be created there; the superuser ignores such permissions, so a /proc file
    // is used instead.
    if (geteuid() != 0) {
        // A file in a folder nobody may write to: the new copy cannot be made.
        QDir(env.work.path()).mkdir("ro");
        path = env.writeFile("ro/h.htm", "abc\n");
        QFile::setPermissions(env.workPath("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    } else if (QFileInfo::exists("/proc/sys/kernel/ostype")) {
        // Even the superuser cannot write here.
        path = "/proc/sys/kernel/ostype";
    } else {
        GTEST_SKIP() << "no unwritable file available";
    }
    before = TestEnv::readFile(path);
    ASSERT_FALSE(before.isEmpty());
    ScriptedPrompts prompts;
    // The search text is the file's own first two bytes, so there is a match and a write is
    // attempted.
    MultiReplace::run({path}, {{QString::fromLatin1(before.left(2)), "zz"}}, true, prompts);
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_FALSE(prompts.messages()[0].isEmpty()); // the platform's reason
    EXPECT_EQ(prompts.shown[0].icon, Prompts::Icon::Exclamation);
    EXPECT_EQ(prompts.messages()[1], cannotFind(path));
    EXPECT_EQ(TestEnv::readFile(path), before);
    if (geteuid() != 0)
        QFile::setPermissions(env.workPath("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// --- the dialog -------------------------------------------------------------

class MultiReplaceWindowTest : public EditingWindowTest {
protected:
    MultiReplaceDialog *dialog() { return child<MultiReplaceDialog>("multireplace"); }
    template <typename T>
    T *get(const char *name)
    {
        return dialog()->findChild<T *>(name);
    }
    void addPair(const QString &f, const QString &r)
    {
        get<QLineEdit>("find_item")->setText(f);
        get<QLineEdit>("replace_item")->setText(r);
        // Command1 adds the pair in the two fields as a new row of the find and replace lists.
        get<QPushButton>("Command1")->click();
    }
};

TEST_F(MultiReplaceWindowTest, ListsStayInStepAndOkRunsThePairs)
{
    win->action("mnuSMultiReplace")->trigger();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->windowTitle(), "Multiple file replace");
    addPair("<I>", "<EM>");
    addPair("x", "");
    addPair("</I>", "</EM>");
    auto *finds = get<QListWidget>("find_list");
    auto *repls = get<QListWidget>("replace_list");
    auto *remove = get<QPushButton>("del_parameters");
    ASSERT_EQ(finds->count(), 3);
    EXPECT_EQ(repls->item(1)->text(), "");
    EXPECT_FALSE(remove->isEnabled());
    // Choosing a row in one list moves the other list to the same row and enables the remove
    // button.
    repls->setCurrentRow(1);
    EXPECT_EQ(finds->currentRow(), 1);
    EXPECT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_EQ(finds->count(), 2);
    EXPECT_EQ(repls->count(), 2);
    // Removing row 1, the "x" pair, closes the gap: "</EM>" moves up to row 1 and nothing stays
    // selected.
    EXPECT_EQ(repls->item(1)->text(), "</EM>");
    EXPECT_FALSE(remove->isEnabled());

    const QString a = env.writeFile("a.htm", "<i>one</i> x\n");
    const QString b = env.writeFile("b.htm", "nothing\n");
    // Four clicks on the add-file button: the cancelled pick adds nothing, and c.htm is listed
    // even though it does not exist yet, giving three files.
    prompts().files = {a, std::nullopt, b, env.workPath("c.htm")};
    auto *addFile = get<QPushButton>("Command3");
    for (int i = 0; i < 4; ++i)
        addFile->click();
    auto *files = get<QListWidget>("files_list");
    ASSERT_EQ(files->count(), 3);
    EXPECT_EQ(prompts().last(ScriptedPrompts::Shown::OpenFile)->request.fileName, "");
    EXPECT_EQ(env.ctx->currentDir, env.ctx->appDir()) << "the current folder is not changed";
    auto *removeFile = get<QPushButton>("del_file");
    EXPECT_FALSE(removeFile->isEnabled());
    // Row 2 is c.htm, so removing it leaves a.htm and b.htm to process.
    files->setCurrentRow(2);
    EXPECT_TRUE(removeFile->isEnabled());
    removeFile->click();
    EXPECT_EQ(files->count(), 2);

    get<QPushButton>("Command5")->click();
    // The "<i>" tags match "<I>" despite the different case, and the "x" stays because its pair
    // was removed.
    EXPECT_EQ(TestEnv::readFile(a), "<EM>one</EM> x\n");
    EXPECT_EQ(TestEnv::readFile(b), "nothing\n");
    EXPECT_TRUE(prompts().messages().isEmpty());
    // Lets any pending close of the dialog happen before checking that it is gone or hidden.
    QApplication::processEvents();
    EXPECT_FALSE(dialog() && dialog()->isVisible());
}

TEST_F(MultiReplaceWindowTest, HelpOpensItsPage)
{
    int shown = -1;
    env.ctx->showHelp = [&](int c) { shown = c; };
    win->action("mnuSMultiReplace")->trigger();
    get<QPushButton>("Command6")->click();
    EXPECT_EQ(shown, 83);
    get<QPushButton>("Command7")->click();
}

TEST(MultiReplaceFiles, KeepsPermissionsAndWritesThroughLinks)
{
    TestEnv env;
    const QString p = env.writeFile("perm.htm", "old\n");
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(p, perms));
    const QString link = env.workPath("link.htm");
    ASSERT_TRUE(QFile::link(p, link));
    // The file is changed through a symbolic link.
    EXPECT_EQ(MultiReplace::processFile(link, {{"old", "new"}}, true), FileOutcome::Changed);
    // The link is still a link afterwards, and its target holds the new text.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TestEnv::readFile(p), "new\n");
    // The user bits are masked out, so only the owner and group bits set above are compared.
    EXPECT_EQ(QFile::permissions(p) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), perms);
    // Two entries remain, the file and the link, so no extra file is left behind in the folder.
    EXPECT_EQ(QDir(env.work.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}
