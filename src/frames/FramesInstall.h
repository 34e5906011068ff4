#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class AppContext;
class EditorBuffer;
class MainWindow;
class QWidget;

// The one frame designer of a running program: its first dialog or its
// main dialog, whichever is open.
struct FrameDesignerState {
    QPointer<QDialog> window;
};

// Opens the first dialog of the frame designer, or brings the open designer
// window to the front. Its OK opens the main dialog.
QDialog *openFrameDesigner(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent);

// Enables and connects the main toolbar's "frame" button; the Tags menu's
// and the pop-up menu's "Frames..." entries follow it.
void installFrames(MainWindow &main);
