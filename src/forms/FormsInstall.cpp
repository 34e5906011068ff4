/*
 * Opens the form designer as a chain of windows: a chooser, then either the work window directly
 * ("Add to Form") or the FORM start dialog, whose accepted draft opens the work window. Each
 * window opened is recorded in the shared FormDesignerState, so a later request only brings the
 * open one forward. installForms connects the main window's "form" action to this, with a function
 * that looks up the active document's buffer each time it is called.
 */
#include "forms/FormsInstall.h"

#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "editor/EditorDocument.h"
#include "forms/FormDesigner.h"
#include "widgets/WindowPlacement.h"

#include <QAction>

namespace {

void present(QWidget *w, bool centre)
{
    // Closing deletes the window; the QPointer in FormDesignerState then reads null, so the next
    // request starts again with a new chooser.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    if (centre)
        centreOnScreen(w);
    w->raise();
    w->activateWindow();
}

void openWork(AppContext &ctx, const FormText::FormDraft &draft, std::function<EditorBuffer *()> activeBuffer,
              QWidget *parent)
{
    auto *work = new FormWorkWindow(ctx, draft, std::move(activeBuffer), parent);
    // The work window replaces the chooser or start dialog as the designer's window, so a repeated
    // request brings it forward.
    ctx.state<FormDesignerState>().window = work;
    present(work, false); // it centres itself
}

} // namespace

QWidget *openFormDesigner(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent)
{
    FormDesignerState &state = ctx.state<FormDesignerState>();
    if (state.window) {
        state.window->show();
        state.window->raise();
        state.window->activateWindow();
        return state.window;
    }
    auto *chooser = new FormChooser(ctx, parent);
    // Runs only when the chooser is accepted; ctx is captured by reference, so the AppContext must
    // outlive the chooser.
    QObject::connect(chooser, &QDialog::accepted, chooser, [chooser, &ctx, activeBuffer, parent] {
        if (chooser->choice() == FormChooser::Choice::AddToForm) {
            openWork(ctx, FormText::FormDraft{}, activeBuffer, parent);
            return;
        }
        auto *start = new FormStartDialog(ctx, parent);
        QObject::connect(start, &QDialog::accepted, start, [start, &ctx, activeBuffer, parent] {
            openWork(ctx, start->draft(), activeBuffer, parent);
        });
        // The start dialog takes over as the designer's window while the chooser closes.
        ctx.state<FormDesignerState>().window = start;
        present(start, true);
    });
    state.window = chooser;
    present(chooser, true);
    return chooser;
}

void installForms(MainWindow &main)
{
    // The Tags menu's "Form..." entries stand for this button and follow it.
    if (QAction *a = main.action(QStringLiteral("form"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main] {
            openFormDesigner(
                main.context(),
                [&main]() -> EditorBuffer * {
                    EditorDocument *doc = main.activeDocument();
                    return doc ? &doc->buffer() : nullptr;
                },
                &main);
        });
    }
}
