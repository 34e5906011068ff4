/*
 * Makes the "image" action open the Image Insertion dialog, one per application context, kept in
 * that context's state and built on first use. Later triggers only bring it to the front. Because
 * the dialog asks for the active document's buffer and folder through callbacks each time, it
 * follows whichever document is active rather than the one active when it was built.
 */
#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "editor/EditorDocument.h"
#include "generators/ImageInsertDialog.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>

namespace {
struct ImageInsertState {
    QPointer<ImageInsertDialog> dialog;
};
} // namespace

void installImageInsert(MainWindow &main)
{
    QAction *a = main.action(QStringLiteral("image"));
    if (!a)
        return;
    a->setEnabled(true);
    QObject::connect(a, &QAction::triggered, &main, [&main] {
        ImageInsertState &state = main.context().state<ImageInsertState>();
        // The QPointer becomes null once the dialog is destroyed, so a fresh one is built then.
        if (!state.dialog) {
            state.dialog = new ImageInsertDialog(
                main.context(),
                [&main]() -> EditorBuffer * {
                    EditorDocument *d = main.activeDocument();
                    return d ? &d->buffer() : nullptr;
                },
                [&main]() -> QString {
                    EditorDocument *d = main.activeDocument();
                    if (!d || d->isUntitled())
                        return {};
                    return QFileInfo(d->caption()).absolutePath();
                },
                &main);
        }
        state.dialog->show();
        state.dialog->raise();
        state.dialog->activateWindow();
    });
}
