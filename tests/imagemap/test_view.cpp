// The picture window's zoom and its image <-> widget mapping, which the
// image map's mouse handling relies on.
#include "imaging/ImageView.h"

#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

namespace {

// Gives each pixel a colour from its coordinates (x * 7, y * 13 and x ^ y, each wrapped into
// 0..255), so a pixel drawn in the wrong place seldom matches the one expected.
QImage pattern(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    return img;
}

} // namespace

// For each zoom and scroll, an image pixel mapped to the widget and back must come out as the same
// pixel, and the widget rectangle of that pixel must hold the widget point.
TEST(ImageViewZoom, PixelsMapBothWaysAtEveryZoomAndScroll)
{
    ImageView view;
    view.setImage(pattern({300, 200}));
    EXPECT_DOUBLE_EQ(view.zoom(), 1.0);
    for (double zoom : {1.0, 2.0, 3.0, 1.5, 0.5}) {
        for (QPoint scroll : {QPoint(0, 0), QPoint(40, 25)}) {
            view.setZoom(zoom);
            view.setScrollOffset(scroll);
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " scroll " << scroll.x() << "," << scroll.y());
            for (QPoint px : {QPoint(0, 0), QPoint(10, 20), QPoint(298, 199), QPoint(150, 101)}) {
                // At 0.5 two pixels share a screen pixel: only even ones come back.
                if (zoom < 1 && (px.x() % 2 || px.y() % 2))
                    continue;
                const QPoint w = view.widgetPoint(px);
                const QPointF back = view.toImage(QPointF(w));
                // The image point may carry a fraction; truncating it must give px, as at zoom 2 a
                // pixel covers two widget columns and either one maps back into [px, px + 1).
                EXPECT_EQ(QPoint(int(back.x()), int(back.y())), px);
                EXPECT_TRUE(view.widgetRect(QRect(px, px)).contains(w));
            }
            // At 1.5 the 300 x 200 picture covers 450 x 300 widget pixels.
            EXPECT_EQ(view.imageRect().size(), QSizeF(300 * zoom, 200 * zoom));
        }
    }
    // A zoom past every step is held at the largest entry of zoomSteps.
    view.setZoom(100);
    EXPECT_DOUBLE_EQ(view.zoom(), ImageView::zoomSteps().last());
    view.setZoom(2);
    view.setScrollOffset({});
    // At zoom 2, pixels 10..12 of row 20 cover widget columns 20..25 and rows 40..41; the second
    // argument grows that by one on each side, to 19..26 and 39..42.
    EXPECT_EQ(view.widgetRect(QRect(QPoint(10, 20), QPoint(12, 20)), 1), QRect(QPoint(19, 39), QPoint(26, 42)));
    // The size hint is the picture at the current zoom: 300 x 200 at 2 is 600 x 400.
    EXPECT_EQ(view.sizeHint(), QSize(600, 400));
}

// A render limited to a region must give, inside the region, the same pixels as a render of the
// whole widget, at each zoom with the same scroll.
TEST(ImageViewZoom, PaintingPartsMatchesPaintingTheWhole)
{
    ImageView view;
    view.setImage(pattern({120, 90}));
    view.resize(400, 300);
    for (double zoom : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(zoom);
        view.setZoom(zoom);
        view.setScrollOffset({7, 5});
        QImage whole(view.size(), QImage::Format_RGB32);
        whole.fill(Qt::black);
        view.render(&whole);
        QImage parts(view.size(), QImage::Format_RGB32);
        parts.fill(Qt::black);
        QRegion region;
        region += QRect(3, 4, 50, 2);
        region += QRect(100, 10, 3, 120);
        region += QRect(61, 77, 90, 33);
        // With the region's own top-left as offset, each region pixel lands at its widget
        // coordinates, so both images can be compared point by point.
        view.render(&parts, region.boundingRect().topLeft(), region); // the region keeps its place
        for (const QRect &r : region)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    ASSERT_EQ(parts.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
    }
}
