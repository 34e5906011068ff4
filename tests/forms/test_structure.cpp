// Forms read by a real HTML parser (html5lib) inside a page: each control's
// name, type, value and options are what was typed.
#include "../frames/HtmlTree.h"
#include "forms/FormText.h"

using namespace HtmlTree;
using namespace FormText;

// The form is built with the FormText generators and read back through html5lib, so a name or
// value only matches here if its quotes, angle brackets and ampersands were written in a way a
// real parser undoes.
TEST(FormStructure, ControlsCarryWhatWasTyped)
{
    // The same awkward text is both the name and the value of the first text box, so both
    // attributes must survive the round trip unchanged.
    const QString odd = QStringLiteral("say \"hi\" <b> & co");
    FormStart start;
    start.method = Method::Post;
    // The quotes in the action must be escaped when the tag is written, because the parsed
    // attribute at the check below must equal this raw string again.
    start.action = "cgi?a=\"1\"";
    start.mime = Mime::Other;
    start.otherMime = "text/plain";
    // The order of the controls here fixes the order of the want table. The textarea and the
    // select are not input elements, so they are left out of that list.
    const QString form = startTag(start) + "\r\n" + textBox(odd, odd, "20", "30", Align::Top) +
                         passwordBox("pw", "x\"y", "8", "", Align::None) +
                         textArea("msg", "line <one>\r\n\"two\"", "100", "4", "40", Align::None) +
                         hiddenBox("id", "7", Align::None) + checkBox("ok", "yes", Align::Left) +
                         imageBox("go", "v", "go.gif", Align::None) + submitButton("send", Align::None) +
                         resetButton(Align::None) + radioGroup("size", {{"S", "s\""}, {"L", "<l>", true}}, Align::None) +
                         dropDownList("colour", true, "3", {{"Red \"dark\"", "r"}, {"Blue <b>", "", true}}, Align::None) +
                         "</FORM>";
    const QJsonObject doc = parse("<HTML><BODY>\r\n" + form + "\r\n</BODY></HTML>");
    const QList<QJsonObject> forms = all(doc, "form");
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(attr(forms[0], "action"), start.action);
    EXPECT_EQ(attr(forms[0], "enctype"), "text/plain");
    EXPECT_EQ(attr(forms[0], "method"), "POST");

    const QList<QJsonObject> inputs = all(forms[0], "input");
    // Each input's expected name, type and value, in document order. Submit and reset take their
    // values from the generator, not from the given name. The radio group yields two inputs that
    // share one name.
    struct Want {
        QString name, type, value;
    } want[] = {{odd, "text", odd},      {"pw", "password", "x\"y"}, {"id", "hidden", "7"},
                {"ok", "checkbox", "yes"}, {"go", "image", "v"},      {"send", "submit", "Submit"},
                {"reset", "reset", "Reset"}, {"size", "radio", "s\""}, {"size", "radio", "<l>"}};
    ASSERT_EQ(inputs.size(), int(std::size(want)));
    for (int i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(attr(inputs[i], "name"), want[i].name) << i;
        EXPECT_EQ(attr(inputs[i], "type"), want[i].type) << i;
        EXPECT_EQ(attr(inputs[i], "value"), want[i].value) << i;
    }
    EXPECT_EQ(attr(inputs[0], "maxlength"), "20");
    EXPECT_EQ(attr(inputs[0], "size"), "30");
    EXPECT_EQ(attr(inputs[0], "align"), "top");
    EXPECT_EQ(attr(inputs[4], "src"), "go.gif");
    // The checked radio button is the one marked.
    EXPECT_FALSE(inputs[7].value("attrs").toObject().contains("checked"));
    EXPECT_TRUE(inputs[8].value("attrs").toObject().contains("checked"));

    const QList<QJsonObject> areas = all(forms[0], "textarea");
    ASSERT_EQ(areas.size(), 1);
    EXPECT_EQ(attr(areas[0], "name"), "msg");
    EXPECT_EQ(attr(areas[0], "rows"), "4");
    EXPECT_EQ(attr(areas[0], "cols"), "40");
    // The HTML parser turns the typed CRLF into LF, and the escaped angle brackets come back as
    // literal text.
    EXPECT_EQ(areas[0].value("text").toString(), "line <one>\n\"two\"");

    const QList<QJsonObject> selects = all(forms[0], "select");
    ASSERT_EQ(selects.size(), 1);
    EXPECT_EQ(attr(selects[0], "name"), "colour");
    EXPECT_TRUE(selects[0].value("attrs").toObject().contains("multiple"));
    const QList<QJsonObject> options = all(selects[0], "option");
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(attr(options[0], "value"), "r");
    // Options are written without a closing tag and each is followed by CRLF, so the parsed text
    // carries trailing whitespace, which is trimmed here.
    EXPECT_EQ(options[0].value("text").toString().trimmed(), "Red \"dark\"");
    // An option with an empty value gets no VALUE attribute at all, rather than an empty one.
    EXPECT_FALSE(options[1].value("attrs").toObject().contains("value"));
    EXPECT_FALSE(options[0].value("attrs").toObject().contains("selected"));
    EXPECT_TRUE(options[1].value("attrs").toObject().contains("selected"));
    EXPECT_EQ(options[1].value("text").toString().trimmed(), "Blue <b>");
}
