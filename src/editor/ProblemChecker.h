#pragma once

#include "markup/HtmlChecker.h"

#include <Qsci/qsciscintilla.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class EditorDocument;
class QTimer;
class QsciScintilla;
template <typename T>
class QFutureWatcher;

// Checks one document's page as the user types: a while after the last
// change (delay(), 300 ms) it copies the text with its revision (a counter
// of changes, followed through Scintilla's before-change notices) and checks
// the copy on a worker thread. Results are taken only when the text has not
// changed since the copy; otherwise the page is checked again. Only the copy
// happens on the user-interface thread. One check runs at a time per
// document.
class ProblemChecker : public QObject {
    Q_OBJECT
public:
    using CheckFunction = std::function<QList<markup::Problem>(const QByteArray &, const markup::CheckOptions &)>;

    // Made as a child of the document; the document's checker is of(doc).
    explicit ProblemChecker(EditorDocument *doc);
    ~ProblemChecker() override;
    static ProblemChecker *of(const EditorDocument *doc);

    EditorDocument *document() const { return m_doc; }

    // Off: no checks, no problems (problemsChanged follows when some were
    // shown).
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    void setDelay(int ms);
    int delay() const;
    // The options of each check, asked on the user-interface thread as the
    // copy is taken (the rules left on, the page's path).
    void setOptionsProvider(std::function<markup::CheckOptions()> provider);
    // What checks the copy (markup::checkHtml unless a test replaces it);
    // runs on a worker thread.
    void setCheckFunction(CheckFunction f);
    // Pages larger than this are not checked as they are typed (the status
    // says so); 0 means no limit.
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    qint64 maxBytes() const { return m_maxBytes; }
    static constexpr qint64 DefaultMaxBytes = 128LL << 20;

    // Checks now (after a change of the settings, a load ...).
    void checkNow();

    // Changes of the text since the document was made.
    quint64 revision() const { return m_revision; }
    // The revision the problems were found in.
    quint64 checkedRevision() const { return m_checkedRevision; }
    // The problems shown belong to the text as it is now (their ranges and
    // fixes are valid).
    bool isCurrent() const { return m_hasResult && m_checkedRevision == m_revision; }
    bool isChecking() const { return m_running; }
    bool hasResult() const { return m_hasResult; }
    // The page was too large to check (see setMaxBytes).
    bool skippedAsTooLarge() const { return m_skipped; }
    const QList<markup::Problem> &problems() const { return m_problems; }
    int count(markup::Severity s) const;

    // Applies a problem's quick fix as one undo step, when the text is still
    // the one checked. Returns whether it was applied.
    bool applyFix(const markup::Problem &p);

signals:
    // New problems were taken (or cleared).
    void problemsChanged();
    // A check of the copy taken at `revision` starts on the worker.
    void checkStarted(quint64 revision);
    // A finished check was dropped because the text changed meanwhile.
    void staleResultDropped(quint64 revision);

private:
    void textChanged();
    void start();
    void finished();
    static void dispose(QList<markup::Problem> &&problems);

    EditorDocument *m_doc;
    QPointer<QsciScintilla> m_editor;
    QTimer *m_timer;
    QFutureWatcher<QList<markup::Problem>> *m_watcher = nullptr;
    std::function<markup::CheckOptions()> m_options;
    CheckFunction m_check;
    bool m_enabled = false;
    bool m_running = false;
    bool m_again = false; // checked again when the running check ends
    bool m_hasResult = false;
    bool m_skipped = false;
    qint64 m_maxBytes = DefaultMaxBytes;
    quint64 m_revision = 0;
    quint64 m_runningRevision = 0;
    quint64 m_checkedRevision = 0;
    QList<markup::Problem> m_problems;
    QByteArray m_snapshot; // the last copy, reused when no worker holds it
};
