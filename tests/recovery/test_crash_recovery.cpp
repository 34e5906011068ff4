/*
 * Checks that text typed into the editor survives a hard kill. The real binary runs in a child
 * process whose home, data and config folders sit inside a temporary folder. It types text into a
 * new document and into a 10 MB Windows-1252 page, and is killed with SIGKILL once two recovery
 * files (*.pxr) exist. An in-process MainWindow then reads that folder and must offer and restore
 * both documents. It must also save the big page with the typed text ahead of its original bytes.
 */
#include "TestEnv.h"
#include "app/MainWindow.h"
#include "app/RecoverDialog.h"
#include "app/RecoveryController.h"
#include "editor/DocumentFile.h"
#include "editor/EditorDocument.h"
#include "editor/TextCodec.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// A 10 MB page in Windows-1252 with LF line ends (so it cannot pass for UTF-8).
QByteArray bigPage()
{
    QByteArray out;
    out.reserve(10 << 20);
    int i = 0;
    // 10 << 20 is 10485760 bytes; lines are appended until that size is reached, so the last line
    // runs slightly past it. The lone high bytes in each line keep the page from being valid
    // UTF-8.
    while (out.size() < (10 << 20))
        out += "<P>Ligne " + QByteArray::number(i++) + " caf\xe9 \x80 na\xefve</P>\n";
    return out;
}

QStringList recoveryFiles(const QString &root)
{
    QStringList out;
    // Searches subfolders too, since the test knows only the data root.
    QDirIterator it(root, {QStringLiteral("*.pxr")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

TEST(CrashRecoveryTest, AKilledPexoraLosesNoTypedText)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath(QStringLiteral("home"));
    const QString data = root.filePath(QStringLiteral("data"));
    const QString big = root.filePath(QStringLiteral("big page.html"));
    const QByteArray bigBytes = bigPage();
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bigBytes);
    }
    const QString typed = QStringLiteral("<B>typed caf\u00e9 \u20ac</B>");

    // First run: type into the new document and the opened page, then die
    // without any chance to clean up.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Pointing HOME and the XDG folders into the temporary folder keeps the child's settings and
    // recovery files apart from the user's, and puts them where recoveryFiles can find them.
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("user")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(PEXORA_BINARY),
            {QStringLiteral("--home"), home, QStringLiteral("--no-splash"), QStringLiteral("--type-text"), typed, big});
    ASSERT_TRUE(p.waitForStarted(30000));
    QElapsedTimer t;
    t.start();
    // Polls every 100 ms for up to 120 s, and stops early if the child exits; two files means one
    // for each document.
    while (recoveryFiles(data).size() < 2 && t.elapsed() < 120000 && p.state() == QProcess::Running)
        QThread::msleep(100);
    // The child must still be alive, so that the kill and not a normal exit ends it.
    ASSERT_EQ(p.state(), QProcess::Running);
    ASSERT_EQ(recoveryFiles(data).size(), 2);
    ::kill(pid_t(p.processId()), SIGKILL);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);

    // The next start offers both and restores them.
    TestEnv next;
    // The new run looks in the folder of the first recovery file found.
    next.ctx->recoveryFolder = QFileInfo(recoveryFiles(data).first()).absolutePath();
    MainWindow win(*next.ctx);
    win.firstLoad();
    QStringList listed;
    // offer shows a modal dialog and blocks. This zero-delay timer fires inside the dialog's event
    // loop, records the listed documents and presses Recover. A failing ASSERT here returns only
    // from the lambda.
    QTimer::singleShot(0, [&listed] {
        auto *dlg = qobject_cast<RecoverDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        for (const RecoveryEntry &e : dlg->entries())
            listed << e.document;
        dlg->findChild<QPushButton *>("cmdRecover")->click();
    });
    // offer returns the number of documents restored.
    EXPECT_EQ(win.recovery()->offer(&win), 2);
    listed.sort();
    EXPECT_EQ(listed, QStringList({big, QStringLiteral("Untitled")}));

    EditorDocument *restoredBig = nullptr;
    EditorDocument *restoredNew = nullptr;
    for (EditorDocument *d : win.documents()) {
        if (d->caption() == big)
            restoredBig = d;
        else if (d->slot() != 1)
            restoredNew = d;
    }
    ASSERT_TRUE(restoredBig && restoredNew);

    // The new document: the default page with the text at its caret.
    QByteArray page = EditorDocument::defaultPage().toUtf8();
    // The child typed into a fresh document, so the text sits at the default page's caret.
    page.insert(EditorDocument::DefaultPageCaret, typed.toUtf8());
    EXPECT_EQ(restoredNew->buffer().utf8(0, restoredNew->buffer().length()), page);
    EXPECT_EQ(restoredNew->format(), TextFormat{});
    // The restored document stays marked as changed.
    EXPECT_TRUE(next.ctx->slotTable[restoredNew->slot()].dirty);

    // The big page: its text, encoding and line ends, byte for byte once saved.
    // Above the size read in the background, its copy goes in there too.
    EXPECT_EQ(restoredBig->format().encoding, TextFormat::Encoding::Windows1252);
    if (restoredBig->isLoading()) {
        QSignalSpy loaded(restoredBig, &EditorDocument::loadFinished);
        ASSERT_TRUE(loaded.wait(60000));
        // The second argument of loadFinished must be true for the load to count.
        ASSERT_TRUE(loaded[0][1].toBool());
    }
    TextFormat bigFormat;
    const QByteArray bigText = TextCodec::decode(bigBytes, &bigFormat);
    EXPECT_EQ(restoredBig->format().encoding, TextFormat::Encoding::Windows1252);
    EXPECT_EQ(restoredBig->format().lineEnd, TextFormat::LineEnd::Lf);
    // The text was typed at the start of the page, so it comes before the decoded original.
    EXPECT_TRUE(restoredBig->buffer().utf8(0, restoredBig->buffer().length()) == typed.toUtf8() + bigText);
    ASSERT_TRUE(win.save(restoredBig));
    EXPECT_TRUE(next.prompts->shown.empty()) << "the file did not change since the copy was made";
    const QByteArray saved = TestEnv::readFile(big);
    // Saving writes the typed characters back in Windows-1252 and leaves the original bytes as
    // they were.
    EXPECT_TRUE(saved == QByteArray("<B>typed caf\xe9 \x80</B>") + bigBytes);

    // Clearing the dirty flags lets the window be destroyed with no unsaved documents.
    for (EditorDocument *d : win.documents())
        next.ctx->slotTable[d->slot()].dirty = false;
}
