#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

class AppContext;
class AxDialog;
class EditorBuffer;
class MainWindow;
class QWidget;

// The open ActiveX dialogs of a running program, one per control.
struct ActiveXDialogsState {
    QHash<QString, QPointer<AxDialog>> open;
};

// Opens the dialog of a control (by form name), or brings the open one to
// the front. nullptr for an unknown form.
AxDialog *openActiveXDialog(AppContext &ctx, const QString &form, std::function<EditorBuffer *()> activeBuffer,
                            QWidget *parent);

// Enables and connects mnu_activex_animbutton to mnu_activex_timer.
void installActiveX(MainWindow &main);
