#pragma once

#include "editor/DocumentGuard.h"

#include <QDialog>
#include <QList>

class AppContext;
class QTreeWidget;

// "Recover Documents" (frmRecover): the documents left by a run that did not
// end cleanly, each with its path, the time of its copy and the first line
// that differs from the file. "Recover" restores the ticked ones, "Discard"
// deletes their copies (after asking), "Later" keeps every copy for the next
// start.
class RecoverDialog : public QDialog {
    Q_OBJECT
public:
    RecoverDialog(AppContext &ctx, QList<RecoveryEntry> entries, QWidget *parent = nullptr);

    static constexpr int HelpContext = 1800;

    QTreeWidget *list() const { return m_list; }
    // The entries still listed.
    const QList<RecoveryEntry> &entries() const { return m_entries; }

signals:
    void recoverRequested(const QList<RecoveryEntry> &chosen);

private:
    QList<int> ticked() const;
    void recover();
    void discard();
    void fill();

    AppContext &m_ctx;
    QList<RecoveryEntry> m_entries;
    QTreeWidget *m_list;
};
