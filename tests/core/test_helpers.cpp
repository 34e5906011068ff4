/*
 * Tests small helpers used across the program: path splitting and existence checks, folder copies,
 * file: references, colour conversion between dialog and HTML forms, the pickers' result slots,
 * heap preparation, atomic file replacement, and suffixes taken from save-dialog filters. Each
 * test calls its helper directly with fixed inputs. Tests that touch the disk work inside a
 * TestEnv or a QTemporaryDir. The AtomicFile tests also check file permissions and that no
 * temporary file is left in the folder.
 */
#include "TestEnv.h"
#include "core/AtomicFile.h"
#include "core/ColourCodec.h"
#include "core/HeapReserve.h"
#include "core/PathHelpers.h"
#include "markup/FileReference.h"
#include "core/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <vector>
#include <gtest/gtest.h>

TEST(PathHelpers, AfterLastAndBeforeLast)
{
    struct Case {
        const char *text, *sep, *after, *before;
    };
    // When the separator is absent, afterLast returns the whole text and beforeLast returns an
    // empty string; an empty text gives an empty string both ways.
    const Case cases[] = {
        {"C:\\web\\a.htm", "\\", "a.htm", "C:\\web"},
        {"a.htm", "\\", "a.htm", ""},
        {"/home/me/site/index.html", "/", "index.html", "/home/me/site"},
        {"a.b.c", ".", "c", "a.b"},
        {"", "/", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PathHelpers::afterLast(c.text, c.sep), c.after) << c.text;
        EXPECT_EQ(PathHelpers::beforeLast(c.text, c.sep), c.before) << c.text;
    }
}

