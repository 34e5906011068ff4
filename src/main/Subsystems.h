#pragma once

class MainWindow;

// Connects every subsystem's windows and commands to the main window's
// menus and toolbars. Each subsystem offers one install function; this is
// the only place that calls them.
void installSubsystems(MainWindow &main);
