/*
 * Tests the browser-specific tag table and its two uses: BrowserTags::summarise counts Netscape,
 * Explorer and Mosaic tags in a text, and BrowserTags::check walks a buffer, asks a callback about
 * each tag it finds and comments out the element according to the answer. A table of texts drives
 * summarise through a parameterised suite. check is run on a MemoryBuffer with a scripted list of
 * answers, and every run also verifies that the caret returns to where it was. A fixture builds a
 * MainWindow with installAnalysis to drive the Tag Summary window and the Compliance Check action,
 * including the real question dialog.
 */
#include "TestEnv.h"
#include "analysis/AnalysisInstall.h"
#include "analysis/AnalysisWindows.h"
#include "analysis/BrowserTags.h"
#include "app/MainWindow.h"
#include "editor/EditorDocument.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using BrowserTags::Counts;

namespace {

struct SummaryCase {
    const char *text;
    // The counts are compared as a whole, in the order netscape, explorer, mosaic.
    Counts counts; // netscape, explorer, mosaic
};

const SummaryCase kSummary[] = {
    {"<APPLET code=a><MARQUEE>x</MARQUEE><marquee>y</marquee><SOUND src=s><BIG>b</BIG>", {1, 2, 1}},
    {"</APPLET></MARQUEE>", {0, 0, 0}},
    {"<u>a</u> <U>b</U> <blink> <div class=x> <embed> <frame>", {6, 0, 0}},
    {"<col><colgroup><dfn><object><tbody><tfoot><thead>", {0, 7, 0}},
    {"<BGSOUND><S><WBR><SCRIPT>", {0, 0, 0}},
    // The name ends at a blank or ">" only.
    {"<MARQUEE\r\nloop=2>", {0, 0, 0}},
    {"<<U>", {1, 0, 0}},
    {"text ending in <U", {1, 0, 0}},
    {"<UNDERLINE><Sounds>", {0, 0, 0}},
};

class SummaryTable : public ::testing::TestWithParam<SummaryCase> {};

} // namespace

TEST_P(SummaryTable, Counts) { EXPECT_EQ(BrowserTags::summarise(GetParam().text), GetParam().counts); }

INSTANTIATE_TEST_SUITE_P(Analysis, SummaryTable, ::testing::ValuesIn(kSummary));

TEST(BrowserTagTable, HasTheTwentySixTags)
{
    // The table is a contiguous range of 26 entries.
    EXPECT_EQ(BrowserTags::end() - BrowserTags::begin(), 26);
    const auto *wbr = BrowserTags::find("wbr");
    ASSERT_TRUE(wbr);
    EXPECT_STREQ(wbr->worksWith, "Netscape && Explorer.");
    // worksWith is stored with "&&". shownText turns each pair into a single "&" for display.
    EXPECT_EQ(BrowserTags::shownText(*wbr), "Netscape & Explorer.");
    // The lookup ignores letter case, and the closing tag is stored in upper case.
    EXPECT_STREQ(BrowserTags::find("Colgroup")->closing, "</COLGROUP>");
    // Closing-tag names are not entries, so find fails on them.
    EXPECT_FALSE(BrowserTags::find("/APPLET"));
}

// --- Compliance Check -------------------------------------------------------

namespace {

struct CheckRun {
    QString text;
    QStringList asked;
    bool found = false;
};

// answers is taken by value so the callback can consume it. Once the list is empty, every further
// question is answered Cancel, which ends the check.
CheckRun check(const QString &text, QList<int> answers, qint64 caret = 0)
{
    MemoryBuffer buf(text);
    buf.setCaret(caret);
    CheckRun r;
    r.found = BrowserTags::check(buf, [&](const QString &t) {
        r.asked << t;
        return answers.isEmpty() ? BrowserTags::Cancel : answers.takeFirst();
    });
    r.text = buf.text();
    // The caret must come back to its starting position, clamped to the buffer length after any
    // edits.
    EXPECT_EQ(buf.caret(), qMin<qint64>(caret, buf.length())) << "the caret goes back";
    return r;
}

} // namespace

TEST(ComplianceCheck, CommentOutWrapsTheElement)
{
    const CheckRun r = check("a <BLINK>hi</BLINK> b", {BrowserTags::CommentOut});
    EXPECT_EQ(r.text, "a <!--<BLINK>hi</BLINK>--> b");
    EXPECT_EQ(r.asked, QStringList{"Netscape."});
    EXPECT_TRUE(r.found);
}

TEST(ComplianceCheck, TagWithoutClosingTagEndsAfterItself)
{
    // WBR has no closing tag, so the comment closes right after the tag itself.
    EXPECT_EQ(check("x<WBR>y", {BrowserTags::CommentOut}).text, "x<!--<WBR>-->y");
    // The closing tag is found in any letter case.
    EXPECT_EQ(check("<blink>a</Blink>", {BrowserTags::CommentOut}).text, "<!--<blink>a</Blink>-->");
}

TEST(ComplianceCheck, TagsInsideCommentsArePassedOver)
{
    // With no answers, any question would be cancelled. An empty asked list therefore shows that
    // the tags inside the comment were never offered.
    const CheckRun r = check("<!-- <MARQUEE>old</MARQUEE> --> <p>", {});
    EXPECT_TRUE(r.asked.isEmpty());
    EXPECT_FALSE(r.found);
}