TEST(PathHelpers, ExistenceChecksNeverMoveTheWorkingDirectory)
{
    TestEnv env;
    // The working directory is recorded so the final check catches any helper that changes
    // directory in order to test a path.
    const QString cwd = QDir::currentPath();
    env.writeFile("a.gif", "x");
    EXPECT_TRUE(PathHelpers::dirExists(env.work.path()));
    EXPECT_FALSE(PathHelpers::dirExists(env.workPath("nope")));
    EXPECT_FALSE(PathHelpers::dirExists(env.workPath("a.gif")));
    EXPECT_TRUE(PathHelpers::fileExists(env.workPath("a.gif")));
    // fileExists accepts wildcard patterns, so *.gif matches a.gif here, and it returns false for
    // a folder.
    EXPECT_TRUE(PathHelpers::fileExists(env.workPath("*.gif")));
    EXPECT_FALSE(PathHelpers::fileExists(env.workPath("*.png")));
    EXPECT_FALSE(PathHelpers::fileExists(env.work.path()));
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST(PathHelpers, CopyFolderFilesNeedsBothFolders)
{
    TestEnv env;
    QDir(env.home.path()).mkpath("java/textripple");
    QFile f(env.home.path() + "/java/textripple/TextRipple.class");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("cafebabe");
    f.close();
    // Copying fails, and writes nothing, when the source folder is missing or the target folder
    // does not exist. Once both folders exist, an existing file of the same name is overwritten.
    EXPECT_FALSE(PathHelpers::copyFolderFiles(env.home.path(), "/java/missing/", env.work.path() + "/"));
    EXPECT_FALSE(PathHelpers::copyFolderFiles(env.home.path(), "/java/textripple/", env.workPath("nodir/")));
    EXPECT_TRUE(QDir(env.work.path()).entryList(QDir::Files).isEmpty());
    env.writeFile("TextRipple.class", "old");
    EXPECT_TRUE(PathHelpers::copyFolderFiles(env.home.path(), "/java/textripple/", env.work.path() + "/"));
    EXPECT_EQ(TestEnv::readFile(env.workPath("TextRipple.class")), "cafebabe");
}

TEST(FileReference, FullPathOrBareNameAndTheInverse)
{
    EXPECT_EQ(FileReference::make("/home/me/img/b.gif", true), "file:///home/me/img/b.gif");
    EXPECT_EQ(FileReference::make("/home/me/img/b.gif", false), "b.gif");
    // In the full-path form, spaces are kept as they are rather than percent-encoded.
    EXPECT_EQ(FileReference::make("/home/me/my pics/b c.gif", true), "file:///home/me/my pics/b c.gif"); // as chosen
    for (const char *ref : {"file:///home/me/b.gif", "FILE:///home/me/b.gif", "File:///home/me/b.gif"})
        EXPECT_EQ(FileReference::toPath(ref), "/home/me/b.gif") << ref;
    EXPECT_EQ(FileReference::toPath("images/b.gif"), "images/b.gif");
    EXPECT_TRUE(FileReference::isFileReference("FILE:///x"));
    EXPECT_FALSE(FileReference::isFileReference("http://x"));
}

TEST(ColourCodec, DialogAndHtmlForms)
{
    struct Case {
        const char *hex, *html;
    };
    // The dialog form stores its byte pairs in the opposite order from HTML, so the output
    // reverses them: 8080FF becomes #FF8080, and FF is zero-padded to 0000FF and becomes #FF0000.
    // From 1234567 only the first six digits, 123456, are used, which gives #563412.
    for (const Case &c : {Case{"8080FF", "#FF8080"}, Case{"FF", "#FF0000"}, Case{"0", "#000000"},
                          Case{"FFFFFF", "#FFFFFF"}, Case{"FF0000", "#0000FF"}, Case{"1234567", "#563412"}})
        EXPECT_EQ(ColourCodec::colourToHtml(c.hex), c.html) << c.hex;
    // colourToDialog reverses the pairs back and adds the &H prefix; lower-case hex in the HTML
    // form comes out in upper case.
    EXPECT_EQ(ColourCodec::colourToDialog("#FF8080"), "&H8080FF");
    EXPECT_EQ(ColourCodec::colourToDialog("#0000ff"), "&HFF0000");
    EXPECT_EQ(ColourCodec::htmlOf(QColor(255, 128, 0)), "#FF8000");
    // &H8080FF is 8421631 in decimal. As a dialog number its low byte is red, so it reads back as
    // QColor(255, 128, 128).
    EXPECT_EQ(ColourCodec::parseDialogText("&H8080FF"), 8421631u);
    EXPECT_EQ(ColourCodec::fromDialogNumber(8421631u), QColor(255, 128, 128));
}

TEST(Pickers, ReturnWhatTheDialogLeftInItsSlot)
{
    TestEnv env;
    // A picker runs the installed dialog function and returns the slot that function fills. The
    // link and directory pickers read the same slot, so a cancelled directory dialog returns the
    // link chosen earlier.
    EXPECT_EQ(env.ctx->pickLink(nullptr), ""); // no dialog installed yet
    env.ctx->showLinkDialog = [&](QWidget *) { env.ctx->linkResult = "http://example.org/"; };
    EXPECT_EQ(env.ctx->pickLink(nullptr), "http://example.org/");
    env.ctx->showDirectoryDialog = [&](QWidget *) {}; // cancelled: slot keeps its last value
    EXPECT_EQ(env.ctx->pickDirectory(nullptr), "http://example.org/");
}

TEST(PathHelpers, CopyFolderFilesOntoItselfKeepsTheFiles)
{
    TestEnv env;
    QDir(env.home.path()).mkpath("java/scroll_1");
    const QString file = env.home.path() + "/java/scroll_1/Scroll_1.class";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("cafebabe");
    f.close();
    QString error;
    // Copying a folder onto itself must succeed, report no error and leave the files' contents
    // intact.
    EXPECT_TRUE(PathHelpers::copyFolderFiles(env.home.path(), "/java/scroll_1/", env.home.path() + "/java/scroll_1/",
                                             &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(TestEnv::readFile(file), "cafebabe");
    // A failed copy names the file and the reason.
    EXPECT_FALSE(PathHelpers::copyFile(env.workPath("missing.class"), env.workPath("x.class"), &error));
    EXPECT_TRUE(error.contains("missing.class")) << error.toStdString();
}

// Preparing the heap for a large read makes nothing resident by itself, and
// what is allocated afterwards behaves as any heap memory.
TEST(HeapReserve, PreparesWithoutTouchingAndAllocationsStayIntact)
{
    // Reads the resident set size in kilobytes from /proc/self/status, or returns -1 if that file
    // cannot be read, in which case the memory check below is skipped.
    auto residentKb = [] {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return qint64(-1);
    };
    // prepareHeap returns false both below a lower size and above an upper one, and 64 KB and 8 GB
    // fall outside that range.
    EXPECT_FALSE(HeapReserve::prepareHeap(64 * 1024));         // too small to matter
    EXPECT_FALSE(HeapReserve::prepareHeap(qint64(8) << 30));    // beyond the limit
    const qint64 before = residentKb();
    HeapReserve::prepareHeap(qint64(64) << 20);
    const qint64 after = residentKb();
    if (before >= 0 && after >= 0) {
        // Growth of less than 8 MB after preparing 64 MB shows that the reserved pages were not
        // touched.
        EXPECT_LT(after - before, 8 * 1024) << "the reserve was touched";
    }

    // 600 blocks of about 60 KB each, roughly 35 MB in all. Each block has its own size and fill
    // byte, so an overlapping or misplaced block shows up at its first or last byte.
    std::vector<QByteArray> pieces;
    for (int i = 0; i < 600; ++i)
        pieces.emplace_back(60 * 1024 + i, char(i % 251));
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(pieces[i].size(), 60 * 1024 + i);
        EXPECT_EQ(pieces[i].front(), char(i % 251));
        EXPECT_EQ(pieces[i].back(), char(i % 251));
    }
}

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file yields a marker that no expected content equals.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
} // namespace

TEST(AtomicFile, NewAndReplacedFilesAreWholeWithTheirPermissions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fresh = dir.filePath("fresh.bin");
    // A umask of 027 strips group write and every permission for others, so the new file must end
    // up with mode 0640. The old mask is restored straight after the write so that the rest of the
    // process is unaffected.
    const mode_t oldMask = ::umask(027);
    QString error;
    const bool made = AtomicFile::write(fresh, QByteArray("new\0bytes", 9), &error);
    ::umask(oldMask);
    ASSERT_TRUE(made) << error.toStdString();
    EXPECT_EQ(fileBytes(fresh), QByteArray("new\0bytes", 9));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the creation mask applies to a new file

    // Replacing keeps the old file's permission bits and writes through a link.
    const QString old = dir.filePath("old.txt");
    ASSERT_TRUE(AtomicFile::write(old, "old content"));
    ::chmod(QFile::encodeName(old).constData(), 0604);
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(old, link));
    // Opening through a symbolic link must resolve it. The write lands in old.txt, the link itself
    // stays a link, and the 0604 mode set on the target is kept.
    AtomicFile f(link);
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.replacesExisting());
    f.device().write("replaced");
    EXPECT_EQ(fileBytes(old), "old content"); // untouched until commit
    ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
    EXPECT_EQ(fileBytes(old), "replaced");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    ASSERT_EQ(::stat(QFile::encodeName(old).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    // Hidden and system entries are listed too, so any leftover temporary file would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' '),
              "fresh.bin link.txt old.txt"); // no temporary file left behind
}

