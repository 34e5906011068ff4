#include "app/RecoveryController.h"

#include "app/MainWindow.h"
#include "app/RecoverDialog.h"
#include "core/AppContext.h"
#include "editor/ChangeNotices.h"
#include "editor/DocumentFile.h"
#include "editor/EditorDocument.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <Qsci/qsciscintilla.h>
#include <QSettings>
#include <QTimer>

namespace {

QString folderOf(const AppContext &ctx)
{
    return ctx.recoveryFolder.isEmpty() ? RecoveryStore::defaultFolder() : ctx.recoveryFolder;
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Bytes [from, to) of the editor's text, read without asking Scintilla for
// one contiguous block (which moves its gap: a memmove of the whole text
// after an edit near the start). The two sides of the gap are read as they lie.
QByteArray copyRange(QsciScintilla *ed, qsizetype from, qsizetype to)
{
    using SB = QsciScintillaBase;
    const qsizetype len = qsizetype(ed->SendScintilla(SB::SCI_GETLENGTH));
    const qsizetype gap = qBound<qsizetype>(0, qsizetype(ed->SendScintilla(SB::SCI_GETGAPPOSITION)), len);
    QByteArray out(to - from, Qt::Uninitialized);
    char *dst = out.data();
    auto part = [&](qsizetype a, qsizetype b) {
        if (b <= a)
            return;
        const auto *src = reinterpret_cast<const char *>(intptr_t(
            ed->SendScintilla(SB::SCI_GETRANGEPOINTER, static_cast<unsigned long>(a), static_cast<long>(b - a))));
        memcpy(dst + (a - from), src, size_t(b - a));
    };
    part(from, qMin(to, gap));
    part(qMax(from, gap), to);
    return out;
}

constexpr qsizetype kPieceBytes = 1 << 20;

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
        delete p.slicer;
        disconnect(p.changes);
    });
}

void RecoveryController::openStore()
{
    // Making the folder and taking the run's lock cost tens of milliseconds
    // on some file systems: the writer does it, ahead of its first copy.
    // Without a folder the copies fail quietly and editing goes on.
    if (m_open)
        return;
    m_open = true;
    RecoveryStore *store = &m_store;
    m_pool.start([store] { store->open(); });
}

void RecoveryController::changed(EditorDocument *doc)
{
    if (!enabled())
        return;
    openStore();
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
    Pending &p = m_pending[doc];
    p.since = -1;
    if (p.timer)
        p.timer->stop();
    if (!replacing.isEmpty())
        p.replacing = replacing;
    if (p.copying)
        return; // the copy under way takes in every change made meanwhile
    const int slot = doc->slot();
    if (!enabled() || !m_ctx.slotTable.valid(slot) || !m_ctx.slotTable[slot].dirty)
        return;
    openStore();
    p.copying = true;
    p.pieces.clear();
    QsciScintilla *ed = doc->editor();
    ChangeNotices::hold(ed);
    // Scintilla tells of a change before making it: pieces in front of it
    // stay as they are, pieces behind it move by its length, and the piece
    // it falls in is dropped (and copied again).
    p.changes = connect(ed, &QsciScintillaBase::SCN_MODIFIED, this,
                        [this, doc](int position, int type, const char *, int length, int, int, int, int, int,
                                    int) {
                            auto it = m_pending.find(doc);
                            if (it == m_pending.end() || !it->copying || length <= 0)
                                return;
                            const bool insert = type & QsciScintillaBase::SC_MOD_BEFOREINSERT;
                            const qsizetype from = position, to = insert ? position : qsizetype(position) + length;
                            const qsizetype shift = insert ? length : -qsizetype(length);
                            auto &pieces = it->pieces;
                            for (qsizetype i = 0; i < pieces.size();) {
                                auto &piece = pieces[i];
                                const qsizetype end = piece.start + piece.bytes.size();
                                if (end <= from) {
                                    ++i;
                                } else if (piece.start >= to) {
                                    piece.start += shift;
                                    ++i;
                                } else {
                                    pieces.removeAt(i);
                                }
                            }
                        });
    if (!p.slicer) {
        p.slicer = new QTimer(this);
        p.slicer->setSingleShot(true);
        p.slicer->setInterval(0);
        connect(p.slicer, &QTimer::timeout, this, [this, doc] { copySlice(doc, m_sliceBudgetMs); });
    }
    copySlice(doc, m_sliceBudgetMs);
}

