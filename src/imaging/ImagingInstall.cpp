/*
 * Wires the imaging tools into the main window. It installs the image pickers on the window's
 * context, then enables whichever batch-converter and image-editor actions the window has.
 * Triggering one opens its tool window with the main window as parent.
 */
#include "imaging/ImagingInstall.h"

#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "imaging/BatchConverterWindow.h"
#include "imaging/ImageEditorWindow.h"
#include "imaging/ImagePickers.h"

#include <QAction>

void installImaging(MainWindow &main)
{
    installImagePickers(main.context());
    if (QAction *a = main.action(QStringLiteral("mnuTBatchConverter"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main] { openBatchConverter(main.context(), &main); });
    }
    // Both names open the same editor. A name the window lacks is skipped, so either entry, both
    // or neither may be present.
    for (const char *name : {"mnuTImageEditor", "imageeditor"}) {
        if (QAction *a = main.action(QLatin1String(name))) {
            a->setEnabled(true);
            QObject::connect(a, &QAction::triggered, &main, [&main] { openImageEditor(main.context(), &main); });
        }
    }
}
