#include "main/PexoraWindow.h"

#include "main/PexoraCommands.h"
#include "main/PreviewModule.h"
#include "main/Subsystems.h"

#include "core/AppContext.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Icons.h"
#include "app/MainWindow.h"
#include "app/RecoveryController.h"
#include "app/SplashWindow.h"
#include "editor/EditorDocument.h"
#include "gifanim/GifAnimateCommand.h"
#include "gifanim/GifAnimatorWindow.h"
#include "imaging/ImageEditCommand.h"
#include "imaging/ImageEditorWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <unistd.h>

int runPexoraWindows(int &argc, char **argv)
{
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

    // The form's options (checked against the table before the application
    // object was made).
    const CommandLine::Parsed cl = CommandLine::parse(pexoraProgram(), QCoreApplication::arguments());
    const bool gifAnimate = cl.isSet(QStringLiteral("gif-animate"));

    ImageEditArgs imageArgs;
    const bool imageEdit = cl.isSet(QStringLiteral("image-edit"));
    if (imageEdit) {
        QTextStream err(stderr);
        if (!parseImageEditArgs(QCoreApplication::arguments(), imageArgs, err))
            return 2;
    }

    // --home DIR: one folder for everything; else the data beside the
    // executable (build folder) or installed in ../share/pexora with the
    // files written at run time in the user's own folders.
    const DataLocations locations =
        DataLocations::forProgram(QApplication::applicationDirPath(), cl.value(QStringLiteral("home")));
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
            for (const QString &f : cl.operands)
                animator->appendFile(QDir(QDir::currentPath()).absoluteFilePath(f));
            if (cl.isSet(QStringLiteral("delay")))
                animator->setAllDelays(cl.value(QStringLiteral("delay")).toInt());
            if (cl.isSet(QStringLiteral("loop")))
                animator->setPlays(parseGifPlays(cl.value(QStringLiteral("loop"))).value_or(0));
        } else {
            for (const QString &f : cl.operands)
                main.openDocument(f);
        }
        if (cl.isSet(QStringLiteral("type-text"))) {
            // A large document still being read gets the text once it is in.
            const QString text = cl.value(QStringLiteral("type-text"));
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
        if (imageEdit) {
            editor = openImageEditor(ctx, &main);
            if (editor->loadFile(imageArgs.file))
                for (const auto &step : imageArgs.steps)
                    editor->apply(step);
        }
        // Each --show in turn, a moment apart: an entry of the image editor
        // opened above, a menu entry or toolbar button of the main window,
        // else a button of an open window (the active one first).
        const QStringList shows = cl.all(QStringLiteral("show"));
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
    if (cl.isSet(QStringLiteral("no-splash"))) {
        start();
    } else {
        QObject::connect(&splash, &SplashWindow::finished, &main, start);
        splash.show();
    }

    // The program ends once the main window has closed.
    QObject::connect(&main, &MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
