/*
 * Hooks the project commands into the main window's menus: each named action that exists is
 * enabled and connected to its command, and the directory dialog is installed on the context.
 */
#include "project/ProjectInstall.h"

#include "core/AppContext.h"
#include "app/MainWindow.h"
#include "project/ProjectCommands.h"
#include "project/ProjectManagerWindow.h"
#include "project/PublishFinalWindow.h"
#include "project/SelectDirDialog.h"

#include <QAction>

void installProjects(MainWindow &main)
{
    auto wire = [&main](const char *name, auto fn) {
        // A name with no matching action is skipped, and that menu entry is left as it was.
        if (QAction *a = main.action(QString::fromLatin1(name))) {
            a->setEnabled(true);
            QObject::connect(a, &QAction::triggered, &main, fn);
        }
    };
    MainWindow *m = &main;
    wire("mnuFOpenProject", [m] { ProjectCommands::openProject(*m); });
    wire("mnuFSaveProject", [m] { ProjectCommands::saveProject(*m); });
    wire("mnuFProjectManager", [m] { showProjectManager(*m); });
    wire("mnuTFinalSite", [m] { createFinalWebSite(*m); });
    SelectDirDialog::install(main.context());
}
