// Pictures of the changed-on-disk bar and of the Recover Documents dialog
// with two documents:
//
//   QT_QPA_PLATFORM=offscreen tests/guard_screenshot OUTDIR
//
// writes OUTDIR/changed_on_disk.png and OUTDIR/recover_documents.png.
#include "app/MainWindow.h"
#include "app/RecoverDialog.h"
#include "core/AppContext.h"
#include "editor/EditorDocument.h"
#include "widgets/Icons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char **argv)
{
    // The offscreen platform is set only when none is given, so a platform chosen by the caller is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument is the output folder, defaulting to the current one. mkpath creates it if
    // needed.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    Icons::initTheme();
    // The temporary folder holds the settings file, the page and the recovery folder, and it is
    // removed when main returns.
    QTemporaryDir dir;
    // SilentPrompts keeps any prompt from blocking the unattended run.
    AppContext ctx(dir.path(), std::make_unique<SilentPrompts>(), dir.path() + "/s.ini");
    ctx.recoveryFolder = dir.path() + "/recovery";
    MainWindow win(ctx);
    win.firstLoad();
    win.resize(900, 560);
    win.show();
    const QString page = dir.path() + "/index.html";
    // put does not check whether the file opened.
    auto put = [](const QString &p, const QByteArray &b) {
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(b);
    };
    put(page, "<HTML>\r\n<HEAD>\r\n<TITLE>Our club</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<H1>Welcome</H1>\r\n</BODY>\r\n</HTML>\r\n");
    EditorDocument *d = win.openDocument(page);
    // Rewriting the page after it was opened gives checkDocumentsOnDisk a change to report, which
    // raises the changed-on-disk bar.
    put(page, "<HTML>\r\n<HEAD>\r\n<TITLE>Our club, changed elsewhere</TITLE>\r\n</HEAD>\r\n</HTML>\r\n");
    win.checkDocumentsOnDisk();
    // The 100 ms wait lets the bar lay out and paint before the window is grabbed.
    QTest::qWait(100);
    const bool a = win.grab().save(out + "/changed_on_disk.png");
    Q_UNUSED(d);

    QList<RecoveryEntry> entries;
    RecoveryEntry e1;
    e1.document = page;
    // The two copies are dated 300 s and 20 s ago, so the dialog lists two different ages.
    e1.written = QDateTime::currentDateTimeUtc().addSecs(-300);
    e1.text = "<HTML>\r\n<HEAD>\r\n<TITLE>Our club</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<H1>Welcome to the club</H1>\r\n";
    RecoveryEntry e2;
    e2.document = "Untitled:2";
    e2.written = QDateTime::currentDateTimeUtc().addSecs(-20);
    e2.text = "<HTML>\r\n<HEAD>\r\n<TITLE> Opening hours</TITLE>\r\n";
    entries << e1 << e2;
    RecoverDialog dlg(ctx, entries, &win);
    dlg.show();
    QTest::qWait(100);
    const bool b = dlg.grab().save(out + "/recover_documents.png");
    // The exit status is 0 only if both pictures were saved.
    return a && b ? 0 : 1;
}
