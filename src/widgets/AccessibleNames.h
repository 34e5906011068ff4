#pragma once

#include <QString>

class QWidget;

// Names for assistive technology. A screen reader announces a box by its
// label (the label's buddy) or its accessible name; a control with neither is
// announced as nothing. These helpers give every focusable control of a
// window the name its user sees next to it.
namespace AccessibleNames {

// The name a screen reader announces for the widget (empty: none).
QString announced(QWidget *w);

// The text that names a control on screen: the label beside it in its form
// or grid row, the label before it in its row or column, the nearest label
// to its left on the same line or just above it, the title of a group box
// holding only it, else its tool tip or placeholder text. Empty if none.
QString visibleName(QWidget *control);

// For every focusable control of the window that a screen reader would
// announce as nothing: makes the label beside it its buddy, or sets the name
// found by visibleName. Controls that already have a name are left alone.
void nameControls(QWidget *window);

// A top-level window made from a plain QWidget is announced as a window
// (Qt alone announces it as a "client" area, AT-SPI's "filler").
void announceWindowsAsWindows();

// From now on every window is named this way as it is first shown (an
// event filter on the application), announced as a window, and its menus
// get keyboard letters of their own (Mnemonics) each time they show.
void installForAllWindows();

} // namespace AccessibleNames
