/*
 * Paints the stored colour inside a sunken panel frame and emits clicked when a left-button press
 * is released over it; a new swatch starts from clearColour, showing the palette's button colour.
 */
#include "widgets/ColourSwatch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

ColourSwatch::ColourSwatch(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(40, 22);
    clearColour();
}

void ColourSwatch::setColour(const QColor &c)
{
    m_colour = c;
    update();
}

void ColourSwatch::clearColour() { setColour(QApplication::palette().color(QPalette::Button)); }

void ColourSwatch::mouseReleaseEvent(QMouseEvent *e)
{
    // A release after dragging the pointer off the swatch is outside rect() and emits nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void ColourSwatch::paintEvent(QPaintEvent *e)
{
    {
        QPainter p(this);
        // The painter is closed in its own scope before the frame paints its border over the fill.
        p.fillRect(contentsRect(), m_colour);
    }
    QFrame::paintEvent(e);
}
