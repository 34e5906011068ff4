// The APPLET blocks built from the dialogs' settings.
#include "AppletTestUtil.h"
#include "applets/AppletBlocks.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Applets;

namespace {

// A block must end in CRLF and have no LF without a CR before it; blockLines then splits it so
// mismatches are reported line by line.
void expectLines(const QString &block, const QStringList &expected)
{
    EXPECT_TRUE(block.endsWith("\r\n"));
    EXPECT_FALSE(block.contains(QRegularExpression("[^\r]\n")));
    EXPECT_EQ(blockLines(block), expected) << block.toStdString();
}

} // namespace

// Only the message is set, so every other line shows a ScrollerSettings default: a 400 by 40 box,
// size 14, style 1, font 0, velocity 1 and the two colour numbers.
TEST(ScrollerBlock, InitialValuesWithAMessage)
{
    ScrollerSettings s;
    s.message = "Hello";
    expectLines(scrollerBlock(s), {"<APPLET CODE=\"Scroll_1.class\" WIDTH=400 HEIGHT=40>",
                                   "<PARAM NAME=text value=\"Hello\">", "<PARAM NAME=copyright value=\"Pexora\">",
                                   "<PARAM NAME=fontsize value=14>", "<PARAM NAME=fontstyle value=1>",
                                   "<PARAM NAME=font value=0>", "<PARAM NAME=velocity value=1>",
                                   "<PARAM NAME=forecolour value=8438015>", "<PARAM NAME=backcolour value=14737632>",
                                   "</APPLET>"});
}

TEST(ScrollerBlock, StylesEmptyMessageAndEmptySize)
{
    // The style codes are not a plain sum: plain 1, bold 2, italic 4, both 6. Each row also leaves
    // the message unset, which becomes "No message".
    struct Case {
        bool bold, italic;
        const char *style;
    } cases[] = {{false, false, "1"}, {true, false, "2"}, {false, true, "4"}, {true, true, "6"}};
    for (const Case &c : cases) {
        ScrollerSettings s;
        s.bold = c.bold;
        s.italic = c.italic;
        const QStringList l = blockLines(scrollerBlock(s));
        EXPECT_EQ(l[4], QString("<PARAM NAME=fontstyle value=%1>").arg(c.style));
        EXPECT_EQ(l[1], "<PARAM NAME=text value=\"No message\">");
    }
    // Emptied size fields take fixed fallbacks: width becomes 200, not the 400 default, while
    // height becomes 40. The font index is passed through unchanged.
    ScrollerSettings s;
    s.width.clear();
    s.height.clear();
    s.font = 4;
    const QStringList l = blockLines(scrollerBlock(s));
    EXPECT_EQ(l[0], "<APPLET CODE=\"Scroll_1.class\" WIDTH=200 HEIGHT=40>");
    EXPECT_EQ(l[5], "<PARAM NAME=font value=4>");
}

// An emptied width falls back to 200, and horizontal false gives direction 0. The colour index
// goes straight into colselect, and these blocks spell VALUE in capitals where the scroller uses
// value.
TEST(BlinkBlocks, BarsAndBullets)
{
    BlinkBarsSettings bars;
    bars.width.clear();
    bars.horizontal = false;
    bars.colour = 5;
    expectLines(blinkBarsBlock(bars),
                {"<APPLET CODE=\"BlinkBars.class\" WIDTH=200 HEIGHT=20>", "<PARAM NAME=copyright VALUE=\"Pexora\">",
                 "<PARAM NAME=direction VALUE=0>", "<PARAM NAME=barwidth VALUE=15>", "<PARAM NAME=colselect VALUE=5>",
                 "<PARAM NAME=velocity VALUE=100>", "<PARAM NAME=backcolour VALUE=14737632>", "</APPLET>"});

    // blinkBullBlock returns an optional because velocity is free text. With default settings the
    // speed 10 comes out as -10, the sign taken from antiClockwise.
    BlinkBullSettings bull;
    expectLines(*blinkBullBlock(bull),
                {"<APPLET CODE=\"BlinkBull.class\" WIDTH=15 HEIGHT=15>", "<PARAM NAME=copyright VALUE=\"Pexora\">",
                 "<PARAM NAME=diameter VALUE=10>", "<PARAM NAME=colselect VALUE=0>",
                 "<PARAM NAME=velocity VALUE=-10>", "<PARAM NAME=cycle VALUE=0>",
                 "<PARAM NAME=backcolour VALUE=14737632>", "</APPLET>"});
    // Turning antiClockwise off gives +10, and cycle true is written as 1. An emptied areaSize
    // falls back to 20 rather than the default 15.
    bull.antiClockwise = false;
    bull.cycle = true;
    bull.areaSize.clear();
    const QStringList l = blockLines(*blinkBullBlock(bull));
    EXPECT_EQ(l[0], "<APPLET CODE=\"BlinkBull.class\" WIDTH=20 HEIGHT=20>");
    EXPECT_EQ(l[4], "<PARAM NAME=velocity VALUE=10>");
    EXPECT_EQ(l[5], "<PARAM NAME=cycle VALUE=1>");
    // Any velocity that is not a whole number, empty included, leaves no block at all instead of
    // falling back to a default.
    for (const char *bad : {"fast", "", "1x"}) {
        bull.velocity = bad;
        EXPECT_FALSE(blinkBullBlock(bull).has_value()) << bad;
    }
    // Zero with antiClockwise on stays 0, not -0, which shows the sign is applied to the parsed
    // number rather than prefixed as text.
    bull.velocity = "0";
    bull.antiClockwise = true;
    EXPECT_EQ(blockLines(*blinkBullBlock(bull))[4], "<PARAM NAME=velocity VALUE=0>");
}

