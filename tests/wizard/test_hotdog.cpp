/*
 * Tests the HotDog wizard reader. It recognises a file by its first line and lays controls out
 * along a running position, with left offsets and caption widths. It also reads attribute values,
 * takes the skeleton as the template and reports records it cannot read. A Measure stands in for
 * caption measuring at 7 pixels a character and records which captions were asked for. The last
 * test checks that WizardFile::readAny tells the HotDog format, the Pexscript format and other
 * files apart.
 */
#include "WizardTestSupport.h"
#include "wizard/HotDogFormat.h"

#include <gtest/gtest.h>

using namespace WizardTest;

namespace {

// Captions measured at 7 pixels a character; the calls are recorded.
struct Measure {
    QStringList asked;
    HotDog::CaptionWidth fn()
    {
        // The lambda captures this, so the Measure must outlive the read. For example, "Your
        // name:" has 10 characters and measures 70.
        return [this](const QString &c) {
            asked << c;
            return int(c.size()) * 7;
        };
    }
};

Pexscript::ReadResult readHd(const QStringList &lines, Measure *m = nullptr)
{
    Measure local;
    // Without a caller's Measure, a local one is used and its record of calls is dropped.
    Measure &use = m ? *m : local;
    return HotDog::readBytes(crlf(lines), use.fn());
}

} // namespace

TEST(HotDog, IsRecognisedByItsFirstLine)
{
    // The first five bytes must be {INFO in any letter case. A leading blank, or a file that stops
    // at {INF, is not recognised.
    EXPECT_TRUE(HotDog::isHotDogBytes("{INFO name=x}\r\n"));
    EXPECT_TRUE(HotDog::isHotDogBytes("{info}"));
    EXPECT_TRUE(HotDog::isHotDogBytes("{InFoRmation"));
    EXPECT_FALSE(HotDog::isHotDogBytes(" {INFO}"));
    EXPECT_FALSE(HotDog::isHotDogBytes("{INF"));
    EXPECT_FALSE(HotDog::isHotDogBytes("Pexscript v1.0"));
    // Pexscript bytes do not load through the HotDog reader.
    EXPECT_FALSE(HotDog::readBytes("Pexscript v1.0\r\n").loaded());
}

