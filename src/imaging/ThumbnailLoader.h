#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

// Decoded thumbnails of this run, keyed by path, size and modification time
// (one per AppContext: ctx.state<ThumbnailCache>()).
struct ThumbnailCache {
    QHash<QString, QImage> images; // key() -> thumbnail
    static QString key(const QString &path, qint64 bytes, qint64 mtimeMs, QSize box);
};

// Decodes thumbnails on worker threads at reduced size (the reader scales
// while decoding). Each request carries a tag; results arrive on the
// owner's thread with the tag, so a caller that has moved on (a new page)
// drops late results by comparing tags.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(ThumbnailCache &cache, QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    // Result comes through loaded() (at once, still queued, when cached).
    void request(quint64 tag, int slot, const QString &path, QSize box);
    // Drops requests not yet started (a new page makes them stale).
    void cancelPending() { m_pool.clear(); }
    // Waits for outstanding work and delivers its results (for tests).
    void waitForIdle();

    // Decodes one thumbnail fitted into box, aspect kept, never enlarged.
    static QImage decode(const QString &path, QSize box, QString *error);

signals:
    void loaded(quint64 tag, int slot, const QString &path, const QImage &image, const QString &error);

private:
    ThumbnailCache &m_cache;
    QThreadPool m_pool;
};
