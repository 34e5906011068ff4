#pragma once

#include <QDialog>

class AppContext;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The multiple-file replace dialog (multireplace): pairs of texts to find
// and replace, and the files to apply them to when OK is pressed.
class MultiReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit MultiReplaceDialog(AppContext &ctx, QWidget *parent = nullptr);

    static constexpr int HelpContext = 83;

private:
    void addPair();
    void removePair();
    void addFile();
    void removeFile();
    void ok();
    void syncRows(QListWidget *from, QListWidget *to);

    AppContext &m_ctx;
    QLineEdit *m_findItem;
    QLineEdit *m_replaceItem;
    QListWidget *m_findList;
    QListWidget *m_replaceList;
    QListWidget *m_files;
    QPushButton *m_removePair;
    QPushButton *m_removeFile;
    QCheckBox *m_case;
};
