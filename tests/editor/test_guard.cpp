/*
 * Tests DocumentGuard and RecoveryStore. DiskState::read records whether a file exists, its stat
 * data and a hash of its content. DocumentGuard::check compares the file as it is now with such a
 * record, tells a real change from a time-only touch, and fills in the new state for the next
 * check. firstDifferingLine finds where two texts part. RecoveryStore keeps recovery files for
 * numbered documents in a private folder for one run, guarded by a per-slot generation and the
 * run's lock file, and lists the files left by runs that died.
 */
#include "editor/DocumentGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Writes bytes to a file, replacing it unless Append is given; a failure to open fails the test
// and returns from this helper only.
void put(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile f(path);
    ASSERT_TRUE(f.open(mode));
    f.write(bytes);
}

// Moves the file's time on, as a later write by another program would.
void touchLater(const QString &path, int seconds)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(path).lastModified().addSecs(seconds), QFileDevice::FileModificationTime));
}

// The permission bits of a file, or -1 when stat fails.
int mode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The fields carry values away from their defaults, so a round trip that loses one shows up; the
// text holds a NUL byte and bare CR line ends.
RecoveryEntry sampleEntry()
{
    RecoveryEntry e;
    e.document = QStringLiteral("/tmp/some where/page.html");
    e.format.encoding = TextFormat::Encoding::Windows1252;
    e.format.lineEnd = TextFormat::LineEnd::Cr;
    e.written = QDateTime::currentDateTimeUtc();
    e.disk.exists = true;
    e.disk.size = 12;
    e.disk.mtimeNs = 1234567890123456789LL;
    e.disk.inode = 42;
    e.disk.hash = 0xfeedfacecafebeefULL;
    e.text = QByteArray("<P>caf\xc3\xa9\r<B>\0nul</B>\r\r", 24);
    return e;
}

} // namespace

TEST(DiskChangeTest, OtherProgramsChangesAreSeenOurOwnBytesAreNot)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("a.html"));
    struct Case {
        const char *name;
        std::function<void()> act;
        DocumentGuard::DiskChange expected;
    };
    // A later time over the same bytes is no change: the content decides, not the time.
    const std::vector<Case> cases = {
        {"untouched", [] {}, DocumentGuard::DiskChange::None},
        {"appended", [&] { put(p, "more", QIODevice::Append); }, DocumentGuard::DiskChange::Changed},
        {"same bytes, later time", [&] { touchLater(p, 5); }, DocumentGuard::DiskChange::None},
        {"same size, other bytes",
         [&] {
             // The new text is the same 11 bytes long as the original, so size alone cannot show
             // the change.
             put(p, "<HTML>hallo");
             touchLater(p, 5);
         },
         DocumentGuard::DiskChange::Changed},
        {"replaced by rename",
         [&] {
             // Renaming a new file over the path puts a different file under the same name.
             const QString tmp = dir.filePath(QStringLiteral("a.tmp"));
             put(tmp, "<HTML>other text");
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_TRUE(QFile::rename(tmp, p));
         },
         DocumentGuard::DiskChange::Changed},
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(p)); }, DocumentGuard::DiskChange::Missing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same 11-byte file and reads known before its action.
        put(p, "<HTML>hello");
        const DiskState known = DiskState::read(p);
        ASSERT_TRUE(known.exists);
        ASSERT_NE(known.hash, 0u);
        c.act();
        DiskState now;
        // now receives the state found on disk.
        EXPECT_EQ(DocumentGuard::check(p, known, &now), c.expected);
        if (c.expected == DocumentGuard::DiskChange::Changed) {
            // What was found is what the next check compares with.
            EXPECT_EQ(DocumentGuard::check(p, now), DocumentGuard::DiskChange::None);
        }
    }
    // A file that was never there and still is not: nothing to report; one
    // that appears is a change.
    const QString q = dir.filePath(QStringLiteral("new.html"));
    EXPECT_EQ(DocumentGuard::check(q, DiskState{}), DocumentGuard::DiskChange::None);
    put(q, "x");
    EXPECT_EQ(DocumentGuard::check(q, DiskState{}), DocumentGuard::DiskChange::Changed);
}

TEST(DiskChangeTest, FirstDifferingLine)
{
    struct Case {
        QByteArray mine, other;
        int line;
        QByteArray text;
    };
    // The number is 1-based and counts lines of mine, with 0 when the texts are equal; line holds
    // that line of mine without its line end. A lone CR also ends a line. When other runs out
    // first, the next line of mine is reported, which is empty when mine ends with a line end.
    const Case cases[] = {
        {"same\r\ntext", "same\r\ntext", 0, ""},
        {"a\r\nb\r\nc", "a\r\nb\r\nX", 3, "c"},
        {"a\r\nbc\r\nd", "a\r\nbX\r\nd", 2, "bc"},
        {"a\nb\nnew", "a\nb\n", 3, "new"},
        {"a\rb\rc", "a\rB\rc", 2, "b"},
        {"first", "", 1, "first"},
        {"a\r\n", "a\r\nb", 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mine.toStdString());
        QByteArray line;
        EXPECT_EQ(DocumentGuard::firstDifferingLine(c.mine, c.other, &line), c.line);
        EXPECT_EQ(line, c.text);
    }
}

