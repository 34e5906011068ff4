/*
 * Inserts an applet's block into the active document. run refuses when no buffer is open. When the
 * document has a path, it copies the applet's class files from the program's java store into the
 * document's folder, and a copy failure stops the insertion. It then inserts the block at the
 * selection in red.
 */
#include "applets/AppletInsert.h"

#include "core/PathHelpers.h"
#include "editor/EditorBuffer.h"

#include <QColor>
#include <QFileInfo>

namespace AppletInsert {

QString documentFolder(const Target &target)
{
    if (target.path.isEmpty())
        return {};
    return QFileInfo(target.path).absolutePath();
}

bool copyClassFiles(const QString &store, const QStringList &files, const QString &folder, QString *error)
{
    // Stops at the first missing or failing file; files copied before it stay.
    for (const QString &f : files) {
        const QString from = store + QLatin1Char('/') + f;
        if (!QFileInfo(from).isFile()) {
            if (error)
                *error = QStringLiteral("The class store has no %1").arg(from);
            return false;
        }
        if (!PathHelpers::copyFile(from, folder + QLatin1Char('/') + f, error))
            return false;
    }
    return true;
}

Result run(const QString &appDir, const Applets::AppletInfo &applet, const Target &target, const QString &block,
           QString *error)
{
    if (!target.buffer)
        return Result::NoDocument;
    const QString folder = documentFolder(target);
    // An unsaved document (empty path) skips the copy and still gets the block.
    if (!folder.isEmpty() && !copyClassFiles(appDir + QStringLiteral("/java"), applet.classFiles, folder, error))
        return Result::CopyFailed;
    target.buffer->selectionInsert(block, QColor(255, 0, 0));
    return Result::Inserted;
}

} // namespace AppletInsert
