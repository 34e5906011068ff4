/*
 * Runs orvanta's designer window: makes the QApplication, reads the options already checked
 * against the table, and builds an AppContext on the data locations. It then shows a WizardCreator
 * and opens FILE for design or, with --test, for a test run. The program ends when the designer
 * reports closed, not when its last window goes.
 */
#include "main/OrvantaWindow.h"

#include "main/OrvantaCommands.h"

#include "authoring/ObjectDialogs.h"
#include "authoring/OrvantaProgram.h"
#include "authoring/WizardCreator.h"
#include "core/AppContext.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Icons.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <cstdio>

int runOrvantaWindows(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication::setOrganizationName(QStringLiteral("Pexora"));
    QApplication::setApplicationVersion(QStringLiteral("1.03"));
    AccessibleNames::installForAllWindows();
    Icons::initTheme();
    QApplication::setWindowIcon(Icons::programIcon(QStringLiteral("orvanta")));

    // The form's options (checked against the table before the application
    // object was made).
    const CommandLine::Parsed cl = CommandLine::parse(orvantaProgram(), QCoreApplication::arguments());

    const DataLocations locations =
        DataLocations::forProgram(QApplication::applicationDirPath(), cl.value(QStringLiteral("home")));
    const QString appDir = locations.dataDir();
    AppContext ctx(locations, std::make_unique<QtPrompts>());
    ctx.currentDir = QDir::currentPath();

    QPointer<HelpWindow> help;
    // The help window is made on the first request with WA_DeleteOnClose, so once it is closed the
    // QPointer turns null and the next request makes a new one.
    ctx.showHelp = [&help, appDir](int context) {
        if (!help) {
            help = makeOrvantaHelpWindow(appDir + QStringLiteral("/help"));
            help->setAttribute(Qt::WA_DeleteOnClose);
        }
        help->showContext(context);
    };

    WizardCreator window(ctx);
    window.show();
    const QStringList files = cl.operands;
    if (!files.isEmpty()) {
        const QString path = QFileInfo(files.first()).absoluteFilePath();
        if (cl.isSet(QStringLiteral("test")))
            window.testFile(path);
        else
            window.openFile(path);
    }
    if (cl.isSet(QStringLiteral("show"))) {
        const QString name = cl.value(QStringLiteral("show"));
        // Fires 300 ms after the event loop starts, once the window and any opened file are up.
        // The timer is tied to window, so it cannot run after window is gone.
        QTimer::singleShot(300, &window, [&window, name] {
            if (!window.triggerNamed(name))
                std::fprintf(stderr, "orvanta: nothing is named %s\n", qPrintable(name));
        });
    }
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &WizardCreator::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    const int rc = app.exec();
    // Only a help window still open is deleted here; a closed one has already deleted itself and
    // left help null.
    delete help;
    return rc;
}
