#pragma once

#include "activex/ActiveXControls.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The values of the shared "Object Attributes" dialog (object_atts).
struct ObjectAttributes {
    // The alignments in the dialog's order; None writes no ALIGN line.
    enum Align { None, TextTop, Middle, TextMiddle, Baseline, TextBottom, Left, Center, Right };

    QString id;
    QString width = QStringLiteral("200");
    QString height = QStringLiteral("100");
    QString hspace = QStringLiteral("0");
    QString vspace = QStringLiteral("0");
    Align align = None;

    bool operator==(const ObjectAttributes &) const = default;
};

// The attributes in force for the next object of the run: what the last OK
// of object_atts left (its Cancel puts the initial values back). The ID is
// never among them (it stays empty here): each object has its own.
struct ObjectAttributesState {
    ObjectAttributes values;
};

// What a dialog holds when OK is pressed: the text of each field by source
// name (AxParam::source), and the pop-up menu's entries.
struct AxValues {
    QHash<QString, QString> text;
    QStringList entries;

    // The values of a dialog left as it opens.
    static AxValues initial(const AxControl &control);
};

// The OBJECT block of a control, lines ending in CR LF except "</OBJECT>".
// Typed values standing in quotes are escaped (HtmlText::escapeAttribute);
// number fields and the attributes' numbers pass the number rule, so an
// unquoted WIDTH= never carries other text.
QString objectBlock(const AxControl &control, const ObjectAttributes &atts, const AxValues &values,
                    const QString &downloadBase);
