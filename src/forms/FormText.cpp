/*
 * Builds the HTML text of a FORM and its elements as plain strings. Typed values pass through q,
 * which escapes them as attributes and wraps them in double quotes, while numeric boxes are
 * written only when they hold digits. Each element's tag is closed by end, which adds the
 * alignment piece, the '>' and CRLF. OptionList keeps the options of radio groups and drop-down
 * lists with their pre-chosen marks, which radioGroup and dropDownList read. FormDraft gives the
 * work window's start text and the caret offset between its start and end tags.
 */
#include "forms/FormText.h"

#include "core/HtmlText.h"

namespace FormText {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString q(const QString &typed) { return QLatin1Char('"') + HtmlText::escapeAttribute(typed) + QLatin1Char('"'); }

// " NAME=" followed by the number, when the box holds one.
QString number(const char *attr, const QString &text)
{
    return isDigits(text) ? QLatin1String(attr) + text : QString();
}

QString end(Align a) { return alignmentPiece(a) + QLatin1Char('>') + kCrLf; }

} // namespace

// The start tag, an empty line and the end tag, so elements can be typed on the empty line.
QString FormDraft::workText() const { return start_tag + kCrLf + kCrLf + end_tag; }

// A UTF-8 byte count, not a QChar count, that lands at the start of the empty line: for "<FORM
// METHOD=GET>" it is 17 + 2 = 19. Non-ASCII text in the action or script makes it larger than the
// character count.
qint64 FormDraft::caret() const { return (start_tag + kCrLf).toUtf8().size(); }

QString startTag(const FormStart &f)
{
    QString s = QStringLiteral("<FORM METHOD=") +
                (f.method == Method::Get ? QStringLiteral("GET") : QStringLiteral("POST"));
    if (!f.action.isEmpty())
        s += QStringLiteral(" ACTION=") + q(f.action);
    // Mime::None writes no ENCTYPE at all.
    if (f.mime == Mime::Standard)
        s += QStringLiteral(" ENCTYPE=\"application/x-www-form-urlencoded\"");
    else if (f.mime == Mime::Other)
        s += QStringLiteral(" ENCTYPE=") + q(f.otherMime);
    if (!f.script.isEmpty())
        s += QStringLiteral(" SCRIPT=") + q(f.script);
    return s + QLatin1Char('>');
}

QString alignmentCaption(Align a)
{
    static const char *const names[] = {"Left", "Middle", "Right", "Baseline", "Top",
                                        "Absmiddle", "Texttop", "Absbottom", "Bottom"};
    const int i = int(a);
    // Any Align whose int value falls outside 0..8 gets an empty caption, so alignmentPiece adds
    // nothing for it.
    return i >= 0 && i < 9 ? QLatin1String(names[i]) : QString();
}

QString alignmentPiece(Align a)
{
    const QString c = alignmentCaption(a);
    // For example, Absmiddle gives " ALIGN=absmiddle".
    return c.isEmpty() ? QString() : QStringLiteral(" ALIGN=") + c.toLower();
}

int OptionList::add(const QString &label, const QString &value, bool selected, bool exclusive)
{
    // An empty label becomes "Blank". The entry starts unmarked so that setSelected can apply the
    // exclusive rule.
    m_entries.append({label.isEmpty() ? QStringLiteral("Blank") : label, value, false});
    const int i = int(m_entries.size()) - 1;
    setSelected(i, selected, exclusive);
    return i;
}

bool OptionList::remove(int i)
{
    // An out-of-range index leaves the list unchanged and reports false.
    if (i < 0 || i >= m_entries.size())
        return false;
    m_entries.removeAt(i);
    return true;
}

void OptionList::setValue(int i, const QString &value)
{
    if (i >= 0 && i < m_entries.size())
        m_entries[i].value = value;
}

void OptionList::setSelected(int i, bool on, bool exclusive)
{
    if (i < 0 || i >= m_entries.size())
        return;
    // Only turning a mark on in exclusive mode clears the other marks; turning one off never
    // touches the rest.
    if (on && exclusive)
        for (OptionEntry &e : m_entries)
            e.selected = false;
    m_entries[i].selected = on;
}

void OptionList::keepFirstSelected()
{
    bool seen = false;
    // Clears every mark after the first marked entry: marks on entries 1 and 3 leave only entry 1
    // marked.
    for (OptionEntry &e : m_entries) {
        if (e.selected && seen)
            e.selected = false;
        seen = seen || e.selected;
    }
}

