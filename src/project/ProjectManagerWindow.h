#pragma once

#include <QWidget>
#include <optional>

class AppContext;
class DocumentHost;
class QLabel;
class QListWidget;
class QPushButton;

// The Project Manager (project_manager): edits one project file, the
// CurrentProject, and loads its documents. Every opening starts with "No
// current project" and an empty list.
class ProjectManagerWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProjectManagerWindow(DocumentHost &main);

    static const QString &noProject();
    QString currentProject() const;
    QStringList files() const;

    void newProject();
    void editProject();
    void saveProject();
    void addFile();
    void removeFile();
    void loadProject();
    // Checks every page of the list and shows the result (check_pages).
    void checkPages();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void setCurrent(const QString &path);
    std::optional<QString> ask(bool save, const QString &fileName, const QString &filter, const QString &title);

    DocumentHost &m_main;
    AppContext &m_ctx;
    QLabel *m_current;
    QListWidget *m_list;
    QObject *m_dialog; // project_dialog: remembers the filter used last
    bool m_centred = false;
};

// Opens the Project Manager, or brings the open one to the front.
ProjectManagerWindow *showProjectManager(DocumentHost &main);
