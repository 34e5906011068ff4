/*
 * Holds the wizard being designed or test-run, plus the message texts and number checks its
 * dialogs use. In design mode it edits the pages of m_script, with m_current as a 1-based page
 * number; in test mode page and navigation queries go to m_test instead. Saving always passes
 * through writeTo, which refuses commas in comma-separated fields, then checks that the written
 * text reads back to the same objects, then writes atomically and records the bytes as the
 * baseline that isModified compares against. openFile resets the designer on any failure. A HotDog
 * import is left untitled with a suggested .ls name beside it, so Save never writes over it.
 */
#include "authoring/WizardDesigner.h"

#include "core/Prompts.h"
#include "wizard/PexscriptFormat.h"
#include "wizard/WizardText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSaveFile>

namespace OrvantaTexts {

QString saveQuestion(const QString &name)
{
    return QStringLiteral("Do you want to save the changes to ") + name + QStringLiteral("?");
}

// Native separators, so on Windows the path shows with backslashes.
QString replaceQuestion(const QString &path)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(" already exists.  Do you want to replace it?");
}

// Shown by saveAsFile when an existing target's first 64 bytes look like a HotDog file.
QString hotDogTarget(const QString &path)
{
    return QDir::toNativeSeparators(path)
           + QStringLiteral(" is a HotDog wizard file.  Orvanta does not write over HotDog files: choose another "
                            "name.");
}

// Used by writeTo only for Save As; the reason is QSaveFile's error string.
QString saveFailed(const QString &path, const QString &reason)
{
    return QStringLiteral("Could not save ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason
           + QStringLiteral(".  The file was not changed.");
}

QString commaRefused(const QString &field)
{
    return QStringLiteral("\"") + field
           + QStringLiteral("\" cannot hold a comma: wizard files separate this field from the next by commas.");
}

// The object text from firstComma already ends in " on page N".
QString commaAtSave(const QString &object, const QString &field)
{
    return QStringLiteral("In ") + object + QStringLiteral(", ") + commaRefused(field)
           + QStringLiteral("  Nothing was saved; change it and save again.");
}

// One object gives "the object", three give "the 3 objects", e.g. page 2 with 3 objects: "Delete
// page 2 and the 3 objects on it?".
QString deletePageQuestion(int page, int objects)
{
    const QString what = objects == 1 ? QStringLiteral("the object") : QStringLiteral("the %1 objects").arg(objects);
    return QStringLiteral("Delete page %1 and %2 on it?  This cannot be undone.").arg(page).arg(what);
}

QString troubleLoadingFile(const QString &path, const QString &cause)
{
    return QStringLiteral("Trouble loading file ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + cause
           + QStringLiteral(". Stopped loading now.");
}

QString notRecognisedFile(const QString &path)
{
    return QStringLiteral("Cannot recognise file format of ") + QDir::toNativeSeparators(path)
           + QStringLiteral(".");
}

// "[*]" is where Qt shows the window-modified mark.
QString windowTitle(const QString &name) { return name + QStringLiteral("[*] - ") + Title; }

QString numberOutOfRange(const QString &field, int fallback)
{
    return QStringLiteral("\"") + field + QStringLiteral("\" must be a whole number from 0 to %1; it was set to %2.")
                                             .arg(DesignNumbers::Max)
                                             .arg(fallback);
}

QString readBackFailed(const QString &object)
{
    return QStringLiteral("The file would not read back ") + object
           + QStringLiteral(" as it stands, so nothing was saved.  Change it and save again.");
}

// Unlike the other path messages, the path is shown as given, without native separators.
QString cannotOpen(const QString &path) { return QStringLiteral("Can't open file: ") + path; }

} // namespace OrvantaTexts

namespace DesignNumbers {

// Accepts only plain decimal digits after trimming, with no sign: " 120 " gives 120, "-3" and
// "1.5" give nullopt.
std::optional<int> parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // The length test comes before toInt, so long digit strings never overflow; it counts leading
    // zeros too, so "000123" is rejected.
    if (t.size() > 5)
        return std::nullopt;
    const int v = t.toInt();
    if (v > Max)
        return std::nullopt;
    return v;
}

int orDefault(const QString &text, int fallback) { return parse(text).value_or(fallback); }

// Tells apart a well-formed whole number outside 0..Max from text that is not a number at all.
// Empty text, non-digits and any zero (also "-0" or "+0") give false. "-5" and "123456" give true.
bool isOutOfRange(const QString &text)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'+') || t.startsWith(u'-')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return false;
    for (QChar c : std::as_const(t)) {
        if (c < u'0' || c > u'9')
            return false;
    }
    qsizetype first = 0;
    // Strips leading zeros but keeps the last digit, so "000" becomes "0" and "007" becomes "7".
    while (first < t.size() - 1 && t[first] == u'0')
        ++first;
    const QStringView digits = QStringView(t).sliced(first);
    if (digits == u"0")
        return false;
    // The size test short-circuits before toInt, so more than five digits never reach the
    // conversion.
    return negative || digits.size() > 5 || digits.toInt() > Max;
}

} // namespace DesignNumbers

