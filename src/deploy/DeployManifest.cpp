/*
 * Builds, writes and reads a deploy's manifest, and names the temporary files that uploads go to.
 * scan walks the site folder, sorts the relative paths and hashes each file with SHA-256 on a pool
 * of threads that take indexes from a shared atomic counter. toJson and fromJson turn the map into
 * the versioned JSON document and back; fromJson refuses any entry whose path, size or hash is
 * malformed. Part names built here are skipped by scan, so an earlier deploy's leftovers never
 * enter a manifest.
 */
#include "deploy/DeployManifest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

QString DeployManifest::fileName()
{
    return QStringLiteral(".pexora-manifest.json");
}

QString DeployNames::suffix()
{
    return QStringLiteral(".pexora-part");
}

QString DeployNames::partName(const QString &relPath, const QByteArray &sha256)
{
    // For example, "docs/a.html" with a hash beginning "0123456789abcdef" gives
    // "docs/.a.html.0123456789abcdef.pexora-part". A path with no slash gets no folder prefix.
    const int slash = relPath.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash >= 0 ? relPath.left(slash + 1) : QString();
    const QString name = relPath.mid(slash + 1);
    return dir + QLatin1Char('.') + name + QLatin1Char('.') + QString::fromLatin1(sha256.left(16)) + suffix();
}

bool DeployNames::isPartName(const QString &fileName)
{
    // Looks at the file name only: a leading dot and the suffix.
    return fileName.startsWith(QLatin1Char('.')) && fileName.endsWith(suffix());
}

QByteArray DeployManifest::toJson() const
{
    QJsonArray list;
    for (const auto &[path, e] : files) {
        QJsonObject o;
        o.insert(QStringLiteral("path"), path);
        // Sizes are written as JSON numbers (doubles), which are exact up to 2^53 bytes.
        o.insert(QStringLiteral("size"), double(e.size));
        o.insert(QStringLiteral("sha256"), QString::fromLatin1(e.sha256));
        list.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), QStringLiteral("pexora-deploy-manifest"));
    root.insert(QStringLiteral("version"), 1);
    root.insert(QStringLiteral("files"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

static bool validRelPath(const QString &p)
{
    // Refuses absolute paths, backslashes, NUL and any empty, "." or ".." component. "a//b", "a/"
    // and "../x" all fail; "a/.b" passes.
    if (p.isEmpty() || p.startsWith(QLatin1Char('/')) || p.contains(QLatin1Char('\\')) || p.contains(QChar(0)))
        return false;
    const QStringList parts = p.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(), [](const QString &s) {
        return s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..");
    });
}

bool DeployManifest::fromJson(const QByteArray &json, DeployManifest &out, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (doc.isNull() || !doc.isObject())
        return fail(QStringLiteral("The deploy manifest on the server cannot be read: %1.").arg(pe.errorString()));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String("pexora-deploy-manifest"))
        return fail(QStringLiteral("The deploy manifest on the server is not one of ours."));
    // Cleared only after the header checks. A bad entry further on returns false with `out`
    // holding the entries read before it.
    out.files.clear();
    for (const QJsonValue &v : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString path = o.value(QStringLiteral("path")).toString();
        const QByteArray hash = o.value(QStringLiteral("sha256")).toString().toLatin1();
        // -1 when the size is missing or not a number, so such an entry fails the size check.
        const double size = o.value(QStringLiteral("size")).toDouble(-1);
        // A path that climbs out of the site, or a hash that is not one, is
        // refused: the manifest decides what a deploy may remove.
        if (!validRelPath(path) || hash.size() != 64 || size < 0
            || !std::all_of(hash.begin(), hash.end(), [](char c) { return std::isxdigit(uchar(c)); }))
            return fail(QStringLiteral("The deploy manifest on the server names a file wrongly: \"%1\".").arg(path));
        // Stored in lower case so it compares equal to scanned entries, whose toHex output is
        // lower case. A repeated path keeps its last entry.
        out.files[path] = ManifestEntry{qint64(size), hash.toLower()};
    }
    return true;
}

qint64 DeployManifest::totalBytes() const
{
    qint64 n = 0;
    for (const auto &[p, e] : files)
        n += e.size;
    return n;
}

bool DeployManifest::scan(const QString &siteDir, DeployManifest &out, QString *error, int threads)
{
    out.files.clear();
    const QDir root(QFileInfo(siteDir).absoluteFilePath()); // names relative to it, whatever the working folder
    const QString siteDirAbs = root.path();
    if (!root.exists()) {
        if (error)
            *error = QStringLiteral("The site folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(siteDir));
        return false;
    }
    std::vector<QString> paths;
    // Files only, hidden ones included. FollowSymlinks descends into linked folders, and a linked
    // file is hashed as its target.
    QDirIterator it(siteDirAbs, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        it.next();
        const QString rel = root.relativeFilePath(it.filePath());
        // The manifest and ".pexora-pending" are skipped only at the site's root; part names are
        // skipped at any depth.
        if (rel == fileName() || rel == QLatin1String(".pexora-pending") || DeployNames::isPartName(it.fileName()))
            continue;
        paths.push_back(rel);
    }
    // Sorted so that entries and errors share one index per path, and the error reported is that
    // of the first failing path in sorted order.
    std::sort(paths.begin(), paths.end());
    std::vector<ManifestEntry> entries(paths.size());
    std::vector<QString> errors(paths.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each thread reads through its own 1 MiB buffer.
        QByteArray buf(1 << 20, Qt::Uninitialized);
        // next++ on the atomic hands each index to exactly one thread; a thread stops once its
        // index passes the end.
        for (size_t i = next++; i < paths.size(); i = next++) {
            QFile f(root.filePath(paths[i]));
            // A file that cannot be opened records its error and the thread moves on; errors are
            // reported only after every thread has finished.
            if (!f.open(QIODevice::ReadOnly)) {
                errors[i] = f.errorString();
                continue;
            }
            // OpenSSL's SHA-256 uses the processor's SHA instructions: ten
            // times Qt's own on a documentation tree.
            std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> h(EVP_MD_CTX_new(), EVP_MD_CTX_free);
            EVP_DigestInit_ex(h.get(), EVP_sha256(), nullptr);
            qint64 size = 0;
            for (;;) {
                const qint64 n = f.read(buf.data(), buf.size());
                // A read error ends that file, but its digest is still finalised; the recorded
                // error then makes scan fail.
                if (n < 0) {
                    errors[i] = f.errorString();
                    break;
                }
                if (n == 0)
                    break;
                EVP_DigestUpdate(h.get(), buf.constData(), size_t(n));
                size += n;
            }
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            EVP_DigestFinal_ex(h.get(), digest, &length);
            entries[i] = ManifestEntry{size, QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex()};
        }
    };
    // For example, threads 0 on an 8-core machine with 3 files: 8 is clamped to 3, giving two
    // extra threads plus the calling one. With no files, n is 1 and the caller runs work over an
    // empty list.
    int n = threads > 0 ? threads : QThread::idealThreadCount();
    n = std::clamp<int>(n, 1, std::max<int>(1, int(paths.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < n; ++t)
        pool.emplace_back(work);
    work();
    for (auto &t : pool)
        t.join();
    // Results enter the map in path order. The first error stops this and leaves `out` partly
    // filled.
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!errors[i].isEmpty()) {
            if (error)
                *error = QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(root.filePath(paths[i])), errors[i]);
            return false;
        }
        out.files.emplace(paths[i], entries[i]);
    }
    return true;
}
