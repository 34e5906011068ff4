/*
 * Checks the link helpers against a MemoryBuffer: the anchor scan, the named-anchor and tag-jump
 * dialogs, the local and remote link chooser, and the character keypads. The dialogs reach the
 * text through a BufferSource callback, so each fixture test edits its own buffer. Prompts and the
 * link dialog come from TestEnv and are scripted per test.
 */
#include "TestEnv.h"
#include "editor/EditorBuffer.h"
#include "editor/Keypads.h"
#include "editor/LinkDialogs.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(AnchorList, ListsAnchorsInOrderWithTheirQuirks)
{
    // Covers the quirks the scan keeps: "a name" in lower case is found, the anchor glued to "xx"
    // is not listed, and an unquoted NAME yields the text from one character past "NAME=" up to
    // the next quote.
    MemoryBuffer b("<P><A NAME=\"top\">Intro</A>\r\ntext <a name=\"second\">x</a>"
                   "xx<A NAME=\"glued\">no</A> <A NAME=bare>y</A> \"tail");
    b.setCaret(5);
    EXPECT_EQ(anchorList(b), (QStringList{"top", "second", "are>y</A> "}));
    // The scan moves through the buffer but leaves the caret where it was.
    EXPECT_EQ(b.caret(), 5);
    EXPECT_TRUE(anchorList(MemoryBuffer("no anchors <A HREF=\"x\">")).isEmpty());
    // An unterminated NAME= still counts as one anchor, with an empty name.
    EXPECT_EQ(anchorList(MemoryBuffer("<A NAME=")), QStringList{""});
}

class LinkDialogsTest : public ::testing::Test {
protected:
    TestEnv env;
    MemoryBuffer buffer{"Some Intro here"};
    // Every dialog in the fixture edits the one fixture buffer through this source.
    BufferSource source = [this]() -> EditorBuffer * { return &buffer; };
    void select(const QString &word)
    {
        // The word must be present; the first match is the one selected.
        const qint64 at = buffer.text().indexOf(word);
        buffer.setSelection(at, at + word.size());
    }
};

TEST_F(LinkDialogsTest, InsertTagWrapsTheSelectionInANamedAnchor)
{
    InsertTagDialog d(*env.ctx, source);
    d.show();
    select("Intro");
    d.tagName()->setText("top");
    d.findChild<QPushButton *>("Command1")->click();
    EXPECT_EQ(buffer.text(), "Some <A NAME=\"top\">Intro</A> here");
    // "Some " (5) plus <A NAME="top"> (14) puts the caret at 19, just before "Intro".
    EXPECT_EQ(buffer.caret(), 19);
    EXPECT_FALSE(d.isVisible());
    d.show();
    EXPECT_TRUE(d.tagName()->text().isEmpty()); // emptied each time it opens
    d.findChild<QPushButton *>("Command1")->click(); // empty name: nothing inserted
    EXPECT_EQ(buffer.text(), "Some <A NAME=\"top\">Intro</A> here");
}

TEST_F(LinkDialogsTest, TagJumpListsAnchorsAndLinksToTheChosenOne)
{
    buffer.setText("<A NAME=\"one\">1</A> <A NAME=\"two\">2</A> go");
    auto *d = new TagJumpDialog(*env.ctx, source);
    d->show();
    ASSERT_EQ(d->tagList()->count(), 2);
    EXPECT_EQ(d->tagList()->item(1)->text(), "two");
    // The signal is emitted directly, the way a mouse click would send it, so the chosen name is
    // copied into the goto box.
    emit d->tagList()->itemClicked(d->tagList()->item(1));
    EXPECT_EQ(d->gotoTag()->text(), "two");
    select("go");
    d->findChild<QPushButton *>("Command3")->click();
    EXPECT_TRUE(buffer.text().endsWith("<A HREF=\"#two\">go</A>"));
}

