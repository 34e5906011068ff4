#pragma once

class MainWindow;

// Adds "Deploy Site..." to the Project Manager and to the publishing window
// (as they first show; neither knows this folder), and opens the Deploy
// window after publishing a site that has servers already.
void installDeploy(MainWindow &main);
