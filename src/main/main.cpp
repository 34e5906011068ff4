#include "core/AppContext.h"
#include "widgets/Icons.h"
#include "app/MainWindow.h"
#include "app/RecoveryController.h"
#include "editor/EditorDocument.h"
#include "app/SplashWindow.h"
#include "main/Subsystems.h"
#include "project/PublishCommand.h"
#include "imaging/ConvertCommand.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // pexora --publish DOCUMENT --place DIR [--name NAME]: publishing for
    // scripts, without a display.
    if (wantsPublishCommand(argc, argv)) {
        QCoreApplication app(argc, argv);
        return runPublishCommand(QCoreApplication::arguments());
    }
    // pexora --convert SOURCE... --to FORMAT --dest DIR: the batch converter
    // for scripts, on the offscreen platform (no display needed).
    if (wantsConvertCommand(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return runConvertCommand(QCoreApplication::arguments());
    }
    // Chromium (the built-in preview) cannot sandbox its renderers when run
    // as root and then shows nothing; as root, run it without the sandbox.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pexora"));
    QApplication::setOrganizationName(QStringLiteral("Pexora"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    QApplication::setQuitOnLastWindowClosed(false);
    Icons::initTheme();
    QApplication::setWindowIcon(QIcon(Icons::globe(64)));

    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral("Pexora, a desktop HTML authoring environment"));
    cl.addHelpOption();
    cl.addVersionOption();
    QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Use DIR as the program folder (AppDir)."),
                            QStringLiteral("DIR"));
    QCommandLineOption noSplash(QStringLiteral("no-splash"), QStringLiteral("Skip the start-up window."));
    QCommandLineOption show(QStringLiteral("show"),
                            QStringLiteral("After start-up, trigger the menu entry or button with this object name (repeatable; a later NAME may be a button of a window opened by an earlier one)."),
                            QStringLiteral("NAME"));
    QCommandLineOption typeText(QStringLiteral("type-text"),
                                QStringLiteral("After start-up, type TEXT into every open document (scripted checks)."),
                                QStringLiteral("TEXT"));
    cl.addOption(typeText);
    cl.addOption(home);
    cl.addOption(noSplash);
    cl.addOption(show);
    cl.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Documents to open."), QStringLiteral("[files...]"));
    cl.process(app);

    QString appDir = cl.isSet(home) ? QDir(cl.value(home)).absolutePath() : QApplication::applicationDirPath();
    QDir().mkpath(appDir);

    AppContext ctx(appDir, std::make_unique<QtPrompts>());
    ctx.loadConfig();

    MainWindow main(ctx);
    installSubsystems(main);
    auto start = [&] {
        main.firstLoad();
        main.showMaximized();
        for (const QString &f : cl.positionalArguments())
            main.openDocument(f);
        if (cl.isSet(typeText)) {
            for (EditorDocument *d : main.documents())
                d->buffer().selectionReplace(cl.value(typeText));
        }
        // Documents left by a run that did not end cleanly.
        QTimer::singleShot(0, &main, [&main] { main.recovery()->offer(&main); });
        // Each --show in turn, a moment apart: a menu entry or toolbar
        // button of the main window, else a button of an open window (the
        // active one first).
        const QStringList shows = cl.values(show);
        for (qsizetype i = 0; i < shows.size(); ++i) {
            const QString name = shows[i];
            QTimer::singleShot(300 * int(i + 1), &main, [&main, name] {
                if (main.triggerNamed(name))
                    return;
                QList<QWidget *> windows = QApplication::topLevelWidgets();
                if (QWidget *active = QApplication::activeWindow())
                    windows.prepend(active);
                for (QWidget *w : windows) {
                    if (!w->isVisible())
                        continue;
                    for (QAbstractButton *b : w->findChildren<QAbstractButton *>(name)) {
                        if (b->isVisible() && b->isEnabled()) {
                            b->click();
                            return;
                        }
                    }
                }
            });
        }
    };

    SplashWindow splash(ctx.programVersion());
    if (cl.isSet(noSplash)) {
        start();
    } else {
        QObject::connect(&splash, &SplashWindow::finished, &main, start);
        splash.show();
    }

    // The program ends once the main window has closed.
    QObject::connect(&main, &MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
