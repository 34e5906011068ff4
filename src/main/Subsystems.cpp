#include "main/Subsystems.h"

#include "analysis/AnalysisInstall.h"
#include "app/MainWindow.h"
#include "editing/EditingInstall.h"
#include "generators/GeneratorsInstall.h"
#include "imaging/ImagingInstall.h"
#include "preview/PreviewInstall.h"
#include "project/ProjectInstall.h"
#include "table/InstallTable.h"
#include "wizard/InstallWizardPlayer.h"

void installSubsystems(MainWindow &main)
{
    installAnalysis(main);
    installEditing(main);
    installGenerators(main);
    installImaging(main);
    installPreview(main);
    installProjects(main);
    installTableDesigner(main);
    installWizardPlayer(main);
}
