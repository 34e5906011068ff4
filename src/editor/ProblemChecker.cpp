#include "editor/ProblemChecker.h"

#include "editor/ChangeNotices.h"
#include "editor/EditorDocument.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QPromise>
#include <QThreadPool>
#include <QThread>
#include <cstring>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <Qsci/qsciscintilla.h>

namespace {
// The checks run on threads of their own at a lower priority than the
// user-interface thread, so that on a busy machine keys go first.
QThreadPool &checkPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
        return p;
    }();
    return *pool;
}

void lowerThisThreadsPriority()
{
#ifdef Q_OS_LINUX
    thread_local bool lowered = false;
    if (!lowered) {
        lowered = true;
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
    }
#endif
}
} // namespace

ProblemChecker::ProblemChecker(EditorDocument *doc)
    : QObject(doc)
    , m_doc(doc)
    , m_editor(doc->editor())
    , m_timer(new QTimer(this))
    , m_check([](const QByteArray &text, const markup::CheckOptions &o) { return markup::checkHtml(text, o); })
{
    setObjectName(QStringLiteral("problemChecker"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(300);
    connect(m_timer, &QTimer::timeout, this, &ProblemChecker::start);
    m_watcher = new QFutureWatcher<QList<markup::Problem>>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, &ProblemChecker::finished);
    // Every change, typed or not, counts: the before-change notices come
    // before the text moves, so a copy taken after one never passes for the
    // text before it.
    connect(doc->editor(), &QsciScintillaBase::SCN_MODIFIED, this, [this] { textChanged(); });
    // A document read in the background replaces the whole Scintilla document.
    connect(doc, &EditorDocument::loadFinished, this, [this] { textChanged(); });
}

ProblemChecker::~ProblemChecker()
{
    // The document's editor may be gone already (it is a sibling).
    if (m_enabled && m_editor)
        ChangeNotices::release(m_editor);
    // The worker holds its own copy of the text; its result is only dropped.
    m_watcher->disconnect(this);
}

ProblemChecker *ProblemChecker::of(const EditorDocument *doc)
{
    return doc ? doc->findChild<ProblemChecker *>(QStringLiteral("problemChecker"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void ProblemChecker::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (on) {
        ChangeNotices::hold(m_doc->editor());
        checkNow();
        return;
    }
    ChangeNotices::release(m_doc->editor());
    m_timer->stop();
    m_again = false;
    const bool had = m_hasResult || m_skipped;
    m_hasResult = m_skipped = false;
    m_problems.clear();
    if (had)
        emit problemsChanged();
}

void ProblemChecker::setDelay(int ms) { m_timer->setInterval(ms); }

int ProblemChecker::delay() const { return m_timer->interval(); }

void ProblemChecker::setOptionsProvider(std::function<markup::CheckOptions()> provider)
{
    m_options = std::move(provider);
}

void ProblemChecker::setCheckFunction(CheckFunction f) { m_check = std::move(f); }

void ProblemChecker::checkNow()
{
    if (!m_enabled)
        return;
    m_timer->stop();
    if (m_running)
        m_again = true;
    else
        QTimer::singleShot(0, this, [this] {
            if (!m_timer->isActive())
                start();
        });
}

void ProblemChecker::textChanged()
{
    ++m_revision;
    if (!m_enabled)
        return;
    // The check waits for the typing to pause; a check of an older copy
    // still running is followed by another once it ends.
    m_timer->start();
    if (m_running)
        m_again = true;
}

void ProblemChecker::start()
{
    if (!m_enabled || m_doc->isLoading())
        return;
    if (m_running) {
        m_again = true;
        return;
    }
    qsizetype len = 0;
    const char *raw = m_doc->buffer().rawText(&len);
    if (m_maxBytes > 0 && len > m_maxBytes) {
        const bool changed = m_hasResult || !m_skipped;
        m_skipped = true;
        m_hasResult = false;
        m_problems.clear();
        if (changed)
            emit problemsChanged();
        return;
    }
    m_skipped = false;
    // The one piece of work on this thread: the copy. It goes into the
    // buffer of the copy before when the worker is done with that one:
    // memory already mapped copies several times faster than new memory.
    if (!m_snapshot.isDetached() || m_snapshot.capacity() < len)
        m_snapshot = QByteArray();
    m_snapshot.resize(len);
    memcpy(m_snapshot.data(), raw, size_t(len));
    QByteArray snapshot = m_snapshot;
    markup::CheckOptions options = m_options ? m_options() : markup::CheckOptions{};
    m_running = true;
    m_again = false;
    m_runningRevision = m_revision;
    emit checkStarted(m_runningRevision);
    auto promise = std::make_shared<QPromise<QList<markup::Problem>>>();
    m_watcher->setFuture(promise->future());
    checkPool().start(
        [promise, check = m_check, text = std::move(snapshot), options = std::move(options)]() mutable {
            lowerThisThreadsPriority();
            promise->start();
            QList<markup::Problem> found = check(text, options);
            // The copy is let go before the result is announced, so that the
            // next check can copy into the same buffer.
            text = QByteArray();
            promise->addResult(std::move(found));
            promise->finish();
        });
}

void ProblemChecker::finished()
{
    m_running = false;
    QFuture<QList<markup::Problem>> future = m_watcher->future();
    QList<markup::Problem> result = future.resultCount() > 0 ? future.takeResult() : QList<markup::Problem>{};
    if (!m_enabled || m_runningRevision != m_revision)
        dispose(std::move(result));
    if (!m_enabled)
        return;
    if (m_runningRevision != m_revision) {
        // The text changed while the copy was checked: its ranges would
        // stand in the wrong places. Check again once typing pauses.
        emit staleResultDropped(m_runningRevision);
        if (!m_timer->isActive())
            start();
        return;
    }
    dispose(std::exchange(m_problems, result));
    m_checkedRevision = m_runningRevision;
    m_hasResult = true;
    emit problemsChanged();
    if (m_again && !m_timer->isActive())
        start();
}

void ProblemChecker::dispose(QList<markup::Problem> &&problems)
{
    // Tens of thousands of problems (a large page) take milliseconds to
    // free: a worker does it.
    if (problems.size() < 1000 || !problems.isDetached())
        return;
    QThreadPool::globalInstance()->start([list = std::make_shared<QList<markup::Problem>>(std::move(problems))]() mutable {
        list.reset();
    });
}

int ProblemChecker::count(markup::Severity s) const
{
    int n = 0;
    for (const markup::Problem &p : m_problems)
        n += p.severity == s;
    return n;
}

bool ProblemChecker::applyFix(const markup::Problem &p)
{
    if (!p.fix || !isCurrent())
        return false;
    const markup::TextEdit &e = p.fix->edit;
    ScintillaBuffer &b = m_doc->buffer();
    if (e.offset < 0 || e.length < 0 || e.offset + e.length > b.length())
        return false;
    b.beginUndoAction();
    b.replaceUtf8(e.offset, e.offset + e.length, e.replacement);
    b.endUndoAction();
    b.setCaret(e.offset + e.replacement.size());
    b.focusEditor();
    return true;
}