bool holdsComma(const QString &text) { return text.contains(QLatin1Char(',')); }

// Sums all seven object lists of the page; deletePage asks before deleting only when this is above
// zero.
int objectCount(const WizardPage &p)
{
    return int(p.labels.size() + p.textBoxes.size() + p.selecters.size() + p.colours.size() + p.checkBoxes.size()
               + p.lists.size() + p.images.size());
}

namespace {

// Saturates instead of wrapping, e.g. 40000 becomes 32767 and -40000 becomes -32768.
qint16 clamp16(int v) { return qint16(qBound(-32768, v, 32767)); }

// An index outside the list is ignored rather than asserted.
template <typename T>
void removeAt(QList<T> &list, int index)
{
    if (index >= 0 && index < list.size())
        list.removeAt(index);
}

QString quoted(const QString &s) { return QStringLiteral("\"") + s + QStringLiteral("\""); }

// Compares the objects of two pages kind by kind and describes the first
// one that differs.
// How messages name an object of a page.
QString textBoxNamed(const TextBoxObject &o) { return QStringLiteral("the text box ") + quoted(o.name); }
QString checkBoxNamed(const CheckBoxObject &o) { return QStringLiteral("the check box ") + quoted(o.name); }
QString listNamed(const ListBoxObject &o) { return QStringLiteral("the list ") + quoted(o.name); }
// File and colour selecters have no name, so messages number them from 1: index 0 is "file
// selecter 1".
QString selecterNumbered(int i) { return QStringLiteral("file selecter %1").arg(i + 1); }
QString colourNumbered(int i) { return QStringLiteral("colour selecter %1").arg(i + 1); }
QString onPage(int pageNo) { return QStringLiteral(" on page %1").arg(pageNo); }

// Kinds are checked in a fixed order (labels, text boxes, selecters, colours, check boxes, lists,
// images). Only the objects of a are walked, so an object that exists only in b yields no text and
// the result is empty.
QString firstDifference(const WizardPage &a, const WizardPage &b, int pageNo)
{
    const QString on = onPage(pageNo);
    auto check = [&](const auto &la, const auto &lb, auto describe) -> QString {
        for (int i = 0; i < la.size(); ++i) {
            // Running past the end of lb means the object was lost in the read-back.
            if (i >= lb.size() || !(la[i] == lb[i]))
                return describe(la[i], i) + on;
        }
        return {};
    };
    QString d;
    if (!(d = check(a.labels, b.labels, [](const LabelObject &o, int) { return QStringLiteral("the label ") + quoted(o.text); })).isEmpty())
        return d;
    if (!(d = check(a.textBoxes, b.textBoxes, [](const TextBoxObject &o, int) { return textBoxNamed(o); })).isEmpty())
        return d;
    if (!(d = check(a.selecters, b.selecters, [](const FileSelecterObject &, int i) { return selecterNumbered(i); })).isEmpty())
        return d;
    if (!(d = check(a.colours, b.colours, [](const ColourSelecterObject &, int i) { return colourNumbered(i); })).isEmpty())
        return d;
    if (!(d = check(a.checkBoxes, b.checkBoxes, [](const CheckBoxObject &o, int) { return checkBoxNamed(o); })).isEmpty())
        return d;
    if (!(d = check(a.lists, b.lists, [](const ListBoxObject &o, int) { return listNamed(o); })).isEmpty())
        return d;
    return check(a.images, b.images, [](const ImageObject &o, int) { return QStringLiteral("the image ") + quoted(o.file); });
}

// Reads at most 64 bytes; a file that cannot be opened counts as not HotDog, so Save As then asks
// the replace question.
bool firstLineIsHotDog(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return HotDog::isHotDogBytes(f.read(64));
}

} // namespace

