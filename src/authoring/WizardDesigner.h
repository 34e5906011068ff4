#pragma once

#include "wizard/HotDogFormat.h"
#include "wizard/WizardScript.h"
#include "wizard/WizardSession.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

class Prompts;

// The texts Orvanta shows.
namespace OrvantaTexts {
inline const QString Title = QStringLiteral("Pexora Orvanta");
inline const QString Untitled = QStringLiteral("untitled");
inline const QString CannotDeletePage = QStringLiteral("You cannot delete this page.");
inline const QString NotRecognised = QStringLiteral("Cannot recognise file format.");
inline const QString TroubleLoading = QStringLiteral("Trouble loading file. Stopped loading now.");
inline const QString ProblemSaving = QStringLiteral("Problem saving file.  Try Save As..");
inline const QString InvalidName = QStringLiteral("You must give this textbox a valid, unique name.");
inline const QString NeedItem = QStringLiteral("You need at least one item in a listbox.");
inline const QString NeedDescription = QStringLiteral("You need to enter a description.");
inline const QString NeedExtension = QStringLiteral("You need to enter an extension.");
inline const QString OpenFilter = QStringLiteral("Pexscript Files (*.ls)|*.ls|HotDog Wizard Files (*.hdw)|*.hdw");
inline const QString TestFilter = QStringLiteral("Pexscript Files (*.ls)|*.ls");
QString saveQuestion(const QString &name);
QString replaceQuestion(const QString &path);
QString hotDogTarget(const QString &path);
QString saveFailed(const QString &path, const QString &reason);
QString commaRefused(const QString &field);
QString numberOutOfRange(const QString &field, int fallback);
QString commaAtSave(const QString &object, const QString &field);
QString readBackFailed(const QString &object);
QString deletePageQuestion(int page, int objects);
QString troubleLoadingFile(const QString &path, const QString &cause);
QString notRecognisedFile(const QString &path);
QString windowTitle(const QString &name);
QString cannotOpen(const QString &path);
} // namespace OrvantaTexts

// The seven kinds of object, in the order of the palette.
enum class ObjectKind { Label, TextBox, CheckBox, List, Image, FileSelecter, ColourSelecter };
inline constexpr int ObjectKindCount = 7;

// Numbers of the detail dialogs: whole numbers from 0 to 32767 (what the
// file's 16-bit fields hold without turning negative).
namespace DesignNumbers {
inline constexpr int Max = 32767;
std::optional<int> parse(const QString &text);
int orDefault(const QString &text, int fallback);
// A whole number (blanks and a sign allowed) below 0 or above Max: one the
// user meant as a number, which the field cannot take.
bool isOutOfRange(const QString &text);
} // namespace DesignNumbers

// Fields that the file format separates by commas cannot carry one.
bool holdsComma(const QString &text);

// The number of objects of a page, of every kind.
int objectCount(const WizardPage &page);

// Why a file could not be opened or read, for messages that name it.
struct LoadFailure {
    QString path;
    QString cause;             // e.g. "no such file", "line 3: a field is missing"
    bool notRecognised = false; // the first line is no wizard header
};

// The designer behind Orvanta's main window, without any widget: the wizard
// and its current page, the mode, the current file and the commands of the
// palette, the page buttons and the File menu. Messages and questions go to
// the prompts it is given.
class WizardDesigner {
public:
    enum class Mode { Design, Test };

    explicit WizardDesigner(Prompts &prompts);

    // --- the wizard ----------------------------------------------------
    WizardScript &script() { return m_script; }
    const WizardScript &script() const { return m_script; }
    Mode mode() const { return m_mode; }
    // In DesignMode the designer's own wizard; in TestMode the one running.
    int pageCount() const;
    int currentPage() const;
    WizardPage &page();
    const WizardPage &page() const;
    bool nextVisible() const { return currentPage() >= 1 && currentPage() < pageCount(); }
    bool previousVisible() const { return currentPage() > 1; }
    WizardSession &testSession() { return m_test; }

