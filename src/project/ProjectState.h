#pragma once

#include <QPointer>
#include <QStringList>

class ProjectManagerWindow;
class PublishFinalWindow;
class ProcessingWaitWindow;

// Process-wide state of projects and publishing (ctx.state<ProjectState>()).
struct ProjectState {
    // ProjectDocumentList: the documents of the project loaded last, by the
    // Project Manager's "Load project" or by "Open Project..."; matched by
    // "Save Project" against the open documents.
    QStringList documents;
    // The open windows, if any.
    QPointer<ProjectManagerWindow> manager;
    QPointer<PublishFinalWindow> publish;
    QPointer<ProcessingWaitWindow> wait;
};
