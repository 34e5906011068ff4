// The form designer's texts: FORM start tags, element texts, option lists
// and the escaping of typed values.
#include "forms/FormText.h"

#include <gtest/gtest.h>

using namespace FormText;

TEST(FormText, DraftWorkText)
{
    // workText puts an empty line between the two tags. The caret, 19, is the 17 characters of the
    // start tag plus its CRLF, which is the start of that empty middle line.
    FormDraft newForm{QStringLiteral("<FORM METHOD=GET>"), QStringLiteral("</FORM>")};
    EXPECT_EQ(newForm.workText(), "<FORM METHOD=GET>\r\n\r\n</FORM>");
    EXPECT_EQ(newForm.caret(), 19);
    // With no tags, the text is just the two line breaks, and the caret sits between them at 2.
    FormDraft add;
    EXPECT_EQ(add.workText(), "\r\n\r\n");
    EXPECT_EQ(add.caret(), 2);
}

TEST(FormText, StartTags)
{
    // FormStart is filled in this order: method, MIME choice, other MIME text, action, script. The
    // tag always starts with METHOD, then adds ACTION, ENCTYPE and SCRIPT only where they apply.
    struct Case {
        FormStart f;
        const char *tag;
    } cases[] = {
        {{}, "<FORM METHOD=GET>"},
        {{Method::Post, Mime::Standard, {}, "cgi/send", {}},
         "<FORM METHOD=POST ACTION=\"cgi/send\" ENCTYPE=\"application/x-www-form-urlencoded\">"},
        {{Method::Get, Mime::Other, {}, {}, {}}, "<FORM METHOD=GET ENCTYPE=\"\">"},
        {{Method::Get, Mime::Other, "multipart/form-data", "a", "s.js"},
         "<FORM METHOD=GET ACTION=\"a\" ENCTYPE=\"multipart/form-data\" SCRIPT=\"s.js\">"},
        {{Method::Post, Mime::None, "ignored", {}, "run"}, "<FORM METHOD=POST SCRIPT=\"run\">"},
        {{Method::Get, Mime::Other, "x\"y", "a?b=1&amp;c=\"<", "\""},
         "<FORM METHOD=GET ACTION=\"a?b=1&amp;c=&quot;&lt;\" ENCTYPE=\"x&quot;y\" SCRIPT=\"&quot;\">"},
    };
    // Empty action and script are omitted. Mime::Standard writes the urlencoded type. Mime::Other
    // writes the typed text even when it is empty. Mime::None drops ENCTYPE and ignores the text.
    // Quotes and < are escaped but & is kept, so &amp; is not doubled.
    for (const Case &c : cases)
        EXPECT_EQ(startTag(c.f).toStdString(), c.tag);
}

