#include "imaging/ImageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageView::setImage(const Image &image)
{
    m_image = image;
    changed();
}

void ImageView::setImage(const QImage &image) { setImage(Image(image)); }

void ImageView::clearImage()
{
    m_image.clear();
    changed();
}

void ImageView::setViewRect(const QRect &rect)
{
    m_viewRect = rect;
    m_fitted = !rect.isEmpty();
    update();
}

void ImageView::setFitted(bool fitted)
{
    m_fitted = fitted;
    update();
}

void ImageView::setScrollOffset(const QPoint &offset)
{
    m_scroll = offset;
    update();
}

void ImageView::setAutoRepaint(bool on)
{
    m_autoRepaint = on;
    if (on)
        repaintImage();
}

void ImageView::repaintImage()
{
    m_shown = m_image.toRgb();
    update();
}

void ImageView::changed()
{
    if (m_autoRepaint)
        repaintImage();
}

void ImageView::setOverlay(std::function<void(QPainter &)> overlay)
{
    m_overlay = std::move(overlay);
    update();
}

QRectF ImageView::imageRect() const
{
    if (m_shown.isNull())
        return {};
    const QSizeF natural = m_shown.size();
    if (!m_fitted)
        return QRectF(QPointF(-m_scroll), natural);
    const QRect area = m_viewRect.isEmpty() ? rect() : m_viewRect;
    QSizeF s = natural;
    if (s.width() > area.width() || s.height() > area.height())
        s = natural.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.topLeft(), s);
}

QPointF ImageView::toImage(const QPointF &p) const
{
    const QRectF r = imageRect();
    if (r.isEmpty())
        return p + m_scroll;
    return QPointF((p.x() - r.left()) * m_shown.width() / r.width(), (p.y() - r.top()) * m_shown.height() / r.height());
}

QPoint ImageView::imagePoint(const QPointF &p) const
{
    const QPointF q = toImage(p);
    return QPoint(int(std::floor(q.x())), int(std::floor(q.y())));
}

QSize ImageView::sizeHint() const
{
    if (!m_shown.isNull() && !m_fitted)
        return m_shown.size();
    return QSize(103, 87);
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_shown.isNull())
        return;
    const QRectF r = imageRect();
    p.setRenderHint(QPainter::SmoothPixmapTransform, r.size() != QSizeF(m_shown.size()));
    p.drawImage(r, m_shown);
    if (m_overlay) {
        p.translate(r.topLeft());
        p.scale(r.width() / m_shown.width(), r.height() / m_shown.height());
        m_overlay(p);
    }
}

void ImageView::mousePressEvent(QMouseEvent *e)
{
    m_pressInside = true;
    emit pressed(imagePoint(e->position()), e->button());
}

void ImageView::mouseMoveEvent(QMouseEvent *e) { emit moved(imagePoint(e->position()), e->buttons()); }

void ImageView::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint at = imagePoint(e->position());
    emit released(at, e->button());
    if (m_pressInside && rect().contains(e->position().toPoint()) && e->button() == Qt::LeftButton)
        emit clicked(at);
    m_pressInside = false;
}

void ImageView::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_pressInside = false;
    emit doubleClicked(imagePoint(e->position()));
}
