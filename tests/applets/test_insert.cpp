// AppletInsert: the class files next to the document and the red block.
#include "TestEnv.h"
#include "applets/AppletInsert.h"
#include "editor/ScintillaBuffer.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace Applets;

namespace {

// Scintilla gives the style number at pos, then that style's foreground as one packed integer with
// red in the low byte, green in the next and blue in the third; 0x0000FF unpacks to QColor(255, 0,
// 0).
QColor colourAt(QsciScintilla *ed, qint64 pos)
{
    const long style = ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos));
    const long c = ed->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(style));
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Each test gets a fresh TestEnv and a "java" store under its home holding four class files, each
// holding "class " plus its own name, so a copy can be compared byte for byte.
struct InsertFixture : ::testing::Test {
    TestEnv env;
    QString store;
    void SetUp() override
    {
        store = env.home.path() + "/java";
        QDir().mkpath(store);
        for (const char *f : {"Scroll_1.class", "Animator.class", "ImageNotFoundException.class", "ParseException.class"})
            writeStore(f, QByteArray("class ") + f);
    }
    // ASSERT_TRUE in a void helper returns only from this helper, so SetUp goes on after a failed
    // open; the failure is still recorded.
    void writeStore(const QString &name, const QByteArray &bytes)
    {
        QFile f(store + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

// The selection 3..6 covers "abc". The block goes in after the selection's end, at 6, and does not
// replace it. The block is 8 + 2 + 9 + 2 = 21 characters, so the caret ends at 27 and the last red
// character is at 26.
TEST_F(InsertFixture, RedBlockAfterTheSelectionThenBlackTyping)
{
    QsciScintilla editor;
    editor.show();
    ScintillaBuffer buffer(&editor);
    buffer.setText("xx abc yy");
    buffer.setSelection(3, 6);
    const QString block = "<APPLET>\r\n</APPLET>\r\n";
    // An empty path makes the document untitled, so no class file may land in the work folder.
    AppletInsert::Target t{&buffer, {}};
    ASSERT_EQ(AppletInsert::run(env.ctx->appDir(), info(Applet::Scroller), t, block), AppletInsert::Result::Inserted);
    EXPECT_EQ(buffer.text(), "xx abc<APPLET>\r\n</APPLET>\r\n yy");
    EXPECT_EQ(buffer.selectionStart(), 6 + block.size());
    EXPECT_EQ(buffer.selectionLength(), 0);
    EXPECT_EQ(colourAt(&editor, 6), QColor(255, 0, 0));
    EXPECT_EQ(colourAt(&editor, 6 + block.size() - 1), QColor(255, 0, 0));
    // Position 2, before the insertion, keeps the default black.
    EXPECT_EQ(colourAt(&editor, 2), QColor(0, 0, 0));
    // Typing happens at the caret, just past the block. The typed "zz" must be black, so the red
    // stops at the block's end.
    QTest::keyClicks(&editor, "zz");
    EXPECT_EQ(buffer.text(), "xx abc<APPLET>\r\n</APPLET>\r\nzz yy");
    EXPECT_EQ(colourAt(&editor, 6 + block.size()), QColor(0, 0, 0));
    EXPECT_EQ(colourAt(&editor, 6 + block.size() + 1), QColor(0, 0, 0));
    // Untitled: nothing copied anywhere.
    EXPECT_TRUE(QDir(env.work.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(InsertFixture, SavedDocumentsGetTheClassFiles)
{
    // MemoryBuffer records coloured ranges instead of styling them. With its caret at 0, the
    // 3-character block goes in front of "abc" and is coloured over 0..3.
    MemoryBuffer buffer("abc");
    AppletInsert::Target t{&buffer, env.workPath("page.html")};
    ASSERT_EQ(AppletInsert::run(env.ctx->appDir(), info(Applet::Animator), t, "B\r\n"), AppletInsert::Result::Inserted);
    // The Animator needs three class files. Each is copied next to page.html with its bytes
    // unchanged.
    for (const char *f : {"Animator.class", "ImageNotFoundException.class", "ParseException.class"})
        EXPECT_EQ(TestEnv::readFile(env.workPath(f)), QByteArray("class ") + f);
    ASSERT_EQ(buffer.colouredRanges.size(), 1);
    EXPECT_EQ(buffer.colouredRanges[0].from, 0);
    EXPECT_EQ(buffer.colouredRanges[0].length, 3);
    EXPECT_EQ(buffer.colouredRanges[0].colour, QColor(255, 0, 0));
    EXPECT_EQ(buffer.text(), "B\r\nabc");
}

// When the page is saved inside the store, the source and target folders are the same, and the
// class file must keep its content.
TEST_F(InsertFixture, DocumentInsideTheStoreKeepsTheStore)
{
    MemoryBuffer buffer;
    AppletInsert::Target t{&buffer, store + "/page.html"};
    ASSERT_EQ(AppletInsert::run(env.ctx->appDir(), info(Applet::Scroller), t, "B"), AppletInsert::Result::Inserted);
    EXPECT_EQ(TestEnv::readFile(store + "/Scroll_1.class"), "class Scroll_1.class");
}

TEST_F(InsertFixture, MissingClassOrUnwritableFolderInsertsNothing)
{
    MemoryBuffer buffer("abc");
    AppletInsert::Target t{&buffer, env.workPath("page.html")};
    QString error;
    // BlinkBars has no class file in the store, so run reports CopyFailed, names the missing file
    // and leaves the text untouched.
    EXPECT_EQ(AppletInsert::run(env.ctx->appDir(), info(Applet::BlinkBars), t, "B", &error),
              AppletInsert::Result::CopyFailed);
    EXPECT_TRUE(error.contains("BlinkBars.class")) << error.toStdString();
    EXPECT_EQ(buffer.text(), "abc");
    // The page's folder "nodir" does not exist, so the copy fails before anything is inserted.
    AppletInsert::Target gone{&buffer, env.workPath("nodir/page.html")};
    EXPECT_EQ(AppletInsert::run(env.ctx->appDir(), info(Applet::Scroller), gone, "B", &error),
              AppletInsert::Result::CopyFailed);
    EXPECT_EQ(buffer.text(), "abc");
    // A default Target has no buffer, and that is reported as NoDocument.
    EXPECT_EQ(AppletInsert::run(env.ctx->appDir(), info(Applet::Scroller), {}, "B"), AppletInsert::Result::NoDocument);
}
