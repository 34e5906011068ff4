#pragma once

#include <QPointer>
#include <functional>

class AppContext;
class EditorBuffer;
class MainWindow;
class QWidget;
class TableDesigner;

// The one Table Designer of a running program.
struct TableDesignerState {
    QPointer<TableDesigner> designer;
};

// Opens the Table Designer, or only brings the open one to the front (no
// new read-back).
TableDesigner *openTableDesigner(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent);

// Enables and connects the main toolbar's "table" button; the Tags menu's
// and the pop-up menu's "Table..." entries follow it.
void installTableDesigner(MainWindow &main);
