/*
 * Reads a file, or hands over ready text, on a std::thread that the loader owns, feeding the sink
 * in PieceBytes pieces and posting progress and the result back to the loader's thread. start()
 * launches run(), and for a file readFile() makes two passes over the mapped or read bytes: the
 * first hashes them and validates UTF-8, the second hands them over, converting from Windows-1252
 * when validation failed. The results are copied into the members only inside the posted lambda,
 * which also joins the worker, so the getters are meaningful after finished(). While the worker
 * runs, m_cancel is the only member both threads touch.
 */
#include "editor/DocumentLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

DocumentLoader::DocumentLoader(const QString &path, Sink sink, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_sink(std::move(sink))
{
}

DocumentLoader::DocumentLoader(const QByteArray &utf8, Sink sink, QObject *parent)
    : QObject(parent)
    , m_text(utf8)
    , m_fromFile(false)
    , m_sink(std::move(sink))
{
}

DocumentLoader::~DocumentLoader()
{
    // Raising the flag before joining lets the worker leave at its next piece check; the join is
    // needed because the worker's lambda captures this.
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

void DocumentLoader::start()
{
    // Assigning to a joinable std::thread would terminate the program, so a second start() before
    // the posted lambda has joined does nothing.
    if (m_running || m_thread.joinable())
        return;
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

void DocumentLoader::cancel() { m_cancel = true; }

void DocumentLoader::report(qint64 done, qint64 total)
{
    // For a file, total is n*100: after the first pass done is n*25, giving 25%, and after the
    // second it is n*100, giving 100%. A total of 0 gives 100, and a post happens only when the
    // percentage changes.
    const int percent = total > 0 ? int(done * 100 / total) : 100;
    if (percent == m_shown)
        return;
    m_shown = percent;
    QMetaObject::invokeMethod(this, [this, percent] { emit progress(percent); }, Qt::QueuedConnection);
}

bool DocumentLoader::hand(const char *data, qsizetype len, QString *error)
{
    // Empty pieces never reach the sink.
    if (len > 0 && !m_sink(data, len)) {
        *error = QStringLiteral("Not enough memory");
        return false;
    }
    return true;
}

void DocumentLoader::readFile(QString *error, TextFormat *format, DiskState *disk, qsizetype *textBytes)
{
    if (QFileInfo(m_path).isDir()) {
        *error = QStringLiteral("Is a directory");
        return;
    }
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return;
    }
    *disk = DiskState::probe(m_path);
    QByteArray raw;
    const qint64 size = f.size();
    if (size > 0) {
        // fromRawData wraps the mapping without copying; the mapping lives as long as f, which
        // outlives every use of raw in this function.
        if (uchar *m = f.map(0, size)) {
            raw = QByteArray::fromRawData(reinterpret_cast<const char *>(m), size);
        } else {
            raw = f.readAll();
            if (f.error() != QFileDevice::NoError) {
                *error = f.errorString();
                return;
            }
        }
    } else {
        raw = f.readAll(); // special files report size 0
    }
    const char *d = raw.constData();
    const qsizetype n = raw.size();
    // The BOM bytes are hashed but are skipped by the UTF-8 check and, for UTF-8, by the
    // hand-over.
    const bool bom = raw.startsWith("\xEF\xBB\xBF");
    const qsizetype begin = bom ? 3 : 0;
    // Progress counts the first pass at ScanPercent of the whole.
    const qint64 total = qint64(n) * 100;
    auto scanned = [&](qsizetype k) { return qint64(k) * ScanPercent; };
    auto handed = [&](qsizetype k) { return qint64(n) * ScanPercent + qint64(k) * (100 - ScanPercent); };

    // First pass: the hash of the bytes, and whether they are UTF-8 (checked
    // in pieces cut between characters).
    ByteHash hash(n);
    bool utf8 = true;
    qsizetype checked = begin;
    // PieceBytes is a multiple of 8, so every piece but the last meets ByteHash's rule. Once a
    // piece fails validation, checking stops.
    for (qsizetype off = 0; off < n; off += PieceBytes) {
        if (m_cancel)
            return;
        const qsizetype k = qMin(PieceBytes, n - off);
        hash.add(d + off, k);
        if (utf8 && off + k > checked) {
            // The last piece is checked to the very end.
            const qsizetype end = off + k < n ? TextCodec::utf8Cut(d, off + k, checked) : n;
            utf8 = TextCodec::isValidUtf8(d + checked, end - checked);
            checked = end;
        }
        report(scanned(off + k), total);
    }
    disk->hash = hash.value();
    format->encoding = utf8 ? TextFormat::Encoding::Utf8 : TextFormat::Encoding::Windows1252;
    // A Windows-1252 file keeps no BOM flag; from is then 0, so its first three bytes are
    // converted as text.
    format->bom = utf8 && bom;
    const qsizetype from = utf8 ? begin : 0;
    format->lineEnd = TextCodec::firstLineEnd(d + from, n - from);

    // Second pass: the text in pieces (Windows-1252 converted as it goes).
    QByteArray converted;
    // Windows-1252 is one byte per character, so cutting it at PieceBytes never splits a
    // character.
    for (qsizetype off = from; off < n; off += PieceBytes) {
        if (m_cancel)
            return;
        const qsizetype k = qMin(PieceBytes, n - off);
        if (utf8) {
            if (!hand(d + off, k, error))
                return;
            *textBytes += k;
        } else {
            // Each piece is converted on its own into the reused buffer.
            converted.clear();
            TextCodec::appendCp1252AsUtf8(converted, d + off, k);
            if (!hand(converted.constData(), converted.size(), error))
                return;
            *textBytes += converted.size();
        }
        report(handed(off + k), total);
    }
    // This ensures a final 100 even for an empty file; a cancel or an error returns before it.
    report(total, total);
}

void DocumentLoader::run()
{
    // Results are written here and read on the creating thread only after
    // finished() (posted after the last write, and the post orders them).
    QString error;
    TextFormat format;
    DiskState disk;
    qsizetype textBytes = 0;
    if (m_fromFile) {
        readFile(&error, &format, &disk, &textBytes);
    } else {
        // Progress here counts bytes directly, and the loop stops at a cancel or at the first sink
        // failure, whose piece is not counted.
        const qsizetype n = m_text.size();
        for (qsizetype off = 0; off < n && !m_cancel && error.isEmpty(); off += PieceBytes) {
            const qsizetype k = qMin(PieceBytes, n - off);
            if (hand(m_text.constData() + off, k, &error))
                textBytes += k;
            report(off + k, n);
        }
        report(n, n);
    }
    // A cancelled load fails even when no error was set.
    const bool ok = error.isEmpty() && !m_cancel;
    // Everything is captured by value, and the lambda runs on the loader's thread; if the loader
    // is destroyed first, Qt drops the call and the destructor does the join.
    QMetaObject::invokeMethod(
        this,
        [this, ok, error, format, disk, textBytes] {
            if (m_thread.joinable())
                m_thread.join();
            m_running = false;
            m_ok = ok;
            m_error = error;
            m_format = format;
            m_disk = disk;
            m_textBytes = textBytes;
            emit finished(ok);
        },
        Qt::QueuedConnection);
}
