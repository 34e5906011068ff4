/*
 * Three tests with real widgets. The first checks that PictureButton swaps its picture only while
 * the mouse button is held over it. The second runs fittedOnScreen over a table of preferred
 * sizes, free areas and frames. The third checks where HelpWindow is placed the first time it is
 * shown. QTest synthesises the mouse events, and each test builds its own objects.
 */
#include "widgets/HelpWindow.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>

#include <QTest>
#include <gtest/gtest.h>

TEST(PictureButton, ShowsThePressedPictureOnlyWhileHeldOverIt)
{
    PictureButton b(PictureButton::Link);
    // The size makes sure the press point (5,5) lies inside the button.
    b.resize(26, 24);
    b.show();
    int clicks = 0;
    QObject::connect(&b, &QAbstractButton::clicked, [&] { ++clicks; });
    // The cache key identifies the picture shown: a different key while pressed means another
    // picture, and the same key after release means the original is back.
    const qint64 up = b.currentPicture().cacheKey();
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(b.currentPicture().cacheKey(), up);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.currentPicture().cacheKey(), up);
    // The click counts once, on release over the button, not on press.
    EXPECT_EQ(clicks, 1);
}

TEST(WindowPlacement, FitsAndCentresOnTheFreeArea)
{
    struct Case {
        QSize preferred;
        QRect available;
        QMargins frame;
        QRect expected;
    };
    // A frame of 30 pixels at the top only, like a title bar.
    const QMargins title(0, 30, 0, 0);
    // Worked first case: the frame makes 760x650, x = (1400 - 760) / 2 = 320, y = (1000 - 650) / 2
    // + 30 = 205. On a 640x480 area the width is cut to 640 and the height to 480 - 30 = 450. On
    // the second screen, x = 1920 + (1024 - 700) / 2 = 2082.
    const Case cases[] = {
        // Room enough: the preferred size, frame centred.
        {{760, 620}, {0, 0, 1400, 1000}, title, {320, 205, 760, 620}},
        {{760, 620}, {0, 0, 1400, 960}, {4, 28, 4, 4}, {320, 182, 760, 620}},
        // Too tall or too wide: cut to the free area with the frame.
        {{760, 620}, {0, 0, 800, 600}, title, {20, 30, 760, 570}},
        {{760, 620}, {0, 0, 640, 480}, title, {0, 30, 640, 450}},
        // A second screen, and an area below a top panel.
        {{700, 560}, {1920, 0, 1024, 768}, QMargins(), {2082, 104, 700, 560}},
        {{760, 620}, {0, 40, 1400, 560}, QMargins(), {320, 40, 760, 560}},
    };
    for (const Case &c : cases) {
        const QRect r = fittedOnScreen(c.preferred, c.available, c.frame);
        EXPECT_EQ(r, c.expected) << c.available.width() << "x" << c.available.height();
        // Whatever the case, the client rectangle with its frame added must lie inside the free
        // area.
        EXPECT_TRUE(c.available.contains(r.marginsAdded(c.frame)));
    }
}

TEST(HelpWindow, FirstShowingFitsTheScreen)
{
    QTemporaryDir dir;
    QFile page(dir.filePath("index.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // A one-page help folder, which is enough for the window to open a page.
    page.write("<html><title>Contents</title><body>Help</body></html>");
    page.close();
    HelpWindow w(dir.path());
    w.showContext(0);
    // Lets the show and placement events run before the geometry is read.
    QApplication::processEvents();
    const QRect free = w.screen()->availableGeometry();
    EXPECT_TRUE(free.contains(w.frameGeometry())) << free.height() << " " << w.frameGeometry().bottom();
    // Centres are allowed one pixel of rounding, since odd differences in size cannot split
    // evenly.
    EXPECT_LE(qAbs(w.frameGeometry().center().y() - free.center().y()), 1);
    EXPECT_LE(qAbs(w.frameGeometry().center().x() - free.center().x()), 1);
}
