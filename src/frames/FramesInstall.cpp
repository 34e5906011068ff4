/*
 * Connects the toolbar's frame action to one shared frame designer, recorded in the context's
 * FrameDesignerState. openFrameDesigner creates the first dialog only when no window is recorded.
 * Accepting that dialog creates the main dialog with the chosen mode and count and records it in
 * the first dialog's place. Both dialogs delete themselves on close, and the QPointer then reads
 * null.
 */
#include "frames/FramesInstall.h"

#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "editor/EditorDocument.h"
#include "frames/FrameDesigner.h"

#include <QAction>

QDialog *openFrameDesigner(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent)
{
    FrameDesignerState &state = ctx.state<FrameDesignerState>();
    // A recorded window, whether the first or the main dialog, is just shown and raised again.
    if (!state.window) {
        auto *pre = new PreFrameDesigner(ctx, parent);
        pre->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(pre, &QDialog::accepted, pre, [pre, &ctx, activeBuffer, parent] {
            auto *main = new FrameDesigner(ctx, pre->mode(), pre->count(), activeBuffer, parent);
            main->setAttribute(Qt::WA_DeleteOnClose);
            ctx.state<FrameDesignerState>().window = main;
            main->show();
            main->raise();
            main->activateWindow();
        });
        state.window = pre;
    }
    QDialog *w = state.window;
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void installFrames(MainWindow &main)
{
    // The Tags menu's "Frames..." entries stand for this button and follow it.
    if (QAction *a = main.action(QStringLiteral("frame"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main] {
            openFrameDesigner(
                main.context(),
                [&main]() -> EditorBuffer * {
                    EditorDocument *doc = main.activeDocument();
                    return doc ? &doc->buffer() : nullptr;
                },
                &main);
        });
    }
}