bool isDigits(const QString &text)
{
    // An empty box does not count as digits, so number() writes nothing for it. Signs, spaces and
    // non-ASCII digits are rejected too.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString textBox(const QString &name, const QString &value, const QString &maxLength, const QString &size, Align a)
{
    QString s = QStringLiteral("<INPUT NAME=") + q(name) + QStringLiteral(" TYPE=\"text\" VALUE=") + q(value) +
                number(" MAXLENGTH=", maxLength);
    // SIZE is quoted and written for any non-empty text, unlike MAXLENGTH, which needs digits.
    if (!size.isEmpty())
        s += QStringLiteral(" SIZE=") + q(size);
    return s + end(a);
}

QString passwordBox(const QString &name, const QString &value, const QString &maxLength, const QString &size,
                    Align a)
{
    QString s = QStringLiteral("<input name=") + q(name) + QStringLiteral(" type=\"password\" value=") + q(value) +
                number(" maxlength=", maxLength);
    if (!size.isEmpty())
        s += QStringLiteral(" size=") + q(size);
    return s + end(a);
}

QString textArea(const QString &name, const QString &value, const QString &maxLength, const QString &rows,
                 const QString &columns, Align a)
{
    // ROWS needs digits, while COLS takes any non-empty text, quoted.
    QString s = QStringLiteral("<TEXTAREA NAME=") + q(name) + number(" ROWS=", rows) +
                number(" MAXLENGTH=", maxLength);
    if (!columns.isEmpty())
        s += QStringLiteral(" COLS=") + q(columns);
    // The initial text goes between the tags, escaped like an attribute. The alignment sits inside
    // the opening tag.
    return s + alignmentPiece(a) + QLatin1Char('>') + HtmlText::escapeAttribute(value) +
           QStringLiteral("</TEXTAREA>") + kCrLf;
}

QString hiddenBox(const QString &name, const QString &value, Align a)
{
    return QStringLiteral("<input name=") + q(name) + QStringLiteral(" type=\"hidden\" VALUE=") + q(value) + end(a);
}

QString checkBox(const QString &name, const QString &value, Align a)
{
    return QStringLiteral("<INPUT NAME=") + q(name) + QStringLiteral(" type=\"checkbox\" value=") + q(value) +
           end(a);
}

QString imageBox(const QString &name, const QString &value, const QString &src, Align a)
{
    return QStringLiteral("<INPUT NAME=") + q(name) + QStringLiteral(" TYPE=\"image\" VALUE=") + q(value) +
           QStringLiteral(" SRC=") + q(src) + end(a);
}

QString submitButton(const QString &name, Align a)
{
    return QStringLiteral("<INPUT NAME=") + q(name) + QStringLiteral(" type=\"submit\" VALUE=\"Submit\"") + end(a);
}

QString resetButton(Align a)
{
    // No typed input: the name and caption are fixed.
    return QStringLiteral("<INPUT NAME=\"reset\" type=\"reset\" value=\"Reset\"") + end(a);
}

QString radioGroup(const QString &group, const QList<OptionEntry> &options, Align a)
{
    QString s;
    // Each option gets its own INPUT line with the shared group name, and CHECKED on every marked
    // option.
    for (const OptionEntry &o : options)
        s += QStringLiteral("<INPUT NAME=") + q(group) + QStringLiteral(" TYPE=\"radio\" VALUE=") + q(o.value) +
             (o.selected ? QStringLiteral(" CHECKED") : QString()) + end(a);
    // The extra CRLF leaves an empty line after the group.
    return s + kCrLf;
}

QString dropDownList(const QString &name, bool multiple, const QString &size, const QList<OptionEntry> &options,
                     Align a)
{
    QString s = QStringLiteral("<SELECT");
    if (multiple)
        s += QStringLiteral(" MULTIPLE");
    // The alignment goes on the SELECT tag, and end's CRLF puts each OPTION on its own line.
    s += QStringLiteral(" NAME=") + q(name) + number(" SIZE=", size) + end(a);
    for (const OptionEntry &o : options) {
        s += QStringLiteral("<OPTION");
        // An option with an empty value has no VALUE attribute.
        if (!o.value.isEmpty())
            s += QStringLiteral(" VALUE=") + q(o.value);
        if (o.selected)
            s += QStringLiteral(" SELECTED");
        s += QLatin1Char('>');
        s += HtmlText::escapeAttribute(o.label) + kCrLf;
    }
    return s + QStringLiteral("</SELECT>") + kCrLf;
}

} // namespace FormText
