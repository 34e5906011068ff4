/*
 * Tests how key presses map to slot clipboard actions, and what those actions do in a live editor
 * window. A parameter table feeds SlotKeys::classify a key code, modifiers, native scan code,
 * native virtual key and platform name, and each row names the action and slot it expects. A plain
 * buffer test drives caretToNextTag directly. The window tests send real key clicks to the
 * QScintilla editor, then read the document text and the ClipSlots state held in the shared
 * context; the last one opens the ClipboardSummary dialog through its menu action and works its
 * text boxes and buttons.
 */
#include "EditingFixture.h"
#include "editing/ClipSlots.h"
#include "editing/ClipboardSummary.h"

#include <QAction>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <Qsci/qsciscintilla.h>

namespace {

using SlotKeys::Action;

// One classification case; scanCode and virtualKey are zero on the offscreen rows, and slot is
// compared only for Cut, Paste and Copy rows.
struct KeyCase {
    const char *name;
    int key;
    Qt::KeyboardModifiers mods;
    quint32 scanCode;
    quint32 virtualKey;
    const char *platform;
    Action action;
    int slot;
};

const auto Ctrl = Qt::ControlModifier;
const auto Shift = Qt::ShiftModifier;
const auto Alt = Qt::AltModifier;

// Ctrl alone cuts, Alt pastes and Ctrl+Shift copies. Ctrl+Alt still cuts, but Alt with Ctrl+Shift
// pastes, and the 0 key is slot 10. On xcb the scan code picks the digit by key position even
// under another key code, so scan code 12 gives 3 and 51 gives none; on windows the virtual key
// decides in the same way.
const KeyCase kKeys[] = {
    {"ctrl digit cuts", Qt::Key_3, Ctrl, 0, 0, "offscreen", Action::Cut, 3},
    {"ctrl zero is slot ten", Qt::Key_0, Ctrl, 0, 0, "offscreen", Action::Cut, 10},
    {"ctrl alt digit still cuts", Qt::Key_3, Ctrl | Alt, 0, 0, "offscreen", Action::Cut, 3},
    {"alt digit pastes", Qt::Key_7, Alt, 0, 0, "offscreen", Action::Paste, 7},
    {"alt shift digit pastes", Qt::Key_NumberSign, Alt | Shift, 0, 0, "offscreen", Action::Paste, 3},
    {"ctrl shift alt digit pastes", Qt::Key_3, Ctrl | Shift | Alt, 0, 0, "offscreen", Action::Paste, 3},
    {"ctrl shift digit copies", Qt::Key_3, Ctrl | Shift, 0, 0, "offscreen", Action::Copy, 3},
    // Ctrl+Shift+3 arrives as "#" on a US layout ...
    {"ctrl shift hash copies", Qt::Key_NumberSign, Ctrl | Shift, 0, 0, "offscreen", Action::Copy, 3},
    {"ctrl shift paren copies ten", Qt::Key_ParenRight, Ctrl | Shift, 0, 0, "offscreen", Action::Copy, 10},
    // ... and as whatever that layout prints elsewhere: the key's position decides.
    {"x11 digit row by position", Qt::Key_section, Ctrl | Shift, 12, 0, "xcb", Action::Copy, 3},
    {"x11 keypad digit", Qt::Key_9, Alt, 81, 0, "xcb", Action::Paste, 9},
    {"x11 hash key is no digit", Qt::Key_NumberSign, Ctrl | Shift, 51, 0, "xcb", Action::None, 0},
    {"windows virtual key", Qt::Key_NumberSign, Ctrl | Shift, 4, 0x33, "windows", Action::Copy, 3},
    {"plain digit types", Qt::Key_3, Qt::NoModifier, 0, 0, "offscreen", Action::None, 0},
    {"shift digit types", Qt::Key_NumberSign, Shift, 0, 0, "offscreen", Action::None, 0},
    {"ctrl f goes to the next tag", Qt::Key_F, Ctrl, 0, 0, "offscreen", Action::CaretToNextTag, 0},
    {"ctrl shift f is nothing", Qt::Key_F, Ctrl | Shift, 0, 0, "offscreen", Action::None, 0},
    {"ctrl letter is nothing", Qt::Key_G, Ctrl, 0, 0, "offscreen", Action::None, 0},
};

class SlotKeyTable : public ::testing::TestWithParam<KeyCase> {};

} // namespace

TEST_P(SlotKeyTable, Classifies)
{
    const KeyCase &c = GetParam();
    const auto k = SlotKeys::classify(c.key, c.mods, c.scanCode, c.virtualKey, QString::fromLatin1(c.platform));
    EXPECT_EQ(k.action, c.action);
    // Rows with other actions leave slot at 0, and it is not compared.
    if (c.action == Action::Cut || c.action == Action::Paste || c.action == Action::Copy)
        EXPECT_EQ(k.slot, c.slot);
}

