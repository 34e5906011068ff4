/*
 * Builds the Project Manager, which edits a project's file list and the current path shown in
 * m_current. New, Edit and Save write or read the project file through ProjectFile, while Add and
 * Remove change only the list. Load reads the saved file through ProjectCommands and opens its
 * documents, and Check Pages passes the list to checkAndShowPages. The label's text doubles as
 * state: noProject() means no file has been chosen. showProjectManager creates the window when
 * ProjectState holds none, and otherwise shows the one it holds.
 */
#include "project/ProjectManagerWindow.h"

#include "core/AppContext.h"
#include "editor/DocumentHost.h"
#include "widgets/WindowPlacement.h"
#include "project/CheckPagesWindow.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "project/ProjectState.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The filter used for New, and the first one m_dialog remembers; its wording differs from
// ProjectCommands::kProjectFilter.
const QString kNewFilter = QStringLiteral("Pexora Projects (*.prj)|*.prj");
const QString kHtmlFilter =
    QStringLiteral("HTML files (*.html;*.htm)|*.html;*.htm|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};
} // namespace

const QString &ProjectManagerWindow::noProject()
{
    // saveProject and loadProject compare the label text with this string to tell whether a
    // project is chosen, so it serves both for display and for that test.
    static const QString s = QStringLiteral("No current project");
    return s;
}

ProjectManagerWindow::ProjectManagerWindow(DocumentHost &main)
    : QWidget(&main, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_main(main)
    , m_ctx(main.context())
{
    setObjectName(QStringLiteral("project_manager"));
    setWindowTitle(QStringLiteral("Project Manager"));
    // Closing the window destroys it, along with its list and current path.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(551, 254);

    // m_dialog only carries the last filter as a dynamic property; ask() updates it and
    // saveProject reads it back.
    m_dialog = new QObject(this);
    m_dialog->setObjectName(QStringLiteral("project_dialog"));
    m_dialog->setProperty("filter", kNewFilter);

    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Current project being edited:"), this));
    m_current = new QLabel(noProject(), this);
    m_current->setObjectName(QStringLiteral("curr_proj"));
    m_current->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_current->setFrameShape(QFrame::StyledPanel);
    // The Ignored horizontal policy stops a long path from pushing on the fixed-size layout.
    m_current->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(m_current, 1);
    v->addLayout(top);
    v->addWidget(new QLabel(QStringLiteral("Files in current project"), this));

    auto *row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("project_list"));
    row->addWidget(m_list, 1);
    auto *buttons = new QGridLayout;
    // Makes a named button, connects it to the given member and places it at row r, column c;
    // autoDefault is off so that no button becomes the one Enter presses.
    auto button = [&](const char *name, const char *text, int r, int c, void (ProjectManagerWindow::*fn)()) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, fn);
        buttons->addWidget(b, r, c);
        return b;
    };
    button("Command7", "New project...", 0, 0, &ProjectManagerWindow::newProject);
    button("Command4", "Edit project...", 1, 0, &ProjectManagerWindow::editProject);
    button("Command5", "Save project", 2, 0, &ProjectManagerWindow::saveProject);
    button("proj_load", "Load project", 3, 0, &ProjectManagerWindow::loadProject);
    button("Command1", "Add file to project...", 0, 1, &ProjectManagerWindow::addFile);
    button("Command2", "Remove file", 1, 1, &ProjectManagerWindow::removeFile);
    button("cmdCheckPages", "Check Pages", 2, 1, &ProjectManagerWindow::checkPages);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Command3"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(close, 3, 1);
    // Stretching the empty fifth row keeps the buttons packed at the top.
    buttons->setRowStretch(4, 1);
    row->addLayout(buttons);
    v->addLayout(row, 1);
}

void ProjectManagerWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Centred only on the first show, so a position the user moves it to is kept when the window
    // is shown again.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
}

QString ProjectManagerWindow::currentProject() const { return m_current->text(); }

QStringList ProjectManagerWindow::files() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

void ProjectManagerWindow::setCurrent(const QString &path) { m_current->setText(path); }

