#pragma once

class MainWindow;

// Installs the image pickers (ctx.showImageLoader, ctx.showImageTiler) and
// enables Tools > Batch Converter.
void installImaging(MainWindow &main);
