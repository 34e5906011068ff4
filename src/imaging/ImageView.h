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

    void setOverlay(std::function<void(QPainter &)> overlay);

    // Where the picture is drawn, in widget coordinates.
    QRectF imageRect() const;
    QPointF toImage(const QPointF &widgetPos) const;

    QSize sizeHint() const override;

signals:
    void pressed(QPoint pos, Qt::MouseButton button);
    void moved(QPoint pos, Qt::MouseButtons buttons);
    void released(QPoint pos, Qt::MouseButton button);
    void clicked(QPoint pos);
    void doubleClicked(QPoint pos);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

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
    std::function<void(QPainter &)> m_overlay;
};
