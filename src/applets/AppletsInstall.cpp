/*
 * Enables the "java" action, when the window has one, so it opens the Insert Java chooser with a
 * callback that reads the active document on each call.
 */
#include "applets/AppletsInstall.h"

#include "applets/AppletDialogs.h"
#include "app/MainWindow.h"
#include "editor/EditorDocument.h"

#include <QAction>

void installApplets(MainWindow &main)
{
    QAction *a = main.action(QStringLiteral("java"));
    if (!a)
        return;
    a->setEnabled(true);
    QObject::connect(a, &QAction::triggered, &main, [&main] {
        Applets::openInsertJava(
            main.context(),
            [&main] {
                AppletInsert::Target t;
                if (EditorDocument *doc = main.activeDocument()) {
                    t.buffer = &doc->buffer();
                    // An untitled document leaves path empty, as for a document never saved.
                    if (!doc->isUntitled())
                        t.path = doc->caption();
                }
                return t;
            },
            &main);
    });
}
