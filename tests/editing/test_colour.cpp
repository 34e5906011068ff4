/*
 * Checks the tag colouring pass and the Remove HTML Tags command. A table of texts and expected
 * runs tests describe, and a sweep over every text of up to eight characters made of "<", ">" and
 * "a" compares describe with a reference that replays the pass round by round. Window tests apply
 * the pass to a live editor and check that it changes only colours, leaving text, selection, dirty
 * flag and undo history alone, and that a single-shot three-second timer restarted by each key
 * press runs it. Tag removal is checked as a plain function and as a menu command behind a warning
 * question.
 */
#include "EditingFixture.h"
#include "editing/ColourPass.h"
#include "editing/TagRemoval.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

namespace {

struct ColourCase {
    const char *text;
    // The runs have one character per byte of text, so the two-byte é in "caf\xc3\xa9" gets two x:
    // the twelve-byte opening tag is TTTTTTTTTTTT, "café" is xxxxx and "</a>" is TTTT.
    const char *runs; // T tag colour, x text colour, . left as it was
};

// The colouring of one pass.
const ColourCase kColourCases[] = {
    {"", ""},
    {"no tags at all", ".............."},
    {"ab<b>cd</b>ef", "..TTTxxTTTTxx"},
    {"<>", "TT"},
    {"<><>", "TTTT"},
    {"a<b", ".TT"},
    {"<p>text<", "TTTxxxxT"},
    {"x<<y>z", ".TTTTx"},
    {"a>b<c>d", "...TTTx"},
    // A ">" outside a tag ends the text stretch; what follows it up to the
    // next tag is left alone.
    {"<a>x>y<b>z", "TTTx..TTTx"},
    {"<b>>x<i>", "TTT..TTT"},
    {"<b>\r\n<i>", "TTTxxTTT"},
    {"<a href=\"x\">caf\xc3\xa9</a>", "TTTTTTTTTTTTxxxxxTTTT"},
};

class ColourTable : public ::testing::TestWithParam<ColourCase> {};

} // namespace

TEST_P(ColourTable, GivesTheRuns) { EXPECT_EQ(ColourPass::describe(GetParam().text), GetParam().runs); }

INSTANTIATE_TEST_SUITE_P(Colour, ColourTable, ::testing::ValuesIn(kColourCases));

namespace {

// The pass as its rounds describe it: caret to the next "<"; the tag up to
// and including the next ">"; then from after that ">" the text up to the
// next ">"; again from after the tag, until no "<" is left.
QByteArray roundsReference(const QByteArray &t)
{
    const qsizetype n = t.size();
    QByteArray out(n, '.');
    auto next = [&](qsizetype from, char c) {
        // Searching from past the end, or finding nothing, both give n, so every range below
        // simply stops at the end of the text.
        const qsizetype k = from < n ? t.indexOf(c, from) : -1;
        return k < 0 ? n : k;
    };
    qsizetype pos = 0;
    for (;;) {
        const qsizetype c = next(pos, '<');
        // With no "<" left, c and e are both n, and nothing is coloured this round.
        const qsizetype e = c < n ? next(c, '>') : n;
        // The tag includes its ">", but an unclosed tag is cut at the end of the text.
        const qsizetype tagEnd = qMin(e + 1, n);
        for (qsizetype i = c; i < tagEnd; ++i)
            out[i] = 'T';
        // The text stretch runs from after the tag up to the next ">", not the next "<". For
        // "<a>x>y<b>z": the tag covers 0 to 2, text is "x" up to the ">" at 4, positions 4 and 5
        // stay ".", then the next round colours "<b>" at 6 to 8 and "z" as text, giving
        // "TTTx..TTTx".
        const qsizetype f = next(tagEnd, '>');
        for (qsizetype i = tagEnd; i < f; ++i)
            out[i] = 'x';
        // c equals e only when c is n, since a found "<" always lies before any ">" after it; so
        // the loop ends once no "<" is left.
        if (e - c == 0)
            return out;
        pos = tagEnd;
    }
}

} // namespace

