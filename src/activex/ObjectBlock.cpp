/*
 * Builds the HTML OBJECT block of an ActiveX control from the control's table row (codebase, class
 * id, param templates), the object attributes and the dialog's values. AxValues::initial gives an
 * untouched dialog's values, which objectBlock reads by each param's source name. Number fields
 * and attribute numbers pass the shared number rule before they are written.
 */
#include "activex/ObjectBlock.h"

#include "core/HtmlText.h"
#include "core/NumberText.h"

namespace {

const QString kEol = QStringLiteral("\r\n");

// The number rule of the numeric boxes: an empty box stays empty (its line
// is left out); anything but a non-negative number becomes the fallback.
QString numeric(const QString &text, const QString &fallback)
{
    // The result is trimmed, so no surrounding whitespace reaches an unquoted line such as WIDTH=.
    return numberOr(text, fallback, EmptyText::Stays).trimmed();
}

QString alignWord(ObjectAttributes::Align a)
{
    switch (a) {
    case ObjectAttributes::None: return {};
    case ObjectAttributes::TextTop: return QStringLiteral("texttop");
    case ObjectAttributes::Middle: return QStringLiteral("middle");
    case ObjectAttributes::TextMiddle: return QStringLiteral("textmiddle");
    case ObjectAttributes::Baseline: return QStringLiteral("baseline");
    case ObjectAttributes::TextBottom: return QStringLiteral("textbottom");
    case ObjectAttributes::Left: return QStringLiteral("left");
    case ObjectAttributes::Center: return QStringLiteral("center");
    case ObjectAttributes::Right: return QStringLiteral("right");
    }
    return {};
}

} // namespace

AxValues AxValues::initial(const AxControl &control)
{
    AxValues v;
    for (const AxField &f : control.fields) {
        switch (f.kind) {
        // List fields start at "0", the first entry's index; Colour fields are keyed by their box
        // name, not the field name, and start empty; a Font field adds six fixed font keys, all
        // empty; Items add nothing here, as their entries live in entries.
        case AxField::List: v.text.insert(f.name, QStringLiteral("0")); break;
        case AxField::Colour: v.text.insert(f.box, QString()); break;
        case AxField::Font:
            for (const char *k : {"fontname", "fontsize", "fontbold", "fontitalic", "fontstrikeout", "fontunderline"})
                v.text.insert(QString::fromLatin1(k), QString());
            break;
        case AxField::Items: break;
        default: v.text.insert(f.name, f.initial); break;
        }
    }
    return v;
}

QString objectBlock(const AxControl &control, const ObjectAttributes &atts, const AxValues &values,
                    const QString &downloadBase)
{
    using HtmlText::escapeAttribute;
    // downloadBase is joined to the control's codebase before escaping, so the whole address is
    // escaped as one attribute value.
    QString out = QStringLiteral("<OBJECT CODEBASE=\"") + escapeAttribute(downloadBase + control.codebase) +
                  QLatin1Char('"') + kEol;
    if (!atts.id.isEmpty())
        out += QStringLiteral(" id=\"") + escapeAttribute(atts.id) + QLatin1Char('"') + kEol;
    out += QStringLiteral(" classid=\"clsid:") + control.classId.toUpper() + QLatin1Char('"') + kEol;
    const std::pair<const char *, const QString *> numbers[] = {
        {"WIDTH=", &atts.width}, {"HEIGHT=", &atts.height}, {"HSPACE=", &atts.hspace}, {"VSPACE=", &atts.vspace}};
    for (const auto &[name, text] : numbers) {
        // Each attribute number falls back to "0": width "abc" writes WIDTH=0, while an empty
        // width leaves the WIDTH line out.
        const QString n = numeric(*text, QStringLiteral("0"));
        if (!n.isEmpty())
            out += QLatin1String(name) + n + kEol;
    }
    if (atts.align != ObjectAttributes::None)
        out += QStringLiteral("ALIGN=") + alignWord(atts.align) + kEol;
    out += QLatin1Char('>') + kEol;

    for (const AxParam &p : control.params) {
        // One line per non-empty pop-up entry, numbered by its index among all entries: entries
        // "a", "", "b" write lines with 0 and 2.
        if (p.when == AxParam::PerEntry) {
            for (int i = 0; i < values.entries.size(); ++i)
                if (!values.entries[i].isEmpty())
                    out += p.before + QString::number(i) + p.middle + escapeAttribute(values.entries[i]) + p.after +
                           kEol;
            continue;
        }
        QString value = values.text.value(p.source);
        // Only Number fields pass the number rule, with the field's own fallback; other sources
        // are written as typed, escaped where they stand in quotes.
        if (const AxField *f = control.field(p.source); f && f->kind == AxField::Number)
            value = numeric(value, f->fallback);
        // A value counts as ticked only when it is exactly "1"; Ticked and NotTicked lines write
        // p.before alone, with no value.
        const bool ticked = value == QLatin1String("1");
        switch (p.when) {
        case AxParam::Always: out += p.before + escapeAttribute(value) + p.after + kEol; break;
        case AxParam::Set:
            if (!value.isEmpty())
                out += p.before + escapeAttribute(value) + p.after + kEol;
            break;
        case AxParam::Ticked:
            if (ticked)
                out += p.before + kEol;
            break;
        case AxParam::NotTicked:
            if (!ticked)
                out += p.before + kEol;
            break;
        case AxParam::PerEntry: break;
        }
    }
    // The closing tag gets no CR LF, so what follows it is left to the caller.
    return out + QStringLiteral("</OBJECT>");
}
