// The OBJECT blocks of the nine controls, checked against texts written out
// by hand (not built from the control table).
#include "activex/ActiveXControls.h"
#include "activex/ObjectBlock.h"

#include <gtest/gtest.h>

namespace {

// The download site passed to most objectBlock calls here; every CODEBASE line in the expected
// texts starts with it.
const QString kBase = QStringLiteral("http://www.microsoft.com");

// Expected texts are written with "\n"; every line end of a block is CR LF.
QString crlf(const char *text) { return QString::fromUtf8(text).replace(QLatin1String("\n"), QLatin1String("\r\n")); }

// Looks a control row up by its form name; a failed lookup is reported with that name so the
// failing case can be told apart.
const AxControl &control(const char *form)
{
    const AxControl *c = activeXControl(QString::fromLatin1(form));
    EXPECT_NE(c, nullptr) << form;
    return *c;
}

// Uses default ObjectAttributes, which is where the WIDTH=200, HEIGHT=100, HSPACE=0 and VSPACE=0
// lines of every expected block come from, together with the control's initial values.
QString initialBlock(const char *form)
{
    const AxControl &c = control(form);
    return objectBlock(c, ObjectAttributes(), AxValues::initial(c), kBase);
}

// One control as the menu shows it: its form name, menu text, dialog caption, and its whole
// initial block written with "\n" line ends.
struct InitialCase {
    const char *form;
    const char *menu;
    const char *caption;
    const char *block;
};

// Listed in the same order as activeXControls(), since the test compares them index by index. The
// blocks differ from control to control in the version suffix after "#" and in the case of
// "VALUE"/"value", and each is compared exactly as written.
const InitialCase kInitial[] = {
    {"activex_animbutton", "Animated Button...", "ActiveX Animated Button - Internet Explorer 3+ Only",
     "<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/ieanbtn.ocx#Version=4,70,0,1086\"\n"
     " classid=\"clsid:0482B100-739C-11CF-A3A9-00A0C9034920\"\n"
     "WIDTH=200\nHEIGHT=100\nHSPACE=0\nVSPACE=0\n>\n"
     "<PARAM NAME=\"defaultfrstart\" VALUE=\"0\">\n"
     "<PARAM NAME=\"defaultfrend\" VALUE=\"0\">\n"
     "<PARAM NAME=\"mouseoverfrstart\" VALUE=\"0\">\n"
     "<PARAM NAME=\"mouseoverfrend\" VALUE=\"0\">\n"
     "<PARAM NAME=\"focusfrstart\" VALUE=\"0\">\n"
     "<PARAM NAME=\"focusfrend\" VALUE=\"0\">\n"
     "<PARAM NAME=\"downfrstart\" VALUE=\"0\">\n"
     "<PARAM NAME=\"downfrend\" VALUE=\"0\">\n"
     "</OBJECT>"},
    {"activex_chart", "Chart...", "ActiveX Chart - Internet Explorer 3+ Only",
     "<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/ieanbtn.ocx#Version=4.70.0.1086\"\n"
     " classid=\"clsid:FC25B780-75BE-11CF-8B01-444553540000\"\n"
     "WIDTH=200\nHEIGHT=100\nHSPACE=0\nVSPACE=0\n>\n"
     "<PARAM NAME=\"ChartType\" VALUE=\"0\">\n"
     "<PARAM NAME=\"scale\" value=\"100\">\n"
     "<PARAM NAME=\"hgridstyle\" value=\"0\">\n"
     "<PARAM NAME=\"vgridstyle\" value=\"0\">\n"
     "</OBJECT>"},
    {"activex_gradient", "Gradient...", "ActiveX Gradient - Internet Explorer 3+ Only",
     "<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/iegrad.ocx#Version=4,70,0,1086\"\n"
     " classid=\"clsid:017C99A0-8637-11CF-A3A9-00A0C9034920\"\n"
     "WIDTH=200\nHEIGHT=100\nHSPACE=0\nVSPACE=0\n>\n"
     "<PARAM NAME=\"direction\" VALUE=\"0\">\n"
     "</OBJECT>"},
    {"activex_label", "Label...", "ActiveX Label - Internet Explorer 3+ Only",
     "<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/ielabel.ocx#version=4,70,0,1086\"\n"
     " classid=\"clsid:99B42120-6EC7-11CF-A6C7-00AA00A47DD2\"\n"
     "WIDTH=200\nHEIGHT=100\nHSPACE=0\nVSPACE=0\n>\n"
     "<PARAM NAME=\"alignment\" VALUE=\"0\">\n"
     "<PARAM NAME=\"mode\" VALUE=\"0\">\n"
     "<PARAM NAME=\"backstyle\" VALUE=1>\n"
     "<PARAM NAME=\"fontsize\" VALUE=\"\">\n"
     "</OBJECT>"},
    {"activex_newitem", "New Item...", "ActiveX NewItem - Internet Explorer 3+ Only",
     "<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/ienewitm.ocx#Version=4,70,0,1086\"\n"
     " classid=\"clsid:642B65C0-7374-11CF-A3A9-00A0C9034920\"\n"
     "WIDTH=200\nHEIGHT=100\nHSPACE=0\nVSPACE=0\n>\n"
     "</OBJECT>"},
    {"activex_popup", "Popup Menu...", "ActiveX Popup Menu - Internet Explorer 3+ Only",
     "<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/iemenu.ocx#Version=4,70,0,1086\"\n"
     " classid=\"clsid:7823A620-9DD9-11CF-A662-00AA00C066D2\"\n"
     "WIDTH=200\nHEIGHT=100\nHSPACE=0\nVSPACE=0\n>\n"
     "</OBJECT>"},
    {"activex_preloader", "Preloader...", "ActiveX Preloader - Internet Explorer 3+ Only",
     "<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/ieprld.ocx#Version=4,70,0,1086\"\n"
     " classid=\"clsid:16E349E0-702C-11CF-A3A9-00A0C9034920\"\n"
     "WIDTH=200\nHEIGHT=100\nHSPACE=0\nVSPACE=0\n>\n"
     "</OBJECT>"},
    {"activex_stockticker", "Stock Ticker...", "ActiveX Stock Ticker - Internet Explorer 3+ Only",
     "<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/iestock.ocx#ver=4,70,0,1086\"\n"
     " classid=\"clsid:0CA4A620-8E3D-11CF-A3A9-00A0C9034920\"\n"
     "WIDTH=200\nHEIGHT=100\nHSPACE=0\nVSPACE=0\n>\n"
     "<PARAM NAME=\"dataobjectactive\" value=\"1\">\n"
     "</OBJECT>"},
    {"activex_timer", "Timer...", "ActiveX Timer - Microsoft Internet Explorer 3+ Only",
     "<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/ietimer.ocx#version=4,70,0,1086\"\n"
     " classid=\"clsid:59CCB4A0-727D-11CF-AC36-00AA00A47DD2\"\n"
     "WIDTH=200\nHEIGHT=100\nHSPACE=0\nVSPACE=0\n>\n"
     "<PARAM NAME=\"interval\" value=\"5000\">\n"
     "<PARAM NAME=\"enabled\" value=\"false\">\n"
     "</OBJECT>"},
};

} // namespace

