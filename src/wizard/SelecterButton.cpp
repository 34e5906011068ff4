/*
 * Paints the small square buttons that offer to choose a file or a colour. picture draws a bevel
 * and then, by kind, a folder or a colour wheel into a pixmap. The constructor renders the raised
 * and the pressed picture once, and paintEvent draws currentPicture(), adding a dotted focus
 * rectangle while the button has focus.
 */
#include "wizard/SelecterButton.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Raised, the top and left edges are light and the bottom and right dark, with a grey inner shadow
// at bottom right; pressed swaps light and dark and moves the shadow to the top left.
void drawBevel(QPainter &p, const QRect &r, bool pressed)
{
    p.fillRect(r, QColor(0xd4, 0xd0, 0xc8));
    const QColor light(Qt::white), shadow(0x80, 0x80, 0x80), dark(Qt::black);
    const QColor topLeft = pressed ? dark : light;
    const QColor bottomRight = pressed ? light : dark;
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
    p.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(shadow);
    if (pressed) {
        p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-2, 1));
        p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -2));
    } else {
        p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
        p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
    }
}

void drawFolder(QPainter &p, const QPointF &o)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Back of the folder with its tab.
    QPainterPath back;
    back.moveTo(o + QPointF(1, 3));
    back.lineTo(o + QPointF(5, 3));
    back.lineTo(o + QPointF(6.5, 4.5));
    back.lineTo(o + QPointF(12, 4.5));
    back.lineTo(o + QPointF(12, 13));
    back.lineTo(o + QPointF(1, 13));
    back.closeSubpath();
    p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
    p.setBrush(QColor(0xe8, 0xc0, 0x40));
    p.drawPath(back);
    // The open front flap, tilted.
    QPainterPath front;
    front.moveTo(o + QPointF(3.5, 7));
    front.lineTo(o + QPointF(15, 7));
    front.lineTo(o + QPointF(12, 13));
    front.lineTo(o + QPointF(1, 13));
    front.closeSubpath();
    p.setBrush(QColor(0xff, 0xe0, 0x78));
    p.drawPath(front);
}

void drawWheel(QPainter &p, const QPointF &centre, qreal radius)
{
    p.setRenderHint(QPainter::Antialiasing);
    QConicalGradient hue(centre, 0);
    // Seven stops span 0 to 360 degrees, and 360 % 360 gives red again at the last stop, so the
    // hue wheel closes without a seam.
    for (int i = 0; i <= 6; ++i)
        hue.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 0.8));
    p.setBrush(hue);
    p.drawEllipse(centre, radius, radius);
    // A white wash, nearly opaque at the centre and clear at the rim, lightens the middle of the
    // wheel.
    QRadialGradient white(centre, radius);
    white.setColorAt(0, QColor(255, 255, 255, 230));
    white.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawEllipse(centre, radius, radius);
}

} // namespace

QPixmap SelecterButton::picture(Kind kind, bool pressed)
{
    QPixmap pm(Width, Height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawBevel(p, QRect(0, 0, Width, Height), pressed);
    // A pressed picture moves the icon one pixel right and down.
    const QPointF shift = pressed ? QPointF(1, 1) : QPointF(0, 0);
    if (kind == Folder)
        drawFolder(p, QPointF(3, 2.5) + shift);
    else
        drawWheel(p, QPointF(11, 10.5) + shift, 7);
    return pm;
}

SelecterButton::SelecterButton(Kind kind, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_up(picture(kind, false))
    , m_down(picture(kind, true))
{
    setFixedSize(Width, Height);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(kind == Folder ? QStringLiteral("Choose a file...") : QStringLiteral("Choose a colour..."));
}

void SelecterButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, currentPicture());
    if (hasFocus()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}
