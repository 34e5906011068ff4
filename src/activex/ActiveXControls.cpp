/*
 * Builds a table of ActiveX control descriptions once and keeps it for the program's life. Each
 * AxControl pairs the dialog fields a user fills in with the PARAM lines written from their
 * values, and a field's name (or a colour's box name) is the key that links the two. Small factory
 * helpers set AxField and AxParam members, so each control's block lists only what differs from
 * the defaults. build() runs on the first call of activeXControls(), and the function-local static
 * keeps the list, so the pointers returned by activeXControl() and AxControl::field() point into
 * storage that is never rebuilt.
 */
#include "activex/ActiveXControls.h"

namespace {

// Turns a narrow literal into a QString by Latin-1 decoding.
QString q(const char *s) { return QString::fromLatin1(s); }

// Base of every field helper: it sets kind, name and label, and the other helpers overwrite kind.
// initial, fallback, suffix and the flags keep their empty defaults unless a helper sets them.
AxField text(const char *name, const char *label)
{
    AxField f;
    f.kind = AxField::Text;
    f.name = q(name);
    f.label = q(label);
    return f;
}

// A link button is always added. A file button is added only when a title is passed, so the
// default nullptr gives a link-only box, as used for the preloader URL and the stock ticker data
// object.
AxField linkText(const char *name, const char *label, const char *fileTitle = nullptr)
{
    AxField f = text(name, label);
    f.link = true;
    if (fileTitle) {
        f.file = true;
        f.fileTitle = q(fileTitle);
    }
    return f;
}

// initial is the box's starting text and fallback is what the dialog's number rule turns a
// non-number into. The chart's rows and columns pass "" as initial, so those boxes start empty.
AxField number(const char *name, const char *label, const char *initial, const char *fallback,
               const char *suffix = "")
{
    AxField f = text(name, label);
    f.kind = AxField::Number;
    f.initial = q(initial);
    f.fallback = q(fallback);
    f.suffix = q(suffix);
    return f;
}

// The dialog stores the selected index rather than the text, so the order of items is the value
// written: the first entry becomes "0".
AxField list(const char *name, const char *label, QStringList items)
{
    AxField f = text(name, label);
    f.kind = AxField::List;
    f.items = std::move(items);
    return f;
}

// Ticked is stored as "1", the same string the Ticked and NotTicked params compare against.
// Unticked is an empty string, not "0".
AxField check(const char *name, const char *label, bool ticked = false)
{
    AxField f = text(name, label);
    f.kind = AxField::Check;
    f.initial = ticked ? q("1") : QString();
    return f;
}

// name is the button and box is the disabled line edit whose text is the value. Params therefore
// name the box (for example startcolour), not the button.
AxField colour(const char *button, const char *box, const char *label)
{
    AxField f = text(button, label);
    f.kind = AxField::Colour;
    f.box = q(box);
    return f;
}

// For Ticked and NotTicked, before is the whole literal PARAM line and after stays empty.
AxParam param(const char *source, AxParam::When when, const char *before, const char *after = "")
{
    AxParam p;
    p.source = q(source);
    p.when = when;
    p.before = q(before);
    p.after = q(after);
    return p;
}

// "<PARAM NAME=\"name\" VALUE=\"" ... "\">" when the source is set.
AxParam quoted(const char *source, const char *paramName, const char *valueWord = "VALUE",
               AxParam::When when = AxParam::Set)
{
    // The default When is Set, so an empty value writes nothing. Example: quoted("url", "URL",
    // "value") gives before <PARAM NAME="URL" value=" and after ">, so a value x is written as
    // <PARAM NAME="URL" value="x">. valueWord only switches the case of the attribute word.
    AxParam p;
    p.source = q(source);
    p.when = when;
    // The two-string arg() fills %1 and %2 in one pass, so a % inside either name is not
    // substituted again.
    p.before = QStringLiteral("<PARAM NAME=\"%1\" %2=\"").arg(q(paramName), q(valueWord));
    p.after = QStringLiteral("\">");
    return p;
}

// One block per control, in menu order. Field order is the dialog's row order and param order is
// the order of the written PARAM lines.
QList<AxControl> build()
{
    using W = AxParam::When;
    QList<AxControl> all;

    {
        // Aggregate order is form, menu, caption, codebase, classId, fields, params. Fields and
        // params start empty and are filled below.
        AxControl c{q("activex_animbutton"), q("Animated Button..."),
                    q("ActiveX Animated Button - Internet Explorer 3+ Only"),
                    q("/ie/download/activex/ieanbtn.ocx#Version=4,70,0,1086"),
                    q("0482B100-739C-11CF-A3A9-00A0C9034920"), {}, {}};
        c.fields << linkText("avifile", "AVI file to use as button", "Select AVI to use as background...");
        c.params << quoted("avifile", "URL", "value");
        // Each row holds a field name, a label and a PARAM name. The loop makes eight number
        // fields that start and fall back to "0", each with a Set param.
        const char *frames[][3] = {
            {"startframe", "Start frame for default state", "defaultfrstart"},
            {"endframe", "End frame for default state", "defaultfrend"},
            {"mousestartframe", "Start frame for Mouseover", "mouseoverfrstart"},
            {"mouseendframe", "End frame for Mouseover", "mouseoverfrend"},
            {"focusstartframe", "Start frame for Focus", "focusfrstart"},
            {"focusendframe", "End frame for focus", "focusfrend"},
            {"downstartframe", "Start frame for down", "downfrstart"},
            {"downendframe", "End frame for down", "downfrend"},
        };
        for (const auto &f : frames) {
            c.fields << number(f[0], f[1], "0", "0");
            c.params << quoted(f[0], f[2]);
        }
        all << c;
    }
    {
        AxControl c{q("activex_chart"), q("Chart..."), q("ActiveX Chart - Internet Explorer 3+ Only"),
                    q("/ie/download/activex/ieanbtn.ocx#Version=4.70.0.1086"),
                    q("FC25B780-75BE-11CF-8B01-444553540000"), {}, {}};
        c.fields << list("charttype", "Chart Type",
                         {q("Simple Pie"), q("Pie with wedge out"), q("Simple Point Chart"), q("Stacked Point Chart"),
                          q("Full Point Chart"), q("Simple Line Chart"), q("Stacked Line Chart"),
                          q("Full Line Chart"), q("Simple Area Chart"), q("Stacked Area Chart"),
                          q("Full Area Chart"), q("Simple Column Chart"), q("Stacked Column Chart"),
                          q("Full Column Chart"), q("Simple Bar Chart"), q("Stacked Bar Chart"),
                          q("Full Bar Chart"), q("HLC Stock Chart"), q("HLC Stock Chart WSJ"),
                          q("OHLC Stock Chart"), q("OHLC Stock Chart WSJ")})
                 << number("chart_rows", "Rows", "", "0") << number("columns", "Columns", "", "0")
                 << number("scaling", "Scaling", "100", "0", "%") << text("rowname", "Row name")
                 << text("columnname", "Column name") << check("hgrids", "Show horizontal grids")
                 << check("vgrids", "Show vertical grids") << check("transparent", "Transparent")
                 << check("legend", "Display Legend") << check("gridsfront", "Grid Lines in Foreground")
                 << colour("bg_colour", "startcolour", "Background Colour")
                 << colour("l_colour", "endcolour", "Foreground Colour");
        // charttype uses Always, so even index "0" is written. hgrids and vgrids each have a
        // Ticked and a NotTicked line, so exactly one gridstyle line per box fires. Because the
        // Ticked pair comes before the NotTicked pair, unticked hgrids with ticked vgrids writes
        // the vgridstyle line first. The colour lines leave the value unquoted: box text v gives
        // <PARAM NAME="backcolor" value=v>.
        c.params << quoted("charttype", "ChartType", "VALUE", W::Always) << quoted("chart_rows", "rows", "value")
                 << quoted("columns", "columns", "value") << quoted("scaling", "scale", "value")
                 << quoted("rowname", "rownames", "value") << quoted("columnname", "columnnames", "value")
                 << param("hgrids", W::Ticked, "<PARAM NAME=\"hgridstyle\" value=\"1\">")
                 << param("vgrids", W::Ticked, "<PARAM NAME=\"vgridstyle\" value=\"1\">")
                 << param("hgrids", W::NotTicked, "<PARAM NAME=\"hgridstyle\" value=\"0\">")
                 << param("vgrids", W::NotTicked, "<PARAM NAME=\"vgridstyle\" value=\"0\">")
                 << param("transparent", W::Ticked, "<PARAM NAME=\"backstyle\" value=\"1\">")
                 << param("legend", W::Ticked, "<PARAM NAME=\"displaylegend\" value=\"1\">")
                 << param("gridsfront", W::Ticked, "<PARAM NAME=\"gridplacement\" value=\"1\">")
                 << param("startcolour", W::Set, "<PARAM NAME=\"backcolor\" value=", ">")
                 << param("endcolour", W::Set, "<PARAM NAME=\"forecolor\" value=", ">");
        all << c;
    }
    {
        AxControl c{q("activex_gradient"), q("Gradient..."), q("ActiveX Gradient - Internet Explorer 3+ Only"),
                    q("/ie/download/activex/iegrad.ocx#Version=4,70,0,1086"),
                    q("017C99A0-8637-11CF-A3A9-00A0C9034920"), {}, {}};
        // Reuses the chart's colour button and box names. Each dialog is built on its own, so the
        // names only have to be unique within one control.
        c.fields << list("direction", "Direction",
                         {q("Horizontal"), q("Vertical"), q("Towards Center"), q("Towards Corner"),
                          q("Across Diagonal Down"), q("Across Diagonal Up"), q("Around Point in StartPoint"),
                          q("Across the Line StartPoint - EndPoint")})
                 << colour("bg_colour", "startcolour", "Start Colour") << colour("l_colour", "endcolour", "End Colour");
        // Colour params use Set, so a colour never picked (an empty box) writes no line.
        c.params << quoted("direction", "direction", "VALUE", W::Always) << quoted("startcolour", "StartColor", "value")
                 << quoted("endcolour", "EndColor", "value");
        all << c;
    }
    {
        AxControl c{q("activex_label"), q("Label..."), q("ActiveX Label - Internet Explorer 3+ Only"),
                    q("/ie/download/activex/ielabel.ocx#version=4,70,0,1086"),
                    q("99B42120-6EC7-11CF-A6C7-00AA00A47DD2"), {}, {}};
        // There is no helper for Font, so kind is changed after text(). Its values come from the
        // six fixed font keys rather than from "Command5", and the params below name those keys
        // directly.
        AxField font = text("Command5", "Font...");
        font.kind = AxField::Font;
        c.fields << text("capt", "Caption") << text("ang", "Angle")
                 << list("align_list", "Alignment",
                         {q("Align to left and to top"), q("Centered and to top"), q("Align to right and to top"),
                          q("Align to left and centered"), q("Centered and centered"),
                          q("Align to right and centered"), q("Align to left and to bottom"),
                          q("Centered and to bottom"), q("Align to right and to bottom")})
                 << list("mode_list", "Mode",
                         {q("Normal"), q("Normal text with rotation"), q("User lines without rotation"),
                          q("User lines with rotation")})
                 << check("trans", "Transparent") << font;
        // fontsize is written with Always and fontname only with Set. trans has both Ticked and
        // NotTicked lines, so exactly one backstyle line is written.
        c.params << quoted("capt", "caption") << quoted("ang", "angle")
                 << quoted("align_list", "alignment", "VALUE", W::Always)
                 << quoted("mode_list", "mode", "VALUE", W::Always)
                 << param("trans", W::Ticked, "<PARAM NAME=\"backstyle\" VALUE=0>")
                 << param("trans", W::NotTicked, "<PARAM NAME=\"backstyle\" VALUE=1>")
                 << quoted("fontname", "fontname") << quoted("fontsize", "fontsize", "VALUE", W::Always)
                 << param("fontbold", W::Ticked, "<PARAM NAME=\"fontbold\" VALUE=\"1\">")
                 << param("fontitalic", W::Ticked, "<PARAM NAME=\"fontitalic\" VALUE=\"1\">")
                 << param("fontstrikeout", W::Ticked, "<PARAM NAME=\"fontstrikeout\" VALUE=\"1\">")
                 << param("fontunderline", W::Ticked, "<PARAM NAME=\"fontunderline\" VALUE=\"1\">");
        all << c;
    }
    {
        AxControl c{q("activex_newitem"), q("New Item..."), q("ActiveX NewItem - Internet Explorer 3+ Only"),
                    q("/ie/download/activex/ienewitm.ocx#Version=4,70,0,1086"),
                    q("642B65C0-7374-11CF-A3A9-00A0C9034920"), {}, {}};
        c.fields << linkText("newitemimage", "Image", "Select image...") << text("newitemdate", "Date");
        c.params << quoted("newitemimage", "image", "value") << quoted("newitemdate", "date", "value");
        all << c;
    }
    {
        AxControl c{q("activex_popup"), q("Popup Menu..."), q("ActiveX Popup Menu - Internet Explorer 3+ Only"),
                    q("/ie/download/activex/iemenu.ocx#Version=4,70,0,1086"),
                    q("7823A620-9DD9-11CF-A662-00AA00C066D2"), {}, {}};
        // Built with text() and then retyped. The PerEntry param writes before + index + middle +
        // entry + after, so an entry x at index i becomes <PARAM NAME="menuitem[i]" value="x">.
        AxField items = text("itemlist", "Popup menu items");
        items.kind = AxField::Items;
        c.fields << items;
        AxParam p = param("itemlist", W::PerEntry, "<PARAM NAME=\"menuitem[", "\">");
        // middle is read only for PerEntry params.
        p.middle = q("]\" value=\"");
        c.params << p;
        all << c;
    }
    {
        AxControl c{q("activex_preloader"), q("Preloader..."), q("ActiveX Preloader - Internet Explorer 3+ Only"),
                    q("/ie/download/activex/ieprld.ocx#Version=4,70,0,1086"),
                    q("16E349E0-702C-11CF-A3A9-00A0C9034920"), {}, {}};
        c.fields << linkText("url", "URL to download");
        c.params << quoted("url", "URL", "value");
        all << c;
    }
    {
        AxControl c{q("activex_stockticker"), q("Stock Ticker..."),
                    q("ActiveX Stock Ticker - Internet Explorer 3+ Only"),
                    q("/ie/download/activex/iestock.ocx#ver=4,70,0,1086"),
                    q("0CA4A620-8E3D-11CF-A3A9-00A0C9034920"), {}, {}};
        // start_active starts ticked, so dataobjectactive 1 is written unless the user clears the
        // box.
        c.fields << linkText("data", "Data Object") << check("start_active", "Start active", true)
                 << text("scrolldistance", "Scroll Distance") << text("scrollspeed", "Scroll Speed")
                 << text("offset_value", "Offset") << text("reload", "Reload Interval");
        c.params << quoted("data", "dataobjectname", "value")
                 << param("start_active", W::Ticked, "<PARAM NAME=\"dataobjectactive\" value=\"1\">")
                 << param("start_active", W::NotTicked, "<PARAM NAME=\"dataobjectactive\" value=\"0\">")
                 << quoted("scrolldistance", "scrollwidth", "value") << quoted("scrollspeed", "scrollspeed", "value")
                 << quoted("offset_value", "offsetvalues", "value") << quoted("reload", "reloadinterval", "value");
        all << c;
    }
    {
        AxControl c{q("activex_timer"), q("Timer..."), q("ActiveX Timer - Microsoft Internet Explorer 3+ Only"),
                    q("/ie/download/activex/ietimer.ocx#version=4,70,0,1086"),
                    q("59CCB4A0-727D-11CF-AC36-00AA00A47DD2"), {}, {}};
        // The interval both starts at and falls back to 5000. The suffix text is shown beside the
        // box.
        c.fields << number("timer_interval", "Interval", "5000", "5000", "in milliseconds")
                 << check("start_enabled", "Start Enabled");
        c.params << quoted("timer_interval", "interval", "value")
                 << param("start_enabled", W::Ticked, "<PARAM NAME=\"enabled\" value=\"true\">")
                 << param("start_enabled", W::NotTicked, "<PARAM NAME=\"enabled\" value=\"false\">");
        all << c;
    }
    return all;
}

} // namespace

// Also matches a Colour field by its box, because params name a colour by its box. Returns the
// first match. Font keys such as fontname match no field and give nullptr.
const AxField *AxControl::field(const QString &name) const
{
    for (const AxField &f : fields)
        if (f.name == name || (f.kind == AxField::Colour && f.box == name))
            return &f;
    return nullptr;
}

// The function-local static is built on the first call, thread-safe since C++11, and every call
// returns a reference to that same list.
const QList<AxControl> &activeXControls()
{
    static const QList<AxControl> all = build();
    return all;
}

// Linear scan by form name. The returned pointer points into the static list.
const AxControl *activeXControl(const QString &form)
{
    for (const AxControl &c : activeXControls())
        if (c.form == form)
            return &c;
    return nullptr;
}
