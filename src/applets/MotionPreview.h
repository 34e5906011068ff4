#pragma once

#include <QList>
#include <QPointF>

// The in-dialog preview of TextRipple and SpriteSwarm: where each item's
// top left corner stands on one tick. The angle (degrees) lives in the
// dialog and advances by one per tick (treat as one) or per item, wrapping
// to 0 above 360.
namespace MotionPreview {

struct Motion {
    int hshift = 17;
    int vshift = 0;
    int hangle = 0;
    int vangle = 30;
    bool same = false;
};

// Advances angle and returns the positions of items 0 .. count - 1.
QList<QPointF> tick(double &angle, const Motion &motion, int count);

} // namespace MotionPreview
