/*
 * Tests the document guard: the bar an EditorDocument shows when another program changes or
 * deletes its file, the overwrite question on save, reloading, the recovery copies in the recovery
 * folder with their offer at start-up, and background loading of large files. GuardTest builds a
 * MainWindow on a TestEnv whose prompts reply from a queued answers list and record each prompt
 * shown, so tests push answers before the action that asks. Files are changed directly on disk;
 * the change is noticed either by the watcher, awaited with QTRY, or by checkDocumentsOnDisk.
 * Modal dialogs are driven by zero-time timers queued before the call that opens them.
 */
#include "TestEnv.h"
#include "app/MainWindow.h"
#include "app/RecoverDialog.h"
#include "app/RecoveryController.h"
#include "editor/ChangeNotices.h"
#include "editor/EditorDocument.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

// These are compared with the recorded questions and with the bar's label.
const QString kOverwrite = QStringLiteral("Overwrite the other program's changes?");
const QString kChanged = QStringLiteral("This file was changed by another program.");

// An ASSERT failure here returns only from put, not from the calling test.
void put(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile f(path);
    ASSERT_TRUE(f.open(mode));
    f.write(bytes);
}

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win = std::make_unique<MainWindow>(*env.ctx);
        win->firstLoad();
    }
    void TearDown() override
    {
        for (EditorDocument *d : win->documents())
            env.ctx->slotTable[d->slot()].dirty = false;
        win.reset();
    }
    EditorDocument *open(const QString &path)
    {
        EditorDocument *d = win->openDocument(path);
        EXPECT_TRUE(d);
        return d;
    }
    QFrame *bar(EditorDocument *d) { return d->findChild<QFrame *>("picDiskBar"); }
    bool barShown(EditorDocument *d) { return !bar(d)->isHidden(); }
    QString barText(EditorDocument *d) { return d->findChild<QLabel *>("lblDiskChange")->text(); }
    QPushButton *button(EditorDocument *d, const char *name) { return d->findChild<QPushButton *>(name); }
    // Recovery copies are the *.pxr files in the recovery folder.
    QStringList recoveryFiles() const
    {
        return QDir(env.ctx->recoveryFolder).entryList({QStringLiteral("*.pxr")}, QDir::Files);
    }

    TestEnv env;
    std::unique_ptr<MainWindow> win;
};

// The bar counts how often it is shown.
struct ShowCounter : QObject {
    int shows = 0;
    // Each Show event is counted. Returning false lets the event through unchanged.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

} // namespace

