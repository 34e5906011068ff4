/*
 * Looks up two main-window actions by name, enables each one found and has its trigger open the
 * Wizard Player; absent actions are skipped.
 */
#include "wizard/InstallWizardPlayer.h"

#include "app/MainWindow.h"
#include "wizard/WizardPlayer.h"

#include <QAction>

void installWizardPlayer(MainWindow &main)
{
    for (const char *name : {"wiz", "mnuTWizardPlayer"}) {
        QAction *a = main.action(QString::fromLatin1(name));
        if (!a)
            continue;
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main] { openWizardPlayer(main); });
    }
}