TEST(ObjectBlock, TheNineControlsAtTheirInitialValues)
{
    // The table must hold exactly nine rows, so a row added or dropped fails here even if every
    // listed case still passes.
    ASSERT_EQ(activeXControls().size(), 9);
    int i = 0;
    for (const InitialCase &c : kInitial) {
        SCOPED_TRACE(c.form);
        const AxControl &row = control(c.form);
        EXPECT_EQ(activeXControls()[i++].form, row.form) << "menu order";
        EXPECT_EQ(row.menu, QString::fromLatin1(c.menu));
        EXPECT_EQ(row.caption, QString::fromLatin1(c.caption));
        // For example, form "activex_timer" gives the action "mnu_activex_timer", the name the
        // download base test triggers.
        EXPECT_EQ(row.menuAction(), "mnu_" + QString::fromLatin1(c.form));
        EXPECT_EQ(initialBlock(c.form), crlf(c.block));
    }
}

TEST(ObjectBlock, TextTypedAfterTheTimerStaysOnTheEndTagLine)
{
    // The block ends with "</OBJECT>" and no line end, so text appended after it stays on the end
    // tag's line.
    const QString doc = initialBlock("activex_timer") + QStringLiteral("typed");
    EXPECT_TRUE(doc.endsWith(QStringLiteral("<PARAM NAME=\"enabled\" value=\"false\">\r\n</OBJECT>typed")));
}

