/*
 * Tests for find, replace and replace-all. Table-driven cases call FindCommands::findNext and
 * replaceAll on a MemoryBuffer with a SearchState and ScriptedPrompts. They then check the
 * selection, the text and the single message shown when no further match exists. A randomized test
 * compares ReplaceEngine's three loops with slow reference loops written here. FindWindowTest
 * drives the Find dialog and the Search menu through the window, against the SearchState held in
 * the shared context.
 */
#include "EditingFixture.h"
#include "editing/FindCommands.h"
#include "editing/FindDialog.h"
#include "editing/ReplaceEngine.h"
#include "editing/SearchState.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <Qsci/qsciscintilla.h>

namespace {

// Builds the one message shown when no further match exists; the comparison is exact, so it must
// match the shown wording character for character.
QString notFound(const QString &s) { return QStringLiteral("No more occurances found of \"%1\"").arg(s); }

struct FindCase {
    const char *name;
    const char *text;
    // Buffer position where the search starts, in the same units as selectionStart.
    qint64 caret;
    // When not fresh, a match starting here is skipped, so a repeated search moves on past the
    // last hit.
    qint64 lastFound; // -1: not on the last match
    // True for a new search, which may match right at the caret even when lastFound points there.
    bool fresh;
    const char *search;
    bool matchCase;
    bool down;
    qint64 expected; // -1: not found
};

// Searches in both directions, with and without case.
const FindCase kFindCases[] = {
    {"down ignores case", "<html><BODY>", 0, -1, true, "body", false, true, 7},
    {"down with case misses", "<html><BODY>", 0, -1, true, "body", true, true, -1},
    {"down with case finds", "body BODY body", 1, -1, false, "body", true, true, 10},
    {"down from the caret itself", "abc abc", 4, -1, true, "abc", false, true, 4},
    {"down steps past the last match", "abc abc", 4, 4, false, "abc", false, true, -1},
    {"down fresh search ignores the last match", "abc abc", 4, 4, true, "abc", false, true, 4},
    {"up finds the nearest before the caret", "one two one two one", 14, -1, false, "one", false, false, 8},
    {"up from a match finds the one before", "one two one two one", 8, 8, false, "one", false, false, 0},
    {"up with case", "Tag tag TAG", 11, -1, true, "tag", true, false, 4},
    {"up without case", "Tag tag TAG", 11, -1, true, "tag", false, false, 8},
    // Going up, the nearest match that ends at or before the caret, whatever its length.
    {"up finds one character just before the caret", "xab", 3, -1, true, "b", false, false, 2},
    {"up finds one character at the start", "ab", 1, -1, true, "A", false, false, 0},
    {"up one character with case misses", "ab", 1, -1, true, "A", true, false, -1},
    {"up one character from a match goes on", "b b", 2, 2, false, "b", false, false, 0},
    {"up finds a match ending at the caret", "xx<b>", 5, -1, true, "<B>", false, false, 2},
    {"up skips a match the caret is inside", "<b>x", 2, -1, true, "<b>", false, false, -1},
    {"up at the end of the document", "tag TAG", 7, -1, true, "TAG", true, false, 4},
    {"up at the start finds nothing", "abc", 0, -1, true, "abc", false, false, -1},
    {"non-ASCII case folding", "caf\xc3\xa9 CAF\xc3\x89", 0, -1, true, "CAF\xc3\x89", false, true, 0},
};

// Parameterized fixture; each FindCase becomes its own test, named from its name field.
class FindNextTable : public ::testing::TestWithParam<FindCase> {};

} // namespace

