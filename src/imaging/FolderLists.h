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
// ancestors, then its subfolders) working together, as the pickers and the
// batch converter show them. Choosing a drive or opening a folder emits
// folderChanged.
class FolderLists : public QObject {
    Q_OBJECT
public:
    FolderLists(AppContext &ctx, QWidget *parent, const QString &driveName, const QString &dirName);

    QComboBox *drives() const { return m_drives; }
    QListWidget *folders() const { return m_dirs; }
    QString path() const { return m_path; }
    void setPath(const QString &path);
    bool chooseDrive(const QString &root);

    // The files of folder matching patterns (any letter case), sorted by
    // name without regard to case.
    static QStringList files(const QString &folder, const QStringList &patterns);

signals:
    void folderChanged(const QString &path);

private:
    void opened(QListWidgetItem *item);

    AppContext &m_ctx;
    QComboBox *m_drives;
    QListWidget *m_dirs;
    QString m_path;
    QString m_drive;
};
