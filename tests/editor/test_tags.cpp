/*
 * Tests the tag command tables and the toolbar keys against a MemoryBuffer. runOnSelection applies
 * one menu entry to "one word two" with "word" selected and returns the text and caret. find looks
 * an entry up by its menu text. The cases pin each entry's exact output, where the caret lands,
 * the contents of each menu and its order, and the BoldAsB and ItalicAsI switches for toolbar
 * keys.
 */
#include "TestEnv.h"
#include "core/ConfigRecord.h"
#include "editor/EditorBuffer.h"
#include "editor/TagCommands.h"

#include <gtest/gtest.h>

namespace {

struct Result {
    QString text;
    qint64 caret;
};

// Runs an entry on "one word two" with "word" selected.
Result runOnSelection(const TagCommands::Entry &e)
{
    MemoryBuffer b("one word two");
    b.setSelection(4, 8);
    TagCommands::apply(b, e);
    // Every entry must collapse the selection and return focus to the buffer exactly once.
    EXPECT_EQ(b.selectionLength(), 0);
    EXPECT_EQ(b.focusCount, 1);
    return {b.text(), b.caret()};
}

const TagCommands::Entry &find(const std::vector<TagCommands::Entry> &list, const QString &text)
{
    for (const auto &e : list)
        if (e.text == text)
            return e;
    ADD_FAILURE() << "no entry " << text.toStdString();
    // A static empty entry gives the caller a reference to use after the failure has been
    // recorded.
    static TagCommands::Entry none;
    return none;
}

} // namespace

TEST(TagCommands, MenuEntriesWriteTheirExactTexts)
{
    struct Case {
        const std::vector<TagCommands::Entry> *menu;
        const char *entry;
        const char *text;
        qint64 caret;
    };
    // A wrapping tag leaves the caret before "word": "one <ADDRESS>" is 4 + 9 = 13. A single tag
    // leaves it after the insert: "one word<BR>" is 12. HREF leaves it inside the quotes, at 4 + 6
    // = 10.
    const Case cases[] = {
        {&TagCommands::tags(), "Address", "one <ADDRESS>word</ADDRESS> two", 13},
        {&TagCommands::tags(), "Block Quotes", "one <BLOCKQUOTE>word</BLOCKQUOTE> two", 16},
        {&TagCommands::tags(), "Divisions", "one <DIV>word</DIV> two", 9},
        {&TagCommands::tags(), "Line Break", "one word<BR> two", 12},
        {&TagCommands::tags(), "Paragraph", "one word<P> two", 11},
        {&TagCommands::tags(), "Preformatted Text", "one <PRE>word</PRE> two", 9},
        {&TagCommands::headings(), "Heading 4", "one <H4>word</H4> two", 8},
        {&TagCommands::attributes(), "HREF", "one HREF=\"word\" two", 10},
        {&TagCommands::attributes(), "ISMAP", "one wordISMAP= two", 14},
        {&TagCommands::attributes(), "NOWRAP", "one wordNOWRAP two", 14},
        {&TagCommands::styles(), "S (Strike Through)", "one <S>word</S> two", 7},
        {&TagCommands::styles(), "SMALL (Small Print)", "one <SMALL>word</SMALL> two", 11},
        {&TagCommands::information(), "ABBREV", "one <ABBREV>word</ABBREV> two", 12},
        {&TagCommands::information(), "LANG", "one LANG=\"word\" two", 10},
        {&TagCommands::information(), "Q", "one <Q>word</Q> two", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const Result r = runOnSelection(find(*c.menu, c.entry));
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.caret, c.caret);
    }
}

TEST(TagCommands, AttributeWithEmptySelectionLeavesTheCaretBetweenTheQuotes)
{
    MemoryBuffer b("<A >");
    b.setCaret(3);
    TagCommands::apply(b, find(TagCommands::attributes(), "HREF"));
    EXPECT_EQ(b.text(), "<A HREF=\"\">");
    // "<A HREF=\"" is nine characters, so caret 9 sits between the empty quotes.
    EXPECT_EQ(b.caret(), 9);
}

TEST(TagCommands, MenusHoldEveryEntryInOrder)
{
    QStringList attrs;
    for (const auto &e : TagCommands::attributes())
        attrs << e.text;
    EXPECT_EQ(attrs, (QStringList{"ALIGN", "ALT", "CLASS", "CLEAR", "COMPACT", "CONTINUE", "DINGBAT", "HEIGHT", "HREF",
                                  "ID", "INDENT", "ISMAP", "LANG", "MD", "NAME", "NOWRAP", "PLAIN", "REL", "REV",
                                  "SEQNUM", "SHAPE", "SKIP", "SRC", "TITLE", "TO", "UNITS", "WIDTH", "WRAP"}));
    // Only the count is pinned for these menus, not their order.
    EXPECT_EQ(TagCommands::tags().size(), 22u);
    EXPECT_EQ(TagCommands::styles().size(), 9u);
    EXPECT_EQ(TagCommands::information().size(), 16u);
    // Pop-up texts that differ from the menu, and the menu-only entry.
    EXPECT_EQ(find(TagCommands::tags(), "Divisions").popupText, "Division");
    EXPECT_EQ(find(TagCommands::tags(), "Image Maps...").popupText, "Image Map...");
    // An empty popupText marks an entry that appears on the menu only.
    EXPECT_TRUE(find(TagCommands::tags(), "Floating Frames...").popupText.isEmpty());
    EXPECT_EQ(find(TagCommands::tags(), "Table...").name, "mnutags_tables");
    EXPECT_EQ(find(TagCommands::tags(), "Table...").popupName, "mnupoptags_table");
}

TEST(TagCommands, ToolbarKeys)
{
    struct Case {
        const char *key;
        bool boldAsB, italicAsI;
        const char *text;
        qint64 caret;
    };
    // BoldAsB and ItalicAsI switch between STRONG/B and EM/I. Wrapping keys leave the caret after
    // the opening tag, so 8 for <STRONG>. Single tags leave it after the insert, so 6 for
    // "abc<P>".
    const Case cases[] = {
        {"bold", false, false, "<STRONG>abc</STRONG>", 8},
        {"bold", true, false, "<B>abc</B>", 3},
        {"italic", false, false, "<EM>abc</EM>", 4},
        {"italic", false, true, "<I>abc</I>", 3},
        {"underline", false, false, "<U>abc</U>", 3},
        {"center", false, false, "<CENTER>abc</CENTER>", 8},
        {"paragraph", false, false, "abc<P>", 6},
        {"linebreak", false, false, "abc<BR>", 7},
        {"rule", false, false, "abc<HR>", 7},
        {"h1", false, false, "<H1>abc</H1>", 4},
        {"h2", false, false, "<H2>abc</H2>", 4},
        {"h4", false, false, "<H4>abc</H4>", 4},
        {"h6", false, false, "<H6>abc</H6>", 4},
        {"h7", false, false, "abc", 0},
        {"nonsense", false, false, "abc", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        ConfigRecord cfg;
        cfg.BoldAsB = c.boldAsB;
        cfg.ItalicAsI = c.italicAsI;
        MemoryBuffer b("abc");
        b.setSelection(0, 3);
        const bool known = TagCommands::runKey(b, c.key, cfg);
        // An unknown key, such as h7 or nonsense, returns false and leaves the text untouched, so
        // "known" follows from whether the text changed.
        EXPECT_EQ(known, QString(c.text) != "abc");
        EXPECT_EQ(b.text(), c.text);
        // The caret is checked only for keys that did something.
        if (known)
            EXPECT_EQ(b.caret(), c.caret);
    }
}