TEST(FormText, AlignmentPieces)
{
    // Align values 0 to 8 map, in this order, onto lower-case ALIGN pieces with a leading space,
    // and Align::None yields nothing.
    const char *pieces[] = {" ALIGN=left", " ALIGN=middle", " ALIGN=right", " ALIGN=baseline", " ALIGN=top",
                            " ALIGN=absmiddle", " ALIGN=texttop", " ALIGN=absbottom", " ALIGN=bottom"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(alignmentPiece(Align(i)).toStdString(), pieces[i]);
    EXPECT_EQ(alignmentPiece(Align::None), "");
    EXPECT_EQ(alignmentCaption(Align::Absbottom), "Absbottom");
}

TEST(FormText, ElementTexts)
{
    // Every element ends with CRLF. MAXLENGTH and ROWS are written unquoted while SIZE and COLS
    // are quoted. An empty optional argument omits its attribute, yet text boxes still write an
    // empty VALUE.
    struct Case {
        QString text;
        const char *expected;
    } cases[] = {
        {textBox("age", "", "20", "", Align::None),
         "<INPUT NAME=\"age\" TYPE=\"text\" VALUE=\"\" MAXLENGTH=20>\r\n"},
        {textBox("n", "v", "", "30", Align::Left), "<INPUT NAME=\"n\" TYPE=\"text\" VALUE=\"v\" SIZE=\"30\" ALIGN=left>\r\n"},
        {textBox("n", "v", "2 0\">", "", Align::None), "<INPUT NAME=\"n\" TYPE=\"text\" VALUE=\"v\">\r\n"},
        {passwordBox("pw", "x", "8", "10", Align::None),
         "<input name=\"pw\" type=\"password\" value=\"x\" maxlength=8 size=\"10\">\r\n"},
        {textArea("msg", "Hello", "200", "4", "40", Align::Top),
         "<TEXTAREA NAME=\"msg\" ROWS=4 MAXLENGTH=200 COLS=\"40\" ALIGN=top>Hello</TEXTAREA>\r\n"},
        {textArea("m", "a</TEXTAREA><b>\"", "", "", "", Align::None),
         "<TEXTAREA NAME=\"m\">a&lt;/TEXTAREA>&lt;b>&quot;</TEXTAREA>\r\n"},
        {hiddenBox("id", "7", Align::None), "<input name=\"id\" type=\"hidden\" VALUE=\"7\">\r\n"},
        {checkBox("ok", "yes", Align::Top), "<INPUT NAME=\"ok\" type=\"checkbox\" value=\"yes\" ALIGN=top>\r\n"},
        {imageBox("go", "1", "go.gif", Align::Absmiddle),
         "<INPUT NAME=\"go\" TYPE=\"image\" VALUE=\"1\" SRC=\"go.gif\" ALIGN=absmiddle>\r\n"},
        {submitButton("Send it", Align::None), "<INPUT NAME=\"Send it\" type=\"submit\" VALUE=\"Submit\">\r\n"},
        {resetButton(Align::Bottom), "<INPUT NAME=\"reset\" type=\"reset\" value=\"Reset\" ALIGN=bottom>\r\n"},
        {checkBox("say \"hi\"", "a&b<", Align::None),
         "<INPUT NAME=\"say &quot;hi&quot;\" type=\"checkbox\" value=\"a&b&lt;\">\r\n"},
    };
    // A maxlength that is not a plain number, as in the third case, is left out rather than
    // escaped. In a text area only < and the quote are escaped, so a typed </TEXTAREA> cannot
    // close the element early.
    for (const Case &c : cases)
        EXPECT_EQ(c.text.toStdString(), c.expected);
}

TEST(FormText, OptionLists)
{
    // add returns the new entry's index, and an empty label is stored as Blank. remove refuses
    // indexes outside the list. Removing index 0 shifts the rest down, so the entry given value g
    // becomes the first.
    OptionList l;
    EXPECT_EQ(l.add("Red", "r"), 0);
    EXPECT_EQ(l.add("", ""), 1);
    EXPECT_EQ(l.add("Blue", "b"), 2);
    EXPECT_EQ(l.entries()[1].label, "Blank");
    l.setValue(1, "g");
    EXPECT_FALSE(l.remove(5));
    EXPECT_FALSE(l.remove(-1));
    EXPECT_TRUE(l.remove(0));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l.entries()[0].value, "g");
    EXPECT_EQ(l.entries()[1].label, "Blue");
    EXPECT_EQ(l.entries()[1].value, "b");

    // A radio group writes one INPUT per option, without its label, and ends the group with one
    // more CRLF.
    EXPECT_EQ(radioGroup("size", {{"Small", "s"}, {"Large", "l\""}}, Align::None).toStdString(),
              "<INPUT NAME=\"size\" TYPE=\"radio\" VALUE=\"s\">\r\n"
              "<INPUT NAME=\"size\" TYPE=\"radio\" VALUE=\"l&quot;\">\r\n\r\n");
    EXPECT_EQ(radioGroup("g", {{"A", "a"}}, Align::Middle).toStdString(),
              "<INPUT NAME=\"g\" TYPE=\"radio\" VALUE=\"a\" ALIGN=middle>\r\n\r\n");
    // MULTIPLE comes before NAME and SIZE is unquoted. An empty value gives a bare OPTION, and a
    // label's < is escaped. A non-numeric size such as x is left out.
    EXPECT_EQ(dropDownList("c", true, "3", {{"Red", "r"}, {"No value", ""}, {"<b>", "x"}}, Align::Right).toStdString(),
              "<SELECT MULTIPLE NAME=\"c\" SIZE=3 ALIGN=right>\r\n"
              "<OPTION VALUE=\"r\">Red\r\n<OPTION>No value\r\n<OPTION VALUE=\"x\">&lt;b>\r\n</SELECT>\r\n");
    EXPECT_EQ(dropDownList("c", false, "x", {}, Align::None).toStdString(), "<SELECT NAME=\"c\">\r\n</SELECT>\r\n");
}

// A pre-chosen option: CHECKED before a radio button's alignment, SELECTED
// after an option's value; one mark at most where the list says so.
TEST(FormText, MarkedOptions)
{
    EXPECT_EQ(radioGroup("g", {{"A", "a"}, {"B", "b", true}}, Align::Top).toStdString(),
              "<INPUT NAME=\"g\" TYPE=\"radio\" VALUE=\"a\" ALIGN=top>\r\n"
              "<INPUT NAME=\"g\" TYPE=\"radio\" VALUE=\"b\" CHECKED ALIGN=top>\r\n\r\n");
    // With several options marked, the drop-down writes SELECTED on each one; the generator does
    // not reduce them to one.
    EXPECT_EQ(dropDownList("c", true, "", {{"Red", "r", true}, {"None", "", true}, {"Blue", "b"}}, Align::None)
                  .toStdString(),
              "<SELECT MULTIPLE NAME=\"c\">\r\n<OPTION VALUE=\"r\" SELECTED>Red\r\n<OPTION SELECTED>None\r\n"
              "<OPTION VALUE=\"b\">Blue\r\n</SELECT>\r\n");

    OptionList l;
    l.add("A", "a", true);
    l.add("B", "b", true, false); // several allowed: A keeps its mark
    l.add("C", "c");
    const auto marks = [&l] {
        QList<bool> m;
        for (const OptionEntry &e : l.entries())
            m << e.selected;
        return m;
    };
    EXPECT_EQ(marks(), QList<bool>({true, true, false}));
    // A third argument of true makes the mark exclusive and clears the others. False, as in the
    // next two calls, adds a mark beside those already set.
    l.setSelected(2, true, true);
    EXPECT_EQ(marks(), QList<bool>({false, false, true}));
    l.setSelected(0, true, false);
    l.setSelected(1, true, false);
    // All three are marked at this point; keepFirstSelected keeps only the lowest-indexed mark,
    // index 0.
    l.keepFirstSelected();
    EXPECT_EQ(marks(), QList<bool>({true, false, false}));
    l.setSelected(0, false, true);
    l.setSelected(7, true, true); // no such option
    EXPECT_EQ(marks(), QList<bool>({false, false, false}));
}
