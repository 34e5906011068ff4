#include "core/AppContext.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Icons.h"
#include "app/MainWindow.h"
#include "app/RecoveryController.h"
#include "editor/EditorDocument.h"
#include "app/SplashWindow.h"
#include "main/PreviewModule.h"
#include "main/Subsystems.h"
#include "project/PublishCommand.h"
#include "deploy/DeployCommand.h"
#include "imaging/ConvertCommand.h"
#include "gifanim/GifAnimateCommand.h"
#include "gifanim/GifAnimatorWindow.h"
#include "imaging/ImageEditCommand.h"
#include "imaging/ImageEditorWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QGuiApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPointer>
#include <QTextStream>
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
    // pexora --deploy SITE --to URL ...: deploying a site for scripts,
    // without a display.
    if (wantsDeployCommand(argc, argv)) {
        QCoreApplication app(argc, argv);
        return runDeployCommand(QCoreApplication::arguments());
    }
    // pexora --convert SOURCE... --to FORMAT --dest DIR: the batch converter
    // for scripts, on the offscreen platform (no display needed).
    if (wantsConvertCommand(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return runConvertCommand(QCoreApplication::arguments());
    }
    // pexora --gif-animate FILE... [--delay N] [--loop N|forever|once] --save OUT.gif: the GIF
    // animator for scripts, without a display. Without --save the program
    // opens with the animator showing the files.
    const bool gifAnimate = wantsGifAnimateCommand(argc, argv);
    if (gifAnimate) {
        QStringList args;
        for (int i = 0; i < argc; ++i)
            args.append(QString::fromLocal8Bit(argv[i]));
        const GifAnimateArgs a = parseGifAnimateArgs(args,
                                                     {QStringLiteral("--home"), QStringLiteral("--show"),
                                                      QStringLiteral("--type-text")},
                                                     {QStringLiteral("--no-splash")});
        if (a.hasSave || !a.problem.isEmpty()) {
            QCoreApplication app(argc, argv);
            return runGifAnimateCommand(QCoreApplication::arguments());
        }
    }
    // pexora --image-edit FILE [--apply STEP]... --save | --save-as OUT ...:
    // the image editor's operations for scripts, without a display.
    if (imageEditSaves(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return runImageEditCommand(QCoreApplication::arguments());
    }
    // Chromium (the built-in preview) cannot sandbox its renderers when run
    // as root and then shows nothing; as root, run it without the sandbox.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    PreviewModule preview;
    const bool previewLoaded = preview.load();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pexora"));
    QApplication::setOrganizationName(QStringLiteral("Pexora"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    AccessibleNames::installForAllWindows();
    QApplication::setQuitOnLastWindowClosed(false);
    Icons::initTheme();
    QApplication::setWindowIcon(Icons::programIcon(QStringLiteral("pexora")));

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
    QCommandLineOption imageEdit(QStringLiteral("image-edit"),
                                 QStringLiteral("Open the image editor on FILE (with --save or --save-as: edit without a window)."),
                                 QStringLiteral("FILE"));
    QCommandLineOption apply(QStringLiteral("apply"), QStringLiteral("With --image-edit: apply STEP (repeatable)."),
                             QStringLiteral("STEP"));
    cl.addOption(imageEdit);
    cl.addOption(apply);
    cl.addOption(typeText);
    cl.addOption(home);
    cl.addOption(noSplash);
    cl.addOption(show);
    QCommandLineOption gifAnimateOption(QStringLiteral("gif-animate"),
                                        QStringLiteral("Open the GIF animator with the files (see --save, --delay, --loop)."));
    QCommandLineOption gifDelay(QStringLiteral("delay"), QStringLiteral("With --gif-animate: every frame's delay."),
                                QStringLiteral("N"));
    QCommandLineOption gifSave(QStringLiteral("save"),
                               QStringLiteral("With --gif-animate: write OUT.gif without a window."),
                               QStringLiteral("OUT.gif"));
    QCommandLineOption gifLoop(QStringLiteral("loop"),
                               QStringLiteral("With --gif-animate: how often browsers show it: N times, forever or once."),
                               QStringLiteral("N|forever|once"));
    cl.addOption(gifAnimateOption);
    cl.addOption(gifDelay);
    cl.addOption(gifLoop);
    cl.addOption(gifSave);
    cl.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Documents to open."), QStringLiteral("[files...]"));
    cl.process(app);

    ImageEditArgs imageArgs;
    if (cl.isSet(imageEdit)) {
        QTextStream err(stderr);
        if (!parseImageEditArgs(QCoreApplication::arguments(), imageArgs, err))
            return 2;
    }

    // --home DIR: one folder for everything; else the data beside the
    // executable (build folder) or installed in ../share/pexora with the
    // files written at run time in the user's own folders.
    const DataLocations locations =
        DataLocations::forProgram(QApplication::applicationDirPath(), cl.isSet(home) ? cl.value(home) : QString());
    if (!locations.isInstalled())
        QDir().mkpath(locations.dataDir());

    AppContext ctx(locations, std::make_unique<QtPrompts>());
    ctx.loadConfig();

    MainWindow main(ctx);
    installSubsystems(main);
    if (previewLoaded)
        preview.install(main);
    else
        QTextStream(stderr) << "pexora: the built-in preview is not available: " << preview.errorString() << '\n';
    auto start = [&] {
        main.firstLoad();
        main.showMaximized();
        GifAnimatorWindow *animator = nullptr;
        if (gifAnimate) {
            animator = openGifAnimator(ctx, &main);
            for (const QString &f : cl.positionalArguments())
                animator->appendFile(QDir(QDir::currentPath()).absoluteFilePath(f));
            if (cl.isSet(gifDelay))
                animator->setAllDelays(cl.value(gifDelay).toInt());
            if (cl.isSet(gifLoop))
                animator->setPlays(parseGifPlays(cl.value(gifLoop)).value_or(0));
        } else {
            for (const QString &f : cl.positionalArguments())
                main.openDocument(f);
        }
        if (cl.isSet(typeText)) {
            // A large document still being read gets the text once it is in.
            const QString text = cl.value(typeText);
            for (EditorDocument *d : main.documents()) {
                if (d->isLoading()) {
                    QObject::connect(d, &EditorDocument::loadFinished, d, [text](EditorDocument *doc, bool ok) {
                        if (ok)
                            doc->buffer().selectionReplace(text);
                    }, Qt::SingleShotConnection);
                } else {
                    d->buffer().selectionReplace(text);
                }
            }
        }
        // Documents left by a run that did not end cleanly.
        QTimer::singleShot(0, &main, [&main] { main.recovery()->offer(&main); });
        // --image-edit FILE: the editor opens on FILE with the steps undoable.
        QPointer<ImageEditorWindow> editor;
        if (cl.isSet(imageEdit)) {
            editor = openImageEditor(ctx, &main);
            if (editor->loadFile(imageArgs.file))
                for (const auto &step : imageArgs.steps)
                    editor->apply(step);
        }
        // Each --show in turn, a moment apart: an entry of the image editor
        // opened above, a menu entry or toolbar button of the main window,
        // else a button of an open window (the active one first).
        const QStringList shows = cl.values(show);
        for (qsizetype i = 0; i < shows.size(); ++i) {
            const QString name = shows[i];
            QTimer::singleShot(300 * int(i + 1), &main, [&main, name, editor] {
                if (editor && editor->triggerNamed(name))
                    return;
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
