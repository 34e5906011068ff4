#pragma once

class MainWindow;

// Enables the toolbar button "wiz" and Tools > "Wizard Player..." and opens
// the Wizard Player from them.
void installWizardPlayer(MainWindow &main);
