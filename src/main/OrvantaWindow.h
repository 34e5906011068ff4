#pragma once

// orvanta's designer window: makes the QApplication from argc and argv and
// runs until the window closes. The arguments have been checked against the
// form already.
int runOrvantaWindows(int &argc, char **argv);
