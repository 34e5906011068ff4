#pragma once

class MainWindow;
class SpellingController;

// Marks misspelt words in every document as it is typed, and enables Tools >
// Check Spelling and Tools > Check Spelling as You Type. Returns the
// controller (owned by the main window).
SpellingController *installSpelling(MainWindow &main);
