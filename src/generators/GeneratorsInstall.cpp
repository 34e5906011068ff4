/*
 * Installs the link picker on the application context, then the element dialogs and the image
 * insertion entry.
 */
#include "generators/GeneratorsInstall.h"

#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "generators/ExternalLinkDialog.h"
#include "generators/GeneratorWindowsInstall.h"
#include "generators/ImageInsertDialog.h"
#include "widgets/WindowPlacement.h"

void installGenerators(MainWindow &main)
{
    AppContext &ctx = main.context();
    ctx.showLinkDialog = [&ctx](QWidget *parent) {
        ExternalLinkDialog d(ctx, parent);
        d.show();
        // Showing the dialog first gives it its size before it is centred. exec then blocks until
        // OK or Cancel has stored the result in the context.
        centreOnScreen(&d);
        d.exec();
    };
    installGeneratorWindows(main);
    installImageInsert(main);
}