TEST_F(GuardTest, OtherProgramsChangesShowTheBarOnceAndSaveAsks)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> change;
        QByteArray onDisk; // after the change
    };
    // The file is changed in two ways: appended in place, or replaced by renaming another file
    // over it. The watcher must notice both.
    const std::vector<Case> cases = {
        {"appended", [](const QString &p) { put(p, "<P>more\r\n", QIODevice::Append); },
         "<HTML>\r\n<P>more\r\n"},
        {"replaced by rename",
         [](const QString &p) {
             put(p + ".new", "<HTML>\r\nrewritten by an editor\r\n");
             // The ASSERT returns only from this lambda if the rename fails.
             ASSERT_EQ(::rename(QFile::encodeName(p + ".new").constData(), QFile::encodeName(p).constData()), 0);
         },
         "<HTML>\r\nrewritten by an editor\r\n"},
    };
    win->show(); // so that the bar's showing can be counted
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = env.writeFile(QStringLiteral("page.html"), "<HTML>\r\n");
        EditorDocument *d = open(p);
        ShowCounter counter;
        // The counter is installed after opening, so only shows caused by the change are counted.
        bar(d)->installEventFilter(&counter);
        EXPECT_FALSE(barShown(d));
        c.change(p);
        // The watcher notices by itself; coming back to the program checks
        // again, and neither shows a second bar for the same change.
        QTRY_VERIFY_WITH_TIMEOUT(barShown(d), 5000);
        // Two further checks of the same change must not show the bar again, so shows stays at 1.
        win->checkDocumentsOnDisk();
        win->checkDocumentsOnDisk();
        EXPECT_EQ(counter.shows, 1);
        EXPECT_EQ(barText(d), kChanged);
        EXPECT_TRUE(button(d, "cmdReload")->isVisibleTo(bar(d)));

        // Keep mine: the text stays, the bar goes and stays away ...
        d->buffer().selectionReplace(QStringLiteral("mine "));
        const QString mine = d->buffer().text();
        button(d, "cmdKeepMine")->click();
        EXPECT_FALSE(barShown(d));
        win->checkDocumentsOnDisk();
        EXPECT_FALSE(barShown(d));
        EXPECT_EQ(d->buffer().text(), mine);
        // ... and Save asks first, with No as the safe answer.
        env.prompts->answers.push_back(Prompts::Answer::No);
        EXPECT_FALSE(win->save(d));
        ASSERT_EQ(env.prompts->questions(), QStringList{kOverwrite});
        EXPECT_EQ(env.prompts->shown.back().defaultAnswer, Prompts::Answer::No);
        EXPECT_EQ(TestEnv::readFile(p), c.onDisk);
        EXPECT_TRUE(env.ctx->slotTable[d->slot()].dirty);
        env.prompts->answers.push_back(Prompts::Answer::Yes);
        // Yes overwrites the file with the edited text.
        EXPECT_TRUE(win->save(d));
        EXPECT_EQ(TestEnv::readFile(p), mine.toUtf8());
        // Saved over: nothing more to ask or show.
        EXPECT_TRUE(win->save(d));
        EXPECT_EQ(env.prompts->questions().size(), 2);
        QTest::qWait(50);
        EXPECT_FALSE(barShown(d));

        env.prompts->shown.clear();
        // Clearing the dirty flag before closing the MDI subwindow keeps the close from asking.
        // d's parent is that subwindow.
        env.ctx->slotTable[d->slot()].dirty = false;
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->close();
        QApplication::processEvents();
    }
}

TEST_F(GuardTest, ReloadReadsTheNewBytesAndAsksOnlyWhenThereAreChanges)
{
    const QString p = env.writeFile(QStringLiteral("r.html"), "one\n");
    EditorDocument *d = open(p);
    put(p, "two\nlines\n");
    win->checkDocumentsOnDisk();
    ASSERT_TRUE(barShown(d));
    // Without edits, reload asks nothing, reads the new bytes and leaves the document clean.
    button(d, "cmdReload")->click();
    EXPECT_EQ(d->buffer().utf8(0, d->buffer().length()), "two\nlines\n");
    EXPECT_FALSE(barShown(d));
    EXPECT_FALSE(env.ctx->slotTable[d->slot()].dirty);
    EXPECT_TRUE(env.prompts->shown.empty());

    // With unsaved changes the user is asked, No keeps them.
    d->buffer().selectionReplace(QStringLiteral("edit "));
    put(p, "three\n");
    win->checkDocumentsOnDisk();
    ASSERT_TRUE(barShown(d));
    env.prompts->answers.push_back(Prompts::Answer::No);
    button(d, "cmdReload")->click();
    EXPECT_EQ(d->buffer().text(), "edit two\nlines\n");
    ASSERT_EQ(env.prompts->questions().size(), 1);
    EXPECT_EQ(env.prompts->shown.back().defaultAnswer, Prompts::Answer::No);
    env.prompts->answers.push_back(Prompts::Answer::Yes);
    button(d, "cmdReload")->click();
    EXPECT_EQ(d->buffer().text(), "three\n");
    EXPECT_FALSE(env.ctx->slotTable[d->slot()].dirty);
}

