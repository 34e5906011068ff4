#pragma once

#include "wizard/PexscriptFormat.h"
#include "wizard/WizardScript.h"

#include <QList>
#include <QString>
#include <optional>

class EditorBuffer;
class Prompts;

// The texts the Wizard Player shows.
namespace WizardMessages {
inline const QString Title = QStringLiteral("Pexora Wizard Player");
inline const QString NotRecognised = QStringLiteral("Cannot recognise file format.");
inline const QString SaveFirst = QStringLiteral(
    "This Wizard needed to copy files to your work directory.  You may not be able to preview properly.  Please "
    "save your current file before using the Wizards.");
inline const QString MissingFile =
    QStringLiteral("Cannot find a file needed.  You will need to reinstall this Wizard.");
inline const QString NoDocument = QStringLiteral(
    "There is no document to insert the Wizard's HTML into.  Open or create a document, then press OK again.");
QString cannotOpen(const QString &path);
QString refusedName(const QString &name);
QString replaceQuestion(const QString &name);
QString copyFailed(const QString &name);
} // namespace WizardMessages

// The installed wizards: WizardsFolder = AppDir/wizards/, with one folder per
// category, a folder per group inside it and the wizard files ("*.ls")
// inside the groups.
namespace WizardCatalogue {

struct Entry {
    QString fileName; // shown in the list, e.g. "contact_form.ls"
    QString path;     // full path of the file
    bool operator==(const Entry &) const = default;
};

// The player's tabs in order: captions and category folders.
const QStringList &tabCaptions();
const QStringList &categories();
QString wizardsFolder(const QString &appDir);
// The wizards of a category, group by group. Groups and files are taken in
// name order (the file system's own order is arbitrary on this platform); a
// missing category folder gives an empty list.
QList<Entry> list(const QString &appDir, const QString &category);

} // namespace WizardCatalogue

// Where OK puts the finished HTML: the active document.
struct WizardTarget {
    EditorBuffer *buffer = nullptr;
    QString path;         // the document's file path (its caption)
    bool untitled = true; // never saved: its caption begins with "Untitled"
};

// One wizard being run in the player, apart from any widget: the loaded
// script with the user's values, the current page and what OK does.
class WizardSession {
public:
    // Reads a wizard file, replacing whatever was loaded. Records that
    // cannot be read are skipped. A file that cannot be opened or does not
    // start with the Pexscript header shows its message and leaves nothing
    // loaded. Returns whether a wizard is loaded.
    bool load(const QString &path, Prompts &prompts);
    void clear();
    // The title of the session's messages (the player's own by default).
    void setMessageTitle(const QString &title) { m_title = title; }
    bool isLoaded() const { return m_loaded; }
    const QString &path() const { return m_path; }
    // The folder of the wizard file: the base of its images and files to copy.
    const QString &folder() const { return m_folder; }
    WizardScript &script() { return m_script; }
    const WizardScript &script() const { return m_script; }
    const QList<Pexscript::RecordProblem> &problems() const { return m_problems; }

    int pageCount() const { return int(m_script.pages.size()); }
    // 1-based; 0 while nothing is loaded or the wizard has no pages.
    int currentPage() const { return m_current; }
    WizardPage *page();
    bool nextVisible() const { return m_current >= 1 && m_current < pageCount(); }
    bool previousVisible() const { return m_current > 1; }

    // Makes page n current and shown: each of its lists selects its
    // remembered item, whose text becomes the list's value.
    void showPage(int n);
    void next();
    void previous();

    // Values kept from the controls of the current page.
    void setText(int textBox, const QString &text);
    void setChecked(int checkBox, bool checked);
    void selectItem(int list, int row);
    // Gives every text box of the current page named exactly `link` the text;
    // returns their indexes.
    QList<int> fillLinked(const QString &link, const QString &text);

    // The open dialog filter of a file selecter: each pair as description +
    // "|*." + extension + "|", then "All Files (*.*)|*.*".
    static QString filterOf(const FileSelecterObject &s);
    // The picture file of an image; empty when its name is refused.
    QString imagePath(const ImageObject &o) const;

    QString result() const;

    // OK: the finished HTML is inserted after the target's selection, once
    // the files to copy are beside the document. Returns whether the player
    // may close: false (and nothing done) when there is no target.
    bool finish(const std::optional<WizardTarget> &target, Prompts &prompts);

private:
    void copyFiles(const QString &documentFolder, Prompts &prompts);

    bool m_loaded = false;
    QString m_title = WizardMessages::Title;
    QString m_path;
    QString m_folder;
    WizardScript m_script;
    QList<Pexscript::RecordProblem> m_problems;
    int m_current = 0;
};
