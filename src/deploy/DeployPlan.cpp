/*
 * Compares the local manifest with the server's to list uploads, replacements and removals, works
 * out the manifest to store after the deploy, and formats the counts, sizes and dry-run listing.
 */
#include "deploy/DeployPlan.h"

DeployPlan DeployPlan::make(const DeployManifest &local, const DeployManifest &server, bool removeDeleted)
{
    DeployPlan p;
    // Both maps are ordered by path, so uploads and replacements come in path order and removals
    // follow them. A file counts as changed when its size or its hash differs.
    for (const auto &[path, e] : local.files) {
        const auto it = server.files.find(path);
        if (it == server.files.end())
            p.steps.push_back({Kind::Upload, path, e});
        else if (!(it->second == e))
            p.steps.push_back({Kind::Replace, path, e});
        else
            ++p.unchanged;
    }
    for (const auto &[path, e] : server.files) {
        if (local.files.count(path))
            continue;
        if (removeDeleted)
            p.steps.push_back({Kind::Remove, path, e});
        else
            p.kept.push_back(path);
    }
    return p;
}

DeployManifest DeployPlan::after(const DeployManifest &local, const DeployManifest &server, bool removeDeleted)
{
    // With removeDeleted the result is the local manifest alone. Otherwise server entries are
    // added only where local has no such path, since emplace never overwrites.
    DeployManifest m = local;
    if (!removeDeleted)
        for (const auto &[path, e] : server.files)
            m.files.emplace(path, e); // kept files stay named, so a later "remove" still finds them
    return m;
}

int DeployPlan::count(Kind k) const
{
    int n = 0;
    for (const Step &s : steps)
        n += s.kind == k;
    return n;
}

qint64 DeployPlan::bytes(Kind k) const
{
    qint64 n = 0;
    for (const Step &s : steps)
        if (s.kind == k)
            n += s.entry.size;
    return n;
}

QString DeployPlan::kindWord(Kind k)
{
    switch (k) {
    case Kind::Upload:
        return QStringLiteral("upload");
    case Kind::Replace:
        return QStringLiteral("replace");
    case Kind::Remove:
        return QStringLiteral("remove");
    }
    return {};
}

QString deployCount(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

QString deploySize(qint64 bytes)
{
    // Plain bytes below 1024, then KB and MB with one decimal, and nothing larger. For example,
    // 1536 gives "1.5 KB" and 1048576 gives "1.0 MB".
    if (bytes < 1024)
        return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

QStringList DeployPlan::lines() const
{
    QStringList out;
    for (const Step &s : steps)
        out << QStringLiteral("%1 %2 (%3)").arg(kindWord(s.kind).leftJustified(7), s.path, deploySize(s.entry.size));
    out << summary();
    return out;
}

QString DeployPlan::summary() const
{
    // The first arg call fills %1 to %5, the next ones %6 and %7. For example: "2 uploads (3.0
    // KB), 0 replacements (0 bytes), 1 removal; 5 unchanged", followed by the kept clause when
    // files were left on the server.
    return QStringLiteral("%1 (%2), %3 (%4), %5; %6 unchanged%7")
        .arg(deployCount(count(Kind::Upload), "upload", "uploads"), deploySize(bytes(Kind::Upload)),
             deployCount(count(Kind::Replace), "replacement", "replacements"), deploySize(bytes(Kind::Replace)),
             deployCount(count(Kind::Remove), "removal", "removals"))
        .arg(unchanged)
        .arg(kept.empty() ? QString()
                          : QStringLiteral("; %1 deleted here left on the server").arg(kept.size()));
}
