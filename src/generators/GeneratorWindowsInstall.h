#pragma once

class MainWindow;

// Enables and connects the menu entries and the toolbar key of the element
// dialogs (page information, rule, font, list, marquee, floating frame,
// status-bar scroller).
void installGeneratorWindows(MainWindow &main);
