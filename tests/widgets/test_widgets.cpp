#include "widgets/PictureButton.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(PictureButton, ShowsThePressedPictureOnlyWhileHeldOverIt)
{
    PictureButton b(PictureButton::Link);
    b.resize(26, 24);
    b.show();
    int clicks = 0;
    QObject::connect(&b, &QAbstractButton::clicked, [&] { ++clicks; });
    const qint64 up = b.currentPicture().cacheKey();
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(b.currentPicture().cacheKey(), up);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.currentPicture().cacheKey(), up);
    EXPECT_EQ(clicks, 1);
}
