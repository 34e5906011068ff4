#include "imaging/ImagingInstall.h"

#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "imaging/BatchConverterWindow.h"
#include "imaging/ImagePickers.h"

#include <QAction>

void installImaging(MainWindow &main)
{
    installImagePickers(main.context());
    if (QAction *a = main.action(QStringLiteral("mnuTBatchConverter"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main] { openBatchConverter(main.context(), &main); });
    }
}
