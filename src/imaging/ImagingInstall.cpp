#include "imaging/ImagingInstall.h"

#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "imaging/ImagePickers.h"

void installImaging(MainWindow &main)
{
    installImagePickers(main.context());
}
