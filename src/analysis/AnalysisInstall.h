#pragma once

class MainWindow;

// Enables and connects Tag Summary and Compliance Check.
void installAnalysis(MainWindow &main);