TEST(RecoveryStoreTest, WritesPrivateFilesThatReadBackWhole)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data/recovery"));
    // open creates the folder, nested path included, with owner-only permissions.
    RecoveryStore store(folder);
    ASSERT_TRUE(store.open());
    EXPECT_EQ(mode(folder), 0700);

    const RecoveryEntry e = sampleEntry();
    QString error;
    // The write must carry the slot's current generation.
    ASSERT_TRUE(store.write(3, store.generation(3), e, &error)) << error.toStdString();
    const QString file = store.fileFor(3);
    // The file is readable and writable by its owner alone.
    EXPECT_EQ(mode(file), 0600);
    // Nothing but the file and the run's lock is left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

    RecoveryEntry back;
    ASSERT_TRUE(RecoveryStore::readFile(file, &back));
    // readFile records which file the entry came from; discard later takes that name.
    EXPECT_EQ(back.fileName, file);
    EXPECT_EQ(back.document, e.document);
    EXPECT_EQ(back.format, e.format);
    EXPECT_EQ(back.text, e.text);
    EXPECT_EQ(back.written, e.written);
    EXPECT_TRUE(back.disk.sameStat(e.disk));
    EXPECT_EQ(back.disk.hash, e.disk.hash);

    // A newer write replaces the older one.
    RecoveryEntry e2 = e;
    e2.text = "shorter";
    ASSERT_TRUE(store.write(3, store.generation(3), e2));
    ASSERT_TRUE(RecoveryStore::readFile(file, &back));
    EXPECT_EQ(back.text, "shorter");

    store.remove(3);
    EXPECT_FALSE(QFile::exists(file));
}

TEST(RecoveryStoreTest, AWriteStartedBeforeASaveNeverBringsTheFileBack)
{
    QTemporaryDir dir;
    RecoveryStore store(dir.path());
    ASSERT_TRUE(store.open());
    const quint64 gen = store.generation(1);
    // remove makes the generation taken before it stale, so a write that holds the old value is
    // refused and does not recreate the file.
    store.remove(1); // the document was saved while the snapshot was written
    EXPECT_FALSE(store.write(1, gen, sampleEntry()));
    EXPECT_FALSE(QFile::exists(store.fileFor(1)));
    // A write with the generation read after the remove goes through.
    EXPECT_TRUE(store.write(1, store.generation(1), sampleEntry()));
}

TEST(RecoveryStoreTest, DamagedFilesAreRefused)
{
    // A valid file is the encoded header followed by exactly the text.
    const QByteArray good = RecoveryStore::encode(sampleEntry()) + sampleEntry().text;
    RecoveryEntry e;
    ASSERT_TRUE(RecoveryStore::decode(good, &e));
    // A file one byte short or one byte long, foreign bytes, only the first 20 bytes, and an empty
    // file are all refused, so the length must match exactly.
    for (const QByteArray &bad : {good.left(good.size() - 1), good + "x", QByteArray("not a recovery file"),
                                  good.left(20), QByteArray()}) {
        EXPECT_FALSE(RecoveryStore::decode(bad, &e)) << bad.left(40).toStdString();
    }
}

TEST(RecoveryStoreTest, OffersOnlyTheFilesOfRunsThatDied)
{
    QTemporaryDir dir;
    // Three stores share one folder, each one a separate run with its own run id and lock file.
    RecoveryStore mine(dir.path());
    RecoveryStore living(dir.path());
    RecoveryStore died(dir.path());
    for (RecoveryStore *s : {&mine, &living, &died})
        ASSERT_TRUE(s->open());
    // This entry is written ten seconds back, and the second entry of the dead run is 100 seconds
    // older still, which sets the order of the offered list.
    RecoveryEntry e = sampleEntry();
    e.written = QDateTime::currentDateTimeUtc().addSecs(-10);
    ASSERT_TRUE(mine.write(1, 0, e));
    ASSERT_TRUE(living.write(1, 0, e));
    e.document = QStringLiteral("Untitled:2");
    ASSERT_TRUE(died.write(2, 0, e));
    e.document = QStringLiteral("/x/older.html");
    e.written = e.written.addSecs(-100);
    ASSERT_TRUE(died.write(5, 0, e));
    // The process ends without removing its files; its lock file stays
    // behind, naming a process that no longer exists.
    died.close();
    // The overwritten lock is what marks the run as dead; its files stay in the folder.
    put(dir.filePath(died.runId() + QStringLiteral(".lock")), "999999999\npexora\n\n");
    // A damaged file of a dead run is not offered.
    put(dir.filePath(died.runId() + QStringLiteral(".9.pxr")), "Pexora recovery 1\ndocument: x\nlength: 99\n\nshort");

    // Files of this run and of the living run are left out, and so is the damaged file, which
    // leaves two.
    const QList<RecoveryEntry> offered = mine.orphans();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].document, "/x/older.html"); // oldest first
    EXPECT_EQ(offered[1].document, "Untitled:2");
    // The name "Untitled:2" counts as untitled.
    EXPECT_TRUE(offered[1].isUntitled());
    EXPECT_EQ(offered[1].text, e.text);
    // The living run still holds its lock and its files.
    EXPECT_TRUE(QFile::exists(living.fileFor(1)));

    // discard deletes the file named by the recorded fileName, after which one orphan is left.
    EXPECT_TRUE(RecoveryStore::discard(offered[0].fileName));
    EXPECT_EQ(mine.orphans().size(), 1);
}
