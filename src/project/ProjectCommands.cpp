/*
 * Implements the File menu's project commands. readProject reads a project file and checks its
 * header. openProject asks for a file, records its documents in ProjectState and opens them.
 * saveProject saves the open documents whose paths match that list, and samePath decides the match
 * using the platform's case rule.
 */
#include "project/ProjectCommands.h"

#include "core/AppContext.h"
#include "editor/DocumentHost.h"
#include "editor/EditorDocument.h"
#include "project/ProjectFile.h"
#include "project/ProjectState.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace ProjectCommands {

namespace {
// Shows the wait cursor while the object lives; the destructor restores it on every return path.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};
} // namespace

bool readProject(AppContext &ctx, const QString &path, QStringList *documents)
{
    QStringList entries;
    {
        WaitCursor wait;
        if (!ProjectFile::readEntries(path, &entries)) {
            ctx.prompts().message(QStringLiteral("Error loading Pexora project."), kTitle);
            return false;
        }
    }
    // value(0) yields an empty QString for a file with no entries, so such a file fails here
    // instead of indexing past the end.
    if (entries.value(0) != ProjectFile::header()) {
        ctx.prompts().message(QStringLiteral("This is not a valid Pexora project file."), kTitle);
        return false;
    }
    *documents = ProjectFile::documentsOf(entries);
    return true;
}

void openProjectDocuments(DocumentHost &main, const QString &projectPath, const QStringList &documents)
{
    for (const QString &d : documents) {
        main.openDocument(d);
        main.addRecentFile(projectPath);
    }
}

void openProject(DocumentHost &main)
{
    AppContext &ctx = main.context();
    Prompts::FileRequest req;
    req.title = QStringLiteral("Open Project");
    req.directory = ctx.documentDialogDir();
    req.filter = kProjectFilter;
    const auto path = ctx.prompts().openFile(req);
    if (!path)
        return;
    // currentDir is set before reading, so even a failed read moves the next dialog to the
    // project's folder; DocumentDir is saved only on success.
    ctx.currentDir = QFileInfo(*path).absolutePath();
    QStringList docs;
    if (!readProject(ctx, *path, &docs))
        return;
    ctx.state<ProjectState>().documents = docs;
    openProjectDocuments(main, *path, docs);
    ctx.config.DocumentDir = ctx.currentDir;
    ctx.saveConfig();
}

bool samePath(const QString &a, const QString &b)
{
    // Both paths are made absolute and cleaned first, so "docs/../a.html" and "a.html" in the same
    // working directory compare equal.
    const QString x = QDir::cleanPath(QFileInfo(a).absoluteFilePath());
    const QString y = QDir::cleanPath(QFileInfo(b).absoluteFilePath());
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return x.compare(y, Qt::CaseInsensitive) == 0;
#else
    return x == y;
#endif
}

void saveProject(DocumentHost &main)
{
    const QStringList list = main.context().state<ProjectState>().documents;
    for (EditorDocument *doc : main.documents()) {
        // An untitled document has no path that could match the list.
        if (doc->isUntitled())
            continue;
        for (const QString &p : list) {
            if (!samePath(p, doc->caption()))
                continue;
            // saveDocument reports its own failure; the first one ends the command.
            if (!main.saveDocument(doc, p))
                return;
            // Stops at the first matching entry, so a document listed twice is saved once.
            break;
        }
    }
}

} // namespace ProjectCommands