TEST_F(GuardTest, DeletedFileIsReportedAndSaveWritesItAnew)
{
    const QString p = env.writeFile(QStringLiteral("gone.html"), "<HTML>\r\n");
    EditorDocument *d = open(p);
    ASSERT_TRUE(QFile::remove(p));
    QTRY_VERIFY_WITH_TIMEOUT(barShown(d), 5000);
    EXPECT_EQ(barText(d), "This file was deleted or moved by another program. Save writes it anew.");
    // A deleted file has nothing to reload, so the Reload button is hidden.
    EXPECT_FALSE(button(d, "cmdReload")->isVisibleTo(bar(d)));
    EXPECT_TRUE(win->save(d));
    EXPECT_TRUE(env.prompts->shown.empty());
    EXPECT_EQ(TestEnv::readFile(p), "<HTML>\r\n");
    EXPECT_FALSE(barShown(d));
    // Watched again: a later change is seen.
    put(p, "x", QIODevice::Append);
    QTRY_VERIFY_WITH_TIMEOUT(barShown(d), 5000);
}

TEST_F(GuardTest, OurOwnSavesNeverRaiseTheBar)
{
    const QString p = env.writeFile(QStringLiteral("own.html"), "<HTML>\r\n");
    EditorDocument *d = open(p);
    for (int i = 0; i < 3; ++i) {
        d->buffer().selectionReplace(QStringLiteral("x"));
        ASSERT_TRUE(win->save(d));
    }
    // Save As elsewhere.
    const QString q = env.workPath(QStringLiteral("other.html"));
    env.prompts->files.push_back(q);
    ASSERT_TRUE(win->saveAs(d));
    // The wait gives the watcher time to report these writes, which must not raise the bar.
    QTest::qWait(200); // let the watcher report our own writes
    win->checkDocumentsOnDisk();
    EXPECT_FALSE(barShown(d));
    EXPECT_TRUE(env.prompts->questions().isEmpty());
}

TEST_F(GuardTest, RecoveryCopiesFollowTheDocument)
{
    EditorDocument *d = win->activeDocument();
    auto *rec = win->recovery();
    d->buffer().selectionReplace(QStringLiteral("caf\u00e9"));
    // Written by itself shortly after typing stops.
    QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles().size(), 1, 10000);
    // flush is called before each look at the folder.
    rec->flush();
    RecoveryEntry e;
    ASSERT_TRUE(RecoveryStore::readFile(env.ctx->recoveryFolder + "/" + recoveryFiles()[0], &e));
    EXPECT_EQ(e.document, "Untitled");
    EXPECT_EQ(e.text, d->buffer().utf8(0, d->buffer().length()));
    // 0x0077 masks the group and other permission bits, so none of them may be set.
    EXPECT_EQ(int(QFileInfo(e.fileName).permissions() & 0x0077), 0) << "readable only by the user";

    // Saving removes the copy; so does closing without saving.
    env.prompts->files.push_back(env.workPath(QStringLiteral("saved.html")));
    ASSERT_TRUE(win->save(d));
    rec->flush();
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EditorDocument *n = win->newDocument();
    n->buffer().selectionReplace(QStringLiteral("new"));
    rec->writeNow(n);
    rec->flush();
    EXPECT_EQ(recoveryFiles().size(), 1);
    // No to the close question closes without saving, and the copy is removed.
    env.prompts->answers.push_back(Prompts::Answer::No);
    qobject_cast<QMdiSubWindow *>(n->parentWidget())->close();
    QApplication::processEvents();
    rec->flush();
    EXPECT_TRUE(recoveryFiles().isEmpty());

    // Switched off: nothing is written.
    RecoverySettings::setEnabled(env.ctx->settings(), false);
    d->buffer().selectionReplace(QStringLiteral("more"));
    rec->writeNow(d);
    rec->flush();
    EXPECT_TRUE(recoveryFiles().isEmpty());
}

