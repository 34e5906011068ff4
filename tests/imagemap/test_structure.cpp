// The image map read by a real HTML parser (html5lib, through
// imagemap_structure.py): the IMG's USEMAP names the MAP, and each AREA has
// the button's corners and link, typed quotes and angle brackets included.
#include "imagemap/ImageMapModel.h"

#include "PythonScript.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Runs the script over the HTML and gives back its result as a JSON object, whose "img", "map" and
// "areas" keys the test reads.
QJsonObject parse(const QString &html)
{
    return runJsonScript(QStringLiteral("tests/imagemap/imagemap_structure.py"), html);
}

} // namespace

// Each case wraps the writer's output in HTML and BODY tags, lets the parser read it back, and
// expects every value exactly as typed: the &quot; and &lt; the writer puts in must decode to the
// input's quotes and angle brackets.
TEST(ImageMapStructure, ParserBindsTheMapAndReadsEveryArea)
{
    struct Case {
        const char *what;
        QString image;
        QString mapName;
        QList<MapButton> buttons;
    };
    const Case cases[] = {
        {"plain", "nav.gif", "nav", {MapButton{"a", "home.htm", 0, 0, 99, 49}}},
        {"three buttons, a space in the path",
         "file:///home/me/my pictures/bar.png",
         "main menu",
         {MapButton{"a", "one.htm", 1, 2, 30, 40}, MapButton{"b", "", 40, 2, 70, 40},
          MapButton{"c", "http://example.com/x?a=1", 80, 2, 70000, 40}}},
        {"quotes and brackets typed",
         "say \"cheese\" <1>.png",
         "a\"b<c",
         {MapButton{"a", "find.cgi?q=\"x\"<y>", 5, 6, 7, 8}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject got = parse("<HTML><BODY>" + ImageMapWriter::write(c.image, c.mapName, c.buttons)
                                      + "</BODY></HTML>");
        const QJsonObject img = got.value("img").toObject();
        const QJsonObject map = got.value("map").toObject();
        EXPECT_EQ(img.value("src").toString(), c.image);
        EXPECT_EQ(map.value("name").toString(), c.mapName);
        // Checks the binding itself: USEMAP must be "#" followed by the NAME the parser found on
        // the MAP.
        EXPECT_EQ(img.value("usemap").toString(), "#" + map.value("name").toString());
        const QJsonArray areas = got.value("areas").toArray();
        // ASSERT, so the loop below never indexes past c.buttons.
        ASSERT_EQ(areas.size(), c.buttons.size());
        for (int i = 0; i < areas.size(); ++i) {
            const QJsonObject a = areas[i].toObject();
            const MapButton &b = c.buttons[i];
            EXPECT_EQ(a.value("shape").toString(), "RECT");
            // The coordinates are compared as the text "left,top,right,bottom" built from the
            // button, 70000 included.
            EXPECT_EQ(a.value("coords").toString(),
                      QStringLiteral("%1,%2,%3,%4").arg(b.left).arg(b.top).arg(b.right).arg(b.bottom));
            EXPECT_EQ(a.value("href").toString(), b.link);
        }
    }
}
