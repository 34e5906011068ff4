#pragma once

#include <QDialog>

class AppContext;
class FolderLists;
class QLineEdit;

// The directory dialog (selectdir) behind the DirectoryPicker: a drive list
// (the mounted volumes), a folder list and the chosen folder as text. Both
// buttons close it; on closing the text of selected_dir becomes the link
// result, so Cancel too returns the folder shown.
class SelectDirDialog : public QDialog {
    Q_OBJECT
public:
    explicit SelectDirDialog(AppContext &ctx, QWidget *parent = nullptr);

    // The folder the folder list shows.
    QString path() const;
    // Points the folder list at a folder (its ancestors, then its subfolders).
    void setPath(const QString &path);
    // Chooses a drive by its root path; a drive that cannot be read shows
    // "Drive not currently available." and the list stays where it was.
    bool chooseDrive(const QString &root);
    QString selectedDir() const;

    void done(int r) override;

    // The shower installed as the DirectoryPicker.
    static void install(AppContext &ctx);

protected:
    void showEvent(QShowEvent *e) override;

private:
    AppContext &m_ctx;
    FolderLists *m_folders;
    QLineEdit *m_selected;
};