TEST(ColourPassRounds, OnePassGivesWhatTheRoundsGive)
{
    // 3^0 + 3^1 + ... + 3^8 gives 9841 texts in all.
    const char alphabet[] = "<>a";
    for (int len = 0; len <= 8; ++len) {
        // Every text of this length over the three characters.
        int total = 1;
        for (int i = 0; i < len; ++i)
            total *= 3;
        for (int code = 0; code < total; ++code) {
            QByteArray t;
            // code is read in base three, lowest digit first; code 5 with length 2 gives 5 % 3 =
            // 2, which is "a", then 1, which is ">", so the text is "a>".
            for (int i = 0, c = code; i < len; ++i, c /= 3)
                t += alphabet[c % 3];
            ASSERT_EQ(ColourPass::describe(t).toLatin1(), roundsReference(t)) << t.constData();
        }
    }
}

class ColourWindowTest : public EditingWindowTest {
protected:
    QsciScintilla *ed() { return doc()->editor(); }
    QColor at(qint64 pos) { return ColourPass::colourAt(ed(), pos); }
    // The colouring timer is found by its object name on the main window.
    QTimer *timer() { return win->findChild<QTimer *>("Timer1"); }
    // SCI_CANUNDO returns non-zero when the undo history has an action to undo.
    bool canUndo() { return ed()->SendScintilla(QsciScintillaBase::SCI_CANUNDO) != 0; }
};

TEST_F(ColourWindowTest, PassColoursTheDisplayOnly)
{
    load("ab<b>cd</b>ef");
    // A selection is set so the test can check that the pass leaves it where it was.
    buf().setSelection(3, 8);
    ColourPass::apply(ed(), Qt::red, Qt::blue);
    // Position 0 lies before the first "<", so the pass leaves it untouched in the default black;
    // position 12, "f" after "</b>", is text up to the end.
    EXPECT_EQ(at(0), QColor(Qt::black));
    EXPECT_EQ(at(2), QColor(Qt::red));
    EXPECT_EQ(at(4), QColor(Qt::red));
    EXPECT_EQ(at(5), QColor(Qt::blue));
    EXPECT_EQ(at(7), QColor(Qt::red));
    EXPECT_EQ(at(12), QColor(Qt::blue));
    EXPECT_EQ(buf().text(), "ab<b>cd</b>ef");
    EXPECT_EQ(buf().selectionStart(), 3);
    EXPECT_EQ(buf().selectionEnd(), 8);
    EXPECT_FALSE(dirty());
    EXPECT_FALSE(ed()->isModified());
    EXPECT_FALSE(canUndo());
}

TEST_F(ColourWindowTest, TextBeforeTheFirstTagKeepsItsColour)
{
    load("<i>abc<b>");
    ColourPass::apply(ed(), Qt::red, Qt::blue);
    EXPECT_EQ(at(3), QColor(Qt::blue));
    // Take the first tag away (as a load: no edit) and colour with new colours.
    {
        FlagGuard g(env.ctx->programmaticChange);
        // The first tag is deleted, leaving "abc<b>", so "abc" now lies before the first "<".
        buf().replaceUtf8(0, 3, "");
    }
    ColourPass::apply(ed(), Qt::green, Qt::magenta);
    EXPECT_EQ(at(0), QColor(Qt::blue)) << "before the first \"<\": unchanged";
    // Position 3 is the "<" of "<b>", so it takes the new tag colour.
    EXPECT_EQ(at(3), QColor(Qt::green));
    // Switched off: black from the first "<" on.
    ColourPass::apply(ed(), Qt::black, Qt::black);
    EXPECT_EQ(at(0), QColor(Qt::blue));
    // Position 4 is the "b" inside the tag, now black, while "a" keeps the blue from the first
    // pass.
    EXPECT_EQ(at(4), QColor(Qt::black));
}