namespace {

// One parameter case: set holds dialog source names with the text each is given, entries becomes
// the popup's item list, and params holds the expected PARAM lines with "\n" ends.
struct ParamCase {
    const char *name;
    const char *form;
    std::vector<std::pair<const char *, const char *>> set; // source -> value
    QStringList entries;
    const char *params; // the lines between ">" and "</OBJECT>"
};

// The cases pin several rules: an optional line such as rows or columns appears only once set; an
// emptied field drops its line (scaling "" removes scale, an interval of " " removes interval); a
// timer interval that is not a number falls back to 5000; and an emptied frame of the animated
// button drops only that frame's line while untouched frames keep VALUE="0".
const ParamCase kParams[] = {
    {"chart boxes and check boxes", "activex_chart",
     {{"charttype", "20"}, {"chart_rows", "3"}, {"columns", "4"}, {"scaling", "50"}, {"rowname", "Year"},
      {"columnname", "Sales"}, {"hgrids", "1"}, {"vgrids", "1"}, {"transparent", "1"}, {"legend", "1"},
      {"gridsfront", "1"}},
     {},
     "<PARAM NAME=\"ChartType\" VALUE=\"20\">\n"
     "<PARAM NAME=\"rows\" value=\"3\">\n"
     "<PARAM NAME=\"columns\" value=\"4\">\n"
     "<PARAM NAME=\"scale\" value=\"50\">\n"
     "<PARAM NAME=\"rownames\" value=\"Year\">\n"
     "<PARAM NAME=\"columnnames\" value=\"Sales\">\n"
     "<PARAM NAME=\"hgridstyle\" value=\"1\">\n"
     "<PARAM NAME=\"vgridstyle\" value=\"1\">\n"
     "<PARAM NAME=\"backstyle\" value=\"1\">\n"
     "<PARAM NAME=\"displaylegend\" value=\"1\">\n"
     "<PARAM NAME=\"gridplacement\" value=\"1\">\n"},
    {"chart: vertical grid on before horizontal off, unquoted colours", "activex_chart",
     {{"vgrids", "1"}, {"scaling", ""}, {"startcolour", "#FF0000"}, {"endcolour", "#00FF80"}},
     {},
     "<PARAM NAME=\"ChartType\" VALUE=\"0\">\n"
     "<PARAM NAME=\"vgridstyle\" value=\"1\">\n"
     "<PARAM NAME=\"hgridstyle\" value=\"0\">\n"
     "<PARAM NAME=\"backcolor\" value=#FF0000>\n"
     "<PARAM NAME=\"forecolor\" value=#00FF80>\n"},
    {"label with a font", "activex_label",
     {{"capt", "Hello"}, {"ang", "45"}, {"align_list", "4"}, {"mode_list", "1"}, {"fontname", "DejaVu Sans"},
      {"fontsize", "10.5"}, {"fontbold", "1"}, {"fontunderline", "1"}},
     {},
     "<PARAM NAME=\"caption\" VALUE=\"Hello\">\n"
     "<PARAM NAME=\"angle\" VALUE=\"45\">\n"
     "<PARAM NAME=\"alignment\" VALUE=\"4\">\n"
     "<PARAM NAME=\"mode\" VALUE=\"1\">\n"
     "<PARAM NAME=\"backstyle\" VALUE=1>\n"
     "<PARAM NAME=\"fontname\" VALUE=\"DejaVu Sans\">\n"
     "<PARAM NAME=\"fontsize\" VALUE=\"10.5\">\n"
     "<PARAM NAME=\"fontbold\" VALUE=\"1\">\n"
     "<PARAM NAME=\"fontunderline\" VALUE=\"1\">\n"},
    {"label transparent, italic and strikeout, no font", "activex_label",
     {{"trans", "1"}, {"fontitalic", "1"}, {"fontstrikeout", "1"}},
     {},
     "<PARAM NAME=\"alignment\" VALUE=\"0\">\n"
     "<PARAM NAME=\"mode\" VALUE=\"0\">\n"
     "<PARAM NAME=\"backstyle\" VALUE=0>\n"
     "<PARAM NAME=\"fontsize\" VALUE=\"\">\n"
     "<PARAM NAME=\"fontitalic\" VALUE=\"1\">\n"
     "<PARAM NAME=\"fontstrikeout\" VALUE=\"1\">\n"},
    {"stock ticker, start active unticked", "activex_stockticker",
     {{"data", "http://x/q.txt"}, {"start_active", ""}, {"scrolldistance", "5"}, {"scrollspeed", "60"},
      {"offset_value", "2"}, {"reload", "3000"}},
     {},
     "<PARAM NAME=\"dataobjectname\" value=\"http://x/q.txt\">\n"
     "<PARAM NAME=\"dataobjectactive\" value=\"0\">\n"
     "<PARAM NAME=\"scrollwidth\" value=\"5\">\n"
     "<PARAM NAME=\"scrollspeed\" value=\"60\">\n"
     "<PARAM NAME=\"offsetvalues\" value=\"2\">\n"
     "<PARAM NAME=\"reloadinterval\" value=\"3000\">\n"},
    {"animated button frames, an emptied frame dropped", "activex_animbutton",
     {{"avifile", "file:///home/me/b.avi"}, {"startframe", "1"}, {"endframe", "12"}, {"mousestartframe", ""},
      {"mouseendframe", "24"}, {"focusstartframe", "2.5"}, {"downendframe", "-3"}},
     {},
     "<PARAM NAME=\"URL\" value=\"file:///home/me/b.avi\">\n"
     "<PARAM NAME=\"defaultfrstart\" VALUE=\"1\">\n"
     "<PARAM NAME=\"defaultfrend\" VALUE=\"12\">\n"
     "<PARAM NAME=\"mouseoverfrend\" VALUE=\"24\">\n"
     "<PARAM NAME=\"focusfrstart\" VALUE=\"2.5\">\n"
     "<PARAM NAME=\"focusfrend\" VALUE=\"0\">\n"
     "<PARAM NAME=\"downfrstart\" VALUE=\"0\">\n"
     "<PARAM NAME=\"downfrend\" VALUE=\"0\">\n"},
    {"gradient colours", "activex_gradient",
     {{"direction", "7"}, {"startcolour", "#000080"}, {"endcolour", "#FFFFFF"}},
     {},
     "<PARAM NAME=\"direction\" VALUE=\"7\">\n"
     "<PARAM NAME=\"StartColor\" value=\"#000080\">\n"
     "<PARAM NAME=\"EndColor\" value=\"#FFFFFF\">\n"},
    {"three pop-up entries, an empty one skipped but counted", "activex_popup",
     {},
     {QStringLiteral("Home"), QStringLiteral("News"), QString(), QStringLiteral("Mail")},
     "<PARAM NAME=\"menuitem[0]\" value=\"Home\">\n"
     "<PARAM NAME=\"menuitem[1]\" value=\"News\">\n"
     "<PARAM NAME=\"menuitem[3]\" value=\"Mail\">\n"},
    {"timer enabled, odd interval falls back", "activex_timer",
     {{"timer_interval", "soon"}, {"start_enabled", "1"}},
     {},
     "<PARAM NAME=\"interval\" value=\"5000\">\n"
     "<PARAM NAME=\"enabled\" value=\"true\">\n"},
    {"timer with an emptied interval", "activex_timer",
     {{"timer_interval", " "}},
     {},
     "<PARAM NAME=\"enabled\" value=\"false\">\n"},
    {"new item and preloader texts", "activex_newitem",
     {{"newitemimage", "new.gif"}, {"newitemdate", "12/31/2026"}},
     {},
     "<PARAM NAME=\"image\" value=\"new.gif\">\n"
     "<PARAM NAME=\"date\" value=\"12/31/2026\">\n"},
    {"preloader", "activex_preloader",
     {{"url", "big.avi"}},
     {},
     "<PARAM NAME=\"URL\" value=\"big.avi\">\n"},
};

// The PARAM lines of a block: what stands between ">" and "</OBJECT>".
QString paramsOf(const QString &block)
{
    // The "\r\n>\r\n" run closes the OBJECT tag and is five characters long, so start is the first
    // character of the first PARAM line; the nine characters of "</OBJECT>" are cut from the end,
    // so a block without PARAM lines gives an empty string.
    const int start = block.indexOf(QLatin1String("\r\n>\r\n")) + 5;
    return block.mid(start, block.size() - start - int(strlen("</OBJECT>")));
}

} // namespace

