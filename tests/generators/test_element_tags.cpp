/*
 * Checks the pure tag builders in ElementTags. attributeValue decides when and how a value is
 * quoted. Each builder turns a plain struct of dialog choices into HTML text: empty fields are
 * left out, enum choices become fixed keywords, and free text goes through attributeValue.
 */
#include "generators/ElementTags.h"

#include <gtest/gtest.h>

using namespace ElementTags;

// Values of letters, digits, "#", "+" and "%" stay bare. An empty value, or one holding a blank,
// tab, either quote, "=", "<", ">" or a backtick, is double-quoted. Inside the quotes, '"' becomes
// &quot; and "<" becomes &lt;, while ">" is left as is.
TEST(ElementTags, AttributeValueQuotesOnlyWhatWouldBreakTheTag)
{
    const std::pair<const char *, const char *> cases[] = {
        {"50", "50"},          {"#FF0000", "#FF0000"},      {"+2", "+2"},     {"50%", "50%"},
        {"", "\"\""},          {"a b", "\"a b\""},          {"a\"b", "\"a&quot;b\""},
        {"it's", "\"it's\""},  {"a=b", "\"a=b\""},          {"<x>", "\"&lt;x>\""}, {"`x`", "\"`x`\""},
        {"a\tb", "\"a\tb\""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(attributeValue(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(ElementTags, HorizontalRule)
{
    using A = HorizontalRule::Align;
    // Fields in order: size, width, percent, align, noshade. A default rule still writes
    // ALIGN=left, because Left is the default alignment.
    const std::pair<HorizontalRule, const char *> cases[] = {
        {{}, "<HR ALIGN=left>"},
        {{"2", "50", true, A::Center, true}, "<HR SIZE=2 WIDTH=50% ALIGN=center NOSHADE>"},
        {{"", "300", false, A::Right, false}, "<HR WIDTH=300 ALIGN=right>"},
        {{"2 px", "", false, A::Left, false}, "<HR SIZE=\"2 px\" ALIGN=left>"},
    };
    for (const auto &[r, out] : cases)
        EXPECT_EQ(horizontalRule(r), QString::fromUtf8(out));
}

TEST(ElementTags, Font)
{
    using K = Font::SizeKind;
    // Fields in order: size kind, absolute size, relative change, colour, face. Only the size
    // matching the kind is written, and nothing at all when that one is empty.
    const std::pair<Font, const char *> cases[] = {
        {{}, "<FONT>"},
        {{K::Size, "3", "+2", "", ""}, "<FONT SIZE=3>"},
        {{K::Change, "3", "+2", "", ""}, "<FONT SIZE=+2>"},
        {{K::Change, "3", "", "", ""}, "<FONT>"},
        {{K::Size, "", "", "#FF0000", "Arial, Helvetica"}, "<FONT COLOR=#FF0000 FACE=\"Arial, Helvetica\">"},
        {{K::Size, "7", "", "dark red", "My \"Font\""}, "<FONT SIZE=7 COLOR=\"dark red\" FACE=\"My &quot;Font&quot;\">"},
    };
    for (const auto &[f, out] : cases)
        EXPECT_EQ(fontStart(f), QString::fromUtf8(out));
    EXPECT_EQ(fontEnd(), "</FONT>");
}

TEST(ElementTags, List)
{
    using T = List::Type;
    // An empty ordered list still gets its LH header line and the closing tag.
    EXPECT_EQ(list({T::Ordered, "", {}, {}}), "<OL>\r\n<LH></LH>\r\n</OL>\r\n");
    EXPECT_EQ(list({T::Unordered, "Fruit", {"Apple", "Blank"}, {"", ""}}),
              "<UL>\r\n<LH>Fruit</LH>\r\n<LI>Apple\r\n<LI>Blank\r\n</UL>\r\n");
    // Definition lists write no header. Each term is paired with the definition in the same row.
    EXPECT_EQ(list({T::Definition, "ignored", {"HTML", "CSS"}, {"Markup", "Style"}}),
              "<DL>\r\n<DT>HTML<DD>Markup\r\n<DT>CSS<DD>Style\r\n</DL>\r\n");
}

TEST(ElementTags, Marquee)
{
    Marquee none;
    none.text = "Hello";
    // With only text set, the tag is just the name and the blank the builder always leaves before
    // ">".
    EXPECT_EQ(marquee(none), "<MARQUEE >Hello</MARQUEE>");

    Marquee all;
    all.text = "News";
    all.align = Marquee::Align::Middle;
    all.behaviour = Marquee::Behaviour::Alternate;
    all.loop = Marquee::Loop::Times;
    all.loopAmount = "3";
    all.direction = Marquee::Direction::LeftToRight;
    all.scrollAmount = "5";
    all.scrollDelay = "90";
    all.vspace = "2";
    all.hspace = "4";
    all.bgcolour = "#00FF00";
    all.width = "80";
    all.widthPercent = true;
    all.height = "30";
    EXPECT_EQ(marquee(all), "<MARQUEE ALIGN=middle BEHAVIOR=alternate LOOP=3 DIRECTION=right SCROLLAMOUNT=5 "
                            "SCROLLDELAY=90 VSPACE=2 HSPACE=4 BGCOLOR=#00FF00 WIDTH=80% HEIGHT=30 >News</MARQUEE>");

    // Times with no amount typed writes LOOP="" because attributeValue quotes the empty string.
    // Infinite writes the keyword INFINITE instead.
    Marquee odd;
    odd.loop = Marquee::Loop::Times; // no amount typed
    odd.bgcolour = "light blue";
    odd.direction = Marquee::Direction::RightToLeft;
    odd.loop = Marquee::Loop::Infinite;
    EXPECT_EQ(marquee(odd), "<MARQUEE LOOP=INFINITE DIRECTION=left BGCOLOR=\"light blue\" ></MARQUEE>");
    odd.loop = Marquee::Loop::Times;
    EXPECT_EQ(marquee(odd), "<MARQUEE LOOP=\"\" DIRECTION=left BGCOLOR=\"light blue\" ></MARQUEE>");
}

TEST(ElementTags, FloatingFrame)
{
    FloatingFrame plain;
    EXPECT_EQ(floatingFrame(plain), "<IFRAME></IFRAME>");

    FloatingFrame f;
    f.name = "side \"bar\"";
    f.width = "50";
    f.height = "80";
    // percent applies to both WIDTH and HEIGHT.
    f.percent = true;
    f.hmargin = "3";
    f.vmargin = "4";
    f.noScrollbar = true;
    f.border = false;
    f.align = FloatingFrame::Align::Left;
    f.src = "file:///home/me/my page.html";
    EXPECT_EQ(floatingFrame(f), "<IFRAME NAME=\"side &quot;bar&quot;\" WIDTH=50% HEIGHT=80% HSPACE=3 VSPACE=4 "
                                "SCROLLING=NO FRAMEBORDER=0 ALIGN=left SRC=\"file:///home/me/my page.html\"></IFRAME>");
    FloatingFrame n;
    // An explicit None is written as ALIGN=none, while the default writes no ALIGN.
    n.align = FloatingFrame::Align::None;
    n.width = "200";
    EXPECT_EQ(floatingFrame(n), "<IFRAME WIDTH=200 ALIGN=none></IFRAME>");
}