TEST_F(GuardTest, ChangesMadeWhileACopyIsTakenAreInTheCopy)
{
    // A copy of a large document is taken a block per turn of the event
    // loop; typing goes on in between, before, inside and after the part
    // already copied.
    EditorDocument *d = win->activeDocument();
    auto *rec = win->recovery();
    // With a zero budget, the copy is still busy right after writeNow, so the edits below fall
    // before, inside and after the part already copied.
    rec->setSliceBudget(0);
    d->editor()->setWrapMode(QsciScintilla::WrapNone); // no layout of 6 MB to wait for
    QByteArray big;
    // 6 << 20 is 6 MiB of lines, each holding a two-byte UTF-8 character.
    for (int i = 0; big.size() < 6 << 20; ++i)
        big += "<P>line " + QByteArray::number(i) + " caf\xC3\xA9</P>\r\n";
    d->buffer().selectionReplace(QString::fromUtf8(big));
    rec->writeNow(d);
    ASSERT_TRUE(rec->busy());
    QApplication::processEvents(); // a block or two copied
    EditorBuffer &b = d->buffer();
    b.setSelection(10, 10);
    b.selectionReplace(QStringLiteral("typed near the start "));
    QApplication::processEvents();
    b.setSelection(b.length() - 5, b.length() - 5);
    b.selectionReplace(QStringLiteral("near the end"));
    // This selection starts at 3 << 20 (3145728) and spans 100 positions; replacing it with
    // nothing deletes them mid-document.
    b.setSelection(3 << 20, (3 << 20) + 100);
    b.selectionReplace(QString());
    QTRY_VERIFY_WITH_TIMEOUT(!rec->busy(), 10000);
    rec->flush();
    RecoveryEntry e;
    ASSERT_EQ(recoveryFiles().size(), 1);
    ASSERT_TRUE(RecoveryStore::readFile(env.ctx->recoveryFolder + "/" + recoveryFiles()[0], &e));
    // == is used so that a failure does not print the 6 MB texts.
    EXPECT_TRUE(e.text == b.utf8(0, b.length())) << "copy differs from the document";
    // Once the copy is done, it must hold no change notices on the editor.
    EXPECT_EQ(ChangeNotices::holders(d->editor()), 0) << "change notices left on";
}

