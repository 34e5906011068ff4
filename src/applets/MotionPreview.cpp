/*
 * Computes one preview tick: item k sits k shifts along plus a sine swing of the angle, which
 * advances once per tick when same is set, otherwise once per item.
 */
#include "applets/MotionPreview.h"

#include <cmath>

namespace MotionPreview {

namespace {

void advance(double &a)
{
    a += 1;
    if (a > 360)
        a = 0;
}

} // namespace

QList<QPointF> tick(double &angle, const Motion &m, int count)
{
    QList<QPointF> out;
    out.reserve(qMax(0, count));
    double x = 0;
    double y = 30;
    if (m.same)
        advance(angle);
    for (int k = 0; k < count; ++k) {
        if (!m.same)
            advance(angle);
        if (m.hangle > 0)
            x = m.hangle * std::sin(0.017453 * angle);
        if (m.vangle > 0)
            y = m.vangle * std::sin(0.017453 * angle) + 30;
        out.append(QPointF(k * m.hshift + x, k * m.vshift + y));
    }
    return out;
}

} // namespace MotionPreview
