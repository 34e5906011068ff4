/*
 * Carries out one deploy or undo against a server through DeployTransport. deploy() compares a
 * local scan with the server's manifest and makes a plan. It then uploads the changed files under
 * temporary names, over one or more parallel connections, and only after every file is there
 * renames them into place, removes deleted files and writes the manifest last. With release
 * folders, files go into a new release folder: unchanged ones are hard-linked from the current
 * release where possible, and the "current" link is switched in one rename. A pending-list file on
 * the server records the temporary names, so an interrupted deploy can reuse pieces already sent
 * and clear away ones it no longer needs.
 */
#include "deploy/Deployer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <thread>

// Every worker opens its own connection, and the wrapper makes them share one password prompt. The
// first call asks and stores the answer under m_mutex, and later calls return that stored answer,
// even an empty one.
Deployer::Deployer(const DeployTarget &target, const DeployCredentials &cred, const DeployOptions &options)
    : m_target(target), m_cred(cred), m_opt(options)
{
    // Every connection of a deploy asks for the password at most once.
    if (cred.askPassword) {
        auto ask = cred.askPassword;
        m_cred.askPassword = [this, ask](const QString &prompt) {
            std::lock_guard lock(m_mutex);
            if (!m_passwordAsked) {
                m_password = ask(prompt);
                m_passwordAsked = true;
            }
            return m_password;
        };
    }
}

QString Deployer::releaseName(const QDateTime &utc)
{
    // A UTC timestamp of the form yyyyMMdd-HHmmss, so names sort by time when compared as strings.
    return utc.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

void Deployer::log(const QString &line)
{
    if (!onLog)
        return;
    // Workers log at the same time; the lock keeps onLog calls from running at once.
    std::lock_guard lock(m_mutex);
    onLog(line);
}

// Gives either an open transport or null with `error` set, for a scheme with no transport or a
// failed open().
std::unique_ptr<DeployTransport> Deployer::connect(QString &error)
{
    std::unique_ptr<DeployTransport> t = makeDeployTransport(m_target, m_cred);
    if (!t) {
        error = QStringLiteral("Deploying to %1:// is not supported.").arg(m_target.scheme);
        return nullptr;
    }
    if (!t->open()) {
        error = t->errorString();
        return nullptr;
    }
    return t;
}

static QString parentOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // "a/b/c.html" gives "a/b". "index.html" and "/x" (slash at index 0) give an empty string,
    // meaning no folder needs to be made.
    return slash > 0 ? path.left(slash) : QString();
}

// An empty `release` with true means there is no link yet, for a first deploy. A link that cannot
// be read, or that does not point straight at one folder inside releasesFolder(), is an error.
bool Deployer::readCurrent(DeployTransport &t, QString &release, QString &error)
{
    release.clear();
    QString target;
    switch (t.readLink(linkName(), target)) {
    case DeployTransport::Status::Missing:
        return true;
    case DeployTransport::Status::Failed:
        error = QStringLiteral("\"%1\" on the server is not the link a release-folder deploy makes (%2)")
                    .arg(linkName(), t.errorString());
        return false;
    case DeployTransport::Status::Ok:
        break;
    }
    // Trailing slashes are dropped first, so "<releases>/R/" reads as release "R", while
    // "<releases>/R/x" or "<releases>/" are refused.
    while (target.endsWith(QLatin1Char('/')))
        target.chop(1);
    const QString prefix = releasesFolder() + QLatin1Char('/');
    if (!target.startsWith(prefix) || target.mid(prefix.size()).isEmpty()
        || target.mid(prefix.size()).contains(QLatin1Char('/'))) {
        error = QStringLiteral("The link \"%1\" on the server points to \"%2\", not into \"%3\".")
                    .arg(linkName(), target, releasesFolder());
        return false;
    }
    release = target.mid(prefix.size());
    return true;
}

