#pragma once

#include "deploy/DeployTransport.h"

#include <set>

struct ssh_session_struct;
struct sftp_session_struct;
struct ssh_channel_struct;

// sftp://user@host[:port]/path over libssh. The server's host key is checked
// against $HOME/.ssh/known_hosts (a key not there is refused unless
// acceptNewHostKey or askUnknownHostKey trusts it; a changed key always);
// logging in tries the identity file or the agent and the usual keys, then a
// password (PEXORA_DEPLOY_PASSWORD, else askPassword). Renames over existing
// files and hard links use OpenSSH's posix-rename and hardlink requests,
// sent many at a time on a channel of their own.
class SftpTransport : public DeployTransport
{
public:
    SftpTransport(const DeployTarget &target, const DeployCredentials &cred);
    ~SftpTransport() override;
    bool open() override;
    Status size(const QString &path, qint64 &out) override;
    Status read(const QString &path, QByteArray &out) override;
    bool put(const QString &localFile, const QString &path, const std::function<bool(qint64)> &progress) override;
    bool putBytes(const QByteArray &bytes, const QString &path) override;
    bool makePath(const QString &dir) override;
    bool rename(const QString &from, const QString &to) override;
    bool remove(const QString &path) override;
    Status list(const QString &dir, QStringList &names) override;
    bool symlink(const QString &target, const QString &path) override;
    Status readLink(const QString &path, QString &target) override;
    bool hardLink(const QString &from, const QString &to) override;
    bool canHardLink() const override { return m_hardLink; }
    bool renameAll(const std::vector<std::pair<QString, QString>> &moves) override;
    bool hardLinkAll(const std::vector<std::pair<QString, QString>> &links) override;

    // The fingerprint of the server's host key ("SHA256:..."), once open.
    QString fingerprint() const { return m_fingerprint; }

private:
    QByteArray full(const QString &path) const;
    bool sftpFail(const QString &what, const QString &path);
    bool checkHostKey();
    bool login();
    bool extended(const char *request, const std::vector<std::pair<QString, QString>> &pairs);
    bool openExtChannel();
    bool chanWrite(const QByteArray &bytes);
    bool chanRead(char *data, int n);

    DeployTarget m_target;
    DeployCredentials m_cred;
    ssh_session_struct *m_ssh = nullptr;
    sftp_session_struct *m_sftp = nullptr;
    ssh_channel_struct *m_ext = nullptr; // the channel for posix-rename and hardlink
    quint32 m_extId = 0;
    bool m_posixRename = false;
    bool m_hardLink = false;
    QString m_fingerprint;
    QString m_where; // user@host:port for messages
    std::set<QString> m_made; // folders known to exist
};
