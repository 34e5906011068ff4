#pragma once

#include "deploy/DeployTransport.h"

#include <set>

typedef void CURL;

// ftp://, ftps:// (FTP with explicit TLS, the certificate checked against
// the system's) and dav://, davs:// (WebDAV over HTTP or HTTPS: PUT, MKCOL,
// MOVE with Overwrite, DELETE) over libcurl, one connection kept open for
// every request. FTP paths are relative to the login folder, as in curl
// (%2F first for an absolute one). A password is sent only when the server
// asks (PEXORA_DEPLOY_PASSWORD, else askPassword). Neither kind of server
// makes links: no release folders.
class CurlTransport : public DeployTransport
{
public:
    CurlTransport(const DeployTarget &target, const DeployCredentials &cred);
    ~CurlTransport() override;
    bool open() override;
    Status size(const QString &path, qint64 &out) override;
    Status read(const QString &path, QByteArray &out) override;
    bool put(const QString &localFile, const QString &path, const std::function<bool(qint64)> &progress) override;
    bool putBytes(const QByteArray &bytes, const QString &path) override;
    bool makePath(const QString &dir) override;
    bool rename(const QString &from, const QString &to) override;
    bool renameAll(const std::vector<std::pair<QString, QString>> &moves) override;
    bool remove(const QString &path) override;
    Status list(const QString &dir, QStringList &names) override;
    bool symlink(const QString &target, const QString &path) override;
    Status readLink(const QString &path, QString &target) override;
    bool hardLink(const QString &from, const QString &to) override;
    bool canHardLink() const override { return false; }

private:
    bool dav() const { return m_target.scheme.startsWith(QLatin1String("dav")); }
    QByteArray url(const QString &path) const; // of a file or folder under the site
    QByteArray ftpPath(const QString &path) const; // for FTP commands, from the login folder
    void prepare(const QByteArray &u);
    // Runs the prepared request; the HTTP status (DAV) or 0. False and the
    // error set on a failure of the connection itself.
    bool perform(const QString &what, const QString &path, long *status = nullptr);
    bool ftpCommands(const QStringList &commands, const QString &what, const QString &path);
    bool loginRefused() const;

    DeployTarget m_target;
    DeployCredentials m_cred;
    CURL *m_curl = nullptr;
    QByteArray m_user, m_password;
    QByteArray m_base; // scheme://host:port
    std::set<QString> m_made; // folders known to exist (WebDAV)
    int m_lastCode = 0;
    char m_errorBuffer[256] = {};
    QString m_where;
    QString m_entryPath; // FTP: the login folder
};
