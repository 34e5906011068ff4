// The generated texts read by a real HTML parser (html5lib, through
// element_structure.py): the elements and attribute values a browser builds
// are the values typed into the dialogs, however they are quoted.
#include "editor/EditorBuffer.h"
#include "generators/BodyTag.h"
#include "generators/ElementTags.h"
#include "generators/ImageTag.h"
#include "generators/ScrollerScript.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include "PythonScript.h"
#include <gtest/gtest.h>

namespace {

// The HTML goes to the script through runJsonScript, and the JSON it prints comes back as an
// object. These tests read its "elements", "body" and "boxes" keys.
QJsonObject parse(const QString &html) { return runJsonScript(QStringLiteral("tests/generators/element_structure.py"), html); }

// The first parsed element with this tag name.
QJsonObject element(const QJsonObject &parsed, const char *tag)
{
    // Elements are scanned in the order the script lists them, each with "tag", "text" and
    // "attrs".
    for (const QJsonValue &v : parsed.value("elements").toArray())
        if (v.toObject().value("tag").toString() == QLatin1String(tag))
            return v.toObject();
    // ADD_FAILURE fails the test but lets it run on. The empty object returned makes later lookups
    // give empty values rather than crash.
    ADD_FAILURE() << "no " << tag << " element";
    return {};
}

QJsonObject attrs(const QJsonObject &parsed, const char *tag) { return element(parsed, tag).value("attrs").toObject(); }

// Awkward values: blanks, quotes of both kinds, "=", "<", ">" and a backtick.
const QString awkward = QStringLiteral("a \"b\" 'c' d=e <f> `g`");

} // namespace

TEST(Parsed, BodyTagRewrite)
{
    // One value is left empty, and alink is expected not to appear at all. The value with quotes
    // and blanks and the file URL with a space must still come back exactly.
    BodyColours v{QStringLiteral("#FFFFFF"), QStringLiteral("Navy"), awkward, QString(), QStringLiteral("Black"),
                  QStringLiteral("file:///home/me/my tile.gif")};
    // The input has an unquoted bgcolor, an onload holding ">" and "TEXT=" inside quotes, and a
    // class. The rewrite must replace bgcolor, keep onload and class intact, and not take the
    // "TEXT=" in the script for the text attribute.
    const QByteArray tag = BodyTag::rewrite("<body bgcolor=red onload=\"if (a>b) go('TEXT=x')\" class=main>", v);
    // Text is added after the tag so the body has content. The script's "body" key holds the body
    // element's attributes.
    const QJsonObject body = parse(QString::fromUtf8(tag) + "text").value("body").toObject();
    EXPECT_EQ(body.value("bgcolor").toString(), v.bgcolor);
    EXPECT_EQ(body.value("link").toString(), v.link);
    EXPECT_EQ(body.value("vlink").toString(), v.vlink);
    EXPECT_FALSE(body.contains("alink"));
    EXPECT_EQ(body.value("text").toString(), v.text);
    EXPECT_EQ(body.value("background").toString(), v.background);
    EXPECT_EQ(body.value("onload").toString(), "if (a>b) go('TEXT=x')");
    EXPECT_EQ(body.value("class").toString(), "main");
    // Opened again and OK: the same tag.
    EXPECT_EQ(BodyTag::rewrite(tag, BodyTag::read(tag)), tag);
}

