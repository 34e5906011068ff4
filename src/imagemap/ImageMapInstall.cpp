/*
 * Opens and connects the Image Map Creator, keeping at most one window at a time in the
 * AppContext's ImageMapState.
 */
#include "imagemap/ImageMapInstall.h"

#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "editor/EditorDocument.h"
#include "imagemap/ImageMapWindow.h"

#include <QAction>

ImageMapWindow *openImageMap(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent)
{
    ImageMapState &state = ctx.state<ImageMapState>();
    // The QPointer becomes null once WA_DeleteOnClose deletes a closed window, so the next call
    // builds a fresh one. activeBuffer is used only when a window is created.
    if (!state.window) {
        state.window = new ImageMapWindow(ctx, std::move(activeBuffer), parent);
        state.window->setAttribute(Qt::WA_DeleteOnClose);
    }
    ImageMapWindow *w = state.window;
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void installImageMap(MainWindow &main)
{
    if (QAction *a = main.action(QStringLiteral("imagemap"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main] {
            openImageMap(
                main.context(),
                [&main]() -> EditorBuffer * {
                    EditorDocument *doc = main.activeDocument();
                    return doc ? &doc->buffer() : nullptr;
                },
                &main);
        });
    }
}