TEST_F(GuardTest, StartUpOffersTheDocumentsOfADeadRun)
{
    // A run that died: its copies stay, its lock is gone.
    const QString page = env.writeFile(QStringLiteral("page.html"), "<P>one\r\n<P>two\r\n");
    {
        // A second store on the same folder writes two copies and closes, standing in for a run
        // that died. a.disk records the page's state so the recovered document shows no bar.
        RecoveryStore dead(env.ctx->recoveryFolder);
        ASSERT_TRUE(dead.open());
        RecoveryEntry a;
        a.document = page;
        a.format.lineEnd = TextFormat::LineEnd::CrLf;
        a.disk = DiskState::read(page);
        a.written = QDateTime::currentDateTimeUtc().addSecs(-60);
        a.text = "<P>one\r\n<P>TWO changed\r\n";
        ASSERT_TRUE(dead.write(2, 0, a));
        RecoveryEntry b;
        b.document = "Untitled:3";
        b.format.lineEnd = TextFormat::LineEnd::Lf;
        b.written = QDateTime::currentDateTimeUtc();
        b.text = "untitled text\n";
        ASSERT_TRUE(dead.write(3, 0, b));
        dead.close();
    }
    ASSERT_EQ(win->recovery()->orphans().size(), 2);

    // "Later" keeps both for the next start.
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<RecoverDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        dlg->findChild<QPushButton *>("cmdLater")->click();
    });
    EXPECT_EQ(win->recovery()->offer(win.get()), 0);
    ASSERT_EQ(win->recovery()->orphans().size(), 2);

    // Recover the first only: the other is kept.
    QStringList rows;
    QTimer::singleShot(0, [&rows] {
        auto *dlg = qobject_cast<RecoverDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->windowTitle(), "Recover Documents");
        QTreeWidget *list = dlg->findChild<QTreeWidget *>("lstDocuments");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(2);
        // The second row is unchecked, so only the first is recovered and offer returns 1.
        list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        dlg->findChild<QPushButton *>("cmdRecover")->click();
    });
    EXPECT_EQ(win->recovery()->offer(win.get()), 1);
    EXPECT_EQ(rows, QStringList({page + " | Line 2: <P>TWO changed", "Untitled:3 | Line 1: untitled text"}));
    EditorDocument *d = win->activeDocument();
    EXPECT_EQ(d->caption(), page);
    EXPECT_EQ(d->buffer().utf8(0, d->buffer().length()), "<P>one\r\n<P>TWO changed\r\n");
    // The recovered text differs from the file, so the document starts dirty.
    EXPECT_TRUE(env.ctx->slotTable[d->slot()].dirty);
    EXPECT_FALSE(barShown(d)); // the file is as it was when the copy was made
    win->recovery()->flush();
    // Its old copy gave way to this run's own.
    const QList<RecoveryEntry> left = win->recovery()->orphans();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].document, "Untitled:3");
    EXPECT_EQ(recoveryFiles().size(), 2);

    // Discard asks (No is the safe answer) and then deletes the copy.
    env.prompts->answers.push_back(Prompts::Answer::Yes);
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<RecoverDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        dlg->findChild<QPushButton *>("cmdDiscard")->click();
    });
    EXPECT_EQ(win->recovery()->offer(win.get()), 0);
    EXPECT_EQ(env.prompts->shown.back().defaultAnswer, Prompts::Answer::No);
    EXPECT_TRUE(win->recovery()->orphans().isEmpty());
}

TEST_F(GuardTest, LargeFileLoadsInTheBackgroundAndSavesByteExact)
{
    // Above the size read in the background: CR LF and non-ASCII text.
    QByteArray bytes;
    // The loop runs until the page is just above BackgroundLoadBytes. Each line has CR LF and
    // two-, three- and four-byte UTF-8 characters.
    for (int i = 0; bytes.size() <= EditorDocument::BackgroundLoadBytes; ++i)
        bytes += "<P>" + QByteArray::number(i) + " caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</P>\r\n";
    const QString path = env.writeFile(QStringLiteral("big.html"), bytes);
    EditorDocument *d = open(path);
    ASSERT_TRUE(d->isLoading());
    EXPECT_EQ(d->caption(), QDir::toNativeSeparators(path));
    QSignalSpy done(d, &EditorDocument::loadFinished);

    // Saving now would cut the file short: refused, the file untouched.
    EXPECT_FALSE(win->saveDocument(d, path));
    EXPECT_EQ(env.prompts->messages().value(0),
              QStringLiteral("[") + d->caption() + QStringLiteral("] is still being read. Save it once it has loaded."));

    // Checking count first covers a loadFinished emitted before wait starts. Argument 1 of the
    // signal is success.
    ASSERT_TRUE(done.count() > 0 || done.wait(60000));
    ASSERT_TRUE(done[0][1].toBool());
    EXPECT_FALSE(env.ctx->slotTable[d->slot()].dirty);
    EXPECT_EQ(d->editor()->wrapMode(), QsciScintilla::WrapWord); // the setting holds at any size
    EXPECT_EQ(DocumentGuard::check(path, d->diskState()), DocumentGuard::DiskChange::None);
    ASSERT_TRUE(win->saveDocument(d, path));
    // == is used so that a failure does not print the whole file.
    EXPECT_TRUE(TestEnv::readFile(path) == bytes);
}