// reset leaves one empty untitled page and sets the baseline, so a new designer starts unmodified.
WizardDesigner::WizardDesigner(Prompts &prompts)
    : m_prompts(prompts)
{
    m_test.setMessageTitle(OrvantaTexts::Title);
    reset();
}

int WizardDesigner::pageCount() const
{
    return m_mode == Mode::Test ? m_test.pageCount() : int(m_script.pages.size());
}

int WizardDesigner::currentPage() const { return m_mode == Mode::Test ? m_test.currentPage() : m_current; }

// In design mode m_current is 1-based and at least one page always exists, because reset, openFile
// and deletePage never leave the list empty. In test mode with no page, a freshly emptied m_noPage
// is returned, so callers always get a reference but edits to it are lost on the next call.
WizardPage &WizardDesigner::page()
{
    if (m_mode == Mode::Test) {
        WizardPage *p = m_test.page();
        if (!p) {
            m_noPage = WizardPage();
            return m_noPage;
        }
        return *p;
    }
    return m_script.pages[m_current - 1];
}

// Shares the logic of the non-const overload, which may only write m_noPage.
const WizardPage &WizardDesigner::page() const { return const_cast<WizardDesigner *>(this)->page(); }

QString WizardDesigner::kindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Label: return QStringLiteral("label");
    case ObjectKind::TextBox: return QStringLiteral("tbox");
    case ObjectKind::CheckBox: return QStringLiteral("checkbox");
    case ObjectKind::List: return QStringLiteral("listbox");
    case ObjectKind::Image: return QStringLiteral("image");
    case ObjectKind::FileSelecter: return QStringLiteral("selecter");
    case ObjectKind::ColourSelecter: return QStringLiteral("colwheel");
    }
    return {};
}

int WizardDesigner::count(ObjectKind kind) const
{
    const WizardPage &p = page();
    switch (kind) {
    case ObjectKind::Label: return int(p.labels.size());
    case ObjectKind::TextBox: return int(p.textBoxes.size());
    case ObjectKind::CheckBox: return int(p.checkBoxes.size());
    case ObjectKind::List: return int(p.lists.size());
    case ObjectKind::Image: return int(p.images.size());
    case ObjectKind::FileSelecter: return int(p.selecters.size());
    case ObjectKind::ColourSelecter: return int(p.colours.size());
    }
    return 0;
}

// Window coordinates. The test is strict, so a point exactly on the page area's left or top edge
// is off the page.
bool WizardDesigner::isOnPage(int windowLeft, int windowTop)
{
    return windowLeft > PageArea::Left && windowTop > PageArea::Top;
}

