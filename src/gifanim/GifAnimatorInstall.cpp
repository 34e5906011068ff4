/*
 * Connects the Tools menu item and the toolbar button, whichever exist, to openGifAnimator, which
 * keeps a single window.
 */
#include "gifanim/GifAnimatorInstall.h"

#include "app/MainWindow.h"
#include "gifanim/GifAnimatorWindow.h"

#include <QAction>

void installGifAnimator(MainWindow &main)
{
    for (const char *name : {"mnuTGifAnimator", "gifanim"}) {
        if (QAction *a = main.action(QLatin1String(name))) {
            a->setEnabled(true);
            QObject::connect(a, &QAction::triggered, &main, [&main] { openGifAnimator(main.context(), &main); });
        }
    }
}
