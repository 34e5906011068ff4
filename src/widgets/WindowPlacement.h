#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Centres a window on its screen: left = (screen width - width) / 2,
// top = (screen height - height) / 2, measured with the window's frame.
void centreOnScreen(QWidget *w);

// Where a window of `preferred` size (without its frame) goes on a screen
// whose free area (less panels and task bars) is `available`: no larger
// than that area with the frame added, and with its frame centred on it.
// The result is the window's own rectangle, frame excluded.
QRect fittedOnScreen(const QSize &preferred, const QRect &available, const QMargins &frame);

// Sizes a window to at most its screen's free area and centres it there
// (fittedOnScreen). The window manager's frame is taken from the window
// once it has been shown; before that from another window on the screen
// that has one, else room for a title bar is left.
void fitOnScreen(QWidget *w, const QSize &preferred);
