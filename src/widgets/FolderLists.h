#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class AppContext;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QWidget;

// A drive list (the mounted volumes) and a folder list (the folder's
// ancestors, then its subfolders) working together, as the pickers, the
// batch converter and the directory dialog show them. Choosing a drive or
// opening a folder emits folderChanged. A folder opens on a click and on
// activation (double click, Enter); with OpenOn::Activation a click only
// emits folderClicked.
class FolderLists : public QObject {
    Q_OBJECT
public:
    enum class OpenOn { Click, Activation };
    FolderLists(AppContext &ctx, QWidget *parent, const QString &driveName, const QString &dirName,
                OpenOn openOn = OpenOn::Click);

    QComboBox *drives() const { return m_drives; }
    QListWidget *folders() const { return m_dirs; }
    QString path() const { return m_path; }
    // Points the folder list at a folder (its ancestors, then its subfolders).
    void setPath(const QString &path);
    // Chooses a drive by its root path; a drive that cannot be read shows
    // "Drive not currently available." and the lists stay where they were.
    bool chooseDrive(const QString &root);

    // The files of folder matching patterns (any letter case), sorted by
    // name without regard to case.
    static QStringList files(const QString &folder, const QStringList &patterns);

signals:
    void folderChanged(const QString &path);
    void folderClicked(const QString &path);

private:
    void opened(QListWidgetItem *item);

    AppContext &m_ctx;
    QComboBox *m_drives;
    QListWidget *m_dirs;
    QString m_path;
    QString m_drive;
};
