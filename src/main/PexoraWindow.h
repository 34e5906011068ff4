#pragma once

// The forms of pexora that open its main window (with the image editor or
// the GIF animator when asked): loads the preview module, makes the
// QApplication from argc and argv and runs until the main window closes.
// The arguments have been checked against the form already.
int runPexoraWindows(int &argc, char **argv);