void RecoveryController::copySlice(EditorDocument *doc, int budgetMs)
{
    auto it = m_pending.find(doc);
    if (it == m_pending.end() || !it->copying)
        return;
    Pending &p = *it;
    QsciScintilla *ed = doc->editor();
    const qsizetype len = qsizetype(ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    QElapsedTimer clock;
    clock.start();
    // Fills the first stretch no piece covers, a piece at a time.
    qsizetype at = 0;
    qsizetype i = 0;
    for (;;) {
        while (i < p.pieces.size() && p.pieces[i].start == at) {
            at += p.pieces[i].bytes.size();
            ++i;
        }
        if (at >= len)
            break;
        const qsizetype next = i < p.pieces.size() ? p.pieces[i].start : len;
        const qsizetype to = qMin(next, at + kPieceBytes);
        p.pieces.insert(i, {at, copyRange(ed, at, to)});
        if (budgetMs >= 0 && clock.elapsed() >= budgetMs) {
            p.slicer->start();
            return;
        }
    }
    RecoveryEntry e;
    for (const Pending::Piece &piece : std::as_const(p.pieces))
        e.textPieces.append(piece.bytes);
    endCopy(doc, p);
    const int slot = doc->slot();
    if (!enabled() || !m_ctx.slotTable.valid(slot) || !m_ctx.slotTable[slot].dirty)
        return; // saved or reverted while the copy was taken
    e.document = doc->caption();
    e.format = doc->format();
    e.disk = doc->diskState();
    e.written = QDateTime::currentDateTimeUtc();
    const QString replacing = std::exchange(p.replacing, QString());
    const quint64 gen = m_store.generation(slot);
    RecoveryStore *store = &m_store;
    m_pool.start([store, slot, gen, e = std::move(e), replacing] {
        if (store->write(slot, gen, e) && !replacing.isEmpty())
            RecoveryStore::discard(replacing);
    });
}

void RecoveryController::endCopy(EditorDocument *doc, Pending &p)
{
    if (!p.copying)
        return;
    p.copying = false;
    p.pieces.clear();
    if (p.slicer)
        p.slicer->stop();
    disconnect(p.changes);
    ChangeNotices::release(doc->editor());
}

void RecoveryController::forget(EditorDocument *doc)
{
    auto it = m_pending.find(doc);
    if (it != m_pending.end()) {
        it->since = -1;
        if (it->timer)
            it->timer->stop();
        endCopy(doc, *it);
        it->replacing.clear();
    }
    if (m_open)
        m_store.remove(doc->slot());

}

bool RecoveryController::busy()
{
    for (const Pending &p : std::as_const(m_pending))
        if (p.copying)
            return true;
    return m_pool.activeThreadCount() > 0;
}

void RecoveryController::flush()
{
    // Copies under way are finished at once, then everything is written.
    const QList<EditorDocument *> docs = m_pending.keys();
    for (EditorDocument *doc : docs)
        copySlice(doc, -1);
    m_pool.waitForDone();
}

EditorDocument *RecoveryController::restore(const RecoveryEntry &entry)
{
    EditorDocument *doc = m_main.restoreDocument(entry.isUntitled() ? QString() : entry.document, entry.text,
                                                 entry.format, entry.disk);
    if (!doc)
        return nullptr;
    // This run's own copy replaces the old file once it is safely written.
    // With recovery off the text lives on only in the open document.
    auto keep = [this, doc, file = entry.fileName] {
        if (enabled() && m_ctx.slotTable[doc->slot()].dirty)
            write(doc, file);
        else
            RecoveryStore::discard(file);
    };
    if (!doc->isLoading()) {
        keep();
        return doc;
    }
    // A large text goes in in the background: copied once it is all there.
    // If it does not get there, the old file stays for the next start and
    // the empty window goes.
    connect(
        doc, &EditorDocument::loadFinished, this,
        [this, keep](EditorDocument *d, bool ok, const QString &) {
            if (ok) {
                keep();
                return;
            }
            m_ctx.slotTable[d->slot()].dirty = false;
            if (auto *w = d->parentWidget())
                w->close();
        },
        Qt::SingleShotConnection);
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