TEST_F(LinkDialogsTest, LocalLinkUsesTheFileReferenceRule)
{
    LinkChooser chooser(*env.ctx, source);
    chooser.show();
    select("Intro");
    env.ctx->config.FullPathReferences = false;
    env.prompts->files = {QString("/web/page2.htm")};
    chooser.localLink();
    EXPECT_EQ(buffer.text(), "Some <A HREF=\"page2.htm\">Intro</A> here");
    EXPECT_FALSE(chooser.isVisible());

    buffer.setText("Intro");
    buffer.setSelection(0, 5);
    env.ctx->config.FullPathReferences = true;
    env.prompts->files = {QString("/web/page2.htm")};
    chooser.localLink();
    EXPECT_EQ(buffer.text(), "<A HREF=\"file:///web/page2.htm\">Intro</A>");

    chooser.show();
    // A nullopt entry in the prompt queue acts as a cancelled file dialog.
    env.prompts->files = {std::nullopt}; // cancelled: nothing, chooser hidden
    chooser.localLink();
    EXPECT_EQ(buffer.text(), "<A HREF=\"file:///web/page2.htm\">Intro</A>");
    EXPECT_FALSE(chooser.isVisible());
}

TEST_F(LinkDialogsTest, RemoteLinkWrapsWithThePickedAddress)
{
    LinkChooser chooser(*env.ctx, source);
    select("Intro");
    // An empty linkResult counts as a cancelled link dialog, so nothing is wrapped.
    env.ctx->showLinkDialog = [&](QWidget *) { env.ctx->linkResult = ""; };
    chooser.remoteLink();
    EXPECT_EQ(buffer.text(), "Some Intro here");
    env.ctx->showLinkDialog = [&](QWidget *) { env.ctx->linkResult = "http://example.org/"; };
    chooser.remoteLink();
    EXPECT_EQ(buffer.text(), "Some <A HREF=\"http://example.org/\">Intro</A> here");
}

TEST(Keypads, KeysMatchTheTablesAndInsertAfterTheSelection)
{
    struct Expect {
        KeypadWindow::Kind kind;
        std::vector<int> rowSizes;
    };
    for (const Expect &e : {Expect{KeypadWindow::Greek, {15, 14, 13, 12}},
                            Expect{KeypadWindow::Extended, {15, 14, 13, 12, 8}},
                            Expect{KeypadWindow::Extra, {15, 14, 7}}}) {
        std::vector<int> sizes;
        for (const QStringList &r : KeypadWindow::rows(e.kind))
            sizes.push_back(static_cast<int>(r.size()));
        EXPECT_EQ(sizes, e.rowSizes) << KeypadWindow::caption(e.kind).toStdString();
    }
    const auto &extra = KeypadWindow::rows(KeypadWindow::Extra);
    // The Extra table holds "&ordm;" twice, at [1][5] and at [2][1].
    EXPECT_EQ(extra[1][0], "&laqno;");
    EXPECT_EQ(extra[1][4], "&hibar;");
    EXPECT_EQ(extra[1][5], "&ordm;");
    EXPECT_EQ(extra[2][1], "&ordm;");
    EXPECT_EQ(KeypadWindow::rows(KeypadWindow::Greek)[1][13], "&vepsilon;");
    EXPECT_EQ(KeypadWindow::rows(KeypadWindow::Extended)[4][7], "&yuml;");

    TestEnv env;
    MemoryBuffer b("abc");
    b.setSelection(0, 3);
    // The callback inserts into the selection, so a click leaves the entity after "abc" with
    // nothing selected.
    KeypadWindow pad(KeypadWindow::Greek, *env.ctx, [&](const QString &t) { b.selectionInsert(t); });
    EXPECT_EQ(pad.objectName(), "greek_keypad");
    EXPECT_EQ(pad.windowTitle(), "Greek Character Set");
    EXPECT_TRUE(pad.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(pad.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    pad.open();
    QToolButton *alpha = nullptr;
    for (QToolButton *k : pad.findChildren<QToolButton *>("extend_key"))
        if (k->property("keyText").toString() == "&alpha;")
            alpha = k;
    ASSERT_TRUE(alpha);
    // The button shows the character itself, while its keyText property holds the entity it
    // inserts.
    EXPECT_EQ(alpha->text(), QString::fromUtf8("α"));
    alpha->click();
    EXPECT_EQ(b.text(), "abc&alpha;");
    EXPECT_EQ(b.selectionLength(), 0);
    pad.findChild<QPushButton *>("Hide")->click();
    EXPECT_FALSE(pad.isVisible());
}
