#pragma once

#include "imaging/Image.h"

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>

// A window that shows one picture: at its natural size from the top-left
// corner (scrolled by an offset), or fitted into a rectangle with its aspect
// kept and never enlarged. Mouse signals carry positions in image pixels,
// with scrolling and scaling undone. The overlay painter draws on the
// screen copy only, in image coordinates.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    void setImage(const Image &image);
    void setImage(const QImage &image);
    const Image &image() const { return m_image; }
    Image &image() { return m_image; }
    void clearImage();

    // Fitted into rect (widget coordinates); an empty rect shows the
    // natural size.
    void setViewRect(const QRect &rect);
    void setFitted(bool fitted);
    bool fitted() const { return m_fitted; }
    void setScrollOffset(const QPoint &offset);
    QPoint scrollOffset() const { return m_scroll; }

    // While off, changes to the picture are not shown until repaintImage().
    void setAutoRepaint(bool on);
    bool autoRepaint() const { return m_autoRepaint; }
    void repaintImage();

    // Draws over the screen copy in image coordinates; the painter is
    // clipped to the exposed region (clipBoundingRect() gives its bounds).
    void setOverlay(std::function<void(QPainter &)> overlay);

    // Scale of the natural-size picture (1 = 100%); fitted pictures ignore
    // it. With wheel zoom on, Ctrl+wheel steps through zoomSteps(); other
    // wheel turns go on to the parent (a scroll area scrolls).
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    void setWheelZoom(bool on) { m_wheelZoom = on; }
    static const QList<double> &zoomSteps();

    // Where the picture is drawn, in widget coordinates.
    QRectF imageRect() const;
    QPointF toImage(const QPointF &widgetPos) const;
    // The inverse: where an image point is drawn.
    QPointF toWidget(const QPointF &imagePos) const;
    // The widget pixel over the centre of an image pixel.
    QPoint widgetPoint(const QPoint &imagePixel) const;
    // The widget area covering image pixels (inclusive rectangle), plus
    // margin widget pixels around it: what to update after drawing there.
    QRect widgetRect(const QRect &imagePixels, int margin = 0) const;

    QSize sizeHint() const override;

signals:
    void pressed(QPoint pos, Qt::MouseButton button);
    void moved(QPoint pos, Qt::MouseButtons buttons);
    void released(QPoint pos, Qt::MouseButton button);
    void clicked(QPoint pos);
    void doubleClicked(QPoint pos);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    QPoint imagePoint(const QPointF &p) const;
    void changed();

    Image m_image;
    QImage m_shown; // the screen copy
    bool m_fitted = false;
    QRect m_viewRect;
    QPoint m_scroll;
    bool m_autoRepaint = true;
    bool m_pressInside = false;
    double m_zoom = 1.0;
    bool m_wheelZoom = false;
    std::function<void(QPainter &)> m_overlay;
};
