#pragma once

class QWidget;

// Centres a window on its screen: left = (screen width - width) / 2,
// top = (screen height - height) / 2, measured with the window's frame.
void centreOnScreen(QWidget *w);
