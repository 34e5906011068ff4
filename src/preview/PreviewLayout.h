#pragma once

#include <QRect>

// Where the two Window-menu splits put the main window and the preview
// window. Rectangles are outer frames (title bar and borders included) in
// the screen's coordinates.
namespace PreviewLayout {

struct Split {
    QRect main;
    QRect preview;
};

// Whole pixels for a length in twips (1/1440 inch) at the given dots per inch.
int twipsToPixels(int twips, qreal dpi);

// Main window over the top half of the screen, the preview window below it
// (30 pixels short of the bottom edge, room for a task bar).
Split horizontal(const QRect &screen);
// Main window on the left half (330 twips short of the bottom edge), the
// preview window on the right half (30 pixels short of the bottom edge).
Split vertical(const QRect &screen, qreal dpi);

} // namespace PreviewLayout
