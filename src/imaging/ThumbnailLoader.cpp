/*
 * Decodes picture thumbnails on a thread pool and caches them for the run. request() builds a key
 * from the absolute path, file size, modification time and box. A cache hit is emitted through the
 * event loop. A miss is decoded by the static decode() on a worker, and the result is posted back
 * to the loader's thread, where it is cached and emitted with the caller's tag and slot. A
 * QPointer lets late work notice a destroyed loader.
 */
#include "imaging/ThumbnailLoader.h"

#include "imaging/Image.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QRunnable>

QString ThumbnailCache::key(const QString &path, qint64 bytes, qint64 mtimeMs, QSize box)
{
    // Fields are separated by '|', so a change in size, modification time or box gives a new key
    // and an old thumbnail is not returned.
    return path + QLatin1Char('|') + QString::number(bytes) + QLatin1Char('|') + QString::number(mtimeMs)
           + QLatin1Char('|') + QString::number(box.width()) + QLatin1Char('x') + QString::number(box.height());
}

ThumbnailLoader::ThumbnailLoader(ThumbnailCache &cache, QObject *parent) : QObject(parent), m_cache(cache)
{
    // At least two workers, even when the machine reports one core.
    m_pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Queued tasks are dropped first, then running ones are waited for, so no worker outlives the
    // pool or the cache reference.
    m_pool.clear();
    m_pool.waitForDone();
}

QImage ThumbnailLoader::decode(const QString &path, QSize box, QString *error)
{
    // Sets the reader's process-wide limit in megabytes from the byte limit.
    QImageReader::setAllocationLimit(int(Image::AllocationLimitBytes >> 20));
    QImageReader r(path);
    r.setAutoTransform(true);
    const QSize full = r.size();
    if (full.isValid() && (full.width() > box.width() || full.height() > box.height())) {
        // Scaled decoding: the JPEG reader decodes at the reduced size.
        r.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage img = r.read();
    if (img.isNull()) {
        // Formats Qt reads poorly (GIF depth) or not at all go through Image.
        Image im;
        if (!im.load(path)) {
            if (error)
                *error = im.errorText();
            return {};
        }
        img = im.toRgb();
    }
    // Covers readers that ignore the scaled size, and pictures loaded through Image, which arrive
    // at full size.
    if (img.width() > box.width() || img.height() > box.height())
        img = img.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

void ThumbnailLoader::request(quint64 tag, int slot, const QString &path, QSize box)
{
    const QFileInfo fi(path);
    const QString key = ThumbnailCache::key(fi.absoluteFilePath(), fi.size(), fi.lastModified().toMSecsSinceEpoch(), box);
    auto it = m_cache.images.constFind(key);
    if (it != m_cache.images.constEnd()) {
        const QImage img = *it;
        // A cache hit is still queued, so loaded() never fires while request() is running.
        QMetaObject::invokeMethod(this, [this, tag, slot, path, img] { emit loaded(tag, slot, path, img, {}); },
                                  Qt::QueuedConnection);
        return;
    }
    QPointer<ThumbnailLoader> self(this);
    // The task captures only copies and calls a static function, so the worker touches no loader
    // state.
    m_pool.start([self, tag, slot, path, box, key] {
        QString error;
        const QImage img = decode(path, box, &error);
        if (!self)
            return;
        // Runs on the loader's thread, the only place the cache is read or written, and checks
        // again that the loader still exists.
        QMetaObject::invokeMethod(self.data(), [self, tag, slot, path, img, error, key] {
            if (!self)
                return;
            if (!img.isNull()) {
                // About 70 MB of thumbnails at most; then start afresh.
                if (self->m_cache.images.size() >= 2000)
                    self->m_cache.images.clear();
                self->m_cache.images.insert(key, img);
            }
            emit self->loaded(tag, slot, path, img, error);
        }, Qt::QueuedConnection);
    });
}

void ThumbnailLoader::waitForIdle()
{
    // After the workers finish, their posted deliveries are sent, so loaded() has fired for all
    // started work on return.
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this);
    QCoreApplication::processEvents();
}