// Takes window coordinates and stores them relative to the page area: a window left of
// PageArea::Left + 30 is stored as 30. Returns the new object's index, or -1 outside design mode
// or off the page.
int WizardDesigner::place(ObjectKind kind, int windowLeft, int windowTop)
{
    if (m_mode != Mode::Design || !isOnPage(windowLeft, windowTop))
        return -1;
    WizardPage &p = page();
    const qint16 left = clamp16(windowLeft - PageArea::Left);
    const qint16 top = clamp16(windowTop - PageArea::Top);
    // The number in a default name is the kind's count after the object is added, so the first
    // text box on a page is "TextBox 1".
    const int n = count(kind) + 1;
    switch (kind) {
    case ObjectKind::Label:
        p.labels.append({QStringLiteral("Label"), top, left, 89});
        break;
    case ObjectKind::TextBox: {
        TextBoxObject o{QStringLiteral("TextBox %1").arg(n), QStringLiteral("Text Entry Box"), top, left, 89, 19, {}};
        // A new text box shows its contents as its current text.
        o.currentText = o.contents;
        p.textBoxes.append(o);
        break;
    }
    case ObjectKind::CheckBox: {
        CheckBoxObject o;
        o.name = QStringLiteral("Checkbox %1").arg(n);
        o.caption = QStringLiteral("Check box");
        o.top = top;
        o.left = left;
        o.width = 81;
        p.checkBoxes.append(o);
        break;
    }
    case ObjectKind::List: {
        ListBoxObject o;
        o.name = QStringLiteral("Listbox %1").arg(n);
        o.top = top;
        o.left = left;
        o.width = 89;
        o.height = 43;
        p.lists.append(o);
        break;
    }
    case ObjectKind::Image: p.images.append({QString(), top, left, 89, 41}); break;
    case ObjectKind::FileSelecter: p.selecters.append({top, left, QString(), {}}); break;
    case ObjectKind::ColourSelecter: p.colours.append({top, left, QString()}); break;
    }
    // Objects are appended, so the new one is always last.
    return count(kind) - 1;
}

// Does nothing in test mode or for a bad index; the objects after it move down by one index.
void WizardDesigner::remove(ObjectKind kind, int index)
{
    if (m_mode != Mode::Design)
        return;
    WizardPage &p = page();
    switch (kind) {
    case ObjectKind::Label: removeAt(p.labels, index); break;
    case ObjectKind::TextBox: removeAt(p.textBoxes, index); break;
    case ObjectKind::CheckBox: removeAt(p.checkBoxes, index); break;
    case ObjectKind::List: removeAt(p.lists, index); break;
    case ObjectKind::Image: removeAt(p.images, index); break;
    case ObjectKind::FileSelecter: removeAt(p.selecters, index); break;
    case ObjectKind::ColourSelecter: removeAt(p.colours, index); break;
    }
}

// Returns window coordinates. Labels are 19 high, check boxes 17, and selecters and colour
// selecters 23 x 22; a text box with no positive height uses 19; negative sizes become 0. The
// index must be valid, since QList::at requires it.
QRect WizardDesigner::itemRect(ObjectKind kind, int index) const
{
    const WizardPage &p = page();
    auto at = [](int left, int top, int w, int h) {
        return QRect(left + PageArea::Left, top + PageArea::Top, qMax(0, w), qMax(0, h));
    };
    switch (kind) {
    case ObjectKind::Label: {
        const LabelObject &o = p.labels.at(index);
        return at(o.left, o.top, o.width, 19);
    }
    case ObjectKind::TextBox: {
        const TextBoxObject &o = p.textBoxes.at(index);
        return at(o.left, o.top, o.width, o.height > 0 ? o.height : 19);
    }
    case ObjectKind::CheckBox: {
        const CheckBoxObject &o = p.checkBoxes.at(index);
        return at(o.left, o.top, o.width, 17);
    }
    case ObjectKind::List: {
        const ListBoxObject &o = p.lists.at(index);
        return at(o.left, o.top, o.width, o.height);
    }
    case ObjectKind::Image: {
        const ImageObject &o = p.images.at(index);
        return at(o.left, o.top, o.width, o.height);
    }
    case ObjectKind::FileSelecter: {
        const FileSelecterObject &o = p.selecters.at(index);
        return at(o.left, o.top, 23, 22);
    }
    case ObjectKind::ColourSelecter: {
        const ColourSelecterObject &o = p.colours.at(index);
        return at(o.left, o.top, 23, 22);
    }
    }
    return {};
}

// Unlike place, left and top here are page coordinates, not window ones. They are clamped, and a
// bad index is ignored. The mode is not checked.
void WizardDesigner::moveObject(ObjectKind kind, int index, int left, int top)
{
    WizardPage &p = page();
    auto set = [&](auto &list) {
        if (index >= 0 && index < list.size()) {
            list[index].left = clamp16(left);
            list[index].top = clamp16(top);
        }
    };
    switch (kind) {
    case ObjectKind::Label: set(p.labels); break;
    case ObjectKind::TextBox: set(p.textBoxes); break;
    case ObjectKind::CheckBox: set(p.checkBoxes); break;
    case ObjectKind::List: set(p.lists); break;
    case ObjectKind::Image: set(p.images); break;
    case ObjectKind::FileSelecter: set(p.selecters); break;
    case ObjectKind::ColourSelecter: set(p.colours); break;
    }
}

