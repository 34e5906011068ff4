/*
 * Hooks every subsystem into one main window by calling each install function once, in a fixed
 * order, with the same MainWindow. The preview's install call is compiled only when
 * PEXORA_PREVIEW_MODULE is not defined; otherwise neither its header nor its call is part of the
 * build.
 */
#include "main/Subsystems.h"

#include "activex/ActiveXInstall.h"
#include "analysis/AnalysisInstall.h"
#include "app/MainWindow.h"
#include "applets/AppletsInstall.h"
#include "deploy/DeployInstall.h"
#include "editing/EditingInstall.h"
#include "forms/FormsInstall.h"
#include "frames/FramesInstall.h"
#include "generators/GeneratorsInstall.h"
#include "gifanim/GifAnimatorInstall.h"
#include "imagemap/ImageMapInstall.h"
#include "imaging/ImagingInstall.h"
#ifndef PEXORA_PREVIEW_MODULE
#include "preview/PreviewInstall.h"
#endif
#include "problems/ProblemsInstall.h"
#include "project/ProjectInstall.h"
#include "spelling/SpellingInstall.h"
#include "table/InstallTable.h"
#include "wizard/InstallWizardPlayer.h"

void installSubsystems(MainWindow &main)
{
    // Each call is unconditional, so nothing here can leave a subsystem out at run time.
    installActiveX(main);
    installAnalysis(main);
    installApplets(main);
    installDeploy(main);
    installEditing(main);
    installForms(main);
    installFrames(main);
    installGenerators(main);
    installGifAnimator(main);
    installImageMap(main);
    installImaging(main);
#ifndef PEXORA_PREVIEW_MODULE
    // The program loads the preview as a module instead (main/PreviewModule).
    installPreview(main);
#endif
    installProblems(main);
    installProjects(main);
    installSpelling(main);
    installTableDesigner(main);
    installWizardPlayer(main);
}