TEST(ComplianceCheck, SkipAllAndCancel)
{
    const QString doc = "<U>1</U><BIG>2</BIG><MARQUEE>3</MARQUEE><DIV>4</DIV>";
    // Skip the first, then Comment Out All: no more questions.
    CheckRun r = check(doc, {BrowserTags::Skip, BrowserTags::CommentOutAll});
    EXPECT_EQ(r.asked, QStringList({"Netscape.", "Netscape && Explorer."}));
    EXPECT_EQ(r.text, "<U>1</U><!--<BIG>2</BIG>--><!--<MARQUEE>3</MARQUEE>--><!--<DIV>4</DIV>-->");
    // Cancel stops where it is; what was done stays done.
    r = check(doc, {BrowserTags::CommentOut, BrowserTags::Cancel});
    EXPECT_EQ(r.asked.size(), 2);
    EXPECT_EQ(r.text, "<!--<U>1</U>--><BIG>2</BIG><MARQUEE>3</MARQUEE><DIV>4</DIV>");
}

TEST(ComplianceCheck, CaretReturnsToItsPlace)
{
    // Caret 5 lies before the inserted "<!--", so it stays at 5; the helper checks this.
    const CheckRun r = check("<p>hello <U>x</U></p>", {BrowserTags::CommentOut}, 5);
    EXPECT_EQ(r.text, "<p>hello <!--<U>x</U>--></p>");
}

class AnalysisWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // firstLoad runs before any test, so activeDocument() is available for load() and buf().
        win = std::make_unique<MainWindow>(*env.ctx);
        installAnalysis(*win);
        win->firstLoad();
    }
    void TearDown() override
    {
        // Each document's dirty flag is cleared before the window is destroyed, so no document
        // counts as unsaved at teardown.
        for (EditorDocument *d : win->documents())
            env.ctx->slotTable[d->slot()].dirty = false;
        win.reset();
    }
    void load(const QString &t) { win->activeDocument()->loadText(t.toUtf8(), TextFormat{}); }
    ScintillaBuffer &buf() { return win->activeDocument()->buffer(); }

    TestEnv env;
    std::unique_ptr<MainWindow> win;
};

TEST_F(AnalysisWindowTest, TagSummaryWindowShowsTheCounts)
{
    load("<APPLET><MARQUEE><marquee><SOUND><BIG>");
    buf().setCaret(7);
    win->action("mnuTTagSummary")->trigger();
    auto *w = win->findChild<QDialog *>("compliance");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Tag summary");
    EXPECT_EQ(w->findChild<QLabel *>("ns_text")->text(), "There are 1 tags which are specific to Netscape users.");
    EXPECT_EQ(w->findChild<QLabel *>("explore_text")->text(),
              "There are 2 tags which are specific to Microsoft Explorer users.");
    EXPECT_EQ(w->findChild<QLabel *>("mosaic_text")->text(), "There are 1 tags which are specific to Mosaic users.");
    EXPECT_EQ(buf().caret(), 7);
    w->findChild<QPushButton *>("Command2")->click();
    // The dialog is gone only once the pending events have been processed.
    QApplication::processEvents();
    EXPECT_FALSE(win->findChild<QDialog *>("compliance"));
}

TEST_F(AnalysisWindowTest, ComplianceCheckAsksWithTheRealDialog)
{
    load("<NOBR>x</NOBR>");
    QString shownTagType;
    QTimer::singleShot(0, [&] {
        auto *q = qobject_cast<ComplianceQuestion *>(QApplication::activeModalWidget());
        ASSERT_TRUE(q);
        EXPECT_EQ(q->objectName(), "long_compliance");
        EXPECT_EQ(q->windowTitle(), "Compliance Check");
        shownTagType = q->findChild<QLabel *>("tag_type")->text();
        q->findChild<QPushButton *>("Command2")->click();
    });
    win->action("mnuTComplianceCheck")->trigger();
    EXPECT_EQ(shownTagType, "Netscape & Explorer.");
    EXPECT_EQ(buf().text(), "<!--<NOBR>x</NOBR>-->");
    // The question came through ComplianceQuestion, not through the Prompts object.
    EXPECT_TRUE(env.prompts->shown.isEmpty());
}

TEST_F(AnalysisWindowTest, NothingFoundIsReported)
{
    load("<P>plain</P>");
    win->action("mnuTComplianceCheck")->trigger();
    EXPECT_EQ(env.prompts->messages(), QStringList{"No tags specific to Netscape, Mosaic and/or Explorer found."});
    EXPECT_EQ(buf().text(), "<P>plain</P>");
}

TEST(ComplianceQuestionDialog, ButtonsGiveTheirChoices)
{
    // Each button is mapped to the choice it returns. A fresh dialog is made for every click.
    const std::pair<const char *, int> buttons[] = {{"Command2", 1}, {"Command3", 2}, {"Command4", 3}, {"Command1", 4}};
    for (const auto &[name, choice] : buttons) {
        ComplianceQuestion q;
        // The label shows the type with each "&&" collapsed to "&".
        q.setTagType("Explorer && Mosaic.");
        EXPECT_EQ(q.findChild<QLabel *>("tag_type")->text(), "Explorer & Mosaic.");
        q.findChild<QPushButton *>(name)->click();
        EXPECT_EQ(q.choice(), choice) << name;
    }
    ComplianceQuestion q;
    EXPECT_EQ(q.findChild<QPushButton *>("Command3")->text(), "Comment Out &All");
}
