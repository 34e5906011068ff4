/*
 * A widget that paints an Image either fitted, shrunk to fit its area while keeping the aspect but
 * never enlarged, or at a zoom step with a scroll offset. The editable picture m_image is kept
 * apart from m_shown, the RGB copy that paintEvent draws. setImage and clearImage refresh m_shown
 * through changed unless automatic repaint is off; callers that edit image() directly turn it off
 * and back on to refresh once. imageRect places the picture and toImage and toWidget convert
 * through it, so mouse signals carry picture pixel positions and overlays draw in picture
 * coordinates.
 */
#include "imaging/ImageView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    // Not marked opaque, since paintEvent draws only inside the picture's rectangle and leaves the
    // rest of the widget to the background.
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
    // A non-empty rectangle fits the picture into it; an empty one returns to zoomed display.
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
    // m_shown is rebuilt from the whole picture each time, so edits made through image() appear
    // only after this runs.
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

void ImageView::setZoom(double zoom)
{
    // Clamped to the first and last steps, 0.125 and 8; an unchanged value emits nothing.
    // updateGeometry is needed because sizeHint follows the zoom.
    zoom = std::clamp(zoom, zoomSteps().first(), zoomSteps().last());
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    updateGeometry();
    update();
    emit zoomChanged(m_zoom);
}

const QList<double> &ImageView::zoomSteps()
{
    static const QList<double> steps{0.125, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};
    return steps;
}

QRectF ImageView::imageRect() const
{
    if (m_shown.isNull())
        return {};
    const QSizeF natural = m_shown.size();
    if (!m_fitted)
        return QRectF(QPointF(-m_scroll), natural * m_zoom);
    const QRect area = m_viewRect.isEmpty() ? rect() : m_viewRect;
    QSizeF s = natural;
    // The picture is shrunk only when a side exceeds the area and sits at the area's top-left: a
    // 400 by 300 picture in a 103 by 87 area becomes 103 by 77.25, since the width limits first.
    if (s.width() > area.width() || s.height() > area.height())
        s = natural.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.topLeft(), s);
}

QPointF ImageView::toImage(const QPointF &p) const
{
    const QRectF r = imageRect();
    // With no picture, only the scroll offset is applied.
    if (r.isEmpty())
        return p + m_scroll;
    return QPointF((p.x() - r.left()) * m_shown.width() / r.width(), (p.y() - r.top()) * m_shown.height() / r.height());
}

QPointF ImageView::toWidget(const QPointF &q) const
{
    const QRectF r = imageRect();
    if (r.isEmpty())
        return q - m_scroll;
    return QPointF(r.left() + q.x() * r.width() / m_shown.width(), r.top() + q.y() * r.height() / m_shown.height());
}

QPoint ImageView::widgetPoint(const QPoint &pixel) const
{
    // The pixel's centre is mapped, so at zoom 2 with no scroll pixel (3,0) maps to widget x 7.
    const QPointF w = toWidget(QPointF(pixel) + QPointF(0.5, 0.5));
    return QPoint(int(std::floor(w.x())), int(std::floor(w.y())));
}

QRect ImageView::widgetRect(const QRect &pixels, int margin) const
{
    const QPointF a = toWidget(QPointF(pixels.topLeft()));
    // The far corner is the pixel edge just past the rectangle, and ceil minus one gives QRect's
    // inclusive right: at zoom 2, pixels (1,1) to (2,2) give widget 2..5 on each axis before the
    // margin.
    const QPointF b = toWidget(QPointF(pixels.right() + 1, pixels.bottom() + 1));
    const QRect r(QPoint(int(std::floor(a.x())), int(std::floor(a.y()))),
                  QPoint(int(std::ceil(b.x())) - 1, int(std::ceil(b.y())) - 1));
    return r.adjusted(-margin, -margin, margin, margin);
}

QPoint ImageView::imagePoint(const QPointF &p) const
{
    const QPointF q = toImage(p);
    return QPoint(int(std::floor(q.x())), int(std::floor(q.y())));
}

QSize ImageView::sizeHint() const
{
    if (!m_shown.isNull() && !m_fitted)
        return (QSizeF(m_shown.size()) * m_zoom).toSize();
    // Fitted and empty views ask for the thumbnail slot size.
    return QSize(103, 87);
}

