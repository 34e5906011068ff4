#pragma once

#include "applets/AppletBlocks.h"

#include <QString>

class EditorBuffer;

// The common completion of the applet dialogs' OK: copy the applet's class
// files from the class store (AppDir/java) next to the document, then put
// the block after the selection in red.
namespace AppletInsert {

// The document an applet goes into.
struct Target {
    EditorBuffer *buffer = nullptr; // nullptr: no document is open
    QString path;                   // the document's file; empty when never saved
};

// The folder of a saved document; empty for one never saved.
QString documentFolder(const Target &target);

// Copies each file from store to folder (through a temporary file and a
// rename; a file already in place is left alone). Stops at the first
// failure, with the file and the reason in error.
bool copyClassFiles(const QString &store, const QStringList &files, const QString &folder, QString *error);

enum class Result { Inserted, NoDocument, CopyFailed };

// Copies (for a saved document) and inserts; nothing is inserted when a copy
// fails. error gets the copy failure's details.
Result run(const QString &appDir, const Applets::AppletInfo &applet, const Target &target, const QString &block,
           QString *error = nullptr);

} // namespace AppletInsert
