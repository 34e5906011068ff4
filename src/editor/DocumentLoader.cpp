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

DocumentLoader::~DocumentLoader()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

void DocumentLoader::start()
{
    if (m_running || m_thread.joinable())
        return;
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

void DocumentLoader::cancel() { m_cancel = true; }

void DocumentLoader::run()
{
    // Results are written here and read on the creating thread only after
    // finished() (posted after the last write, and the post orders them).
    bool ok = false;
    QString error;
    TextFormat format;
    DiskState disk;
    qsizetype textBytes = 0;
    [&] {
        if (QFileInfo(m_path).isDir()) {
            error = QStringLiteral("Is a directory");
            return;
        }
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly)) {
            error = f.errorString();
            return;
        }
        disk = DiskState::probe(m_path);
        QByteArray raw;
        const qint64 size = f.size();
        if (size > 0) {
            if (uchar *m = f.map(0, size)) {
                raw = QByteArray::fromRawData(reinterpret_cast<const char *>(m), size);
            } else {
                raw = f.readAll();
                if (f.error() != QFileDevice::NoError) {
                    error = f.errorString();
                    return;
                }
            }
        } else {
            raw = f.readAll(); // special files report size 0
        }
        disk.hash = DiskState::hashBytes(raw.constData(), raw.size());
        const QByteArray text = TextCodec::decode(raw, &format);
        textBytes = text.size();
        int shown = -1;
        for (qsizetype off = 0; off < text.size(); off += PieceBytes) {
            if (m_cancel)
                return;
            const qsizetype k = qMin(PieceBytes, text.size() - off);
            if (!m_sink(text.constData() + off, k)) {
                error = QStringLiteral("Not enough memory");
                return;
            }
            const int percent = int((off + k) * 100 / text.size());
            if (percent != shown) {
                shown = percent;
                QMetaObject::invokeMethod(this, [this, percent] { emit progress(percent); }, Qt::QueuedConnection);
            }
        }
        ok = !m_cancel;
    }();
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
