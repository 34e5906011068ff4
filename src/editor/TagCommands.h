#pragma once

#include "editor/EditorBuffer.h"

#include <QString>
#include <vector>

struct ConfigRecord;

// The fixed pieces of HTML that the Tags, Attributes, Style and Information
// menus, the editor's pop-up menu and the editing toolbar put around or
// after the selection.
namespace TagCommands {

enum class Mode {
    Wrap,   // before + selection + after, caret after before
    After,  // text directly after the selection
    Dialog, // opens a window instead
    Submenu // the Headings submenu of the Tags menu
};

struct Entry {
    QString text;      // menu text
    QString popupText; // text in the pop-up menu; empty: not in the pop-up
    Mode mode;
    QString before;    // Wrap: before; After: the text
    QString after;     // Wrap only
    QString name;      // objectName of the menu entry
    QString popupName; // objectName of the pop-up entry
    QString opens;     // Dialog: the window it opens (toolbar key or form name)
};

const std::vector<Entry> &tags();
const std::vector<Entry> &headings(); // Heading 1 .. Heading 6
const std::vector<Entry> &attributes();
const std::vector<Entry> &styles();
const std::vector<Entry> &information();

// Runs a Wrap or After entry on the buffer.
void apply(EditorBuffer &buffer, const Entry &entry);

// The editing toolbar's tag keys: bold, italic, underline, center,
// paragraph, linebreak, rule and h1 .. h6. Returns false (changing nothing)
// for any other key.
bool runKey(EditorBuffer &buffer, const QString &key, const ConfigRecord &config);

} // namespace TagCommands