    // The path of the file last opened or saved, or "untitled".
    const QString &fileName() const { return m_fileName; }
    // What the title bar names: the file's name without its folder, the
    // file under test in TestMode, "untitled" when there is none.
    QString displayName() const;
    // Where the design items look for the pictures of images: the folder of
    // the wizard file (where the player finds them too); before the first
    // save, the folder of an imported HotDog file or the folder last used
    // in a file dialog.
    QString imageFolder() const;
    // Set when the last Open failed: the file and why.
    const std::optional<LoadFailure> &loadFailure() const { return m_loadFailure; }
    bool isUntitled() const { return m_fileName == OrvantaTexts::Untitled; }
    // After a HotDog import: the name Save As suggests.
    const QString &suggestedName() const { return m_suggested; }

    // --- objects -------------------------------------------------------
    static QString kindName(ObjectKind kind);
    int count(ObjectKind kind) const;
    // A drop at the placer's top-left corner (window pixels) places an
    // object when the corner lies right of and below the PageArea's
    // top-left corner.
    static bool isOnPage(int windowLeft, int windowTop);
    // Appends a new object with its defaults at the drop position; returns
    // its index, or -1 when the drop is not on the page.
    int place(ObjectKind kind, int windowLeft, int windowTop);
    void remove(ObjectKind kind, int index);
    // The window position and size of an object's design item.
    QRect itemRect(ObjectKind kind, int index) const;
    void moveObject(ObjectKind kind, int index, int left, int top);

    // The name check of the text box, check box and list dialogs: not empty,
    // and no other named object of the current page bears it (letter case
    // aside: markers are found regardless of case).
    bool isNameAvailable(const QString &name, ObjectKind kind, int index) const;
    // The names of the text boxes of the current page (the link lists).
    QStringList textBoxNames() const;
    // The names of every page's text boxes, check boxes and lists.
    QStringList markerNames() const;

    // --- pages ---------------------------------------------------------
    void addPage();
    // False (and the message) on the only page; asks first when the page
    // holds objects, and is false when the answer is No.
    bool deletePage();
    void next();
    void previous();

    // --- files ---------------------------------------------------------
    // Each asks the save question first when there are unsaved changes,
    // and stops when it is cancelled or the save fails.
    bool newWizard();
    bool open();                              // asks for the file
    bool openFile(const QString &path);       // no question: Open's second half
    bool test();                              // "Test Pexscript..."
    bool testFile(const QString &path);
    bool save();
    bool saveAs();
    bool saveAsFile(const QString &path); // Save As with the name chosen
    // Quit and closing the window: true when the program may end.
    bool mayClose();

    // True when what Save would write differs from what was last opened,
    // saved or created.
    bool isModified() const;
    // The bytes Save writes (encoding kept where it can be).
    QByteArray fileBytes() const;
    // The read-back check: the first object that would not come back from
    // the file as it is, e.g. "the text box \"a\" on page 1"; empty when all do.
    QString firstUnreadable() const;
    // The first field that holds a comma where the file separates fields by
    // commas: the object (as firstUnreadable names it) and the field (as its
    // dialog calls it). Nothing when there is none.
    std::optional<std::pair<QString, QString>> firstComma() const;

    void setCaptionWidth(HotDog::CaptionWidth w) { m_captionWidth = std::move(w); }
    QString directory; // where file dialogs start

private:
    bool askToSave();
    void reset();
    bool failLoading(const QString &path, const QString &cause, bool notRecognised = false);
    bool writeTo(const QString &path, bool reportFailure);
    void markSaved();

    Prompts &m_prompts;
    WizardScript m_script;
    WizardSession m_test;
    WizardPage m_noPage; // what page() gives while a test run shows none
    Mode m_mode = Mode::Design;
    int m_current = 1;
    QString m_fileName = OrvantaTexts::Untitled;
    QString m_suggested;
    bool m_windows1252 = false;
    QByteArray m_baseline;
    HotDog::CaptionWidth m_captionWidth;
    std::optional<LoadFailure> m_loadFailure;
};
