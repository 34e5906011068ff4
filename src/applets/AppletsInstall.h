#pragma once

class MainWindow;

// Enables the "java" toolbar button (the Tags menu and pop-up entries
// follow it): it opens the Insert Java chooser.
void installApplets(MainWindow &main);
