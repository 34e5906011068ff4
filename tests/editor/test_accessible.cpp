/*
 * Tests the accessibility layer of the QScintilla editor, which shows the editor's UTF-8 bytes to
 * assistive tools in UTF-16 offsets. The fixture loads kText through a ScintillaBuffer, installs
 * the editor accessibility and asks Qt for the editor's text and editable-text interfaces. The
 * tests then compare offsets, boundaries, caret, selection and edits with the buffer's byte
 * positions. Change events reach record only after a listener is set and the editor has seen it on
 * its next update; record copies them into the list that g_seen points to, which a test sets and
 * TearDown clears.
 */
#include "editor/EditorAccessible.h"
#include "editor/ScintillaBuffer.h"

#include <QAccessible>
#include <QCoreApplication>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

// CR LF line ends, two- and three-byte characters and one outside the BMP
// (two UTF-16 units).
const QString kText = QString::fromUtf8("a\r\n\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\r\nlast line");

// One announced event: its type, its UTF-16 position and the inserted or removed text, which stays
// empty for caret moves.
struct Seen {
    QAccessible::Event type;
    int position;
    QString text;
};
QList<Seen> *g_seen = nullptr;

// Listener for accessibility events. It takes only the event, so it writes through g_seen and
// drops everything while that is null; each event is cast to its concrete class by its type to
// read the position and text.
void record(QAccessibleEvent *e)
{
    if (!g_seen)
        return;
    switch (e->type()) {
    case QAccessible::TextInserted: {
        auto *ev = static_cast<QAccessibleTextInsertEvent *>(e);
        g_seen->append({e->type(), ev->changePosition(), ev->textInserted()});
        break;
    }
    case QAccessible::TextRemoved: {
        auto *ev = static_cast<QAccessibleTextRemoveEvent *>(e);
        g_seen->append({e->type(), ev->changePosition(), ev->textRemoved()});
        break;
    }
    case QAccessible::TextCaretMoved:
        g_seen->append({e->type(), static_cast<QAccessibleTextCursorEvent *>(e)->cursorPosition(), {}});
        break;
    default: break;
    }
}

class EditorAccessibleTest : public ::testing::Test {
protected:
    // The text is loaded before installEditorAccessibility runs and before the interface is asked
    // for; SetUp stops if either interface is missing.
    void SetUp() override
    {
        editor = new QsciScintilla;
        editor->setUtf8(true);
        buffer = std::make_unique<ScintillaBuffer>(editor);
        const QByteArray bytes = kText.toUtf8();
        buffer->load(bytes.constData(), bytes.size());
        installEditorAccessibility();
        acc = QAccessible::queryAccessibleInterface(editor);
        ASSERT_TRUE(acc);
        text = acc->textInterface();
        edit = acc->editableTextInterface();
        ASSERT_TRUE(text);
        ASSERT_TRUE(edit);
    }
    // The listener and g_seen are cleared first, so no event raised during teardown reaches a list
    // that no longer exists; the buffer goes before the editor it was built on.
    void TearDown() override
    {
        EditorAccessible::setListenerForTests({});
        g_seen = nullptr;
        buffer.reset();
        delete editor;
    }

    QsciScintilla *editor = nullptr;
    std::unique_ptr<ScintillaBuffer> buffer;
    QAccessibleInterface *acc = nullptr;
    QAccessibleTextInterface *text = nullptr;
    QAccessibleEditableTextInterface *edit = nullptr;
};

} // namespace