// Only text boxes, check boxes and lists hold names, and names must differ case-insensitively
// among them on the current page: "NAME" clashes with a list called "Name". The kind and index
// passed in are skipped, so an object keeping its own name is available. An empty name is never
// available.
bool WizardDesigner::isNameAvailable(const QString &name, ObjectKind kind, int index) const
{
    if (name.isEmpty())
        return false;
    const WizardPage &p = page();
    auto clash = [&](const auto &list, ObjectKind k) {
        for (int i = 0; i < list.size(); ++i) {
            if (!(k == kind && i == index) && list[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    return !clash(p.textBoxes, ObjectKind::TextBox) && !clash(p.checkBoxes, ObjectKind::CheckBox)
           && !clash(p.lists, ObjectKind::List);
}

QStringList WizardDesigner::textBoxNames() const
{
    QStringList out;
    for (const TextBoxObject &t : page().textBoxes)
        out << t.name;
    return out;
}

// Walks every page of m_script in order, taking text boxes, then check boxes, then lists; names
// repeated across pages stay repeated. In test mode m_script is the empty placeholder, so the list
// is empty.
QStringList WizardDesigner::markerNames() const
{
    QStringList out;
    for (const WizardPage &p : m_script.pages) {
        for (const TextBoxObject &o : p.textBoxes)
            out << o.name;
        for (const CheckBoxObject &o : p.checkBoxes)
            out << o.name;
        for (const ListBoxObject &o : p.lists)
            out << o.name;
    }
    return out;
}

void WizardDesigner::addPage()
{
    if (m_mode != Mode::Design)
        return;
    // The new empty page is appended and becomes the current one.
    m_script.pages.append(WizardPage());
    m_current = int(m_script.pages.size());
}

bool WizardDesigner::deletePage()
{
    if (m_mode != Mode::Design)
        return false;
    if (m_script.pages.size() <= 1) {
        m_prompts.message(OrvantaTexts::CannotDeletePage, OrvantaTexts::Title);
        return false;
    }
    // Its objects cannot be brought back: a page that holds any is deleted
    // only when the user says so.
    if (const int n = objectCount(page());
        n > 0
        && m_prompts.question(OrvantaTexts::deletePageQuestion(m_current, n), OrvantaTexts::Title,
                              Prompts::Buttons::YesNo, Prompts::Icon::Question, Prompts::Answer::No)
               != Prompts::Answer::Yes)
        return false;
    m_script.pages.removeAt(m_current - 1);
    // Deleting the last of three pages makes page 2 current; deleting page 2 of three keeps 2,
    // which is now the former page 3.
    m_current = qMin(m_current, int(m_script.pages.size()));
    return true;
}

// In design mode nextVisible decides whether there is a later page; previous works the same way.
void WizardDesigner::next()
{
    if (m_mode == Mode::Test)
        m_test.next();
    else if (nextVisible())
        ++m_current;
}

void WizardDesigner::previous()
{
    if (m_mode == Mode::Test)
        m_test.previous();
    else if (previousVisible())
        --m_current;
}

// markSaved runs last, after the script is back to one empty page, so the fresh wizard counts as
// unmodified.
void WizardDesigner::reset()
{
    m_test.clear();
    m_mode = Mode::Design;
    m_script = WizardScript();
    m_script.pages.append(WizardPage());
    m_current = 1;
    m_fileName = OrvantaTexts::Untitled;
    m_suggested.clear();
    m_windows1252 = false;
    markSaved();
}

QString WizardDesigner::displayName() const
{
    if (m_mode == Mode::Test) {
        if (!m_test.isLoaded())
            return OrvantaTexts::Untitled;
        return QFileInfo(m_test.path()).fileName() + QStringLiteral(" (test run)");
    }
    return isUntitled() ? OrvantaTexts::Untitled : QFileInfo(m_fileName).fileName();
}

// The file's own folder comes first, then the folder of a HotDog import's suggested name, then the
// last dialog folder.
QString WizardDesigner::imageFolder() const
{
    if (!isUntitled())
        return QFileInfo(m_fileName).absolutePath();
    if (!m_suggested.isEmpty())
        return QFileInfo(m_suggested).absolutePath();
    return directory;
}

void WizardDesigner::markSaved() { m_baseline = fileBytes(); }

// Compares the bytes a save would write with those last saved or loaded, so an edit undone by hand
// is unmodified again. Always false in test mode.
bool WizardDesigner::isModified() const { return m_mode == Mode::Design && fileBytes() != m_baseline; }

// A wizard read as Windows-1252 is written that way while its text still fits that encoding;
// otherwise it falls back to WizardText::encode.
QByteArray WizardDesigner::fileBytes() const
{
    const QString text = Pexscript::write(m_script);
    if (m_windows1252) {
        if (std::optional<QByteArray> b = WizardText::encodeWindows1252(text))
            return *b;
    }
    return WizardText::encode(text);
}

// Writes the script and reads it back with bad lines skipped, then compares page by page with a
// copy whose run state is reset. A page missing from the read-back is compared with an empty page.
// Extra pages in the read-back are not looked at. Empty means everything survived.
QString WizardDesigner::firstUnreadable() const
{
    Pexscript::ReadResult r = Pexscript::read(Pexscript::write(m_script), Pexscript::OnBadRecord::SkipLine);
    WizardScript mine = m_script;
    mine.resetRunState();
    for (int i = 0; i < mine.pages.size(); ++i) {
        const WizardPage back = i < r.script.pages.size() ? r.script.pages[i] : WizardPage();
        if (!(mine.pages[i] == back)) {
            const QString d = firstDifference(mine.pages[i], back, i + 1);
            if (!d.isEmpty())
                return d;
            // The pages differ but no object of this page changed, e.g. the read-back page gained
            // objects.
            return QStringLiteral("an object on page %1").arg(i + 1);
        }
    }
    if (r.script.filesToCopy != mine.filesToCopy)
        return QStringLiteral("the list of files to copy");
    return {};
}

// Finds the first field, in dialog order, holding a comma, and returns the object's description
// with the field's label. Labels and images are not scanned. For the list of files to copy, the
// second part is the file itself.
std::optional<std::pair<QString, QString>> WizardDesigner::firstComma() const
{
    using Found = std::optional<std::pair<QString, QString>>;
    const QString name = QStringLiteral("Name");
    const QString link = QStringLiteral("Link to which textbox?");
    for (int n = 0; n < m_script.pages.size(); ++n) {
        const WizardPage &p = m_script.pages[n];
        const QString on = onPage(n + 1);
        // The fields of one object, in the order of its dialog.
        auto first = [&](const QString &object, std::initializer_list<std::pair<QString, QString>> fields) -> Found {
            for (const auto &[field, text] : fields) {
                if (holdsComma(text))
                    return std::pair(object + on, field);
            }
            return std::nullopt;
        };
        Found f;
        for (const TextBoxObject &o : p.textBoxes)
            if ((f = first(textBoxNamed(o), {{name, o.name}, {QStringLiteral("Contents"), o.contents}})))
                return f;
        for (int i = 0; i < p.selecters.size(); ++i) {
            const FileSelecterObject &o = p.selecters[i];
            if ((f = first(selecterNumbered(i), {{link, o.link}})))
                return f;
            for (const FilterPair &pair : o.filters)
                if ((f = first(selecterNumbered(i), {{QStringLiteral("Description"), pair.description},
                                                     {QStringLiteral("Extension"), pair.extension}})))
                    return f;
        }
        for (int i = 0; i < p.colours.size(); ++i)
            if ((f = first(colourNumbered(i), {{link, p.colours[i].link}})))
                return f;
        for (const CheckBoxObject &o : p.checkBoxes)
            if ((f = first(checkBoxNamed(o), {{name, o.name},
                                              {QStringLiteral("Caption"), o.caption},
                                              {QStringLiteral("On value"), o.onValue}})))
                return f;
        for (const ListBoxObject &o : p.lists) {
            if ((f = first(listNamed(o), {{name, o.name}})))
                return f;
            for (const QString &item : o.items)
                if ((f = first(listNamed(o), {{QStringLiteral("Items"), item}})))
                    return f;
        }
    }
    for (const QString &file : m_script.filesToCopy)
        if (holdsComma(file))
            return std::pair(QStringLiteral("the list of files to copy"), file);
    return std::nullopt;
}

// True means the caller may go on. Yes counts only if the save happened and the wizard then
// matches its file, so cancelling a Save As dialog returns false. Cancel returns false.
bool WizardDesigner::askToSave()
{
    if (!isModified())
        return true;
    const QString name = isUntitled() ? OrvantaTexts::Untitled : QFileInfo(m_fileName).fileName();
    switch (m_prompts.question(OrvantaTexts::saveQuestion(name), OrvantaTexts::Title, Prompts::Buttons::YesNoCancel,
                               Prompts::Icon::Exclamation, Prompts::Answer::Yes)) {
    case Prompts::Answer::Yes: return save() && !isModified();
    case Prompts::Answer::No: return true;
    default: return false;
    }
}

bool WizardDesigner::newWizard()
{
    if (!askToSave())
        return false;
    reset();
    return true;
}

bool WizardDesigner::open()
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Open");
    req.directory = directory;
    req.filter = OrvantaTexts::OpenFilter;
    const std::optional<QString> path = m_prompts.openFile(req);
    // The file dialog comes before the save question, so cancelling the dialog changes nothing;
    // the folder is remembered only after both.
    if (!path || !askToSave())
        return false;
    directory = QFileInfo(*path).absolutePath();
    return openFile(*path);
}

// Resets first, so a failed load leaves an empty untitled wizard. The message is the fixed text,
// while path and cause are kept in m_loadFailure.
bool WizardDesigner::failLoading(const QString &path, const QString &cause, bool notRecognised)
{
    reset();
    m_loadFailure = LoadFailure{path, cause, notRecognised};
    m_prompts.message(notRecognised ? OrvantaTexts::NotRecognised : OrvantaTexts::TroubleLoading,
                      OrvantaTexts::Title);
    return false;
}

bool WizardDesigner::openFile(const QString &path)
{
    m_loadFailure.reset();
    const QFileInfo fi(path);
    if (!fi.exists())
        return failLoading(path, QStringLiteral("no such file"));
    if (fi.isDir())
        return failLoading(path, QStringLiteral("it is a folder"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return failLoading(path, f.errorString());
    const QByteArray bytes = f.readAll();
    // readAll can stop on a read error, which is checked here rather than trusting the returned
    // bytes.
    if (f.error() != QFileDevice::NoError)
        return failLoading(path, f.errorString());
    const bool hotDog = HotDog::isHotDogBytes(bytes);
    // The template as the file holds it: saving changes only what the user
    // changed.
    Pexscript::ReadResult r = WizardFile::readAnyBytes(bytes, m_captionWidth, Pexscript::OnBadRecord::Stop,
                                                       Pexscript::TemplateText::AsWritten);
    if (r.status == Pexscript::ReadStatus::NotRecognised)
        return failLoading(path, {}, true);
    if (r.status != Pexscript::ReadStatus::Loaded)
        return failLoading(path, QStringLiteral("the file cannot be read"));
    // With OnBadRecord::Stop any problem fails the whole load; only the first one is reported.
    if (!r.problems.isEmpty()) {
        const Pexscript::RecordProblem &p = r.problems.first();
        return failLoading(path, QStringLiteral("line %1: %2").arg(p.line).arg(p.reason));
    }
    // Clears the old file name, suggestion and encoding before the new script is taken over.
    reset();
    m_script = std::move(r.script);
    // page() needs at least one page, so a file with none gets an empty one.
    if (m_script.pages.isEmpty())
        m_script.pages.append(WizardPage());
    m_windows1252 = WizardText::isWindows1252(bytes);
    if (hotDog) {
        // Save never writes over the HotDog file: the import is untitled.
        const QFileInfo fi(path);
        // Only the last suffix is replaced: "/w/a.b.hdw" suggests "/w/a.b.ls".
        m_suggested = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".ls");
    } else {
        m_fileName = path;
    }
    // The baseline is what this program would write, not the file's own bytes, so a file that
    // round-trips differently still opens unmodified.
    markSaved();
    return true;
}

bool WizardDesigner::test()
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Open");
    req.directory = directory;
    req.filter = OrvantaTexts::TestFilter;
    const std::optional<QString> path = m_prompts.openFile(req);
    if (!path || !askToSave())
        return false;
    directory = QFileInfo(*path).absolutePath();
    return testFile(*path);
}

// Replaces the design script with one empty page without asking; test() asks first. The mode stays
// Test even when loading fails.
bool WizardDesigner::testFile(const QString &path)
{
    m_script = WizardScript();
    m_script.pages.append(WizardPage());
    m_current = 1;
    m_mode = Mode::Test;
    return m_test.load(path, m_prompts);
}

bool WizardDesigner::save()
{
    // Nothing to save in test mode, which counts as success.
    if (m_mode != Mode::Design)
        return true;
    if (isUntitled())
        return saveAs();
    return writeTo(m_fileName, true);
}

bool WizardDesigner::saveAs()
{
    if (m_mode != Mode::Design)
        return true;
    Prompts::FileRequest req;
    req.title = QStringLiteral("Save As");
    req.directory = directory;
    req.fileName = m_suggested;
    req.filter = OrvantaTexts::TestFilter;
    QString chosenFilter;
    req.selectedFilter = &chosenFilter;
    const std::optional<QString> path = m_prompts.saveFile(req);
    if (!path)
        return false;
    directory = QFileInfo(*path).absolutePath();
    // The chosen path goes through Prompts::withFilterSuffix together with the filter picked in
    // the dialog.
    return saveAsFile(Prompts::withFilterSuffix(*path, chosenFilter));
}

// An existing HotDog file is refused outright; any other existing file is replaced only on Yes,
// with No as the default. The wizard takes the new name only after the write succeeds.
bool WizardDesigner::saveAsFile(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.exists()) {
        if (firstLineIsHotDog(path)) {
            m_prompts.message(OrvantaTexts::hotDogTarget(path), OrvantaTexts::Title, Prompts::Icon::Exclamation);
            return false;
        }
        if (m_prompts.question(OrvantaTexts::replaceQuestion(path), OrvantaTexts::Title, Prompts::Buttons::YesNo,
                               Prompts::Icon::Exclamation, Prompts::Answer::No)
            != Prompts::Answer::Yes)
            return false;
    }
    if (!writeTo(path, false))
        return false;
    m_fileName = path;
    m_suggested.clear();
    return true;
}

// Comma check, then read-back check, then the write, so a refused wizard never touches the disk.
// QSaveFile writes beside the target and replaces it only on commit, so a failure leaves the old
// file as it was.
bool WizardDesigner::writeTo(const QString &path, bool saveCommand)
{
    if (const auto comma = firstComma()) {
        m_prompts.message(OrvantaTexts::commaAtSave(comma->first, comma->second), OrvantaTexts::Title,
                          Prompts::Icon::Exclamation);
        return false;
    }
    const QString unreadable = firstUnreadable();
    if (!unreadable.isEmpty()) {
        m_prompts.message(OrvantaTexts::readBackFailed(unreadable), OrvantaTexts::Title, Prompts::Icon::Exclamation);
        return false;
    }
    const QByteArray bytes = fileBytes();
    QSaveFile f(path);
    QString error;
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) {
        // The baseline becomes the exact bytes written.
        m_baseline = bytes;
        return true;
    }
    // The error text is taken before cancelWriting.
    error = f.errorString();
    f.cancelWriting();
    // Save shows the fixed problem text; Save As shows the path and the reason.
    if (saveCommand)
        m_prompts.message(OrvantaTexts::ProblemSaving, OrvantaTexts::Title, Prompts::Icon::Exclamation);
    else
        m_prompts.message(OrvantaTexts::saveFailed(path, error), OrvantaTexts::Title, Prompts::Icon::Exclamation);
    return false;
}

// The window may close when there is nothing to save, the user declines, or the save succeeds.
bool WizardDesigner::mayClose() { return askToSave(); }
