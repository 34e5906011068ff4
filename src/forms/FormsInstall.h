#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class AppContext;
class EditorBuffer;
class MainWindow;

// The one form designer of a running program: whichever of its chooser,
// FORM start dialog and work window is open.
struct FormDesignerState {
    QPointer<QWidget> window;
};

// Opens the chooser of the form designer, or brings the open designer window
// to the front. Each step opens the next and closes.
QWidget *openFormDesigner(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent);

// Enables and connects the main toolbar's "form" button; the Tags menu's and
// the pop-up menu's "Form..." entries follow it.
void installForms(MainWindow &main);
