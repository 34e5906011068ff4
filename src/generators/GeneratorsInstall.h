#pragma once

class MainWindow;

// Installs the link picker (ctx.showLinkDialog).
void installGenerators(MainWindow &main);