TEST(AtomicFile, CancelledAndFailedWritesLeaveEverythingAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("keep.txt");
    ASSERT_TRUE(AtomicFile::write(target, "original"));
    {
        // Two ways of abandoning a write are checked: letting the object go out of scope without a
        // commit, and calling cancel, after which commit refuses.
        AtomicFile f(target);
        ASSERT_TRUE(f.open());
        f.device().write("half");
        // no commit: the destructor throws the new content away
    }
    {
        AtomicFile f(target);
        ASSERT_TRUE(f.open());
        f.device().write("half");
        f.cancel();
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(fileBytes(target), "original");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' '), "keep.txt");

    QString error;
    // A missing parent folder and a target that is itself a folder must both fail with a message,
    // and the folder must still exist afterwards.
    EXPECT_FALSE(AtomicFile::write(dir.filePath("missing/folder/x.txt"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(AtomicFile::write(dir.path(), "x", &error)); // a folder is not replaced by a file
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST(Prompts, SavedNamesWithoutSuffixTakeTheChosenFiltersOne)
{
    struct Case {
        const char *path, *filter, *result;
    };
    // A suffix is added only when the name has none and the filter names exactly one plain
    // extension. A trailing dot, an existing suffix in any case, a wildcard extension, several
    // extensions, an empty filter, or a path ending in a slash leave the name unchanged. A dot
    // inside a folder name does not count as a suffix.
    const Case cases[] = {
        {"/w/anim", "GIF files (*.gif)|*.gif", "/w/anim.gif"},
        {"/w/anim", "*.gif", "/w/anim.gif"},
        {"/w/anim.gif", "GIF files (*.gif)|*.gif", "/w/anim.gif"},
        {"/w/anim.GIF", "GIF files (*.gif)|*.gif", "/w/anim.GIF"},
        {"/w/anim.png", "GIF files (*.gif)|*.gif", "/w/anim.png"}, // a suffix of its own stays
        {"/w/my.site/wizard", "Pexscript Files (*.ls)|*.ls", "/w/my.site/wizard.ls"},
        {"/w/name.", "GIF files (*.gif)|*.gif", "/w/name."},
        // A whole filter: its first pair.
        {"/w/pic", "JPEG files (*.jpg)|*.jpg|GIF files (*.gif)|*.gif", "/w/pic.jpg"},
        // Nothing or several to choose from.
        {"/w/pic", "All Files (*.*)|*.*", "/w/pic"},
        {"/w/pic", "JPEG files (*.jpg;*.jpeg)|*.jpg;*.jpeg", "/w/pic"},
        {"/w/pic", "Anything (*)|*", "/w/pic"},
        {"/w/pic", "Backups (*.b?k)|*.b?k", "/w/pic"},
        {"/w/pic", "", "/w/pic"},
        {"/w/", "GIF files (*.gif)|*.gif", "/w/"},
        {"", "GIF files (*.gif)|*.gif", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Prompts::withFilterSuffix(QString::fromUtf8(c.path), QString::fromUtf8(c.filter)),
                  QString::fromUtf8(c.result))
            << c.path << " " << c.filter;
}
