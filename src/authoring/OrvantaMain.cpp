// orvanta [--home DIR] [--test] [FILE] [--show NAME]
// orvanta --convert INPUT OUTPUT
#include "authoring/ObjectDialogs.h"
#include "authoring/OrvantaProgram.h"
#include "authoring/WizardCreator.h"
#include "core/AppContext.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Icons.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstring>

// --convert is looked for by hand before any QApplication exists, because the platform variable
// set below is only read when a QApplication is constructed. It may stand anywhere among the
// arguments.
int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--convert") == 0) {
            // INPUT and OUTPUT must both follow it. With argv[1] being --convert, argc must be at
            // least 4. A short list exits with 2, which keeps it apart from the converter's own 0
            // and 1.
            if (i + 2 >= argc) {
                std::fprintf(stderr, "usage: orvanta --convert INPUT OUTPUT\n");
                return 2;
            }
            // No display: caption widths are measured offscreen.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            // A QApplication is still needed, because the converter measures captions with
            // QFontMetrics.
            QApplication app(argc, argv);
            return runOrvantaConvert(QString::fromLocal8Bit(argv[i + 1]), QString::fromLocal8Bit(argv[i + 2]));
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication::setOrganizationName(QStringLiteral("Pexora"));
    QApplication::setApplicationVersion(QStringLiteral("1.03"));
    AccessibleNames::installForAllWindows();
    Icons::initTheme();
    QApplication::setWindowIcon(Icons::programIcon(QStringLiteral("orvanta")));

    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral("Pexora Orvanta, the wizard designer"));
    cl.addHelpOption();
    cl.addVersionOption();
    QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Use DIR as the program folder (AppDir)."),
                            QStringLiteral("DIR"));
    QCommandLineOption test(QStringLiteral("test"), QStringLiteral("Open FILE in a test run."));
    QCommandLineOption show(QStringLiteral("show"),
                            QStringLiteral("After start-up, trigger the menu entry, button or design item with this "
                                           "object name."),
                            QStringLiteral("NAME"));
    // The --convert path has already returned above, so this option never takes effect here. It is
    // added so that --help lists it.
    QCommandLineOption convert(QStringLiteral("convert"),
                               QStringLiteral("Convert the wizard INPUT to the Pexscript file OUTPUT, without a "
                                              "display."));
    cl.addOption(home);
    cl.addOption(test);
    cl.addOption(show);
    cl.addOption(convert);
    cl.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A wizard file to open."), QStringLiteral("[file]"));
    // Exits at once for --help, --version or an unknown option.
    cl.process(app);

    // Without --home an empty string goes in.
    const DataLocations locations =
        DataLocations::forProgram(QApplication::applicationDirPath(), cl.isSet(home) ? cl.value(home) : QString());
    const QString appDir = locations.dataDir();
    AppContext ctx(locations, std::make_unique<QtPrompts>());
    ctx.currentDir = QDir::currentPath();

    // The help window is made on the first help request. It deletes itself when closed, so the
    // QPointer turns null and the next request builds a fresh one.
    QPointer<HelpWindow> help;
    ctx.showHelp = [&help, appDir](int context) {
        if (!help) {
            help = makeOrvantaHelpWindow(appDir + QStringLiteral("/help"));
            help->setAttribute(Qt::WA_DeleteOnClose);
        }
        help->showContext(context);
    };

    WizardCreator window(ctx);
    window.show();
    const QStringList files = cl.positionalArguments();
    if (!files.isEmpty()) {
        // Resolved against the working directory at start-up.
        const QString path = QFileInfo(files.first()).absoluteFilePath();
        if (cl.isSet(test))
            window.testFile(path);
        else
            window.openFile(path);
    }
    if (cl.isSet(show)) {
        const QString name = cl.value(show);
        // Fires 300 ms after the window is shown, from the running event loop. Nothing named is
        // triggered before exec starts.
        QTimer::singleShot(300, &window, [&window, name] {
            if (!window.triggerNamed(name))
                std::fprintf(stderr, "orvanta: nothing is named %s\n", qPrintable(name));
        });
    }
    // The program ends when the creator emits closed, whatever help or about windows remain.
    // Closing one of those alone never quits. The queued connection lets closeEvent finish first.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &WizardCreator::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    const int rc = app.exec();
    // If the help window was closed, help is null here, and deleting null does nothing.
    delete help;
    return rc;
}