TEST_F(ColourWindowTest, TimerFiresThreeSecondsAfterTheLastKey)
{
    load("<b>x</b>");
    env.ctx->config.ColouriseTags = true;
    env.ctx->config.ColouriseRefreshMs = 100; // stored, not used for the timer
    env.ctx->config.TagColour = "255";        // red
    env.ctx->config.TextColour = "16711680";  // blue
    ASSERT_TRUE(timer());
    EXPECT_FALSE(timer()->isActive());
    // Any key in the editor starts the timer when colouring is on.
    QTest::keyClick(ed(), Qt::Key_End);
    EXPECT_TRUE(timer()->isActive());
    EXPECT_TRUE(timer()->isSingleShot());
    EXPECT_EQ(timer()->interval(), 3000);
    QTest::qWait(600);
    QTest::keyClick(ed(), Qt::Key_Home);
    // After a 600 ms wait, the second key should put the timer back near its full 3000 ms.
    EXPECT_GT(timer()->remainingTime(), 2600) << "a key press restarts it";
    EXPECT_EQ(at(0), QColor(Qt::black));
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return at(0) == QColor(Qt::red); }, 5000));
    // The colour appears only after the timer fires; the 2000 ms lower bound leaves room for
    // timing slack below the nominal 3000.
    EXPECT_GE(t.elapsed(), 2000);
    EXPECT_FALSE(timer()->isActive());
    // Position 3 is "x" between the tags, so it gets the text colour.
    EXPECT_EQ(at(3), QColor(Qt::blue));
    EXPECT_FALSE(dirty());
}

TEST_F(ColourWindowTest, KeysDoNotStartTheTimerWhenColouringIsOff)
{
    env.ctx->config.ColouriseTags = false;
    QTest::keyClick(ed(), Qt::Key_End);
    EXPECT_FALSE(timer()->isActive());
}

// --- Remove HTML Tags -------------------------------------------------------

TEST(TagRemovalText, RemovesEveryTag)
{
    EXPECT_EQ(TagRemoval::removeTags("a <B>bold</B> b"), "a bold b");
    // An unclosed tag runs to the end of the text and is removed with it.
    EXPECT_EQ(TagRemoval::removeTags("keep <this"), "keep ");
    // A ">" outside any tag is kept as text.
    EXPECT_EQ(TagRemoval::removeTags("1 > 0 <i>x</i>"), "1 > 0 x");
    // The tag starts at the first "<" and ends at the first ">", so "<<a>" goes and the last ">"
    // stays.
    EXPECT_EQ(TagRemoval::removeTags("<<a>>"), ">");
    EXPECT_EQ(TagRemoval::removeTags("<>"), "");
    EXPECT_EQ(TagRemoval::removeTags("no tags"), "no tags");
}

class RemoveTagsTest : public ColourWindowTest {};

TEST_F(RemoveTagsTest, AsksFirstAndNoLeavesTheDocument)
{
    load("<B>bold</B>");
    prompts().answers = {Prompts::Answer::No};
    win->action("mnuTRemoveTags")->trigger();
    // Answering No leaves the text as it was and the document clean.
    EXPECT_EQ(buf().text(), "<B>bold</B>");
    ASSERT_EQ(prompts().shown.size(), 1);
    const auto &q = prompts().shown[0];
    EXPECT_EQ(q.kind, ScriptedPrompts::Shown::Question);
    EXPECT_EQ(q.text, "Are you sure you wish to remove all the HTML tags in this document.  This procedure cannot do "
                      "undone.");
    EXPECT_EQ(q.title, "Warning!");
    EXPECT_EQ(q.icon, Prompts::Icon::Critical);
    EXPECT_EQ(q.buttons, Prompts::Buttons::YesNo);
    EXPECT_EQ(q.defaultAnswer, Prompts::Answer::No) << "it cannot be undone";
    EXPECT_FALSE(dirty());
}

TEST_F(RemoveTagsTest, YesStripsTheTagsAsOneEdit)
{
    // The unclosed last tag runs to the end, so only the "\r\n" before it survives.
    load("<P>a <B>bold</B> word\r\n<unclosed and more");
    buf().setCaret(5);
    env.ctx->config.ColouriseTags = true;
    // The colouring timer is started so the test can see that the command stops it.
    timer()->start();
    prompts().answers = {Prompts::Answer::Yes};
    win->action("mnuTRemoveTags")->trigger();
    EXPECT_EQ(buf().text(), "a bold word\r\n");
    // The caret keeps its offset of 5 even though the text before it has shrunk.
    EXPECT_EQ(buf().caret(), 5);
    EXPECT_FALSE(timer()->isActive());
    EXPECT_TRUE(dirty());
    EXPECT_TRUE(ed()->isModified());
    // As the warning says, it cannot be undone.
    ed()->undo();
    EXPECT_EQ(buf().text(), "a bold word\r\n");
}
