/*
 * Computes and applies window placement on the window's screen, or on the primary screen when the
 * window has none. fittedOnScreen does the pure calculation. fitOnScreen works out the frame
 * margins and passes them to it. centreOnScreen only moves the window and never resizes it.
 */
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void centreOnScreen(QWidget *w)
{
    QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect g = s->geometry();
    const QSize sz = w->frameGeometry().size().isValid() ? w->frameGeometry().size() : w->size();
    w->move(g.x() + (g.width() - sz.width()) / 2, g.y() + (g.height() - sz.height()) / 2);
}

QRect fittedOnScreen(const QSize &preferred, const QRect &available, const QMargins &frame)
{
    const QSize room(available.width() - frame.left() - frame.right(), available.height() - frame.top() - frame.bottom());
    // The inner size is clamped to the room left after the frame and never drops below 1 by 1. For
    // example, preferred 760×620, an available area of 1280×600 at (0,0) and a frame of (1,30,1,1)
    // give room 1278×569, size 760×569, outer 762×600, the frame at (259,0) and the window at
    // (260,30).
    const QSize size = preferred.boundedTo(room).expandedTo(QSize(1, 1));
    const QSize outer = size.grownBy(frame);
    const QPoint frameTopLeft(available.x() + (available.width() - outer.width()) / 2,
                              available.y() + (available.height() - outer.height()) / 2);
    return QRect(frameTopLeft + QPoint(frame.left(), frame.top()), size);
}

namespace {

QMargins frameOf(const QWidget *w)
{
    const QRect inner = w->geometry();
    const QRect outer = w->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

} // namespace

void fitOnScreen(QWidget *w, const QSize &preferred)
{
    QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QMargins frame = frameOf(w);
    // A window that has not been shown has no frame yet. The frame of another visible framed
    // top-level window is used instead, or else two text lines of title bar at the top.
    if (frame.isNull() && !w->isVisible()) {
        frame = QMargins(0, w->fontMetrics().height() * 2, 0, 0);
        for (const QWidget *other : QApplication::topLevelWidgets())
            if (other != w && other->isVisible() && other->isWindow() && !frameOf(other).isNull()) {
                frame = frameOf(other);
                break;
            }
    }
    const QRect r = fittedOnScreen(preferred, s->availableGeometry(), frame);
    w->resize(r.size());
    // A window's position is that of its frame.
    w->move(r.topLeft() - QPoint(frame.left(), frame.top()));
}
