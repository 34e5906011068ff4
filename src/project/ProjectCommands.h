#pragma once

#include <QString>
#include <QStringList>

class AppContext;
class DocumentHost;

// The project commands of the document window's File menu and what the
// Project Manager shares with them.
namespace ProjectCommands {

inline const QString kTitle = QStringLiteral("Pexora");
inline const QString kProjectFilter = QStringLiteral("Pexora Project files (*.prj)|*.prj");

// Reads a project file for loading: its documents, or a message (not a
// project file, or unreadable) and false.
bool readProject(AppContext &ctx, const QString &path, QStringList *documents);

// Opens every document in order, each followed by adding the project file
// to the recent-file list.
void openProjectDocuments(DocumentHost &main, const QString &projectPath, const QStringList &documents);

// "Open Project...": choose a project file, make its documents the project
// document list and open them.
void openProject(DocumentHost &main);

// "Save Project": saves every open document whose path is in the project
// document list. Paths are compared by the platform's rule for file names
// (exactly on Linux). Stops at the first failure.
void saveProject(DocumentHost &main);

// Whether two paths name the same file by the platform's file-name rule.
bool samePath(const QString &a, const QString &b);

} // namespace ProjectCommands
