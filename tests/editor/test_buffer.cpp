/*
 * Runs one set of EditorBuffer cases on both implementations, picked by the bool parameter:
 * MemoryBuffer, and ScintillaBuffer over a UTF-8 QScintilla editor. An undo test covers the
 * QScintilla buffer alone. Positions are byte offsets into the UTF-8 text.
 */
#include "TestEnv.h"
#include "editor/EditorBuffer.h"
#include "editor/ScintillaBuffer.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <memory>

// The same cases run on the in-memory buffer and on the QScintilla one.
class BufferTest : public ::testing::TestWithParam<bool> {
protected:
    // The editor is created before the buffer that uses it and, as the member declared first, is
    // destroyed after it.
    void SetUp() override
    {
        if (GetParam()) {
            editor = std::make_unique<QsciScintilla>();
            editor->setUtf8(true);
            buf = std::make_unique<ScintillaBuffer>(editor.get());
        } else {
            buf = std::make_unique<MemoryBuffer>();
        }
    }
    void set(const QString &text, qint64 selStart, qint64 selEnd)
    {
        buf->setText(text);
        buf->setSelection(selStart, selEnd);
    }
    std::unique_ptr<QsciScintilla> editor;
    std::unique_ptr<EditorBuffer> buf;
};

TEST_P(BufferTest, InsertGoesAfterTheSelectionWhichStaysUnselected)
{
    set("xx abc yy", 3, 6);
    // The insert goes at the selection end, 6, and the caret ends after it at 6 + 4 = 10.
    buf->selectionInsert("<HR>");
    EXPECT_EQ(buf->text(), "xx abc<HR> yy");
    EXPECT_EQ(buf->caret(), 10);
    EXPECT_EQ(buf->selectionLength(), 0);
}

TEST_P(BufferTest, WrapPutsTagsAroundTheSelectionWithCaretBeforeIt)
{
    set("one word two", 4, 8);
    buf->selectionWrap("<B>", "</B>");
    EXPECT_EQ(buf->text(), "one <B>word</B> two");
    // The caret ends at 4 + 3, right after the opening tag; with an empty selection it ends
    // between the two tags.
    EXPECT_EQ(buf->caret(), 7);
    EXPECT_EQ(buf->selectionLength(), 0);

    set("ab", 1, 1);
    buf->selectionWrap("<I>", "</I>");
    EXPECT_EQ(buf->text(), "a<I></I>b");
    EXPECT_EQ(buf->caret(), 4);
}

TEST_P(BufferTest, ReplaceSwapsTheSelectionOrInsertsAtTheCaret)
{
    set("hello world", 6, 11);
    buf->selectionReplace("there");
    EXPECT_EQ(buf->text(), "hello there");
    EXPECT_EQ(buf->caret(), 11);

    set("ab", 1, 1);
    // With nothing selected, a replace inserts at the caret and moves the caret past the inserted
    // text.
    buf->selectionReplace("\r\n");
    EXPECT_EQ(buf->text(), "a\r\nb");
    EXPECT_EQ(buf->caret(), 3); // CR LF counts as two
}

TEST_P(BufferTest, NonAsciiTextIsNeverSplit)
{
    // "é" and "€" are 2 and 3 bytes in UTF-8; positions are byte offsets.
    set(QString::fromUtf8("aé€b"), 0, 0);
    EXPECT_EQ(buf->length(), 7);
    buf->setSelection(2, 4); // both ends inside characters
    // Each end snaps back to the start of the character it falls in: 2 goes to 1 and 4 goes to 3.
    EXPECT_EQ(buf->selectionStart(), 1);
    EXPECT_EQ(buf->selectionEnd(), 3);
    EXPECT_EQ(buf->selectedText(), QString::fromUtf8("é"));
    buf->selectionWrap("[", "]");
    EXPECT_EQ(buf->text(), QString::fromUtf8("a[é]€b"));
    // After the wrap, "€" occupies bytes 5..7, so 6 and 7 both snap to 5 and the "!" goes in
    // before it.
    buf->setSelection(6, 7); // inside the euro sign: snaps to its start
    buf->selectionInsert("!");
    EXPECT_EQ(buf->text(), QString::fromUtf8("a[é]!€b"));
}

TEST_P(BufferTest, TextWithNulBytesPassesWhole)
{
    buf->replaceUtf8(0, buf->length(), QByteArray("a\0b", 3));
    // A length of 3 shows that the NUL did not end the text.
    EXPECT_EQ(buf->length(), 3);
    EXPECT_EQ(buf->utf8(0, 3), QByteArray("a\0b", 3));
}

INSTANTIATE_TEST_SUITE_P(Both, BufferTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Scintilla" : "Memory"; });

TEST(ScintillaBuffer, EachInsertionIsOneUndoStep)
{
    QsciScintilla ed;
    ed.setUtf8(true);
    ScintillaBuffer b(&ed);
    b.load("word", 4);
    b.setSelection(0, 4);
    b.selectionWrap("<STRONG>", "</STRONG>");
    EXPECT_EQ(b.text(), "<STRONG>word</STRONG>");
    // The wrap's two tag insertions undo as a single step.
    ed.undo();
    EXPECT_EQ(b.text(), "word");
    EXPECT_FALSE(ed.isUndoAvailable()); // loading is not an undo step
}
