#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The in-memory form of a wizard, shared by the Wizard Player and by Orvanta.
//
// Positions and sizes are 16-bit pixels relative to the top-left corner of
// the PageArea; a control is shown at (left + 128, top + 8). Fields marked
// "run-time" are never written to a file: they hold what the user entered
// and start afresh whenever a file is read (see WizardScript::resetRunState).

struct LabelObject {
    QString text;
    qint16 top = 0;
    qint16 left = 0;
    qint16 width = 0;
    bool operator==(const LabelObject &) const = default;
};

struct TextBoxObject {
    QString name;
    QString contents;
    qint16 top = 0;
    qint16 left = 0;
    qint16 width = 0;
    qint16 height = 0;
    QString currentText; // run-time: starts as contents
    bool operator==(const TextBoxObject &) const = default;
};

// One entry of a file selecter's open dialog; the extension is stored bare
// ("gif", not "*.gif").
struct FilterPair {
    QString description;
    QString extension;
    bool operator==(const FilterPair &) const = default;
};

struct FileSelecterObject {
    qint16 top = 0;
    qint16 left = 0;
    QString link; // name of a text box of the same page
    QList<FilterPair> filters;
    bool operator==(const FileSelecterObject &) const = default;
};

struct ColourSelecterObject {
    qint16 top = 0;
    qint16 left = 0;
    QString link; // name of a text box of the same page
    bool operator==(const ColourSelecterObject &) const = default;
};

struct CheckBoxObject {
    QString name;
    QString onValue;
    QString offValue;
    qint16 top = 0;
    qint16 left = 0;
    qint16 width = 0;
    QString caption;
    int checked = 0; // run-time: 1 = checked, 0 = not
    bool operator==(const CheckBoxObject &) const = default;
};

struct ListBoxObject {
    QString name;
    QStringList items; // at least one
    qint16 top = 0;
    qint16 left = 0;
    qint16 width = 0;
    qint16 height = 0;
    int selectedIndex = 0; // run-time: 0-based
    QString selectedText;  // run-time: empty until the list's page is shown
    bool operator==(const ListBoxObject &) const = default;
};

struct ImageObject {
    QString file; // relative to the folder of the wizard file
    qint16 top = 0;
    qint16 left = 0;
    qint16 width = 0;
    qint16 height = 0;
    bool operator==(const ImageObject &) const = default;
};

// One page: seven lists, one per object kind, each in file order.
struct WizardPage {
    QList<LabelObject> labels;
    QList<TextBoxObject> textBoxes;
    QList<FileSelecterObject> selecters;
    QList<ColourSelecterObject> colours;
    QList<CheckBoxObject> checkBoxes;
    QList<ListBoxObject> lists;
    QList<ImageObject> images;
    bool operator==(const WizardPage &) const = default;
};

struct WizardScript {
    QList<WizardPage> pages;   // page 1 is pages[0]
    QStringList filesToCopy;   // bare file names beside the wizard file
    QString htmlTemplate;

    // Puts every object's run-time state back to its start: text boxes hold
    // their contents, check boxes are unchecked, lists sit on their first
    // item with no value yet.
    void resetRunState();
    bool operator==(const WizardScript &) const = default;
};

// The PageArea of the wizard windows, in window client pixels.
namespace PageArea {
constexpr int Left = 128;
constexpr int Top = 8;
constexpr int Right = 632;
constexpr int Bottom = 400;
} // namespace PageArea