TEST(Parsed, SimpleElements)
{
    using namespace ElementTags;
    // A width of "50" with the percent flag set must come out as "50%". The last flag is expected
    // to produce noshade.
    const QString hr = horizontalRule({QStringLiteral("2 px"), QStringLiteral("50"), true,
                                       HorizontalRule::Align::Center, true});
    // A relative size "+2" is used, and the value with quotes and blanks is used for both colour
    // and face.
    const QString font = fontStart({Font::SizeKind::Change, QString(), QStringLiteral("+2"), awkward, awkward})
                         + QStringLiteral("hello") + fontEnd();
    // The list heading becomes an lh element inside the ul, so the ul's text includes "Fruit". The
    // second list's empty strings are expected to add nothing visible.
    const QString ul = list({List::Type::Unordered, QStringLiteral("Fruit"), {"Apple", "Pear"}, {"", ""}});
    const QString dl = list({List::Type::Definition, QString(), {"HTML"}, {"Markup"}});
    Marquee m;
    m.text = QStringLiteral("News");
    // Times with no count gives a loop attribute that is present but empty.
    m.loop = Marquee::Loop::Times; // no amount typed
    m.bgcolour = awkward;
    m.width = QStringLiteral("80");
    m.widthPercent = true;
    m.scrollAmount = QStringLiteral("5");
    FloatingFrame f;
    f.name = awkward;
    f.src = QStringLiteral("my page.html");
    // A frame without a border is expected as frameborder="0".
    f.border = false;
    f.align = FloatingFrame::Align::Left;
    // All the fragments go into one document after a single body tag, so each element is found by
    // its tag.
    const QJsonObject parsed =
        parse(QStringLiteral("<body>") + hr + font + ul + dl + marquee(m) + floatingFrame(f));

    const QJsonObject h = attrs(parsed, "hr");
    EXPECT_EQ(h.value("size").toString(), "2 px");
    EXPECT_EQ(h.value("width").toString(), "50%");
    EXPECT_EQ(h.value("align").toString(), "center");
    EXPECT_TRUE(h.contains("noshade"));

    const QJsonObject fo = element(parsed, "font");
    EXPECT_EQ(fo.value("text").toString(), "hello");
    EXPECT_EQ(fo.value("attrs").toObject().value("size").toString(), "+2");
    EXPECT_EQ(fo.value("attrs").toObject().value("color").toString(), awkward);
    EXPECT_EQ(fo.value("attrs").toObject().value("face").toString(), awkward);

    EXPECT_EQ(element(parsed, "lh").value("text").toString(), "Fruit");
    EXPECT_EQ(element(parsed, "ul").value("text").toString(), "\nFruit\nApple\nPear\n");
    EXPECT_EQ(element(parsed, "dt").value("text").toString(), "HTML");
    EXPECT_EQ(element(parsed, "dd").value("text").toString(), "Markup\n");

    const QJsonObject mq = element(parsed, "marquee");
    EXPECT_EQ(mq.value("text").toString(), "News");
    const QJsonObject ma = mq.value("attrs").toObject();
    EXPECT_EQ(ma.value("loop").toString(), "");
    EXPECT_EQ(ma.value("bgcolor").toString(), awkward);
    EXPECT_EQ(ma.value("width").toString(), "80%");
    EXPECT_EQ(ma.value("scrollamount").toString(), "5");
    // Exactly four attributes: nothing beyond the fields set above may be written.
    EXPECT_EQ(ma.size(), 4);

    const QJsonObject fr = attrs(parsed, "iframe");
    EXPECT_EQ(fr.value("name").toString(), awkward);
    EXPECT_EQ(fr.value("src").toString(), "my page.html");
    EXPECT_EQ(fr.value("frameborder").toString(), "0");
    EXPECT_EQ(fr.value("align").toString(), "left");
}

// The text after an inserted floating frame is still the page's: a browser
// takes everything up to </IFRAME> as the frame's fallback content.
TEST(Parsed, TextAfterAFloatingFrameStaysInTheBody)
{
    using namespace ElementTags;
    // Both a default frame and one with most options set must be closed properly. Otherwise the
    // following paragraph and table would become the frame's fallback content.
    FloatingFrame plain;
    FloatingFrame full;
    full.name = awkward;
    full.width = QStringLiteral("50");
    full.percent = true;
    full.noScrollbar = true;
    full.align = FloatingFrame::Align::Right;
    full.src = QStringLiteral("inner page.html");
    for (const FloatingFrame &f : {plain, full}) {
        const QString frame = floatingFrame(f);
        SCOPED_TRACE(frame.toStdString());
        // CRLF line breaks around the frame match the text an editor buffer holds.
        const QJsonObject parsed = parse(QStringLiteral("<html><body>\r\n<P>before</P>\r\n") + frame +
                                         QStringLiteral("\r\n<P>after</P>\r\n<TABLE><TR><TD>cell</TD></TR></TABLE>"
                                                        "\r\n</body></html>"));
        QStringList tags;
        for (const QJsonValue &v : parsed.value("elements").toArray())
            tags << v.toObject().value("tag").toString();
        // The element order proves the frame closes before "after". The empty iframe text shows
        // nothing was swallowed into it.
        EXPECT_EQ(tags, QStringList({"p", "iframe", "p", "table", "tbody", "tr", "td"}));
        EXPECT_EQ(element(parsed, "iframe").value("text").toString(), "");
        EXPECT_EQ(element(parsed, "td").value("text").toString(), "cell");
    }
}

