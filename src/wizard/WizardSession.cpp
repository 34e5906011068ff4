/*
 * Implements the player's session apart from any widget, along with the texts it shows and the
 * catalogue of installed wizards. load clears the session, reads the file and shows page 1. The
 * setters then edit the current page of the held script in place, and result hands the whole
 * script to WizardResult::compute. The index-taking setters act only on the current page and
 * ignore indexes outside it, so nothing changes while no page is current.
 */
#include "wizard/WizardSession.h"

#include "core/PathHelpers.h"
#include "core/Prompts.h"
#include "wizard/WizardFileNames.h"
#include "wizard/WizardResult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace WizardMessages {

QString cannotOpen(const QString &path) { return QStringLiteral("Can't open file: ") + path; }

QString refusedName(const QString &name)
{
    return QStringLiteral("This Wizard asked to copy a file whose name is not a plain file name: \"%1\".  It was not "
                          "copied.")
        .arg(name);
}

QString replaceQuestion(const QString &name)
{
    return QStringLiteral("Your work directory already has a different file called \"%1\".  Replace it with the one "
                          "this Wizard needs?")
        .arg(name);
}

QString copyFailed(const QString &name)
{
    return QStringLiteral("Could not copy \"%1\" to your work directory.").arg(name);
}

} // namespace WizardMessages

namespace WizardCatalogue {

const QStringList &tabCaptions()
{
    // Captions and category folders are listed in the same order, so index i of one belongs to
    // index i of the other.
    static const QStringList captions{QStringLiteral("Java Applets"), QStringLiteral("Page Wizards"),
                                      QStringLiteral("Plugins")};
    return captions;
}

const QStringList &categories()
{
    static const QStringList folders{QStringLiteral("java"), QStringLiteral("page"), QStringLiteral("plugin")};
    return folders;
}

QString wizardsFolder(const QString &appDir) { return appDir + QStringLiteral("/wizards/"); }

// Groups are every entry of the category folder, hidden ones included, sorted by name regardless
// of case, and entries that are not folders are skipped. Within each group only files matching
// *.ls are taken, in the same name order, so out stays grouped folder by folder.
QList<Entry> list(const QString &appDir, const QString &category)
{
    QList<Entry> out;
    const QString folder = wizardsFolder(appDir) + category + QLatin1Char('/');
    if (!PathHelpers::dirExists(folder))
        return out;
    const QDir dir(folder);
    const QStringList groups =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &group : groups) {
        const QDir g(folder + group);
        if (!QFileInfo(g.path()).isDir())
            continue; // a plain file yields no wizards
        const QStringList files =
            g.entryList({QStringLiteral("*.ls")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        for (const QString &f : files)
            out.append({f, folder + group + QLatin1Char('/') + f});
    }
    return out;
}

} // namespace WizardCatalogue

bool WizardSession::load(const QString &file, Prompts &prompts)
{
    const QString path = file; // file may be our own path(), which clear() empties
    // Clearing first means every failing return below leaves the session empty and not loaded.
    clear();
    Pexscript::ReadResult r = Pexscript::readFile(path, Pexscript::OnBadRecord::SkipLine);
    if (r.status == Pexscript::ReadStatus::CannotOpen) {
        // The title is m_title, so a title given with setMessageTitle appears here too.
        prompts.message(WizardMessages::cannotOpen(QDir::toNativeSeparators(path)), m_title);
        return false;
    }
    // Any status other than Loaded gives the same generic message.
    if (r.status != Pexscript::ReadStatus::Loaded) {
        prompts.message(WizardMessages::NotRecognised, m_title);
        return false;
    }
    m_loaded = true;
    m_path = path;
    // The folder is the path up to its last slash once separators are forward slashes; images and
    // files to copy are looked up there.
    m_folder = PathHelpers::beforeLast(QDir::fromNativeSeparators(path), QStringLiteral("/"));
    m_script = std::move(r.script);
    m_problems = std::move(r.problems);
    // A wizard without pages stays loaded with current page 0, so page() returns null and neither
    // Next nor Previous is visible.
    if (!m_script.pages.isEmpty())
        showPage(1);
    return true;
}

void WizardSession::clear()
{
    m_loaded = false;
    m_path.clear();
    m_folder.clear();
    m_script = WizardScript();
    m_problems.clear();
    m_current = 0;
}

WizardPage *WizardSession::page()
{
    // m_current is 0 until a page is shown, so this also covers nothing loaded.
    if (m_current < 1 || m_current > pageCount())
        return nullptr;
    return &m_script.pages[m_current - 1];
}

void WizardSession::showPage(int n)
{
    // An out-of-range n leaves the current page as it was.
    if (n < 1 || n > pageCount())
        return;
    m_current = n;
    for (ListBoxObject &l : m_script.pages[n - 1].lists) {
        // A list without items keeps an empty value.
        if (l.items.isEmpty())
            continue;
        // A remembered index outside the items falls back to the first: with three items, an index
        // of 5 becomes 0. The text is set again on every show, so a list has a value only once its
        // page was shown.
        if (l.selectedIndex < 0 || l.selectedIndex >= l.items.size())
            l.selectedIndex = 0;
        l.selectedText = l.items[l.selectedIndex];
    }
}

void WizardSession::next()
{
    if (nextVisible())
        showPage(m_current + 1);
}

void WizardSession::previous()
{
    if (previousVisible())
        showPage(m_current - 1);
}

void WizardSession::setText(int textBox, const QString &text)
{
    WizardPage *p = page();
    // The index counts the text boxes of the current page in file order; any other index is
    // ignored.
    if (p && textBox >= 0 && textBox < p->textBoxes.size())
        p->textBoxes[textBox].currentText = text;
}

void WizardSession::setChecked(int checkBox, bool checked)
{
    WizardPage *p = page();
    if (p && checkBox >= 0 && checkBox < p->checkBoxes.size())
        p->checkBoxes[checkBox].checked = checked ? 1 : 0;
}

void WizardSession::selectItem(int list, int row)
{
    WizardPage *p = page();
    if (!p || list < 0 || list >= p->lists.size())
        return;
    ListBoxObject &l = p->lists[list];
    if (row < 0 || row >= l.items.size())
        return;
    l.selectedIndex = row;
    l.selectedText = l.items[row];
}

QList<int> WizardSession::fillLinked(const QString &link, const QString &text)
{
    QList<int> out;
    WizardPage *p = page();
    if (!p)
        return out;
    for (int i = 0; i < p->textBoxes.size(); ++i) {
        // Names are compared exactly, letter case included, and every matching text box gets the
        // text, not only the first.
        if (p->textBoxes[i].name == link) {
            p->textBoxes[i].currentText = text;
            out << i;
        }
    }
    return out;
}

QString WizardSession::filterOf(const FileSelecterObject &s)
{
    QString f;
    for (const FilterPair &pair : s.filters)
        f += pair.description + QStringLiteral("|*.") + pair.extension + QLatin1Char('|');
    return f + QStringLiteral("All Files (*.*)|*.*");
}

QString WizardSession::imagePath(const ImageObject &o) const { return WizardFileNames::imagePath(m_folder, o.file); }

QString WizardSession::result() const { return WizardResult::compute(m_script); }