TEST(HotDog, PlacesControlsAlongTheRunningPosition)
{
    Measure m;
    const Pexscript::ReadResult r = readHd(
        {
            "{INFO title=\"Test\"}",
            "{PAGE}",
            "{LABEL TOP=+20 LEFT=10 CAPTION=\"Your name:\"}",  // width from the caption
            "{TEXT NAME=who LEFT=+4 TOP=+0 WIDTH=150 DEFAULT=\"no body\"}",
            "{LABEL TOP=60 LEFT=+10 WIDTH=40 CAPTION=\"Size\"}",
            "{LIST NAME=\"size\" LEFT=+2 TOP=+5 WIDTH=80 HEIGHT=50 VALUES=\"Small|Medium|Large\" DEFAULT=Medium}",
            "{CHECK NAME=bold LEFT=+30 TOP=+40 WIDTH=100 CAPTION=\"Bold text\"}", // "+" ignored, position untouched
            "{IMAGE NAME=pic LEFT=+0 TOP=+30 IFBLANK=none.gif}",
            "{LABEL LEFT=+0 TOP=+0 WIDTH=1 CAPTION=\"after\"}",
            "{/PAGE}",
            "{PAGE}",
            "{LABEL TOP=+5 LEFT=+5 WIDTH=30 CAPTION=\"reset\"}",
        },
        &m);
    // Both pages load with no problems, though the second page has no closing {/PAGE}.
    ASSERT_TRUE(r.loaded());
    EXPECT_TRUE(r.problems.isEmpty());
    ASSERT_EQ(r.script.pages.size(), 2);
    const WizardPage &p = r.script.pages[0];

    // Label: left 10 + 5, top 20 (relative to y 0), width 10 * 7 + 6; x = 10 + 76.
    ASSERT_EQ(p.labels.size(), 3);
    EXPECT_EQ(p.labels[0].text, "Your name:");
    EXPECT_EQ(p.labels[0].left, 15);
    // TOP=+20 is relative to the running y of 0. LEFT=10 is absolute, and 5 is added to it when
    // stored.
    EXPECT_EQ(p.labels[0].top, 20);
    EXPECT_EQ(p.labels[0].width, 76);
    // Text box: left (86 + 4) + 5, top 20 + 0; x = 90 + 150.
    ASSERT_EQ(p.textBoxes.size(), 2);
    EXPECT_EQ(p.textBoxes[0].name, "who");
    EXPECT_EQ(p.textBoxes[0].contents, "no body");
    EXPECT_EQ(p.textBoxes[0].left, 95);
    EXPECT_EQ(p.textBoxes[0].top, 20);
    EXPECT_EQ(p.textBoxes[0].width, 150);
    // No HEIGHT attribute was given, so the height stays 0.
    EXPECT_EQ(p.textBoxes[0].height, 0);
    // Label with a width of its own: left (240 + 10) + 5, top 60; x = 250 + 40.
    EXPECT_EQ(p.labels[1].left, 255);
    EXPECT_EQ(p.labels[1].top, 60);
    EXPECT_EQ(p.labels[1].width, 40);
    // List: left (290 + 2) + 5, top 60 + 5; x = 292 + 80, y = 65.
    ASSERT_EQ(p.lists.size(), 1);
    EXPECT_EQ(p.lists[0].name, "size");
    EXPECT_EQ(p.lists[0].items, QStringList({"Small", "Medium", "Large"}));
    // The running x is 290 after the second label (250 + 40). LEFT=+2 gives 292, stored as 297,
    // and the list then moves x to 372.
    EXPECT_EQ(p.lists[0].left, 297);
    EXPECT_EQ(p.lists[0].top, 65);
    EXPECT_EQ(p.lists[0].width, 80);
    EXPECT_EQ(p.lists[0].height, 50);
    // Check box: from the page's corner.
    ASSERT_EQ(p.checkBoxes.size(), 1);
    EXPECT_EQ(p.checkBoxes[0].name, "bold");
    EXPECT_EQ(p.checkBoxes[0].caption, "Bold text");
    // LEFT=+30 is taken as 30 from the page's corner: 30 + 5 = 35. Unlike the records before it,
    // the check box leaves x and y as they were.
    EXPECT_EQ(p.checkBoxes[0].left, 35);
    EXPECT_EQ(p.checkBoxes[0].top, 40);
    EXPECT_EQ(p.checkBoxes[0].width, 100);
    EXPECT_EQ(p.checkBoxes[0].onValue, "");
    // No on or off values are given, so both are empty.
    EXPECT_EQ(p.checkBoxes[0].offValue, "");
    // Image: a text box at (372 + 0) + 5, 65 + 30, 250 wide, and a selecter
    // beside it; x stays 372.
    EXPECT_EQ(p.textBoxes[1].name, "pic");
    EXPECT_EQ(p.textBoxes[1].contents, "none.gif");
    // An IMAGE record becomes a 250-wide text box holding its IFBLANK default, and it moves the
    // running y to 95.
    EXPECT_EQ(p.textBoxes[1].left, 377);
    EXPECT_EQ(p.textBoxes[1].top, 95);
    EXPECT_EQ(p.textBoxes[1].width, 250);
    ASSERT_EQ(p.selecters.size(), 1);
    // The selecter sits right after the text box: 377 + 250 = 627. It carries one default filter
    // pair.
    EXPECT_EQ(p.selecters[0].left, 627);
    EXPECT_EQ(p.selecters[0].top, 95);
    EXPECT_EQ(p.selecters[0].link, "pic");
    EXPECT_EQ(p.selecters[0].filters, QList<FilterPair>({FilterPair()}));
    // A width below 2 measures the caption: left 372 + 5, top 95.
    EXPECT_EQ(p.labels[2].left, 377);
    EXPECT_EQ(p.labels[2].top, 95);
    // The caption "after" is 5 characters, so 5 * 7 + 6 = 41.
    EXPECT_EQ(p.labels[2].width, 5 * 7 + 6);
    // Only captions without a usable width are measured. The label with WIDTH=40 was never asked
    // about.
    EXPECT_EQ(m.asked, QStringList({"Your name:", "after"}));
    // A new page starts again at (0, 0).
    ASSERT_EQ(r.script.pages[1].labels.size(), 1);
    // 0 + 5 with the extra 5 gives 10, and TOP=+5 gives 5.
    EXPECT_EQ(r.script.pages[1].labels[0].left, 10);
    EXPECT_EQ(r.script.pages[1].labels[0].top, 5);
}

