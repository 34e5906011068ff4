// The built-in preview shows each APPLET as a box of its size and colour.
#include "PreviewTestSupport.h"

#include "preview/PreviewBrowserWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineView>

TEST_F(PreviewTest, AppletsShowAsBoxesOfTheirSizeAndColour)
{
    start();
    // The first applet has a size of 200 by 40 and a backcolour parameter of 255. The second is 15
    // by 15 and has no parameters, so it shows the default colour.
    const QByteArray page = "<HTML><BODY>\r\n"
                            "<APPLET CODE=\"Scroll_1.class\" WIDTH=200 HEIGHT=40>\r\n"
                            "<PARAM NAME=text value=\"Hi\">\r\n<PARAM NAME=backcolour value=255>\r\n</APPLET>\r\n"
                            "<APPLET CODE=\"BlinkBull.class\" WIDTH=15 HEIGHT=15></APPLET>\r\n"
                            "</BODY></HTML>";
    openSaved(QStringLiteral("site/applets.html"), page);
    // Command1 opens the built-in browser, and the LoadWatch is made right after it, before
    // anything runs the event loop.
    click("Command1");
    PreviewBrowserWindow *w = explorer();
    ASSERT_NE(w, nullptr);
    LoadWatch loads(w);
    ASSERT_TRUE(loads.waitFor(1));
    QJsonArray boxes;
    // The boxes can appear after the load has finished, so the script is run again until it finds
    // both boxes or the 20 seconds run out.
    ASSERT_TRUE(spinUntil(
        [&] {
            // For each box this collects its rendered size, its text, its computed background and
            // the tag of the element that follows it.
            const QVariant v = runJs(w->view()->page(), QStringLiteral(R"(JSON.stringify(Array.from(
                document.querySelectorAll('.pexora-applet-placeholder')).map(function (b) {
                  return {w: b.offsetWidth, h: b.offsetHeight, text: b.textContent,
                          bg: getComputedStyle(b).backgroundColor,
                          next: b.nextElementSibling.tagName}; })))"));
            boxes = QJsonDocument::fromJson(v.toString().toUtf8()).array();
            return boxes.size() == 2;
        },
        20000));
    EXPECT_EQ(boxes[0].toObject()["w"].toInt(), 200);
    EXPECT_EQ(boxes[0].toObject()["h"].toInt(), 40);
    EXPECT_EQ(boxes[0].toObject()["text"].toString(), "Java applet Scroll_1.class");
    EXPECT_EQ(boxes[0].toObject()["bg"].toString(), "rgb(255, 0, 0)");
    // The box is put before the APPLET element, and the element itself stays in the page.
    EXPECT_EQ(boxes[0].toObject()["next"].toString(), "APPLET");
    EXPECT_EQ(boxes[1].toObject()["w"].toInt(), 15);
    EXPECT_EQ(boxes[1].toObject()["h"].toInt(), 15);
    EXPECT_EQ(boxes[1].toObject()["text"].toString(), "Java applet BlinkBull.class");
    // The applet without a backcolour parameter is grey, while the backcolour of 255 above comes
    // out as rgb(255, 0, 0).
    EXPECT_EQ(boxes[1].toObject()["bg"].toString(), "rgb(192, 192, 192)");
    // The page file is as it was.
    EXPECT_EQ(TestEnv::readFile(workPath(QStringLiteral("site/applets.html"))), page);
}
