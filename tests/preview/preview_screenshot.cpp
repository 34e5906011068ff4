// Opens a document, previews it in the built-in browser, splits the screen
// vertically and saves a picture of the screen to the given file:
//
//   tests/preview_screenshot OUT.png [--horizontal | --options]
//
// --options saves a picture of the preview_options window instead.
//
// Needs a display (for example Xvfb with a window manager).
#include "core/AppContext.h"
#include "widgets/Icons.h"
#include "app/MainWindow.h"
#include "editor/EditorDocument.h"
#include "preview/PreviewBrowserWindow.h"
#include "preview/PreviewController.h"
#include "preview/PreviewInstall.h"
#include "preview/PreviewOptionsDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

namespace {


const char kPage[] =
    "<HTML>\r\n<HEAD>\r\n<TITLE>Our Club</TITLE>\r\n</HEAD>\r\n<BODY BGCOLOR=\"#FFFFF0\">\r\n"
    "<H1>Welcome to Our Club</H1>\r\n<IMG SRC=\"images/banner.png\" ALT=\"banner\">\r\n"
    "<P>Meetings are held every <B>Tuesday</B> at 8 pm. See the <A HREF=\"page2.html\">programme</A>.</P>\r\n"
    "<TABLE BORDER=1 CELLPADDING=4>\r\n<TR><TH>Date</TH><TH>Talk</TH></TR>\r\n"
    "<TR><TD>3 March</TD><TD>Spring planting</TD></TR>\r\n<TR><TD>10 March</TD><TD>Pruning roses</TD></TR>\r\n"
    "</TABLE>\r\n</BODY>\r\n</HTML>";

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Icons::initTheme();
    // Without an output path the program exits with 2, which keeps it apart from 1, the code for a
    // picture that could not be saved.
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Only the second argument is looked at, and only for an exact match; any other value gives
    // the default picture of a vertical split.
    const bool horizontal = argc > 2 && QByteArray(argv[2]) == "--horizontal";
    const bool options = argc > 2 && QByteArray(argv[2]) == "--options";
    // The settings go in home and the site goes in work. Both are declared before ctx and main, so
    // they are removed only after the window is destroyed.
    QTemporaryDir home;
    QTemporaryDir work;
    QDir().mkpath(work.filePath(QStringLiteral("images")));
    // The banner has text drawn on it, so the picture shows whether the relative IMG path was
    // really loaded from the work folder.
    QImage banner(360, 60, QImage::Format_RGB32);
    banner.fill(QColor(0x2a, 0x4d, 0x7a));
    {
        // The painter lives in its own scope, so painting has ended before the image is saved.
        QPainter p(&banner);
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
        p.drawText(banner.rect(), Qt::AlignCenter, QStringLiteral("Our Club"));
    }
    banner.save(work.filePath(QStringLiteral("images/banner.png")));
    QFile f(work.filePath(QStringLiteral("index.html")));
    f.open(QIODevice::WriteOnly);
    f.write(kPage);
    f.close();

    // The settings file and the prompts come from the temporary home, so the user's own settings
    // are never read or written.
    AppContext ctx(home.path(), std::make_unique<SilentPrompts>(), home.filePath(QStringLiteral("s.ini")));
    MainWindow main(ctx);
    installPreview(main);
    main.firstLoad();
    main.showMaximized();
    main.openDocument(f.fileName());
    // The controller is looked up by its object name, so it is only reachable once the preview has
    // been installed.
    auto *c = main.findChild<PreviewController *>(QStringLiteral("previewController"));
    if (options) {
        // Triggering the toolbar's preview action opens the options window. The 500 ms wait lets
        // it show before only that window is grabbed.
        main.action(QStringLiteral("preview"))->trigger();
        QTest::qWait(500);
        return c->optionsDialog()->grab().save(out) ? 0 : 1;
    }
    c->explorerNew();
    QSignalSpy loaded(c->explorer(), &PreviewBrowserWindow::loadFinished);
    // The result of the wait is ignored: after 30 seconds without a finished load, the picture is
    // taken anyway.
    loaded.wait(30000);
    main.action(horizontal ? QStringLiteral("mnuWSplitHorizontal") : QStringLiteral("mnuWSplitVertical"))->trigger();
    // This gives the windows time to settle into the split before the screen is grabbed.
    QTest::qWait(1500);
    QScreen *screen = main.screen();
    // Screen 0 is grabbed whole. A null pixmap or a failed save falls through to drawing the
    // windows by hand.
    const QPixmap shot = screen->grabWindow(0);
    if (!shot.isNull() && shot.save(out))
        return 0;
    // Without a window system to grab from, compose the two windows.
    QImage img(screen->geometry().size(), QImage::Format_RGB32);
    // The dark grey shows where neither window covers the screen.
    img.fill(Qt::darkGray);
    QPainter p(&img);
    p.drawPixmap(main.frameGeometry().topLeft(), main.grab());
    // The browser is drawn second, so it lies on top wherever the two windows overlap.
    p.drawPixmap(c->explorer()->frameGeometry().topLeft(), c->explorer()->grab());
    p.end();
    return img.save(out) ? 0 : 1;
}
