#include "core/Prompts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

// A short text under a long title: the box is wide enough for the title in
// a bold title-bar font beside the window's icon and buttons, so the window
// manager need not cut it short.
TEST(QtPrompts, MessageBoxLeavesRoomForTheWholeTitle)
{
    QtPrompts qtPrompts;
    Prompts &prompts = qtPrompts;
    int width = 0;
    int titleText = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QFont bold = box->font();
        bold.setBold(true);
        titleText = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        width = box->width();
        box->accept();
    });
    prompts.message(QStringLiteral("2 converted, 0 failed"), QStringLiteral("Pexora Batch Converter"));
    ASSERT_GT(titleText, 0);
    EXPECT_GE(width, titleText + 4 * 24); // an icon and three buttons of a title bar
}
