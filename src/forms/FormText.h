#pragma once

#include <QList>
#include <QString>

// The texts of the form designer, as plain functions: the FORM start tag,
// the alignment piece and one text per element. Typed texts that stand
// between double quotes (and option labels and a text area's text) are
// escaped with HtmlText::escapeAttribute; the number boxes (max length,
// rows, a list's size) are written only when they hold digits.
namespace FormText {

// What the steps of the designer hand on: the FORM start and end tags
// ("Add to Form" leaves both empty).
struct FormDraft {
    QString start_tag;
    QString end_tag;
    // The work area's start text: start tag, CR LF, CR LF, end tag.
    QString workText() const;
    // The caret's byte position in workText(): the empty middle line.
    qint64 caret() const;
};

enum class Method { Get, Post };
enum class Mime { None, Standard, Other };
struct FormStart {
    Method method = Method::Get;
    Mime mime = Mime::None;
    QString otherMime;
    QString action;
    QString script;
};
QString startTag(const FormStart &f);

// The nine alignment options in their order on the dialogs; None when no
// option is chosen.
enum class Align { None = -1, Left, Middle, Right, Baseline, Top, Absmiddle, Texttop, Absbottom, Bottom };
QString alignmentPiece(Align a);
// "Left", "Middle" ... as captioned.
QString alignmentCaption(Align a);

struct OptionEntry {
    QString label;
    QString value;
    // Pre-chosen: SELECTED in a drop-down list, CHECKED in a radio group.
    bool selected = false;
};

// The option list of the radio button and drop-down list dialogs.
class OptionList {
public:
    // Appends an option ("Blank" for an empty label); returns its index.
    // A selected option is marked as setSelected(i, true, exclusive) marks it.
    int add(const QString &label, const QString &value, bool selected = false, bool exclusive = true);
    // Removes option i; false when there is none.
    bool remove(int i);
    void setValue(int i, const QString &value);
    // Marks option i as pre-chosen (or not). With exclusive, marking one
    // clears the mark of every other option.
    void setSelected(int i, bool on, bool exclusive);
    // Keeps only the first mark (a list that no longer allows several).
    void keepFirstSelected();
    const QList<OptionEntry> &entries() const { return m_entries; }
    int size() const { return int(m_entries.size()); }

private:
    QList<OptionEntry> m_entries;
};

QString textBox(const QString &name, const QString &value, const QString &maxLength, const QString &size, Align a);
QString passwordBox(const QString &name, const QString &value, const QString &maxLength, const QString &size,
                    Align a);
QString textArea(const QString &name, const QString &value, const QString &maxLength, const QString &rows,
                 const QString &columns, Align a);
QString hiddenBox(const QString &name, const QString &value, Align a);
QString checkBox(const QString &name, const QString &value, Align a);
QString imageBox(const QString &name, const QString &value, const QString &src, Align a);
QString submitButton(const QString &name, Align a);
QString resetButton(Align a);
QString radioGroup(const QString &group, const QList<OptionEntry> &options, Align a);
QString dropDownList(const QString &name, bool multiple, const QString &size, const QList<OptionEntry> &options,
                     Align a);

// True for a text of digits only (the number boxes' rule; empty is false).
bool isDigits(const QString &text);

} // namespace FormText
