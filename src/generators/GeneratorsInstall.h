#pragma once

class MainWindow;

// Installs the link picker (ctx.showLinkDialog) and the element dialogs.
void installGenerators(MainWindow &main);