// Test names may hold only letters, digits and underscores, so every other character becomes an
// underscore: "ctrl shift f is nothing" runs as ctrl_shift_f_is_nothing.
INSTANTIATE_TEST_SUITE_P(Slots, SlotKeyTable, ::testing::ValuesIn(kKeys), [](const auto &info) {
    std::string n = info.param.name;
    // The cast to unsigned char keeps isalnum defined for bytes above 127.
    for (char &ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

// Each call puts the caret on the next "<" after the current position, or at the end of the text
// when there is none, and a call at the end leaves it there: in "<a><b>text" the caret goes 0, 3,
// 10, 10.
TEST(CaretToNextTag, MovesOnAndStopsAtTheEnd)
{
    MemoryBuffer b(QStringLiteral("<a><b>text"));
    b.setCaret(0);
    SlotKeys::caretToNextTag(b);
    EXPECT_EQ(b.caret(), 3) << "from a \"<\" to the following one";
    SlotKeys::caretToNextTag(b);
    EXPECT_EQ(b.caret(), 10);
    SlotKeys::caretToNextTag(b);
    EXPECT_EQ(b.caret(), 10);
    // The two bytes ahead of the "<" count as two positions, so the caret lands on 2; positions
    // are byte offsets.
    MemoryBuffer c(QString::fromUtf8("\xc3\xa9<x>"));
    SlotKeys::caretToNextTag(c);
    EXPECT_EQ(c.caret(), 2);
}

class SlotWindowTest : public EditingWindowTest {
protected:
    QsciScintilla *ed() { return doc()->editor(); }
    // The slots live as state in the shared context, so the test reads what the key handlers
    // stored there.
    ClipSlots &clip() { return env.ctx->state<ClipSlots>(); }
};

TEST_F(SlotWindowTest, CutPasteAndCopyThroughTheKeys)
{
    // In "xx abc yy" the range 3..6 holds "abc"; Ctrl+3 cuts it into slot 3 and marks the document
    // changed.
    load("xx abc yy");
    buf().setSelection(3, 6);
    QTest::keyClick(ed(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(buf().text(), "xx  yy");
    EXPECT_EQ(clip().slot(3), "abc");
    EXPECT_TRUE(dirty());

    buf().setCaret(0);
    // Alt+3 pastes slot 3 at the caret and leaves the caret after the pasted text, at 0 + 3.
    QTest::keyClick(ed(), Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(buf().text(), "abcxx  yy");
    EXPECT_EQ(buf().caret(), 3);

    // Ctrl+Shift+3 as a US keyboard reports it.
    buf().setSelection(3, 5);
    // Positions 3..5 now hold "xx", which overwrites the "abc" in slot 3.
    QTest::keyClick(ed(), Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clip().slot(3), "xx");
    EXPECT_EQ(buf().text(), "abcxx  yy") << "copy leaves the document";

    // Digits without Ctrl or Alt are typed.
    buf().setCaret(0);
    QTest::keyClick(ed(), Qt::Key_5);
    EXPECT_EQ(buf().text(), "5abcxx  yy");
}

TEST_F(SlotWindowTest, CtrlFMovesToTheNextTag)
{
    load("<p>one<b>two</b>");
    buf().setCaret(0);
    // In "<p>one<b>two</b>" the first "<" after position 0 is the one of "<b>" at 6, and the text
    // is left as it was.
    QTest::keyClick(ed(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(buf().caret(), 6);
    EXPECT_EQ(buf().text(), "<p>one<b>two</b>");
}

TEST_F(SlotWindowTest, SummaryShowsEditsAndPastesTheSlots)
{
    load("0123");
    clip().slot(3) = "abc";
    // The dialog is opened through its menu action and then found by object name among the
    // window's children.
    win->action("mnuTClipboardSummary")->trigger();
    auto *w = child<ClipboardSummary>("clipboard_summary");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Clipboard Summary");
    // Text box clippyN shows slot N; slot 10 was never set and shows empty.
    EXPECT_EQ(w->findChild<QPlainTextEdit *>("clippy3")->toPlainText(), "abc");
    EXPECT_EQ(w->findChild<QPlainTextEdit *>("clippy10")->toPlainText(), "");

    // Rows 4 to 10 store on every change.
    w->findChild<QPlainTextEdit *>("clippy5")->setPlainText("<HR>");
    EXPECT_EQ(clip().slot(5), "<HR>");
    // Rows 1 to 3 store when they lose the focus.
    auto *one = w->findChild<QPlainTextEdit *>("clippy1");
    // Setting the text and the modified flag stores nothing in slot 1 yet; only the focus-out
    // event below stores it.
    one->setPlainText("first");
    one->document()->setModified(true);
    EXPECT_EQ(clip().slot(1), "");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(one, &out);
    EXPECT_EQ(clip().slot(1), "first");

    buf().setCaret(2);
    // Command5 pastes row 5's slot at the caret, 2, giving "01<HR>23".
    w->findChild<QPushButton *>("Command5")->click();
    EXPECT_EQ(buf().text(), "01<HR>23");
    // The paste also closes the dialog, which is checked only after pending events have run.
    QApplication::processEvents();
    EXPECT_FALSE(child<ClipboardSummary>("clipboard_summary"));

    // Row 1's Paste is Command11.
    win->action("mnuTClipboardSummary")->trigger();
    w = child<ClipboardSummary>("clipboard_summary");
    ASSERT_TRUE(w);
    // The reopened dialog reads "first" back from slot 1.
    EXPECT_EQ(w->findChild<QPlainTextEdit *>("clippy1")->toPlainText(), "first");
    w->findChild<QPushButton *>("Command11")->click();
    // The caret sits after the earlier paste, at 2 + 4 = 6, so "first" goes between "<HR>" and
    // "23".
    EXPECT_EQ(buf().text(), "01<HR>first23");
}
