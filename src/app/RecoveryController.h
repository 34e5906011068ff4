#pragma once

#include "editor/DocumentGuard.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

class AppContext;
class EditorDocument;
class MainWindow;
class QTimer;

// Keeps recovery copies of the modified documents of this run: a copy is
// written RecoverySettings::IdleMs after the text stops changing, and at
// least every interval while it keeps changing. The text is copied on the
// user-interface thread in pieces of up to 1 MB, a few milliseconds of them
// between events, and written on a worker thread, so a large document never
// holds up typing: a change made while the copy runs drops only the piece it
// falls in, and the pieces after it move along. Saving or closing a document removes
// its copy; a clean exit leaves nothing behind.
class RecoveryController : public QObject {
    Q_OBJECT
public:
    RecoveryController(MainWindow &main, AppContext &ctx, QObject *parent = nullptr);
    ~RecoveryController() override;

    RecoveryStore &store() { return m_store; }
    bool enabled() const;

    // Follows a new document window.
    void attach(EditorDocument *doc);
    // The document was written to its file, reloaded, or closed: its copy goes.
    void forget(EditorDocument *doc);
    // Writes the document's copy now (when it is modified).
    void writeNow(EditorDocument *doc);
    // Waits until every copy started so far is on disk.
    void flush();
    // Whether a copy is being taken or written.
    bool busy();

    // How long one slice of a copy may take (ms); 0 copies one block of
    // 1 MB per slice. For tests.
    void setSliceBudget(int ms) { m_sliceBudgetMs = ms; }

    // Documents left by runs that ended without cleaning up.
    QList<RecoveryEntry> orphans() const { return m_store.orphans(); }
    // Restores one as a modified document; its recovery file is replaced by
    // this run's own copy. Returns the new document.
    EditorDocument *restore(const RecoveryEntry &entry);
    // At start-up: shows the "Recover Documents" dialog when there is
    // something to recover. Returns the number of documents restored.
    int offer(QWidget *parent);

    // Text for the dialog: "Line N: ..." of the first line that differs from
    // the file on disk (or from the default page of an untitled document).
    static QString firstChange(const RecoveryEntry &entry);

private:
    struct Pending {
        QTimer *timer = nullptr;
        qint64 since = -1; // when the first change not yet written was made (ms)
        // The copy being taken: pieces in document order, each equal to the
        // document's bytes from its start on.
        struct Piece {
            qsizetype start;
            QByteArray bytes;
        };
        bool copying = false;
        QList<Piece> pieces;
        QTimer *slicer = nullptr;
        QMetaObject::Connection changes;
        QString replacing;
    };
    void openStore();
    void changed(EditorDocument *doc);
    void schedule(EditorDocument *doc, qint64 delayMs);
    void write(EditorDocument *doc, const QString &replacing = {});
    // Copies the next slice; budgetMs < 0 copies the rest at once. Hands the
    // finished copy to the writer.
    void copySlice(EditorDocument *doc, int budgetMs);
    void endCopy(EditorDocument *doc, Pending &p);

    MainWindow &m_main;
    AppContext &m_ctx;
    RecoveryStore m_store;
    bool m_open = false; // the store's opening has been handed to the writer
    QThreadPool m_pool;
    QHash<EditorDocument *, Pending> m_pending;
    int m_sliceBudgetMs = 4;
};