void ImageView::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    if (m_shown.isNull())
        return;
    const QRectF r = imageRect();
    // Smoothed when made smaller; enlarged pixels stay sharp squares.
    p.setRenderHint(QPainter::SmoothPixmapTransform, r.width() < m_shown.width() || r.height() < m_shown.height());
    // Only the exposed parts of the picture are drawn, so small updates
    // over a large picture stay cheap.
    const double sx = m_shown.width() / r.width();
    // With sx picture pixels per widget pixel (0.5 at zoom 2), an exposed strip from widget x 10
    // to 20 with the picture at 0 takes source columns 5..9 and draws them at x 10 with width 10.
    const double sy = m_shown.height() / r.height();
    for (const QRect &exposed : e->region()) {
        const QRectF target = r.intersected(QRectF(exposed));
        if (target.isEmpty())
            continue;
        // Whole source pixels, so the pieces of one picture always meet.
        const int x0 = std::max(0, int(std::floor((target.left() - r.left()) * sx)));
        const int y0 = std::max(0, int(std::floor((target.top() - r.top()) * sy)));
        const int x1 = std::min(m_shown.width(), int(std::ceil((target.right() - r.left()) * sx)));
        const int y1 = std::min(m_shown.height(), int(std::ceil((target.bottom() - r.top()) * sy)));
        const QRect source(x0, y0, x1 - x0, y1 - y0);
        const QRectF drawn(r.left() + x0 / sx, r.top() + y0 / sy, source.width() / sx, source.height() / sy);
        p.setClipRect(exposed); // a scaled piece may reach past its part
        p.drawImage(drawn, m_shown, QRectF(source));
    }
    if (m_overlay) {
        // The exposed region as the painter's clip, so an overlay can skip
        // what lies outside it (clipBoundingRect, in image coordinates).
        p.setClipRegion(e->region());
        // The clip is set before the transform so it stays the widget's exposed region; after
        // translate and scale one overlay unit is one picture pixel, with the origin at the
        // picture's top-left.
        p.translate(r.topLeft());
        p.scale(r.width() / m_shown.width(), r.height() / m_shown.height());
        m_overlay(p);
    }
}

void ImageView::mousePressEvent(QMouseEvent *e)
{
    m_pressInside = true;
    // Marks that the press began here, so the matching release can count as a click.
    emit pressed(imagePoint(e->position()), e->button());
}

void ImageView::mouseMoveEvent(QMouseEvent *e) { emit moved(imagePoint(e->position()), e->buttons()); }

void ImageView::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint at = imagePoint(e->position());
    emit released(at, e->button());
    // A click needs a press that began in this widget, a left-button release and a release
    // position over the widget.
    if (m_pressInside && rect().contains(e->position().toPoint()) && e->button() == Qt::LeftButton)
        emit clicked(at);
    m_pressInside = false;
}

void ImageView::wheelEvent(QWheelEvent *e)
{
    // Ignored events pass on to the parent widget, so without Ctrl, in fitted mode or with no
    // picture the wheel does not zoom.
    if (!m_wheelZoom || !(e->modifiers() & Qt::ControlModifier) || m_fitted || m_shown.isNull()) {
        e->ignore();
        return;
    }
    const int dy = e->angleDelta().y();
    if (dy == 0) {
        e->ignore();
        return;
    }
    const QList<double> &steps = zoomSteps();
    double next = m_zoom;
    if (dy > 0) {
        // upper_bound finds the first step above the zoom and lower_bound's predecessor the last
        // step below it, so a zoom between steps moves to a neighbour: from 1.2 up gives 1.5 and
        // down gives 1.0, while at 8 or 0.125 the zoom stays put in that direction.
        auto it = std::upper_bound(steps.begin(), steps.end(), m_zoom);
        if (it != steps.end())
            next = *it;
    } else {
        auto it = std::lower_bound(steps.begin(), steps.end(), m_zoom);
        if (it != steps.begin())
            next = *(it - 1);
    }
    setZoom(next);
    e->accept();
}

void ImageView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Reset so the release that follows a double-click emits no second clicked.
    m_pressInside = false;
    emit doubleClicked(imagePoint(e->position()));
}
