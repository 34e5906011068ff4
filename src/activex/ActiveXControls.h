#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The nine ActiveX controls of the ActiveX menu, as data: one row per
// control drives both the dialog (AxDialog) and the text it writes
// (objectBlock). Nothing else knows a control by name.

// One input of a control's dialog.
struct AxField {
    enum Kind {
        Text,   // a line box; optionally a link button and a file button
        Number, // a line box under the number rule, falling back to `fallback`
        List,   // a drop-down list; its value is the index of the entry (from 0)
        Check,  // a check box; its value is "1" when ticked, else empty
        Colour, // a colour button (`name`) and the disabled box beside it (`box`) with "#RRGGBB"
        Font,   // "Font..." (`name`) and the choice shown beside it; values fontname, fontsize,
                // fontbold, fontitalic, fontstrikeout, fontunderline
        Items   // the pop-up menu's entry list (`name`), entry box, Add Item and Delete
    };
    Kind kind = Text;
    QString name;     // objectName of the input (the colour button for Colour)
    QString label;    // the label's text
    QString initial;  // initial text; for Check "1" = ticked; for List the entries follow in `items`
    QString fallback; // Number: what a non-number becomes
    QStringList items; // List entries
    bool link = false; // Text: link button imgURL
    bool file = false; // Text: file button imgOpen
    QString fileTitle; // Text with file: the file dialog's title
    QString box;       // Colour: objectName of the disabled box with the HTML form (the value's source)
    QString suffix;    // text shown after the box ("%", "in milliseconds")
};

// One PARAM line of a control. `source` names a field (its `name`, or for
// Colour its `box`, or one of the font values).
struct AxParam {
    enum When {
        Always,    // before + value + after
        Set,       // the same, when the value is not empty
        Ticked,    // the literal `before`, when the value is "1"
        NotTicked, // the literal `before`, when the value is not "1"
        PerEntry   // for each non-empty entry i: before + i + middle + entry + after
    };
    QString source;
    When when = Set;
    QString before;
    QString after;
    QString middle;
};

struct AxControl {
    QString form;    // the dialog's objectName, e.g. "activex_timer"
    QString menu;    // the menu entry's text, e.g. "Timer..."
    QString caption; // the dialog's caption
    QString codebase; // path and fragment after DownloadBase
    QString classId;
    QList<AxField> fields;
    QList<AxParam> params;

    // The menu entry's objectName: "mnu_" + form.
    QString menuAction() const { return QStringLiteral("mnu_") + form; }
    const AxField *field(const QString &name) const;
};

// The nine controls in menu order.
const QList<AxControl> &activeXControls();
// The control of a form name, nullptr for an unknown one.
const AxControl *activeXControl(const QString &form);
