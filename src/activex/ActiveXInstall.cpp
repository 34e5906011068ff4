/*
 * Opens one dialog per control form and connects each control's menu action to it. The open
 * dialogs live in ActiveXDialogsState, keyed by form, as QPointer slots, so a dialog deleted by OK
 * or Cancel leaves a null slot and the next trigger builds a fresh one.
 */
#include "activex/ActiveXInstall.h"

#include "activex/ActiveXDialog.h"
#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "editor/EditorDocument.h"

#include <QAction>

AxDialog *openActiveXDialog(AppContext &ctx, const QString &form, std::function<EditorBuffer *()> activeBuffer,
                            QWidget *parent)
{
    const AxControl *control = activeXControl(form);
    if (!control)
        return nullptr;
    // The reference points into the hash, so assigning to slot stores the new dialog there;
    // operator[] adds a null entry for a form seen for the first time.
    QPointer<AxDialog> &slot = ctx.state<ActiveXDialogsState>().open[form];
    if (!slot)
        slot = new AxDialog(ctx, *control, std::move(activeBuffer), parent);
    AxDialog *d = slot;
    d->show();
    d->raise();
    d->activateWindow();
    return d;
}

void installActiveX(MainWindow &main)
{
    for (const AxControl &c : activeXControls()) {
        QAction *a = main.action(c.menuAction());
        if (!a)
            continue;
        a->setEnabled(true);
        const QString form = c.form;
        // The buffer getter runs only when the dialog asks for it, so it follows whichever
        // document is active at that moment, not the one active when the menu was used.
        QObject::connect(a, &QAction::triggered, &main, [&main, form] {
            openActiveXDialog(
                main.context(), form,
                [&main]() -> EditorBuffer * {
                    EditorDocument *doc = main.activeDocument();
                    return doc ? &doc->buffer() : nullptr;
                },
                &main);
        });
    }
}