TEST_F(GuardTest, CancelWhileLoadingClosesTheWindowQuietly)
{
    // The file is one byte over the limit, enough to load in the background.
    QByteArray bytes(EditorDocument::BackgroundLoadBytes + 1, 'x');
    const QString path = env.writeFile(QStringLiteral("big.html"), bytes);
    const int before = win->documents().size();
    EditorDocument *d = open(path);
    // The QPointer becomes null once Cancel has closed and deleted the document.
    QPointer<EditorDocument> guard(d);
    ASSERT_TRUE(d->isLoading());
    d->findChild<QPushButton *>(QStringLiteral("cmdCancelLoad"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 30000);
    EXPECT_EQ(win->documents().size(), before);
    EXPECT_TRUE(env.prompts->messages().isEmpty());
    EXPECT_TRUE(TestEnv::readFile(path) == bytes);
}

namespace {

// A page just above the size read in the background, in UTF-8 or (with
// `cp1252`) in Windows-1252, with CR LF line ends and non-ASCII text.
QByteArray largePage(const char *tag, bool cp1252 = false)
{
    const QByteArray text = cp1252 ? QByteArray(" caf\xE9 \x80 \x81</P>\r\n")
                                   : QByteArray(" caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</P>\r\n");
    QByteArray bytes;
    // The tag prefix makes pages written with different tags differ.
    for (int i = 0; bytes.size() <= EditorDocument::BackgroundLoadBytes; ++i)
        bytes += "<P>" + QByteArray(tag) + QByteArray::number(i) + text;
    return bytes;
}

bool writeAt(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Returns true only if the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray textOf(EditorDocument *d) { return d->buffer().utf8(0, d->buffer().length()); }

// An emission already recorded is not waited for. Otherwise it waits up to 60 s and checks the
// count again.
bool waitFor(QSignalSpy &spy, int count = 1) { return spy.count() >= count || (spy.wait(60000) && spy.count() >= count); }

} // namespace

TEST_F(GuardTest, LargeReloadReadsInTheBackgroundAndKeepsTheTextUntilItIsIn)
{
    const QByteArray first = largePage("first ");
    const QString path = env.writeFile(QStringLiteral("big.html"), first);
    EditorDocument *d = open(path);
    QSignalSpy done(d, &EditorDocument::loadFinished);
    ASSERT_TRUE(waitFor(done));
    d->buffer().setSelection(0, 0);
    d->buffer().selectionReplace(QStringLiteral("mine "));
    ASSERT_TRUE(env.ctx->slotTable[d->slot()].dirty);
    const QByteArray mine = textOf(d);

    // Another program writes it anew, in Windows-1252.
    const QByteArray second = largePage("second ", true);
    ASSERT_TRUE(writeAt(path, second));

    // A reload cancelled while reading keeps the text, its changes and the window.
    env.prompts->answers.push_back(Prompts::Answer::Yes);
    ASSERT_TRUE(win->reloadDocument(d));
    ASSERT_TRUE(d->isLoading());
    // During the load the editor is read-only and still holds the edited text.
    EXPECT_TRUE(d->editor()->SendScintilla(QsciScintillaBase::SCI_GETREADONLY));
    EXPECT_EQ(textOf(d), mine);
    button(d, "cmdCancelLoad")->click();
    // Cancel ends the second load with false and keeps the window, the text and the dirty flag.
    // The editor becomes writable again.
    ASSERT_TRUE(waitFor(done, 2));
    EXPECT_FALSE(done[1][1].toBool());
    EXPECT_TRUE(win->documents().contains(d));
    EXPECT_EQ(textOf(d), mine);
    EXPECT_TRUE(env.ctx->slotTable[d->slot()].dirty);
    EXPECT_FALSE(d->editor()->SendScintilla(QsciScintillaBase::SCI_GETREADONLY));

    // Reloaded to the end: the file's text, unmodified, written back byte for byte.
    env.prompts->answers.push_back(Prompts::Answer::Yes);
    ASSERT_TRUE(win->reloadDocument(d));
    ASSERT_TRUE(waitFor(done, 3));
    ASSERT_TRUE(done[2][1].toBool());
    EXPECT_FALSE(env.ctx->slotTable[d->slot()].dirty);
    EXPECT_EQ(d->format().encoding, TextFormat::Encoding::Windows1252);
    TextFormat f;
    EXPECT_EQ(textOf(d), TextCodec::decode(second, &f));
    EXPECT_EQ(DocumentGuard::check(path, d->diskState()), DocumentGuard::DiskChange::None);
    EXPECT_FALSE(barShown(d));
    ASSERT_TRUE(win->saveDocument(d, path));
    EXPECT_TRUE(TestEnv::readFile(path) == second);
    EXPECT_TRUE(env.prompts->messages().isEmpty());
}

TEST_F(GuardTest, LargeRecoveryCopyAndTemplateLoadInTheBackground)
{
    // A recovery copy above the limit goes in in the background, and this
    // run's own copy replaces the old file only once the text is all there.
    RecoveryEntry entry;
    entry.document = QStringLiteral("Untitled:9");
    entry.text = largePage("recovered ");
    entry.format.lineEnd = TextFormat::LineEnd::CrLf;
    QDir().mkpath(env.ctx->recoveryFolder);
    entry.fileName = env.ctx->recoveryFolder + QStringLiteral("/old-run.1.pxr");
    // These bytes are never read here. Only the file's existence is checked.
    ASSERT_TRUE(writeAt(entry.fileName, "stands for a dead run's copy"));
    EditorDocument *d = win->recovery()->restore(entry);
    ASSERT_TRUE(d);
    QSignalSpy done(d, &EditorDocument::loadFinished);
    ASSERT_TRUE(d->isLoading());
    EXPECT_TRUE(QFileInfo::exists(entry.fileName));
    ASSERT_TRUE(waitFor(done));
    ASSERT_TRUE(done[0][1].toBool());
    EXPECT_EQ(textOf(d), entry.text);
    EXPECT_TRUE(env.ctx->slotTable[d->slot()].dirty);
    win->recovery()->flush();
    EXPECT_FALSE(QFileInfo::exists(entry.fileName));
    QByteArray copied;
    // This run's copy is the one whose document name matches the caption.
    for (const QString &name : recoveryFiles()) {
        RecoveryEntry e;
        if (RecoveryStore::readFile(env.ctx->recoveryFolder + QLatin1Char('/') + name, &e) &&
            e.document == d->caption())
            copied = e.text;
    }
    EXPECT_TRUE(copied == entry.text);

    // A template above the limit: a new untitled UTF-8 document, unmodified.
    const QByteArray tpl = largePage("template ", true);
    env.ctx->config.TemplatePath = env.writeFile(QStringLiteral("template.html"), tpl);
    // A template over the limit loads in the background into an untitled UTF-8 document that is
    // not dirty, even though the template is Windows-1252.
    EditorDocument *n = win->newDocument();
    QSignalSpy made(n, &EditorDocument::loadFinished);
    ASSERT_TRUE(n->isLoading());
    ASSERT_TRUE(waitFor(made));
    ASSERT_TRUE(made[0][1].toBool());
    TextFormat f;
    EXPECT_EQ(textOf(n), TextCodec::decode(tpl, &f));
    EXPECT_EQ(n->format().encoding, TextFormat::Encoding::Utf8);
    EXPECT_TRUE(n->isUntitled());
    EXPECT_FALSE(env.ctx->slotTable[n->slot()].dirty);

    // One that cannot be read is reported and leaves an empty document.
    env.ctx->config.TemplatePath = env.workPath(QStringLiteral("gone.html"));
    // A missing template leaves an empty document and reports the path.
    EXPECT_EQ(win->newDocument()->buffer().length(), 0);
    EXPECT_EQ(env.prompts->messages().value(0), QStringLiteral("Can't open template file: ") + env.ctx->config.TemplatePath);
}