bool Deployer::switchCurrent(DeployTransport &t, const QString &release, QString &error)
{
    // The new link is made under a temporary name and renamed over the old one in one step, so the
    // link never goes missing. A leftover temporary link from an earlier try is removed first, and
    // its failure is ignored.
    const QString part = linkName() + DeployNames::suffix();
    t.remove(part);
    if (!t.symlink(releasesFolder() + QLatin1Char('/') + release, part) || !t.rename(part, linkName())) {
        error = t.errorString();
        return false;
    }
    return true;
}

bool Deployer::writeManifest(DeployTransport &t, const QString &base, const DeployManifest &m, QString &error)
{
    // Written under a temporary name and then renamed, so a reader sees either the old manifest or
    // the new one whole.
    const QString path = base + DeployManifest::fileName();
    const QString part = path + DeployNames::suffix();
    if (!t.putBytes(m.toJson(), part) || !t.rename(part, path)) {
        error = t.errorString();
        return false;
    }
    return true;
}

Deployer::Result Deployer::deploy(const QString &siteFolder)
{
    const QString siteDir = QFileInfo(siteFolder).absoluteFilePath();
    Result r;
    auto failed = [&](const QString &why) {
        r.error = why;
        return r;
    };
    if (m_opt.releaseFolders && !m_target.supportsReleaseFolders())
        return failed(QStringLiteral("Release folders need an sftp:// or file:// server."));
    DeployManifest local;
    QString error;
    if (!DeployManifest::scan(siteDir, local, &error))
        return failed(error);
    std::unique_ptr<DeployTransport> main = connect(error);
    if (!main)
        return failed(error);

    // What the server has: the manifest of the site, or of the current release.
    QString previous; // release folders: the release "current" points to
    if (m_opt.releaseFolders && !readCurrent(*main, previous, error))
        return failed(error);
    DeployManifest server;
    QByteArray json;
    // With release folders and no current release, the path is empty and the server counts as
    // having nothing. Without release folders, the manifest sits at the site's root.
    const QString manifestPath = m_opt.releaseFolders
                                     ? (previous.isEmpty() ? QString()
                                                           : releasesFolder() + QLatin1Char('/') + previous
                                                                 + QLatin1Char('/') + DeployManifest::fileName())
                                     : DeployManifest::fileName();
    if (!manifestPath.isEmpty()) {
        const auto st = main->read(manifestPath, json);
        if (st == DeployTransport::Status::Failed)
            return failed(main->errorString());
        // A missing manifest leaves `server` empty, so every local file is planned as new.
        if (st == DeployTransport::Status::Ok && !DeployManifest::fromJson(json, server, &error))
            return failed(error);
    }
    r.plan = DeployPlan::make(local, server, m_opt.removeDeleted);
    if (onPlan)
        onPlan(r.plan);
    if (m_opt.dryRun) {
        r.ok = true;
        return r;
    }
    // The short cut needs a manifest that was read. On a first deploy of an empty site, it goes on
    // and writes the manifest.
    if (r.plan.isEmpty() && !manifestPath.isEmpty() && !json.isEmpty()) {
        log(QStringLiteral("Nothing to send: the server has this site."));
        r.ok = true;
        return r;
    }
    // The manifest the server will have after this deploy; it is written only once every file is
    // in place.
    const DeployManifest next = DeployPlan::after(local, server, m_opt.removeDeleted);

    // Where the files go: the site's folder, or a new release folder.
    QString base;
    std::vector<std::pair<QString, ManifestEntry>> uploads;
    for (const DeployPlan::Step &s : r.plan.steps)
        if (s.kind != DeployPlan::Kind::Remove)
            uploads.emplace_back(s.path, s.entry);
    std::set<QString> dirs;
    if (m_opt.releaseFolders) {
        // An unfinished release newer than the current one (no manifest yet)
        // is taken up again: what it holds is not sent twice.
        QStringList names;
        // A release folder newer than the current one that has no manifest is an unfinished
        // deploy. The newest such folder is taken up again, so its finished pieces and links are
        // reused.
        if (main->list(releasesFolder(), names) == DeployTransport::Status::Failed)
            return failed(main->errorString());
        QString release;
        for (const QString &n : names) {
            // Names are compared as strings, which orders timestamp names by time; hidden entries
            // are skipped.
            if (n <= previous || n.startsWith(QLatin1Char('.')))
                continue;
            qint64 size = 0;
            const auto st = main->size(releasesFolder() + QLatin1Char('/') + n + QLatin1Char('/') + DeployManifest::fileName(), size);
            if (st == DeployTransport::Status::Missing)
                release = std::max(release, n);
        }
        if (release.isEmpty()) {
            release = releaseName(QDateTime::currentDateTimeUtc());
            const QString stem = release;
            // A name at or before the current release, or one already taken, gets a counter:
            // stem-2, stem-3 and so on, until it is free and newer.
            for (int i = 2; release <= previous || names.contains(release); ++i)
                release = stem + QLatin1Char('-') + QString::number(i);
        }
        r.release = release;
        base = releasesFolder() + QLatin1Char('/') + release + QLatin1Char('/');
        if (!main->makePath(base.chopped(1)))
            return failed(main->errorString());
        log(QStringLiteral("Release folder: %1").arg(base.chopped(1)));
        // Unchanged files come from the current release as hard links.
        std::vector<std::pair<QString, QString>> links;
        std::set<QString> sending;
        for (const auto &u : uploads)
            sending.insert(u.first);
        // A new release folder must hold every file, not just the changed ones. Unchanged files
        // are hard-linked from the previous release when the server can make links, otherwise they
        // are uploaded again.
        for (const auto &[path, e] : next.files) {
            if (sending.count(path))
                continue;
            if (main->canHardLink() && !previous.isEmpty())
                links.emplace_back(releasesFolder() + QLatin1Char('/') + previous + QLatin1Char('/') + path, base + path);
            else
                uploads.emplace_back(path, e);
        }
        for (const auto &l : links)
            if (const QString d = parentOf(l.second); !d.isEmpty())
                dirs.insert(d);
        for (const QString &d : dirs)
            if (!main->makePath(d))
                return failed(main->errorString());
        // Cleared because these folders were already made; the loop below collects the folders the
        // uploads need.
        dirs.clear();
        if (!main->hardLinkAll(links))
            return failed(main->errorString());
    }
    // Sorted by path, so the parts are sent and then renamed in a fixed order.
    std::sort(uploads.begin(), uploads.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    if (base.isEmpty() && !main->makePath(QString())) // the site's folder, on a first deploy
        return failed(main->errorString());
    for (const auto &u : uploads)
        if (const QString d = parentOf(base + u.first); !d.isEmpty())
            dirs.insert(d);
    for (const QString &d : dirs)
        if (!main->makePath(d))
            return failed(main->errorString());

    // The temporary names in use are noted on the server first: the next
    // deploy looks only at those for pieces already sent (no question per
    // file on a first deploy), and removes the ones it no longer needs.
    QStringList stale;
    {
        // The pending list is one temporary path per line; a missing file reads as empty.
        QByteArray pendingText;
        const auto st = main->read(pendingName(), pendingText);
        if (st == DeployTransport::Status::Failed)
            return failed(main->errorString());
        stale = QString::fromUtf8(pendingText).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    const std::set<QString> earlier(stale.begin(), stale.end());
    {
        QStringList now = stale;
        for (const auto &[path, e] : uploads)
            now << base + DeployNames::partName(path, e.sha256);
        now.removeDuplicates();
        // Rewritten only when new names are added, under a temporary name and then a rename. It is
        // saved before any upload, so every part put on the server is already listed.
        if (now != stale && (!main->putBytes(now.join(QLatin1Char('\n')).toUtf8(), pendingName() + DeployNames::suffix())
                             || !main->rename(pendingName() + DeployNames::suffix(), pendingName())))
            return failed(main->errorString());
        std::set<QString> used;
        for (const auto &[path, e] : uploads)
            used.insert(base + DeployNames::partName(path, e.sha256));
        // What is left in stale are parts of earlier runs that this plan does not use; they are
        // removed after success.
        stale.removeIf([&](const QString &p) { return used.count(p) > 0; });
    }

    // Send what is not there yet under the temporary names.
    struct Job {
        QString path, part;
        ManifestEntry entry;
    };
    std::vector<Job> jobs;
    qint64 bytesTotal = 0;
    for (const auto &[path, e] : uploads) {
        const QString part = base + DeployNames::partName(path, e.sha256);
        bytesTotal += e.size;
        qint64 have = -1;
        // A part is reused only if an earlier run listed it and its size matches. The part name
        // includes the file's SHA-256, so a changed file gets a new part.
        if (earlier.count(part) && main->size(part, have) == DeployTransport::Status::Ok && have == e.size) {
            log(QStringLiteral("already there %1").arg(path));
            continue;
        }
        jobs.push_back({path, part, e});
    }
    const int filesTotal = int(uploads.size());
    // Files already on the server count as done. For example, with 100, 200 and 300 byte files and
    // the 200 byte one reused, the bar starts at 200 of 600 bytes and 1 of 3 files.
    std::atomic<qint64> bytesDone{bytesTotal};
    for (const Job &j : jobs)
        bytesDone -= j.entry.size;
    std::atomic<int> filesDone{filesTotal - int(jobs.size())};
    auto progress = [&] {
        if (!onProgress)
            return;
        std::lock_guard lock(m_mutex);
        onProgress(bytesDone.load(), bytesTotal, filesDone.load(), filesTotal);
    };
    progress();
    std::atomic<size_t> nextJob{0};
    std::atomic<bool> broken{false};
    QString firstError;
    std::atomic<int> sent{0};
    // Each worker takes the next index from nextJob, so every job is sent once. Extra workers open
    // their own connection, and the calling thread reuses `main`.
    auto work = [&](DeployTransport *t) {
        std::unique_ptr<DeployTransport> own;
        if (!t) {
            QString e;
            own = connect(e);
            if (!own) {
                std::lock_guard lock(m_mutex);
                if (!broken.exchange(true))
                    firstError = e;
                return;
            }
            t = own.get();
        }
        for (size_t i = nextJob++; i < jobs.size() && !broken && !cancelled; i = nextJob++) {
            const Job &j = jobs[i];
            qint64 reported = 0;
            // Only the change since the last callback is added to bytesDone. Returning false stops
            // the upload when the deploy is cancelled or another worker has failed.
            const bool ok = t->put(QDir(siteDir).filePath(j.path), j.part, [&](qint64 n) {
                bytesDone += n - reported;
                reported = n;
                progress();
                return !cancelled.load() && !broken.load();
            });
            if (!ok) {
                // A failed upload takes its partial bytes back off the bar.
                bytesDone -= reported;
                if (!cancelled) {
                    std::lock_guard lock(m_mutex);
                    // Only the first failure's message is kept; broken also stops the other
                    // workers after their current file.
                    if (!broken.exchange(true))
                        firstError = QStringLiteral("%1: %2").arg(j.path, t->errorString());
                }
                return;
            }
            ++filesDone;
            ++sent;
            log(QStringLiteral("sent %1 (%2)").arg(j.path, deploySize(j.entry.size)));
            progress();
        }
    };
    // From 1 up to the number of jobs: with 4 connections and 2 jobs, one extra thread runs next
    // to the calling one, and with no jobs the loop just ends.
    const int workers = std::clamp(m_opt.connections, 1, std::max(1, int(jobs.size())));
    std::vector<std::thread> pool;
    for (int w = 1; w < workers; ++w)
        pool.emplace_back(work, nullptr);
    work(main.get());
    for (auto &t : pool)
        t.join();
    r.filesSent = sent;
    r.bytesSent = 0;
    // Counts only the bytes uploaded in this run, not parts reused from earlier ones.
    for (const Job &j : jobs)
        r.bytesSent += j.entry.size;
    // Only temporary names, and with release folders only the new release folder, have been
    // written so far. The live site and "current" are untouched, which the message relies on.
    if (broken || cancelled) {
        r.stopped = cancelled;
        r.error = cancelled ? QStringLiteral("Deploy cancelled; the site on the server is unchanged.")
                            : QStringLiteral("%1\nThe site on the server is unchanged.").arg(firstError);
        return r;
    }

    // All there: the renames, the removals, the manifest last.
    std::vector<std::pair<QString, QString>> moves;
    for (const auto &[path, e] : uploads)
        moves.emplace_back(base + DeployNames::partName(path, e.sha256), base + path);
    // Renames are done only once every upload has succeeded.
    if (!main->renameAll(moves))
        return failed(main->errorString());
    if (m_opt.releaseFolders) {
        // The manifest goes in before the link switch, so a release without a manifest is one that
        // was never made current.
        if (!writeManifest(*main, base, next, error) || !switchCurrent(*main, r.release, error))
            return failed(error);
        log(QStringLiteral("%1 now points to %2").arg(linkName(), base.chopped(1)));
    } else {
        // Removals come after the renames, so a deleted file goes only once the new files are in
        // place.
        for (const DeployPlan::Step &s : r.plan.steps) {
            if (s.kind != DeployPlan::Kind::Remove)
                continue;
            if (!main->remove(s.path))
                return failed(main->errorString());
            log(QStringLiteral("removed %1").arg(s.path));
        }
        if (!writeManifest(*main, QString(), next, error))
            return failed(error);
    }
    // Pieces of earlier, interrupted deploys that this one did not use.
    for (const QString &part : stale)
        if (DeployNames::isPartName(part.mid(part.lastIndexOf(QLatin1Char('/')) + 1)))
            main->remove(part);
    // A failed removal is ignored; the next run then finds only names it no longer needs and
    // removes them as stale parts.
    main->remove(pendingName());
    r.ok = true;
    return r;
}

// Switches "current" to the newest release before it that has a manifest. Releases without one
// were never finished. The current release folder itself is left on the server.
Deployer::Result Deployer::undo()
{
    Result r;
    QString error;
    if (!m_target.supportsReleaseFolders()) {
        r.error = QStringLiteral("Undo needs release folders on an sftp:// or file:// server.");
        return r;
    }
    std::unique_ptr<DeployTransport> main = connect(error);
    QString current;
    if (!main || !readCurrent(*main, current, error)) {
        r.error = error;
        return r;
    }
    if (current.isEmpty()) {
        r.error = QStringLiteral("There is no deploy to undo: the server has no \"%1\" link.").arg(linkName());
        return r;
    }
    QStringList names;
    if (main->list(releasesFolder(), names) == DeployTransport::Status::Failed) {
        r.error = main->errorString();
        return r;
    }
    // Sorting makes the last match in the loop the newest release older than the current one.
    std::sort(names.begin(), names.end());
    QString before;
    for (const QString &n : names) {
        qint64 size = 0;
        if (n < current && !n.startsWith(QLatin1Char('.'))
            && main->size(releasesFolder() + QLatin1Char('/') + n + QLatin1Char('/') + DeployManifest::fileName(), size)
                   == DeployTransport::Status::Ok)
            before = n;
    }
    if (before.isEmpty()) {
        r.error = QStringLiteral("There is no earlier release to go back to.");
        return r;
    }
    if (!switchCurrent(*main, before, error)) {
        r.error = error;
        return r;
    }
    log(QStringLiteral("%1 now points to %2/%3 (was %2/%4)").arg(linkName(), releasesFolder(), before, current));
    r.release = before;
    r.ok = true;
    return r;
}
