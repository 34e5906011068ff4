#pragma once

#include <QString>

class AppContext;
class QDialog;
class QBoxLayout;
class QPushButton;

// The OK / Help / Cancel row of the program's dialogs. OK accepts, Cancel
// rejects, Help opens the help page of the context number. Returns the row's
// buttons so callers can rewire them.
struct DialogButtons {
    QPushButton *ok;
    QPushButton *help;
    QPushButton *cancel;
};

DialogButtons addDialogButtons(QDialog *dialog, QBoxLayout *layout, AppContext &ctx, int helpContext,
                               const QString &okName, const QString &helpName, const QString &cancelName);