TEST(ObjectBlock, ParamLines)
{
    for (const ParamCase &c : kParams) {
        SCOPED_TRACE(c.name);
        const AxControl &row = control(c.form);
        AxValues v = AxValues::initial(row);
        // Each listed source replaces its initial text; sources not listed keep the values
        // AxValues::initial gave them.
        for (const auto &[k, value] : c.set)
            v.text[QString::fromLatin1(k)] = QString::fromUtf8(value);
        // Assigned even when the case lists no entries, so each case states the whole item list.
        v.entries = c.entries;
        const QString block = objectBlock(row, ObjectAttributes(), v, kBase);
        // Every block, whatever its values, ends with CR LF and then the end tag.
        EXPECT_TRUE(block.endsWith(QLatin1String("\r\n</OBJECT>")));
        EXPECT_EQ(paramsOf(block), crlf(c.params));
    }
}

// The id line sits between the CODEBASE and classid lines. Attribute text follows the number rule:
// "50%" gives WIDTH=0, " 4 " is trimmed to HSPACE=4, "-1" gives VSPACE=0, and the empty height
// leaves no HEIGHT line.
TEST(ObjectBlock, ObjectAttributesLines)
{
    const AxControl &row = control("activex_newitem");
    const AxValues v = AxValues::initial(row);
    const QString head = crlf("<OBJECT CODEBASE=\"http://www.microsoft.com/ie/download/activex/ienewitm.ocx"
                              "#Version=4,70,0,1086\"\n");
    const QString cls = crlf(" classid=\"clsid:642B65C0-7374-11CF-A3A9-00A0C9034920\"\n");

    ObjectAttributes a;
    a.id = QStringLiteral("news");
    a.width = QStringLiteral("50%");
    a.height = QString();
    a.hspace = QStringLiteral(" 4 ");
    a.vspace = QStringLiteral("-1");
    EXPECT_EQ(objectBlock(row, a, v, kBase),
              head + crlf(" id=\"news\"\n") + cls + crlf("WIDTH=0\nHSPACE=4\nVSPACE=0\n>\n</OBJECT>"));

    // words has one entry per Align value from 0 up to Right; value 0 writes no ALIGN line, every
    // other value writes its word between the classid line and ">".
    const char *words[] = {"", "texttop", "middle", "textmiddle", "baseline", "textbottom", "left", "center", "right"};
    ObjectAttributes none;
    // All four size fields are emptied, so each block holds only the CODEBASE, classid, optional
    // ALIGN and closing lines.
    none.width = none.height = none.hspace = none.vspace = QString();
    for (int i = 0; i <= ObjectAttributes::Right; ++i) {
        none.align = ObjectAttributes::Align(i);
        const QString align = i == 0 ? QString() : QStringLiteral("ALIGN=%1\r\n").arg(QLatin1String(words[i]));
        EXPECT_EQ(objectBlock(row, none, v, kBase), head + cls + align + crlf(">\n</OBJECT>")) << i;
    }

    // Another download site, taken as it is.
    EXPECT_TRUE(objectBlock(row, none, v, QStringLiteral("https://mirror.example.org/ax"))
                    .startsWith("<OBJECT CODEBASE=\"https://mirror.example.org/ax/ie/download/activex/ienewitm.ocx"));
}

