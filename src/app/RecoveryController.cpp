#include "app/RecoveryController.h"

#include "app/MainWindow.h"
#include "app/RecoverDialog.h"
#include "core/AppContext.h"
#include "editor/DocumentFile.h"
#include "editor/EditorDocument.h"

#include <QDateTime>
#include <Qsci/qsciscintilla.h>
#include <QSettings>
#include <QTimer>

namespace {

QString folderOf(const AppContext &ctx)
{
    return ctx.recoveryFolder.isEmpty() ? RecoveryStore::defaultFolder() : ctx.recoveryFolder;
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Copies the editor's whole text into `into` without asking Scintilla for
// one contiguous block (which moves its gap: a memmove of the whole text
// after an edit near the start). The two sides of the gap are copied as they
// lie. `into` keeps its allocation from the last copy once the writer has
// let go of it, so the copy touches no fresh pages.
void copyText(QsciScintilla *ed, QByteArray &into)
{
    using SB = QsciScintillaBase;
    const qsizetype len = qsizetype(ed->SendScintilla(SB::SCI_GETLENGTH));
    const qsizetype gap = qBound<qsizetype>(0, qsizetype(ed->SendScintilla(SB::SCI_GETGAPPOSITION)), len);
    if (!into.isDetached())
        into = QByteArray();
    into.resize(len);
    char *dst = into.data();
    if (gap > 0) {
        const auto *a = reinterpret_cast<const char *>(
            intptr_t(ed->SendScintilla(SB::SCI_GETRANGEPOINTER, 0UL, static_cast<long>(gap))));
        memcpy(dst, a, size_t(gap));
    }
    if (len > gap) {
        const auto *b = reinterpret_cast<const char *>(intptr_t(ed->SendScintilla(
            SB::SCI_GETRANGEPOINTER, static_cast<unsigned long>(gap), static_cast<long>(len - gap))));
        memcpy(dst + gap, b, size_t(len - gap));
    }
}

} // namespace

RecoveryController::RecoveryController(MainWindow &main, AppContext &ctx, QObject *parent)
    : QObject(parent)
    , m_main(main)
    , m_ctx(ctx)
    , m_store(folderOf(ctx))
{
    // One writer: copies of a document reach the disk in the order taken.
    m_pool.setMaxThreadCount(1);
}

RecoveryController::~RecoveryController()
{
    m_pool.waitForDone();
    m_store.close();
}

bool RecoveryController::enabled() const { return RecoverySettings::enabled(m_ctx.settings()); }

void RecoveryController::attach(EditorDocument *doc)
{
    auto note = [this](EditorDocument *d) { changed(d); };
    connect(doc, &EditorDocument::userModified, this, note);
    connect(doc, &EditorDocument::contentChanged, this, note);
    connect(doc, &QObject::destroyed, this, [this, doc] {
        Pending p = m_pending.take(doc);
        delete p.timer;
    });
}

void RecoveryController::changed(EditorDocument *doc)
{
    if (!enabled())
        return;
    Pending &p = m_pending[doc];
    if (p.since < 0)
        p.since = nowMs();
    const qint64 deadline = p.since + qint64(RecoverySettings::intervalSeconds(m_ctx.settings())) * 1000;
    schedule(doc, qBound(qint64(0), deadline - nowMs(), qint64(RecoverySettings::IdleMs)));
}

void RecoveryController::schedule(EditorDocument *doc, qint64 delayMs)
{
    Pending &p = m_pending[doc];
    if (!p.timer) {
        p.timer = new QTimer(this);
        p.timer->setSingleShot(true);
        connect(p.timer, &QTimer::timeout, this, [this, doc] { write(doc); });
    }
    p.timer->start(int(delayMs));
}

void RecoveryController::writeNow(EditorDocument *doc) { write(doc); }

void RecoveryController::write(EditorDocument *doc, const QString &replacing)
{
    auto it = m_pending.find(doc);
    if (it != m_pending.end()) {
        it->since = -1;
        if (it->timer)
            it->timer->stop();
    }
    const int slot = doc->slot();
    if (!enabled() || !m_ctx.slotTable.valid(slot) || !m_ctx.slotTable[slot].dirty)
        return;
    if (!m_open && !(m_open = m_store.open()))
        return; // no recovery folder: nothing to do but go on editing
    RecoveryEntry e;
    e.document = doc->caption();
    e.format = doc->format();
    e.disk = doc->diskState();
    e.written = QDateTime::currentDateTimeUtc();
    // The snapshot: the only work on this thread.
    QByteArray &snapshot = m_pending[doc].snapshot;
    copyText(doc->editor(), snapshot);
    e.text = snapshot;
    const quint64 gen = m_store.generation(slot);
    RecoveryStore *store = &m_store;
    m_pool.start([store, slot, gen, e = std::move(e), replacing] {
        if (store->write(slot, gen, e) && !replacing.isEmpty())
            RecoveryStore::discard(replacing);
    });
}

void RecoveryController::forget(EditorDocument *doc)
{
    auto it = m_pending.find(doc);
    if (it != m_pending.end()) {
        it->since = -1;
        if (it->timer)
            it->timer->stop();
    }
    if (m_open)
        m_store.remove(doc->slot());
}

void RecoveryController::flush() { m_pool.waitForDone(); }

EditorDocument *RecoveryController::restore(const RecoveryEntry &entry)
{
    EditorDocument *doc = m_main.restoreDocument(entry.isUntitled() ? QString() : entry.document, entry.text,
                                                 entry.format, entry.disk);
    if (!doc)
        return nullptr;
    // This run's own copy replaces the old file once it is safely written.
    // With recovery off the text lives on only in the open document.
    if (enabled() && m_ctx.slotTable[doc->slot()].dirty)
        write(doc, entry.fileName);
    else
        RecoveryStore::discard(entry.fileName);
    return doc;
}

int RecoveryController::offer(QWidget *parent)
{
    QList<RecoveryEntry> entries = orphans();
    if (entries.isEmpty())
        return 0;
    RecoverDialog dlg(m_ctx, entries, parent);
    int restored = 0;
    connect(&dlg, &RecoverDialog::recoverRequested, this, [&](const QList<RecoveryEntry> &chosen) {
        for (const RecoveryEntry &e : chosen)
            if (restore(e))
                ++restored;
    });
    dlg.exec();
    return restored;
}

QString RecoveryController::firstChange(const RecoveryEntry &entry)
{
    QByteArray other;
    if (entry.isUntitled()) {
        other = EditorDocument::defaultPage().toUtf8();
    } else {
        DocumentFile::Loaded loaded;
        if (!DocumentFile::read(entry.document, &loaded))
            return QStringLiteral("(the file no longer exists)");
        other = QByteArray(loaded.text.constData(), loaded.text.size());
    }
    QByteArray line;
    const int n = DocumentGuard::firstDifferingLine(entry.text, other, &line);
    if (n == 0)
        return QStringLiteral("(same as the file)");
    QString text = QString::fromUtf8(line).simplified();
    if (text.size() > 80)
        text = text.left(79) + QChar(0x2026);
    return QStringLiteral("Line %1: %2").arg(n).arg(text);
}
