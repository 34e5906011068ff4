/*
 * Opens the program's single Table Designer and connects the main toolbar's "table" action to it.
 * The designer is kept in the context's TableDesignerState. It is given a function that looks up
 * the active document's buffer each time it is called, rather than a buffer fixed when it opens.
 */
#include "table/InstallTable.h"

#include "core/AppContext.h"
#include "app/MainWindow.h"
#include "editor/EditorDocument.h"
#include "table/TableDesigner.h"

#include <QAction>

TableDesigner *openTableDesigner(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent)
{
    TableDesignerState &state = ctx.state<TableDesignerState>();
    // The QPointer is null on the first call and again after the designer has been deleted, and
    // only then is a new one built; otherwise activeBuffer is dropped.
    if (!state.designer)
        state.designer = new TableDesigner(ctx, std::move(activeBuffer), parent);
    TableDesigner *d = state.designer;
    d->show();
    d->raise();
    d->activateWindow();
    return d;
}

void installTableDesigner(MainWindow &main)
{
    auto open = [&main] {
        openTableDesigner(
            main.context(),
            [&main]() -> EditorBuffer * {
                EditorDocument *doc = main.activeDocument();
                return doc ? &doc->buffer() : nullptr;
            },
            &main);
    };
    // The Tags menu's "Table..." entries stand for this button and follow it.
    if (QAction *a = main.action(QStringLiteral("table"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, open);
    }
}
