/*
 * Tests SelectAttributeValue::select on a "<TABLE " tag, with the caret at 7, just past it. The
 * name matches without regard to case. Plain stops at a space, quote or ">"; Quoting keeps a
 * quoted value whole.
 */
#include "editor/EditorBuffer.h"
#include "editor/SelectAttributeValue.h"

#include <gtest/gtest.h>

TEST(SelectAttributeValue, SelectsTheValueUpToItsDelimiter)
{
    using SAV = SelectAttributeValue::Delimiters;
    struct Case {
        const char *text;
        const char *name;
        SAV kind;
        bool found;
        const char *value;
    };
    const Case cases[] = {
        {"BORDER=2 WIDTH=5>", "BORDER=", SAV::Plain, true, "2"},
        {"border=\"12\">", "BORDER=", SAV::Plain, true, "12"},
        {"SRC=\"my pic.gif\" ALT=x>", "SRC=", SAV::Plain, true, "my"},
        {"SRC=\"my pic.gif\" ALT=x>", "SRC=", SAV::Quoting, true, "my pic.gif"},
        {"SRC=a.gif ALT=x>", "SRC=", SAV::Quoting, true, "a.gif"},
        {"WIDTH=5>", "BORDER=", SAV::Plain, false, ""},
        {"BORDER=", "BORDER=", SAV::Plain, true, ""},
        {"BOR", "BORDER=", SAV::Plain, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        MemoryBuffer b(QString("<TABLE ") + c.text);
        b.setCaret(7);
        EXPECT_EQ(SelectAttributeValue::select(b, c.name, c.kind), c.found);
        // A name at the very end of the text is found with an empty value; a cut-off name is a
        // miss, which returns false and leaves the caret at 7.
        if (c.found)
            EXPECT_EQ(b.selectedText(), c.value);
        else
            EXPECT_EQ(b.caret(), 7);
    }
}