// Quoted values turn '"' into &quot; and '<' into &lt;, leave '>' as it is, and leave '&' alone,
// so text that already holds &amp; is not escaped twice. The same rule is checked on the id
// attribute, on two label PARAM values and on a popup menu item.
TEST(ObjectBlock, QuotedValuesAreEscaped)
{
    struct Case {
        const char *typed;
        const char *written;
    } cases[] = {
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"a<b>", "a&lt;b>"},
        {"R&amp;D & co", "R&amp;D & co"},
        {"\"><SCRIPT>", "&quot;>&lt;SCRIPT>"},
    };
    const AxControl &label = control("activex_label");
    const AxControl &popup = control("activex_popup");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        const QString written = QString::fromUtf8(c.written);
        ObjectAttributes a;
        a.id = typed;
        AxValues v = AxValues::initial(label);
        v.text[QStringLiteral("capt")] = typed;
        v.text[QStringLiteral("fontname")] = typed;
        const QString block = objectBlock(label, a, v, kBase);
        EXPECT_TRUE(block.contains(" id=\"" + written + "\"\r\n"));
        EXPECT_TRUE(block.contains("<PARAM NAME=\"caption\" VALUE=\"" + written + "\">\r\n"));
        EXPECT_TRUE(block.contains("<PARAM NAME=\"fontname\" VALUE=\"" + written + "\">\r\n"));

        // Popup items go through the same escaping as the label's fields, checked with the typed
        // text as the only entry.
        AxValues items = AxValues::initial(popup);
        items.entries = {typed};
        EXPECT_TRUE(objectBlock(popup, ObjectAttributes(), items, kBase)
                        .contains("<PARAM NAME=\"menuitem[0]\" value=\"" + written + "\">\r\n"));
    }
}

