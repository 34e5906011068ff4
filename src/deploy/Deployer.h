#pragma once

#include "deploy/DeployPlan.h"
#include "deploy/DeployTransport.h"

#include <QString>

#include <QDateTime>

#include <atomic>
#include <mutex>
#include <functional>

struct DeployOptions {
    bool dryRun = false;
    bool removeDeleted = false;  // "Remove deleted files"
    bool releaseFolders = false; // releases/<time>/ and a "current" link
    int connections = 4;         // uploads at once
};

// Puts a published site on a server so that no visitor ever sees a half-old,
// half-new site:
//  - the manifest the last deploy left says what the server has; only new
//    and changed files go up, files no manifest names are never touched;
//  - every file goes up under a temporary name in its own folder
//    (DeployNames::partName), and only when all are there are they renamed
//    over their targets; removals follow, the new manifest is written last.
//    Stopped or cut off before the renames, the served site is the old one
//    whole, and the next deploy finds the pieces already sent;
//  - with release folders each deploy fills releases/<time>/ (unchanged
//    files hard-linked from the current release) and the "current" link is
//    switched to it in one rename; undo() switches it back.
// Runs on the calling thread (uploads on up to `connections` threads of its
// own); the callbacks may come from any of them, one at a time.
class Deployer
{
public:
    Deployer(const DeployTarget &target, const DeployCredentials &cred, const DeployOptions &options);

    std::function<void(const DeployPlan &)> onPlan;
    std::function<void(const QString &)> onLog; // one line per transfer or step
    std::function<void(qint64 bytesDone, qint64 bytesTotal, int filesDone, int filesTotal)> onProgress;
    std::atomic<bool> cancelled{false}; // set from anywhere: stops before the renames

    struct Result {
        bool ok = false;
        bool stopped = false; // cancelled
        QString error;
        DeployPlan plan;
        int filesSent = 0;
        qint64 bytesSent = 0;
        QString release; // the release folder made or switched to
    };
    Result deploy(const QString &siteDir);
    Result undo(); // release folders only: "current" back to the release before it

    static QString linkName() { return QStringLiteral("current"); }
    static QString releasesFolder() { return QStringLiteral("releases"); }
    // The temporary names a deploy under way uses, one a line, beside the
    // manifest; removed when the deploy ends.
    static QString pendingName() { return QStringLiteral(".pexora-pending"); }
    // A release folder's name for a moment: "20261215-013000".
    static QString releaseName(const QDateTime &utc);

private:
    std::unique_ptr<DeployTransport> connect(QString &error);
    bool readCurrent(DeployTransport &t, QString &release, QString &error);
    bool switchCurrent(DeployTransport &t, const QString &release, QString &error);
    bool writeManifest(DeployTransport &t, const QString &base, const DeployManifest &m, QString &error);
    void log(const QString &line);

    DeployTarget m_target;
    DeployCredentials m_cred;
    DeployOptions m_opt;
    std::mutex m_mutex;
    QString m_password; // asked once, for every connection of this deploy
    bool m_passwordAsked = false;
};
