#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Where a site goes: sftp://user@host[:port]/path (sftp://host/~/path in the
// home folder), ftp:// and ftps:// (relative to the login folder),
// dav:// and davs:// (WebDAV over HTTP, HTTPS) or file:///path.
struct DeployTarget {
    QString scheme; // "sftp", "ftp", "ftps", "dav", "davs" or "file"
    QString user;
    QString host;
    int port = 0;   // 0: the scheme's own
    QString path;   // the site's folder on the server

    // False (and `error` set) for a URL we cannot deploy to.
    static bool parse(const QString &url, DeployTarget &out, QString *error = nullptr);
    // The URL without any password, for messages.
    QString display() const;
    bool supportsReleaseFolders() const { return scheme == QLatin1String("sftp") || scheme == QLatin1String("file"); }
};

// What a connection needs beyond the URL. The password is held only in
// memory, never written or printed.
struct DeployCredentials {
    QString identityFile;       // a private key (else the agent and the usual keys)
    bool acceptNewHostKey = false;
    // Asked when the server's host key is not in known_hosts; the text names
    // the host and the key's fingerprint. Returns true to trust and record it.
    std::function<bool(const QString &question)> askUnknownHostKey;
    // Asked when keys are refused; an empty answer gives up.
    std::function<QString(const QString &prompt)> askPassword;
};

// One connection to a server, on QtCore alone, used from one thread at a
// time. Paths are relative to the target's folder, '/'-separated.
class DeployTransport
{
public:
    enum class Status { Ok, Missing, Failed };
    virtual ~DeployTransport() = default;

    virtual bool open() = 0;
    QString errorString() const { return m_error; }

    // The size of a file (Missing when there is none).
    virtual Status size(const QString &path, qint64 &out) = 0;
    virtual Status read(const QString &path, QByteArray &out) = 0;
    // Creates `path` from the local file. `progress(bytesSoFar)` returns false
    // to stop; a stopped or failed write may leave a piece of `path` behind.
    virtual bool put(const QString &localFile, const QString &path, const std::function<bool(qint64)> &progress) = 0;
    virtual bool putBytes(const QByteArray &bytes, const QString &path) = 0;
    virtual bool makePath(const QString &dir) = 0; // with its parents; an existing folder is fine
    // Renames over an existing file or link in one step.
    virtual bool rename(const QString &from, const QString &to) = 0;
    virtual bool remove(const QString &path) = 0;
    virtual Status list(const QString &dir, QStringList &names) = 0;

    // For release folders.
    virtual bool symlink(const QString &target, const QString &path) = 0;
    virtual Status readLink(const QString &path, QString &target) = 0;
    // False with canHardLink() false when the server cannot.
    virtual bool hardLink(const QString &from, const QString &to) = 0;
    virtual bool canHardLink() const = 0;

    // Renames many files; the default one by one. Stops at the first failure.
    virtual bool renameAll(const std::vector<std::pair<QString, QString>> &moves);
    virtual bool hardLinkAll(const std::vector<std::pair<QString, QString>> &links);

protected:
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }
    QString m_error;
};

std::unique_ptr<DeployTransport> makeDeployTransport(const DeployTarget &target, const DeployCredentials &cred);