// The number rule for WIDTH: surrounding spaces are trimmed; an empty or blank value writes no
// line; a negative or non-numeric value, including a number with more text after it such as "10
// onload=x", writes 0; a decimal such as "12.5" is kept.
TEST(ObjectBlock, NumberRuleOnTheUnquotedAttributes)
{
    struct Case {
        const char *typed;
        const char *line; // "" = no WIDTH line
    } cases[] = {
        {"320", "WIDTH=320"}, {" 320 ", "WIDTH=320"}, {"", ""},          {"   ", ""},
        {"-5", "WIDTH=0"},    {"abc", "WIDTH=0"},     {"10 onload=x", "WIDTH=0"},
        {"12.5", "WIDTH=12.5"}, {"0", "WIDTH=0"},
    };
    const AxControl &row = control("activex_preloader");
    for (const Case &c : cases) {
        ObjectAttributes a;
        a.width = QString::fromUtf8(c.typed);
        const QString block = objectBlock(row, a, AxValues::initial(row), kBase);
        // An empty expected line means the block must hold no WIDTH line at all, checked by the
        // absence of "\r\nWIDTH=".
        const bool hasLine = *c.line != 0;
        EXPECT_EQ(block.contains(QLatin1String("\r\nWIDTH=")), hasLine) << c.typed;
        if (hasLine) {
            // The WIDTH line must be followed directly by the default HEIGHT=100 line, so a
            // changed width leaves the height line and its place untouched.
            EXPECT_TRUE(block.contains("\r\n" + QString::fromLatin1(c.line) + "\r\nHEIGHT=100\r\n")) << c.typed;
        }
    }
}