TEST(HotDog, ReadsAttributeValues)
{
    // Keywords and attribute names are read in any case. Quoted values may hold blanks and a
    // closing brace, and blanks after a record's brace are ignored.
    const Pexscript::ReadResult r = readHd({
        "{INFO}",
        "{page}",
        "{text name=\"two words\" default=plain width=10}",
        "{TEXT NAME=a DEFAULT=\"with  blanks }\" WIDTH=10}",
        "{TEXT NAME=b WIDTH=10 DEFAULT=last}",
        "{TEXT NAME=c WIDTH=10 DEFAULT=\"\"}",
        "{TEXT NAME=d WIDTH=12}   ",
        "{LABEL CAPTION=\"A & B, \" WIDTH=9}",
        "{LIST NAME=l VALUES=\"one\"}",
        "{LIST NAME=m VALUES=\"x||y|\"}",
        "{IMAGE NAME=i IFBLANK=\"a b.gif\"}",
        "{TEXT UNKNOWN=1 NAME=e}",
    });
    ASSERT_TRUE(r.problems.isEmpty());
    const WizardPage &p = r.script.pages[0];
    // Six TEXT records plus one from the IMAGE. The image's box comes fifth in index order, before
    // "e".
    ASSERT_EQ(p.textBoxes.size(), 7); // the image brings a text box too
    EXPECT_EQ(p.textBoxes[0].name, "two words");
    EXPECT_EQ(p.textBoxes[0].contents, "plain");
    EXPECT_EQ(p.textBoxes[1].contents, "with  blanks }");
    EXPECT_EQ(p.textBoxes[2].contents, "last");
    EXPECT_EQ(p.textBoxes[3].contents, "");
    EXPECT_EQ(p.textBoxes[4].name, "d");
    EXPECT_EQ(p.textBoxes[4].width, 12);
    EXPECT_EQ(p.textBoxes[5].contents, "a b.gif");
    EXPECT_EQ(p.labels[0].text, "A & B, ");
    EXPECT_EQ(p.lists[0].items, QStringList({"one"}));
    // "x||y|" splits on every bar, so empty items in the middle and at the end are kept.
    EXPECT_EQ(p.lists[1].items, QStringList({"x", "", "y", ""}));
    // An unknown attribute is skipped, and the NAME after it is still read.
    EXPECT_EQ(p.textBoxes[6].name, "e");
}

TEST(HotDog, SkeletonIsTheTemplate)
{
    const Pexscript::ReadResult r = readHd({
        "{INFO}",
        "{COMBO NAME=x}",
        "{PAGE}",
        "{/PAGE}",
        "{SKELETON}",
        "<B>who%</B>",
        "{LABEL CAPTION=\"not a record here\"}",
        "{/SKELETON}",
        "{/skel}",
    });
    ASSERT_EQ(r.script.pages.size(), 1);
    // The COMBO record adds nothing, so the page equals a default page.
    EXPECT_EQ(r.script.pages[0], WizardPage());
    // Lines between {SKELETON} and {/SKELETON} are joined without line breaks. A brace record
    // inside is kept as text, not read, and the {/skel} after the end is not part of the template.
    EXPECT_EQ(r.script.htmlTemplate, "<B>who%</B>{LABEL CAPTION=\"not a record here\"}");

    // Orvanta's import keeps the line breaks, not the HotDog file's closing lines.
    const QByteArray hd = "{INFO}\r\n{PAGE}\r\n{SKELETON}\r\n{/SKELETON}\r\n<UL>\r\n<LI>who%\r\n{/skel}\r\n</UL>\r\n"
                          "{/SKELETON}\r\n";
    // Here the skeleton closes at once, and the template is taken from the lines after it. Both
    // readers drop the {/skel} and {/SKELETON} lines, and only readAnyBytes keeps the line breaks.
    EXPECT_EQ(WizardFile::readAnyBytes(hd).script.htmlTemplate, "<UL>\n<LI>who%\n</UL>");
    EXPECT_EQ(HotDog::readBytes(hd).script.htmlTemplate, "<UL><LI>who%</UL>");
}

