#include "main/Subsystems.h"

#include "app/MainWindow.h"
#include "generators/ExternalLinkDialog.h"
#include "project/ProjectInstall.h"
#include "table/InstallTable.h"

void installSubsystems(MainWindow &main)
{
    installGenerators(main);
    installProjects(main);
    installTableDesigner(main);
}