// The first preset supplies USpeed through YOffset, all quoted. fontsize and the colours are
// unquoted, and style 2 is what textRippleFontStyle gives for neither bold nor italic.
TEST(MotionBlocks, TextRippleWithTheFirstPreset)
{
    MotionSettings s;
    s.text = "Pexora - The best!";
    expectLines(textRippleBlock(s),
                {"<APPLET CODE=\"TextRipple.class\" WIDTH=400 HEIGHT=100>",
                 "<PARAM NAME=text value=\"Pexora - The best!\">", "<PARAM NAME=copyright VALUE=\"Pexora\">",
                 "<PARAM NAME=Font VALUE=\"Courier\">", "<PARAM NAME=Fontstyle VALUE=\"2\">",
                 "<PARAM NAME=USpeed VALUE=\"80\">", "<PARAM NAME=Velocity VALUE=\"1\">",
                 "<PARAM NAME=Hshift VALUE=\"17\">", "<PARAM NAME=VShift VALUE=\"0\">",
                 "<PARAM NAME=Hangle VALUE=\"0\">", "<PARAM NAME=Vangle VALUE=\"30\">",
                 "<PARAM NAME=XOffset VALUE=\"40\">", "<PARAM NAME=YOffset VALUE=\"50\">",
                 "<PARAM NAME=fontsize value=26>", "<PARAM NAME=forecolour VALUE=8454143>",
                 "<PARAM NAME=backcolour VALUE=0>", "</APPLET>"});
}

// This checks the optional ripple lines. A background adds its line straight after text, and same
// adds the Same line. An XOffset of blanks falls back to 40 and an emptied width to 400, while the
// text, left unset, becomes the default text seen at l[1].
TEST(MotionBlocks, OptionalLinesStylesAndDefaults)
{
    MotionSettings s;
    s.background = "file:///home/me/bg.gif";
    s.same = true;
    s.xOffset = "  ";
    s.width.clear();
    const QStringList l = blockLines(textRippleBlock(s));
    EXPECT_EQ(l[0], "<APPLET CODE=\"TextRipple.class\" WIDTH=400 HEIGHT=100>");
    EXPECT_EQ(l[1], "<PARAM NAME=text value=\"Pexora\">");
    EXPECT_EQ(l[2], "<PARAM NAME=background VALUE=\"file:///home/me/bg.gif\">");
    EXPECT_EQ(l[4], "<PARAM NAME=Same VALUE=1>");
    EXPECT_TRUE(l.contains("<PARAM NAME=XOffset VALUE=\"40\">"));
    // The ripple's style codes differ from the scroller's: bold 1, italic 3, both 4, plain 2.
    const std::tuple<bool, bool, int> styles[] = {{true, false, 1}, {false, true, 3}, {true, true, 4}, {false, false, 2}};
    for (const auto &[b, i, n] : styles)
        EXPECT_EQ(textRippleFontStyle(b, i), n);

    // SpriteSwarm shares the motion lines but writes its text as the sprite image and has an
    // amount line in place of the font lines.
    MotionSettings sw;
    sw.text = "ball.gif";
    expectLines(spriteSwarmBlock(sw),
                {"<APPLET CODE=\"spriteswarm.class\" WIDTH=400 HEIGHT=100>", "<PARAM NAME=sprite value=\"ball.gif\">",
                 "<PARAM NAME=copyright VALUE=\"Pexora\">", "<PARAM NAME=amount VALUE=\"20\">",
                 "<PARAM NAME=USpeed VALUE=\"80\">", "<PARAM NAME=Velocity VALUE=\"1\">",
                 "<PARAM NAME=Hshift VALUE=\"17\">", "<PARAM NAME=VShift VALUE=\"0\">",
                 "<PARAM NAME=Hangle VALUE=\"0\">", "<PARAM NAME=Vangle VALUE=\"30\">",
                 "<PARAM NAME=XOffset VALUE=\"40\">", "<PARAM NAME=YOffset VALUE=\"50\">",
                 "<PARAM NAME=forecolour VALUE=8454143>", "<PARAM NAME=backcolour VALUE=0>", "</APPLET>"});
    // Unlike the ripple's text, an empty sprite or count drops its line completely rather than
    // using a default.
    sw.text.clear();
    sw.spriteCount.clear();
    const QStringList l2 = blockLines(spriteSwarmBlock(sw));
    EXPECT_FALSE(l2.join('\n').contains("sprite value"));
    EXPECT_FALSE(l2.join('\n').contains("amount"));
}