// Returns the chosen path, or nullopt when cancelled; a choice makes its folder currentDir, so the
// next dialog opens there.
std::optional<QString> ProjectManagerWindow::ask(bool save, const QString &fileName, const QString &filter,
                                                 const QString &title)
{
    Prompts::FileRequest req;
    req.title = title;
    req.directory = m_ctx.currentDir;
    req.fileName = fileName;
    req.filter = filter;
    m_dialog->setProperty("filter", filter);
    const auto path = save ? m_ctx.prompts().saveFile(req) : m_ctx.prompts().openFile(req);
    if (path)
        m_ctx.currentDir = QFileInfo(*path).absolutePath();
    return path;
}

void ProjectManagerWindow::newProject()
{
    const auto path = ask(true, QStringLiteral("newproj.prj"), kNewFilter, QStringLiteral("New Project"));
    if (!path)
        return;
    // The new path and an empty list are shown before the empty project file is written.
    setCurrent(*path);
    m_list->clear();
    WaitCursor wait;
    ProjectFile::write(*path, {}); // failures are not reported
}

void ProjectManagerWindow::editProject()
{
    const auto path = ask(false, QString(), ProjectCommands::kProjectFilter, QStringLiteral("Edit Project"));
    if (!path)
        return;
    setCurrent(*path);
    WaitCursor wait;
    // The list is cleared even when the read fails, leaving the chosen path with an empty list.
    m_list->clear();
    QStringList entries;
    if (ProjectFile::readEntries(*path, &entries)) // the first entry is passed over unchecked
        m_list->addItems(ProjectFile::documentsOf(entries));
}

void ProjectManagerWindow::addFile()
{
    if (const auto path = ask(false, QString(), kHtmlFilter, QStringLiteral("Add File to Project")))
        m_list->addItem(*path);
}

void ProjectManagerWindow::removeFile()
{
    // A current item that is not also selected stays in the list.
    if (QListWidgetItem *it = m_list->currentItem(); it && it->isSelected())
        delete it;
}

void ProjectManagerWindow::saveProject()
{
    QString path = currentProject();
    // With no project chosen yet, asks for a path using the filter ask last used, and makes that
    // path current before writing the list.
    if (path == noProject()) {
        const auto chosen = ask(true, QStringLiteral("newproj.prj"), m_dialog->property("filter").toString(),
                                QStringLiteral("Save Project"));
        if (!chosen)
            return;
        path = *chosen;
        setCurrent(path);
    }
    WaitCursor wait;
    ProjectFile::write(path, files()); // failures are not reported
}

void ProjectManagerWindow::loadProject()
{
    const QString path = currentProject();
    // An empty label also counts as no project; after the message the window closes, which
    // destroys it.
    if (path == noProject() || path.isEmpty()) {
        m_ctx.prompts().message(QStringLiteral("No current project."), ProjectCommands::kTitle);
        close();
        return;
    }
    // currentDir starts from the saved DocumentDir; when that is empty, currentDir keeps its value
    // and is stored as DocumentDir below.
    if (!m_ctx.config.DocumentDir.isEmpty())
        m_ctx.currentDir = m_ctx.config.DocumentDir;
    QStringList docs;
    // readProject shows its own message; on failure neither ProjectState nor the config changes.
    if (!ProjectCommands::readProject(m_ctx, path, &docs))
        return;
    // Stored even when empty, so loading an empty project clears the document list.
    m_ctx.state<ProjectState>().documents = docs;
    if (docs.isEmpty()) {
        m_ctx.prompts().message(
            QStringLiteral("No files in project.  Make sure you have a file and have saved the project."),
            ProjectCommands::kTitle);
    } else {
        WaitCursor wait;
        ProjectCommands::openProjectDocuments(m_main, path, docs);
    }
    m_ctx.config.DocumentDir = m_ctx.currentDir;
    m_ctx.saveConfig();
}

ProjectManagerWindow *showProjectManager(DocumentHost &main)
{
    ProjectState &st = main.context().state<ProjectState>();
    // A window is created only when ProjectState holds none.
    if (!st.manager)
        st.manager = new ProjectManagerWindow(main);
    st.manager->show();
    st.manager->raise();
    st.manager->activateWindow();
    return st.manager;
}

void ProjectManagerWindow::checkPages()
{
    // An empty list gets a message, and no check runs.
    if (m_list->count() == 0) {
        m_ctx.prompts().message(QStringLiteral("The project has no pages to check."), QStringLiteral("Check Pages"));
        return;
    }
    checkAndShowPages(m_main, files());
}