// The scroller's text comes back from the script whatever it holds, the
// block ends where it should, and the old BODY tag's attributes still reach
// the body.
TEST(Parsed, ScrollerBlock)
{
    // The texts cover both quote kinds, backslashes, each kind of line break, a closing script
    // tag, comment markers, a tab and a control character. They also include U+2028 and U+2029,
    // which JavaScript treats as line terminators, and non-ASCII letters.
    const QString texts[] = {QStringLiteral("Welcome"),
                             QStringLiteral("say \"hi\" and 'bye'"),
                             QStringLiteral("back\\slash \\\" quote"),
                             QStringLiteral("two\r\nlines\nand\rmore"),
                             QStringLiteral("</script><script>alert(1)</script>"),
                             QStringLiteral("<!-- not a comment --> -->"),
                             QString(QChar(0x2028)) + QStringLiteral("sep") + QChar(0x2029) + QChar(9) + QChar(1),
                             QStringLiteral("caf\u00e9 \u20ac")};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        MemoryBuffer b(QStringLiteral("<html><head></head>\r\n<body bgcolor=\"red\" onload=\"init()\">\r\nPage</body>"));
        // insert returns false when it cannot place the block, which would end this case.
        ASSERT_TRUE(ScrollerScript::insert(b, text));
        const QJsonObject parsed = parse(b.text());
        const QJsonArray boxes = parsed.value("boxes").toArray();
        // The script reports one string per scroller box; it must equal the original text exactly.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].toString(), text);
        const QJsonObject body = parsed.value("body").toObject();
        EXPECT_EQ(body.value("bgcolor").toString(), "red");
        // The timer start goes in front of the old onload code, which is kept after a semicolon.
        EXPECT_EQ(body.value("onload").toString(), "timerONE=window.setTimeout('scrollit_r2l(100)',500); init()");
        int scripts = 0;
        for (const QJsonValue &v : parsed.value("elements").toArray())
            scripts += v.toObject().value("tag").toString() == "script";
        EXPECT_EQ(scripts, 1);
        // The script being the last element shows the block ends cleanly and none of its text
        // spills into later elements.
        EXPECT_EQ(parsed.value("elements").toArray().last().toObject().value("tag").toString(), "script");
    }
}

// An image tag changed through the dialog: a browser sees the new values,
// and every attribute the dialog does not know as it was.
TEST(Parsed, EditedImageTag)
{
    // Each case holds a source tag, an edit to the read fields, the complete attribute set the
    // browser should see, and the element name, img unless given.
    struct Case {
        const char *tag;
        std::function<void(ImageTag::Fields &)> change;
        QJsonObject attrs; // everything the browser's element carries
        const char *element = "img";
    };
    // The third case has a duplicate width in two cases, where a browser keeps the first. The
    // fourth has a bare alt and a self-closing slash. The fifth expects the attributes on a fig
    // element once figure is set.
    const Case cases[] = {
        {"<img src=\"p.jpg\" class=\"photo\" title=\"Sunset\" id=\"b1\" loading=\"lazy\">",
         [](ImageTag::Fields &f) { f.width = "150"; f.height = "76"; },
         {{"src", "p.jpg"}, {"class", "photo"}, {"title", "Sunset"}, {"id", "b1"}, {"loading", "lazy"},
          {"width", "150"}, {"height", "76"}}},
        {"<img src=a.gif alt='x' onclick=\"if (a>b) go('ALT=y')\" data-k=v>",
         [](ImageTag::Fields &f) { f.src = "my pic.gif"; f.alt = awkward; f.border = "2"; },
         {{"src", "my pic.gif"}, {"alt", awkward}, {"onclick", "if (a>b) go('ALT=y')"}, {"data-k", "v"},
          {"border", "2"}}},
        {"<IMG WIDTH=3 SRC=a.gif width=5 ISMAP align=center>",
         [](ImageTag::Fields &f) { f.width = "7"; f.ismap = false; f.lowsrc = awkward; },
         {{"width", "7"}, {"src", "a.gif"}, {"align", "center"}, {"lowsrc", awkward}}},
        {"<img alt src=a.gif title=\"t\" />", [](ImageTag::Fields &f) { f.alt = awkward; f.align = ImageTag::Align::Left; },
         {{"alt", awkward}, {"src", "a.gif"}, {"title", "t"}, {"align", "left"}}},
        {"<img src=a.gif style=\"border:0\">", [](ImageTag::Fields &f) { f.figure = true; f.ismap = true; },
         {{"src", "a.gif"}, {"style", "border:0"}, {"ismap", ""}}, "fig"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        const QString tag = QString::fromUtf8(c.tag);
        ImageTag::Fields f = ImageTag::read(tag).fields;
        c.change(f);
        // edit applies the fields to the original tag text rather than building a new tag.
        const QString edited = ImageTag::edit(tag, f);
        // The whole attribute object is compared, so any extra, lost or duplicated attribute fails
        // the case.
        EXPECT_EQ(attrs(parse(QStringLiteral("<body>") + edited), c.element), c.attrs) << edited.toStdString();
    }
}