// Quoted values turn " into &quot; and < into &lt;, while > is left as is. The animator background
// is cut to its file name before escaping and keeps its trailing space.
TEST(Blocks, QuotesInQuotedValuesAreEscaped)
{
    ScrollerSettings s;
    s.message = "Say \"hi\" <now>";
    EXPECT_EQ(blockLines(scrollerBlock(s))[1], "<PARAM NAME=text value=\"Say &quot;hi&quot; &lt;now>\">");
    MotionSettings m;
    m.text = "a\"b";
    m.font = "My \"Font\"";
    const QString t = textRippleBlock(m);
    EXPECT_TRUE(t.contains("<PARAM NAME=text value=\"a&quot;b\">"));
    EXPECT_TRUE(t.contains("<PARAM NAME=Font VALUE=\"My &quot;Font&quot;\">"));
    AnimatorSettings a;
    a.backImage = "/pics/x\"y.gif";
    EXPECT_TRUE(animatorBlock(a)->contains("<PARAM NAME=background value=\"x&quot;y.gif \">"));
}

// endimage is the frame count. sounds has one field per frame joined by |, where noSound gives an
// empty field and a real sound gives its file name, hence "|beep.au". The folders default to gifs
// and sounds.
TEST(AnimatorBlock, TwoFramesOneSound)
{
    AnimatorSettings s;
    s.frames = {"/pics/a.gif", "/pics/b.gif"};
    s.sounds = {noSound(), "/snd/beep.au"};
    expectLines(*animatorBlock(s),
                {"<APPLET CODE=\"Animator.class\" WIDTH=200 HEIGHT=200>", "<PARAM NAME=imagesource value=\"gifs\">",
                 "<PARAM NAME=endimage value=2>", "<PARAM NAME=soundsource value=\"sounds\">",
                 "<PARAM NAME=sounds value=\"|beep.au\">", "<PARAM NAME=pause value=200>", "</APPLET>"});
}

// Back image and back sound are cut to file names with a trailing space. The image folder's
// backslashes become slashes and its final separator is dropped. Three silent frames give "||",
// and an emptied delay removes the pause line.
TEST(AnimatorBlock, BackgroundsFoldersAndEdgeCases)
{
    AnimatorSettings s;
    s.backImage = "/pics/sky.gif";
    s.backSound = "C:\\snd\\tune.au";
    s.frames = {"a.gif", "b.gif", "c.gif"};
    s.sounds = {noSound(), noSound(), noSound()};
    s.imageDir = "img\\anim\\";
    s.delay.clear();
    expectLines(*animatorBlock(s),
                {"<APPLET CODE=\"Animator.class\" WIDTH=200 HEIGHT=200>",
                 "<PARAM NAME=background value=\"sky.gif \">", "<PARAM NAME=soundtrack value=\"tune.au \">",
                 "<PARAM NAME=imagesource value=\"img/anim\">", "<PARAM NAME=endimage value=3>",
                 "<PARAM NAME=soundsource value=\"sounds\">", "<PARAM NAME=sounds value=\"||\">", "</APPLET>"});
    // Once there are frames, an empty image folder makes the block impossible, so the optional is
    // empty.
    s.imageDir.clear();
    EXPECT_FALSE(animatorBlock(s).has_value());
    // With no frames the folder, endimage and sound lines are left out; only the pause with its
    // default 200 remains.
    AnimatorSettings none;
    expectLines(*animatorBlock(none), {"<APPLET CODE=\"Animator.class\" WIDTH=200 HEIGHT=200>",
                                       "<PARAM NAME=pause value=200>", "</APPLET>"});
}

TEST(Applets, FolderBoxesAndTheTable)
{
    // normaliseFolder trims blanks and keeps an existing slash or backslash. It adds a slash to
    // "ab" and "/srv/web" but leaves the one-letter "d" and the empty string unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"  /srv/web  ", "/srv/web/"}, {"d", "d"}, {"", ""}, {"gifs/", "gifs/"}, {"a\\", "a\\"}, {" ab", "ab/"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(normaliseFolder(in), out) << in;
    // folderValue drops a trailing slash and leaves a name without one as it is.
    EXPECT_EQ(folderValue("gifs/"), "gifs");
    EXPECT_EQ(folderValue("gifs"), "gifs");
    // fileNameOf also splits on backslashes, so a path written in either style gives the bare
    // name.
    EXPECT_EQ(fileNameOf("C:\\snd\\beep.au"), "beep.au");
    EXPECT_EQ(fileNameOf("beep.au"), "beep.au");
    EXPECT_EQ(info(Applet::SpriteSwarm).classFiles, QStringList{"spriteswarm.class"});
    EXPECT_EQ(info(Applet::Animator).classFiles.size(), 3);
    // info must return the very table entry that all() holds, so the test compares addresses
    // rather than values.
    for (const AppletInfo &i : all())
        EXPECT_EQ(&info(i.applet), &i);
    // Five presets; the last is taller than wide, 100 by 400, which the ripple dialog test relies
    // on.
    EXPECT_EQ(motionPresets().size(), 5);
    EXPECT_EQ(motionPresets()[4].width, 100);
    EXPECT_EQ(motionPresets()[4].height, 400);
}