TEST(HotDog, ReportsRecordsItCannotRead)
{
    const Pexscript::ReadResult r = readHd({
        "{INFO}",
        "{LABEL CAPTION=\"before any page\"}",
        "{PAGE}",
        "{LABEL TOP=abc CAPTION=x}",
        "{TEXT NAME=t WIDTH=40000}",
        "{LABEL LEFT=32000 WIDTH=1000 CAPTION=x}",   // x would pass 16 bits
        "{TEXT NAME=u LEFT=32765 WIDTH=1}",           // left + 5 passes 16 bits
        "{LIST NAME=l}",                              // no items
        "{LABEL LEFT=+10 TOP=+10 WIDTH=20 CAPTION=ok}", // the running position is untouched so far
    });
    // The six problems are the record before any page, TOP=abc, the width of 40000, the x
    // overflow, the left + 5 overflow and the list without items.
    ASSERT_EQ(r.problems.size(), 6);
    EXPECT_EQ(r.problems[0].reason, "the record comes before the first page");
    // The keyword reported is the record's first five characters.
    EXPECT_EQ(r.problems[0].keyword, "{LABE");
    EXPECT_EQ(r.problems[5].reason, "the list has no items");
    const WizardPage &p = r.script.pages[0];
    ASSERT_EQ(p.labels.size(), 1);
    EXPECT_TRUE(p.textBoxes.isEmpty());
    // The failed records left the running position at (0,0), so LEFT=+10 gives 10 + 5 = 15.
    EXPECT_EQ(p.labels[0].left, 15);
    EXPECT_EQ(p.labels[0].top, 10);

    // A caption too wide for 16 bits.
    const QString wide(10000, QLatin1Char('w'));
    // 10000 characters at 7 pixels each, plus 6, is beyond 16 bits, so the label is reported and
    // left out.
    const Pexscript::ReadResult w = readHd({"{INFO}", "{PAGE}", "{LABEL CAPTION=\"" + wide + "\"}"});
    EXPECT_EQ(w.problems.size(), 1);
    EXPECT_TRUE(w.script.pages[0].labels.isEmpty());

    const Pexscript::ReadResult stop =
        HotDog::readBytes(crlf({"{INFO}", "{PAGE}", "{LIST NAME=l}", "{LABEL WIDTH=5}"}), {}, Pexscript::OnBadRecord::Stop);
    EXPECT_EQ(stop.problems.size(), 1);
    EXPECT_TRUE(stop.script.pages[0].labels.isEmpty());
}

TEST(HotDog, WithoutAMeasureCaptionsAreEstimated)
{
    const Pexscript::ReadResult r = HotDog::readBytes(crlf({"{INFO}", "{PAGE}", "{LABEL CAPTION=\"abcd\"}"}));
    ASSERT_EQ(r.script.pages[0].labels.size(), 1);
    // With no measure given, the reader uses estimatedCaptionWidth and adds the same 6 pixels.
    EXPECT_EQ(r.script.pages[0].labels[0].width, HotDog::estimatedCaptionWidth(QStringLiteral("abcd")) + 6);
}

TEST(HotDog, OpenReadsEitherFormat)
{
    TestEnv env;
    const QString hd = env.writeFile(QStringLiteral("a.hdw"), crlf({"{INFO}", "{PAGE}", "{TEXT NAME=x WIDTH=9}"}));
    const QString ls = env.writeFile(QStringLiteral("a.ls"), crlf({"Pexscript v1.0", "page", "tbox(\"y\",\"\",1,2,3,4)"}));
    const QString other = env.writeFile(QStringLiteral("a.txt"), "hello\r\n");
    // The right reader is used for each file, and value() returns a default object if a page or
    // box is missing, so a wrong read fails the comparison instead of crashing.
    EXPECT_EQ(WizardFile::readAny(hd).script.pages.value(0).textBoxes.value(0).name, "x");
    EXPECT_EQ(WizardFile::readAny(ls).script.pages.value(0).textBoxes.value(0).name, "y");
    EXPECT_EQ(WizardFile::readAny(other).status, Pexscript::ReadStatus::NotRecognised);
    // A file in neither format is NotRecognised, while a path that does not exist is CannotOpen.
    EXPECT_EQ(WizardFile::readAny(env.workPath(QStringLiteral("none"))).status, Pexscript::ReadStatus::CannotOpen);
}
