#pragma once

#include <QByteArray>
#include <QString>

#include <map>

// What a deploy left on a server: every file of the site with its size and
// SHA-256, kept as a small JSON file beside the site. Comparing it with the
// local site tells which files must go up; the server itself is never read
// for that.
struct ManifestEntry {
    qint64 size = 0;
    QByteArray sha256; // lower-case hexadecimal
    bool operator==(const ManifestEntry &) const = default;
};

class DeployManifest
{
public:
    // Keyed by the path relative to the site's root, '/'-separated.
    std::map<QString, ManifestEntry> files;

    static QString fileName(); // the manifest's name in the site's root

    QByteArray toJson() const;
    // False (and `error` set) for text that is not a manifest of ours.
    static bool fromJson(const QByteArray &json, DeployManifest &out, QString *error = nullptr);

    // Every file under `siteDir` (hidden ones included, the manifest's own
    // name and our temporary names excepted), hashed on up to `threads`
    // threads (0: one per core). Symbolic links are followed. False when a
    // file cannot be read.
    static bool scan(const QString &siteDir, DeployManifest &out, QString *error = nullptr, int threads = 0);

    qint64 totalBytes() const;
};

// Names our temporary files carry, so that a scan or a listing can tell them.
namespace DeployNames {
// The temporary name a file of `sha256` content goes up under, in the
// target's own folder: ".NAME.HASH16.pexora-part". The same content always
// gets the same name, so an interrupted deploy's finished pieces are found
// again.
QString partName(const QString &relPath, const QByteArray &sha256);
bool isPartName(const QString &fileName);
QString suffix();
}
