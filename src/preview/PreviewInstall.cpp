/*
 * Creates one PreviewController for the main window and hooks six named actions to its slots,
 * enabling each action it finds; names the window does not have are skipped.
 */
#include "preview/PreviewInstall.h"

#include "app/MainWindow.h"
#include "preview/PreviewController.h"

#include <QAction>

void installPreview(MainWindow &main)
{
    auto *c = new PreviewController(main);
    auto wire = [&main, c](const char *name, void (PreviewController::*fn)()) {
        // main.action gives null for an unknown name, so only actions that exist get enabled and
        // connected.
        if (QAction *a = main.action(QString::fromLatin1(name))) {
            a->setEnabled(true);
            QObject::connect(a, &QAction::triggered, c, fn);
        }
    };
    wire("preview", &PreviewController::showOptions);
    wire("mnuWSplitVertical", &PreviewController::splitVertical);
    wire("mnuWSplitHorizontal", &PreviewController::splitHorizontal);
    wire("mnuWKeepOnTop", &PreviewController::keepOnTop);
    wire("mnuWMaximiseIE", &PreviewController::maximiseArea);
    wire("mnuWAddToolbars", &PreviewController::addToolbars);
}

// The entry point the program resolves after loading the preview module.
extern "C" Q_DECL_EXPORT void pexoraInstallPreview(MainWindow &main) { installPreview(main); }
