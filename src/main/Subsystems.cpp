#include "main/Subsystems.h"

#include "app/MainWindow.h"
#include "generators/ExternalLinkDialog.h"

void installSubsystems(MainWindow &main)
{
    installGenerators(main);
}