TEST_F(EditorAccessibleTest, OffersTheTextInUtf16Offsets)
{
    EXPECT_EQ(acc->role(), QAccessible::EditableText);
    EXPECT_TRUE(acc->state().editable);
    EXPECT_TRUE(acc->state().multiLine);
    // UTF-16 offsets in kText: "a\r\n" is 0..2, the two-byte and three-byte characters are 3 and
    // 4, the character outside the BMP takes 5 and 6, CR LF takes 7 and 8, and "last line" takes
    // 9..17, which makes 18 units in all.
    EXPECT_EQ(text->characterCount(), kText.size());
    EXPECT_EQ(text->text(0, text->characterCount()), kText);
    EXPECT_EQ(acc->text(QAccessible::Value), kText);
    EXPECT_EQ(text->text(3, 7), QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
    EXPECT_EQ(text->text(9, 13), "last");

    struct Case {
        QAccessible::TextBoundaryType type;
        int offset;
        enum { At, Before, After } where;
        const char *expected;
        int start, end;
    };
    // Ends are exclusive. The character at 5 spans 5..7 because it is a surrogate pair, and a line
    // includes its CR LF. The line before offset 0 is empty text with -1 for both ends, and a null
    // expected text stands for the whole of kText, which NoBoundary returns.
    const Case cases[] = {
        {QAccessible::CharBoundary, 5, Case::At, "\xf0\x9f\x98\x80", 5, 7},
        {QAccessible::CharBoundary, 4, Case::At, "\xe2\x82\xac", 4, 5},
        {QAccessible::LineBoundary, 4, Case::At, "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\r\n", 3, 9},
        {QAccessible::LineBoundary, 4, Case::Before, "a\r\n", 0, 3},
        {QAccessible::LineBoundary, 4, Case::After, "last line", 9, 18},
        {QAccessible::LineBoundary, 0, Case::Before, "", -1, -1},
        {QAccessible::WordBoundary, 10, Case::At, "last", 9, 13},
        {QAccessible::WordBoundary, 10, Case::After, " ", 13, 14},
        {QAccessible::NoBoundary, 2, Case::At, nullptr, 0, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        SCOPED_TRACE(int(c.type));
        // Both ends start at -2, so an out-parameter left unset shows up as a mismatch.
        int s = -2, e = -2;
        const QString got = c.where == Case::At ? text->textAtOffset(c.offset, c.type, &s, &e)
            : c.where == Case::Before            ? text->textBeforeOffset(c.offset, c.type, &s, &e)
                                                 : text->textAfterOffset(c.offset, c.type, &s, &e);
        EXPECT_EQ(got, c.expected ? QString::fromUtf8(c.expected) : kText);
        EXPECT_EQ(s, c.start);
        EXPECT_EQ(e, c.end);
    }
}

TEST_F(EditorAccessibleTest, CaretAndSelectionRoundTrip)
{
    // UTF-16 offset 7 is byte 12: 3 bytes for "a\r\n", then 2, 3 and 4 bytes for the three
    // characters.
    text->setCursorPosition(7); // after the emoji
    EXPECT_EQ(buffer->caret(), 12);
    EXPECT_EQ(text->cursorPosition(), 7);

    text->setSelection(0, 3, 5);
    EXPECT_EQ(buffer->selectedText(), QString::fromUtf8("\xc3\xa9\xe2\x82\xac"));
    int s = 0, e = 0;
    EXPECT_EQ(text->selectionCount(), 1);
    text->selection(0, &s, &e);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 5);

    // The last four bytes, 19..23, are "line"; in UTF-16 they are 14..18, because everything
    // before them is five units shorter there.
    buffer->setSelection(buffer->length() - 4, buffer->length());
    text->selection(0, &s, &e);
    EXPECT_EQ(s, 14);
    EXPECT_EQ(e, 18);
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
}

TEST_F(EditorAccessibleTest, EditsAreOneUndoStepEachAndModifyTheDocument)
{
    // The save point is set here, so the three undos below end on it and the document reads as
    // unmodified again.
    buffer->markSaved();
    EXPECT_FALSE(editor->isModified());
    // Offset 5 lies before the surrogate pair, so the two new characters go between the three-byte
    // character and that pair.
    edit->insertText(5, QStringLiteral("\u00fc!"));
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(text->text(3, 9), QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xc3\xbc!\xf0\x9f\x98\x80"));
    edit->replaceText(0, 1, QStringLiteral("AB"));
    // Deletes the last five units, " line".
    edit->deleteText(text->characterCount() - 5, text->characterCount());
    EXPECT_EQ(text->text(0, text->characterCount()),
              QString::fromUtf8("AB\r\n\xc3\xa9\xe2\x82\xac\xc3\xbc!\xf0\x9f\x98\x80\r\nlast"));
    // Three edits take exactly three undos: after two, the delete and the replace are gone, and
    // the third removes the insert.
    editor->undo();
    editor->undo();
    EXPECT_EQ(text->text(0, 2), QStringLiteral("a\r"));
    editor->undo();
    EXPECT_EQ(text->text(0, text->characterCount()), kText);
    EXPECT_FALSE(editor->isModified());
}

TEST_F(EditorAccessibleTest, ChangesAreAnnouncedWithOnlyTheChangedText)
{
    QList<Seen> seen;
    g_seen = &seen;
    EditorAccessible::setListenerForTests(record);
    // A listener set after loading takes effect only on the editor's next update notification,
    // which turns on modification events, as the nonzero mask shows.
    editor->SCN_UPDATEUI(0); // picks up that a listener is there
    ASSERT_NE(editor->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK), 0);

    // Appending at the byte end is announced at UTF-16 position 18.
    buffer->insertUtf8(buffer->length(), QByteArray("\xe2\x82\xac"));
    // Bytes 3..12 hold the three non-ASCII characters, which are UTF-16 3..7. A replace is
    // announced as the removal of that whole text followed by the insertion of "x", both at 3.
    buffer->replaceUtf8(3, 12, QByteArray("x"));
    QCoreApplication::processEvents();

    QList<Seen> changes;
    // Caret moves are left out so that only text changes are counted.
    for (const Seen &s : seen)
        if (s.type != QAccessible::TextCaretMoved)
            changes << s;
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].type, QAccessible::TextInserted);
    EXPECT_EQ(changes[0].position, 18);
    EXPECT_EQ(changes[0].text, QString::fromUtf8("\xe2\x82\xac"));
    EXPECT_EQ(changes[1].type, QAccessible::TextRemoved);
    EXPECT_EQ(changes[1].position, 3);
    EXPECT_EQ(changes[1].text, QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
    EXPECT_EQ(changes[2].type, QAccessible::TextInserted);
    EXPECT_EQ(changes[2].position, 3);
    EXPECT_EQ(changes[2].text, "x");

    seen.clear();
    // A caret move is announced on the update notification, in UTF-16: the count after the edits
    // is 3 + 1 + 2 + 9 + 1 = 16.
    buffer->setCaret(buffer->length());
    editor->SCN_UPDATEUI(0);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last().type, QAccessible::TextCaretMoved);
    EXPECT_EQ(seen.last().position, text->characterCount());
}

TEST_F(EditorAccessibleTest, NothingIsFollowedWhileNoOneListens)
{
    // With no assistive tool active and no listener, the editor asks Scintilla for no modification
    // events.
    EXPECT_FALSE(QAccessible::isActive());
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK), 0);
    // The interface exists, but no offset was asked for: the editor keeps no
    // UTF-16 index, which would make loading a document count every
    // character of it. The first question makes one.
    using SB = QsciScintillaBase;
    EXPECT_EQ(editor->SendScintilla(SB::SCI_GETLINECHARACTERINDEX), long(SB::SC_LINECHARACTERINDEX_NONE));
    EXPECT_EQ(text->characterCount(), kText.size());
    EXPECT_EQ(editor->SendScintilla(SB::SCI_GETLINECHARACTERINDEX), long(SB::SC_LINECHARACTERINDEX_UTF16));
}