TEST_P(FindNextTable, SelectsTheMatchOrReports)
{
    const FindCase &c = GetParam();
    // Positions are UTF-8 byte offsets: the test below places the last "a" of "a\r\nbaéa" at 7
    // because é takes two bytes.
    MemoryBuffer buf(QString::fromUtf8(c.text));
    buf.setCaret(c.caret);
    SearchState st;
    st.searchText = QString::fromUtf8(c.search);
    st.matchCase = c.matchCase;
    st.searchDown = c.down;
    st.lastFoundStart = c.lastFound;
    st.freshSearch = c.fresh;
    ScriptedPrompts prompts;
    const bool found = FindCommands::findNext(buf, st, prompts);
    // Every call clears freshSearch, found or not, so the following call steps past the match it
    // just selected.
    EXPECT_FALSE(st.freshSearch);
    if (c.expected < 0) {
        EXPECT_FALSE(found);
        EXPECT_EQ(prompts.messages(), QStringList{notFound(st.searchText)});
        // On a miss the caret is left where it was and only the message is shown.
        EXPECT_EQ(buf.caret(), c.caret) << "selection must stay";
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(buf.selectionStart(), c.expected);
    // The selection spans the search text's UTF-8 byte count, so "CAFÉ" selects 5 bytes.
    EXPECT_EQ(buf.selectionLength(), QByteArray(c.search).size());
    EXPECT_EQ(st.lastFoundStart, c.expected);
}

// Test names keep letters and digits and turn every other character into '_'; "down ignores case"
// becomes down_ignores_case. The unsigned char cast keeps isalnum defined for high bytes.
INSTANTIATE_TEST_SUITE_P(Search, FindNextTable, ::testing::ValuesIn(kFindCases),
                         [](const auto &info) {
                             std::string n = info.param.name;
                             for (char &ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(FindNext, SuccessiveSearchesUpWalkBackThroughOneCharacterMatches)
{
    // Byte trace: a=0, \r\n=1-2, b=3, a=4, é=5-6, a=7. Searching up from the end should visit 7, 4
    // and 0, then miss once.
    MemoryBuffer buf(QStringLiteral("a\r\nba\u00e9a"));
    buf.setCaret(buf.length());
    SearchState st;
    st.searchText = QStringLiteral("a");
    st.searchDown = false;
    st.freshSearch = true;
    ScriptedPrompts prompts;
    QList<qint64> found;
    while (FindCommands::findNext(buf, st, prompts))
        found << buf.selectionStart();
    EXPECT_EQ(found, (QList<qint64>{7, 4, 0}));
    EXPECT_EQ(prompts.messages(), QStringList{notFound("a")});
}

TEST(FindNext, SuccessiveSearchesWalkThroughTheMatchesThenStop)
{
    // Direction defaults to down and the caret to 0; "<b>" ignores case, so "<B>" at 2 is the
    // first hit.
    MemoryBuffer buf(QStringLiteral("x <B> y <b> z"));
    SearchState st;
    st.searchText = QStringLiteral("<b>");
    st.freshSearch = true;
    ScriptedPrompts prompts;
    ASSERT_TRUE(FindCommands::findNext(buf, st, prompts));
    EXPECT_EQ(buf.selectionStart(), 2);
    ASSERT_TRUE(FindCommands::findNext(buf, st, prompts));
    EXPECT_EQ(buf.selectionStart(), 8);
    EXPECT_FALSE(FindCommands::findNext(buf, st, prompts));
    EXPECT_EQ(prompts.messages(), QStringList{notFound("<b>")});
    EXPECT_EQ(prompts.shown.last().title, "Pexora");
    // The final miss keeps the previous match at 8 selected.
    EXPECT_EQ(buf.selectionStart(), 8);
    EXPECT_EQ(buf.selectedText(), "<b>");
}

// --- Replace All -----------------------------------------------------------

namespace {

struct ReplaceAllCase {
    const char *name;
    const char *text;
    qint64 caret;
    const char *find;
    const char *repl;
    bool matchCase;
    bool down;
    const char *expected;
    // For an empty replacement, selectedText is "" at that position.
    qint64 selStart; // the last replacement, selected
};

// Trace of "replacement holds the text": "aaa" with a→aa replaces at 0 ("aaaa") and resumes at 2.
// It then replaces at 2 ("aaaaa") and resumes at 4, and finally replaces at 4 ("aaaaaa"). The
// selection ends at 4.
const ReplaceAllCase kReplaceAll[] = {
    // Each search resumes one character after the start of the last
    // replacement: the "ab" made by the first replacement is not seen.
    {"resumes one past the replacement", "aabb", 0, "ab", "b", false, true, "abb", 1},
    {"starts at the caret", "ab ab ab", 3, "ab", "X", false, true, "ab X X", 5},
    {"ignores case", "Body body BODY", 0, "body", "b", false, true, "b b b", 4},
    {"with case", "Body body BODY", 0, "body", "b", true, true, "Body b BODY", 5},
    {"empty replacement", "a<b>c<b>d", 0, "<b>", "", false, true, "acd", 2},
    // Replacements that hold the search text end: the search goes on after them.
    {"replacement holds the text", "aaa", 0, "a", "aa", false, true, "aaaaaa", 4},
    {"replacement holds it in another case", "xABx", 0, "ab", "zAb", false, true, "xzAbx", 1},
    {"replacement overlapping the next match", "abab", 0, "ab", "b", false, true, "bb", 1},
    {"up from the end", "ab ab ab", 8, "ab", "X", false, false, "X X X", 0},
    {"up with a growing replacement", "a-a-a", 5, "a", "[a]", false, false, "[a]-[a]-[a]", 0},
    {"multi-byte text", "\xc3\xa9t\xc3\xa9 \xc3\x89t\xc3\x89", 0, "\xc3\xa9t\xc3\xa9", "x", false, true, "x x", 2},
};

class ReplaceAllTable : public ::testing::TestWithParam<ReplaceAllCase> {};

} // namespace

TEST_P(ReplaceAllTable, EndsWithTheNotFoundMessage)
{
    const ReplaceAllCase &c = GetParam();
    MemoryBuffer buf(QString::fromUtf8(c.text));
    buf.setCaret(c.caret);
    SearchState st;
    st.matchCase = c.matchCase;
    st.searchDown = c.down;
    st.freshSearch = true;
    ScriptedPrompts prompts;
    // replaceAll takes the find text as an argument and also stores it into st.searchText, as the
    // checks below show.
    FindCommands::replaceAll(buf, st, prompts, QString::fromUtf8(c.find), QString::fromUtf8(c.repl));
    EXPECT_EQ(buf.text(), QString::fromUtf8(c.expected));
    EXPECT_EQ(prompts.messages(), QStringList{notFound(QString::fromUtf8(c.find))});
    EXPECT_EQ(st.searchText, QString::fromUtf8(c.find));
    EXPECT_EQ(buf.selectionStart(), c.selStart);
    // Every row ends with the last inserted text selected and exactly one not-found message.
    EXPECT_EQ(buf.selectedText(), QString::fromUtf8(c.repl));
}

INSTANTIATE_TEST_SUITE_P(Search, ReplaceAllTable, ::testing::ValuesIn(kReplaceAll), [](const auto &info) {
    std::string n = info.param.name;
    for (char &ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

namespace {

// Uppercases bytes; enough for the ASCII alphabets the random test uses.
QByteArray upper(QByteArray s) { return s.toUpper(); }

// The loops written the slow way, one search and one replacement at a time.
QByteArray naiveDown(QByteArray t, QByteArray s, const QByteArray &r, qsizetype start, bool mc)
{
    // holds: the replacement contains the search text (case as chosen). In that case the next
    // search starts after the whole replacement, so it never re-matches inside it. Otherwise it
    // starts one past the match start, where shortened text may form a new match.
    const bool holds = mc ? r.contains(s) : upper(r).contains(upper(s));
    qsizetype from = start;
    for (;;) {
        const qsizetype q = mc ? t.indexOf(s, from) : upper(t).indexOf(upper(s), from);
        if (q < 0)
            return t;
        t.replace(q, s.size(), r);
        from = holds ? q + r.size() : q + 1;
    }
}

// Searches backwards for the highest match start below limit; k begins at min(limit - 1, size -
// key size), so a match never runs past the text's end.
QByteArray naiveUp(QByteArray t, QByteArray s, const QByteArray &r, qsizetype limit, bool mc)
{
    const bool holds = mc ? r.contains(s) : upper(r).contains(upper(s));
    for (;;) {
        const QByteArray hay = mc ? t : upper(t);
        const QByteArray key = mc ? s : upper(s);
        qsizetype q = -1;
        for (qsizetype k = qMin(limit - 1, hay.size() - key.size()); k >= 0; --k)
            if (hay.mid(k, key.size()) == key) {
                q = k;
                break;
            }
        if (q < 0)
            return t;
        t.replace(q, s.size(), r);
        // If the replacement holds the search text, the next match must start at or below q -
        // s.size(); otherwise anything starting below q is allowed.
        limit = holds ? q - s.size() + 1 : q;
    }
}

// nullopt when the loop does not end within the step budget.
std::optional<QByteArray> naiveRepeat(QByteArray t, QByteArray s, const QByteArray &r, bool mc)
{
    // Restarts from 0 after each replacement unless the replacement holds the search text. It
    // gives up after 5000 steps or once the text tops 3000 bytes, returning nullopt so runaway
    // inputs are left out of the comparison.
    const bool holds = mc ? r.contains(s) : upper(r).contains(upper(s));
    qsizetype from = 0;
    for (int steps = 0; steps < 5000; ++steps) {
        const qsizetype q = mc ? t.indexOf(s, from) : upper(t).indexOf(upper(s), from);
        if (q < 0)
            return t;
        t.replace(q, s.size(), r);
        from = holds ? q + r.size() : 0;
        if (t.size() > 3000)
            return std::nullopt;
    }
    return std::nullopt;
}

QByteArray randomText(QRandomGenerator &g, int maxLen, const char *alphabet)
{
    // Length is uniform in 0..maxLen inclusive, so empty texts are generated too.
    const int len = int(g.bounded(maxLen + 1));
    const int a = int(strlen(alphabet));
    QByteArray s;
    for (int i = 0; i < len; ++i)
        s += alphabet[g.bounded(a)];
    return s;
}

} // namespace

// The linear-time loops give exactly what searching and replacing one match
// at a time gives.
TEST(ReplaceEngine, AgreesWithTheStepByStepLoops)
{
    // A fixed seed makes each failing round reproduce.
    QRandomGenerator g(20261213);
    for (int round = 0; round < 6000; ++round) {
        const bool mc = g.bounded(2) == 0;
        // Case-insensitive rounds mix upper and lower case letters, so case folding actually
        // matters.
        const char *alpha = mc ? "ab" : "aAbB";
        const QByteArray text = randomText(g, 14, alpha);
        QByteArray find = randomText(g, 3, alpha);
        // An empty search text is replaced by "a", so the engine is never given an empty needle.
        if (find.isEmpty())
            find = "a";
        const QByteArray repl = randomText(g, 4, alpha);
        const TextSearch::Needle needle(find, mc);
        // start falls in 0..size inclusive; it is the start for the downward loop and the limit
        // for the upward one.
        const qsizetype start = text.isEmpty() ? 0 : qsizetype(g.bounded(int(text.size()) + 1));
        const auto ctx = [&] { return "text=" + text + " find=" + find + " repl=" + repl; };

        EXPECT_EQ(ReplaceEngine::replaceAllDown(text, needle, repl, start).text, naiveDown(text, find, repl, start, mc))
            << ctx().constData() << " start=" << start;
        EXPECT_EQ(ReplaceEngine::replaceAllUp(text, needle, repl, start).text, naiveUp(text, find, repl, start, mc))
            << ctx().constData() << " limit=" << start;
        // Only inputs whose slow loop ends are compared; for those, a 1 << 20 limit must never
        // overflow.
        if (const auto expected = naiveRepeat(text, find, repl, mc)) {
            const auto r = ReplaceEngine::replaceRepeatedly(text, needle, repl, 1 << 20);
            EXPECT_FALSE(r.overflow) << ctx().constData();
            EXPECT_EQ(r.text, *expected) << ctx().constData();
        }
    }
}

TEST(ReplaceEngine, RepeatedReplaceRestartsSoNewMatchesAreReplacedToo)
{
    const TextSearch::Needle needle("ab", true);
    // "aabb" → "abb" (match at 1) → restart → "bb". "aaaaab" loses one a per step until only "b"
    // is left.
    EXPECT_EQ(ReplaceEngine::replaceRepeatedly("aabb", needle, "b", 1 << 20).text, "bb");
    EXPECT_EQ(ReplaceEngine::replaceRepeatedly("aaaaab", needle, "b", 1 << 20).text, "b");
    // A rule that recreates its match for ever stops at the size limit.
    const auto r = ReplaceEngine::replaceRepeatedly("aab", needle, "bbaa", 4096);
    EXPECT_TRUE(r.overflow);
    EXPECT_EQ(r.text, "aab");
}

// --- the dialog and the Search menu ----------------------------------------

class FindWindowTest : public EditingWindowTest {
protected:
    FindDialog *dialog() { return child<FindDialog>("frmFind"); }
    QLineEdit *text1() { return dialog()->findChild<QLineEdit *>("Text1"); }
    QLineEdit *text2() { return dialog()->findChild<QLineEdit *>("Text2"); }
    QPushButton *button(const char *n) { return dialog()->findChild<QPushButton *>(n); }
    // The SearchState held in the shared context, the same one the dialog and the menu commands
    // read and write.
    SearchState &state() { return env.ctx->state<SearchState>(); }
};

TEST_F(FindWindowTest, MenuEntriesAreEnabled)
{
    for (const char *n : {"mnuSFind", "mnuSFindNext", "mnuSReplace", "mnuSReplaceNext", "mnuSMultiReplace",
                          "mnuOProgramSetup", "mnuTClipboardSummary", "mnuTRemoveTags"})
        EXPECT_TRUE(win->action(n)->isEnabled()) << n;
    EXPECT_EQ(win->action("mnuSFindNext")->shortcut(), QKeySequence(Qt::Key_F3));
    // Searching starts out downward.
    EXPECT_TRUE(state().searchDown);
}

TEST_F(FindWindowTest, FindOpensWithTheSelectionOrTheLastSearchText)
{
    load("<p>abc</p>");
    // Selects "abc" in "<p>abc</p>", which Find copies into its search box.
    buf().setSelection(3, 6);
    win->action("mnuSFind")->trigger();
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->windowTitle(), "Find");
    EXPECT_EQ(text1()->text(), "abc");
    EXPECT_TRUE(button("cmdFind")->isEnabled());
    EXPECT_TRUE(state().freshSearch);
    // The index 1 radio is Down, matching searchDown; index 0 is Up, as the next test shows.
    EXPECT_TRUE(dialog()->findChild<QRadioButton *>("optDirection(1)")->isChecked());

    // The Find button follows the search box.
    text1()->clear();
    EXPECT_FALSE(button("cmdFind")->isEnabled());
    text1()->setText("p");
    // Cancel hides the dialog and stores the box texts, so the Replace command below reopens with
    // "p".
    button("cmdcancel")->click();
    EXPECT_FALSE(dialog()->isVisible());

    buf().setCaret(0);
    win->action("mnuSReplace")->trigger();
    EXPECT_EQ(text1()->text(), "p");
}

TEST_F(FindWindowTest, FindButtonSelectsMatchesInTheActiveDocument)
{
    load("<P>one</P> <p>two</p>");
    buf().setCaret(0);
    win->action("mnuSFind")->trigger();
    text1()->setText("<p>");
    // "<p>" matches "<P>" at 0 because case is ignored; the second click steps on to 11.
    button("cmdFind")->click();
    EXPECT_EQ(buf().selectionStart(), 0);
    button("cmdFind")->click();
    EXPECT_EQ(buf().selectionStart(), 11);
    // Upwards again.
    dialog()->findChild<QRadioButton *>("optDirection(0)")->click();
    EXPECT_FALSE(state().searchDown);
    // Searching up from the match at 11 finds 0.
    button("cmdFind")->click();
    EXPECT_EQ(buf().selectionStart(), 0);
    // Match Case takes effect at the click.
    dialog()->findChild<QCheckBox *>("chkCase")->click();
    EXPECT_TRUE(state().matchCase);
    EXPECT_TRUE(prompts().shown.isEmpty());
}

TEST_F(FindWindowTest, OnlyCancelStoresTheReplaceText)
{
    load("a cat, a cat");
    win->action("mnuSFind")->trigger();
    text1()->setText("cat");
    text2()->setText("dog");
    dialog()->close(); // the close box stores nothing
    EXPECT_EQ(state().replaceText, "");
    win->action("mnuSFind")->trigger();
    EXPECT_EQ(text1()->text(), "") << "nothing was stored";
    text1()->setText("cat");
    text2()->setText("dog");
    button("cmdcancel")->click();
    EXPECT_EQ(state().searchText, "cat");
    EXPECT_EQ(state().replaceText, "dog");

    // Replace Next: no question, the inserted text selected.
    buf().setCaret(0);
    // Replace Next uses the search and replace texts that Cancel stored, replacing from the caret.
    win->action("mnuSReplaceNext")->trigger();
    EXPECT_EQ(buf().text(), "a dog, a cat");
    EXPECT_EQ(buf().selectedText(), "dog");
    win->action("mnuSReplaceNext")->trigger();
    EXPECT_EQ(buf().text(), "a dog, a dog");
    EXPECT_TRUE(prompts().shown.isEmpty());
    // A replacement marks the document as modified.
    EXPECT_TRUE(dirty());
}

TEST_F(FindWindowTest, FindNextWithoutSearchTextActsAsFind)
{
    load("abc");
    // With no stored search text, Find Next opens the dialog instead of searching, so no message
    // appears.
    win->action("mnuSFindNext")->trigger();
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_TRUE(prompts().shown.isEmpty());
}

TEST_F(FindWindowTest, ReplaceAsksBeforeEachReplacement)
{
    load("red green red");
    buf().setCaret(0);
    win->action("mnuSReplace")->trigger();
    text1()->setText("red");
    text2()->setText("blue");
    // Scripted answers: No for the first "red", Yes for the second; Command1 asks before each
    // replacement.
    prompts().answers = {Prompts::Answer::No, Prompts::Answer::Yes};
    button("Command1")->click();
    EXPECT_EQ(buf().text(), "red green red");
    button("Command1")->click();
    EXPECT_EQ(buf().text(), "red green blue");
    EXPECT_EQ(buf().selectedText(), "blue");
    EXPECT_EQ(prompts().questions(),
              QStringList({"Replace \"red\" with \"blue\"", "Replace \"red\" with \"blue\""}));
    EXPECT_EQ(prompts().shown.last().buttons, Prompts::Buttons::YesNo);
    EXPECT_TRUE(button("Command1")->isDefault());
}

TEST_F(FindWindowTest, ReplaceAllIsOneUndoStep)
{
    load("<b>1</b> <b>2</b> <b>3</b>");
    buf().setCaret(0);
    win->action("mnuSFind")->trigger();
    text1()->setText("<B>");
    text2()->setText("<strong>");
    // Command2 replaces all; "<B>" matches "<b>" without case, but never "</b>".
    button("Command2")->click();
    EXPECT_EQ(buf().text(), "<strong>1</b> <strong>2</b> <strong>3</b>");
    EXPECT_EQ(prompts().messages(), QStringList{notFound("<B>")});
    EXPECT_TRUE(dirty());
    // A single undo restores all three replacements.
    doc()->editor()->undo();
    EXPECT_EQ(buf().text(), "<b>1</b> <b>2</b> <b>3</b>");
}
