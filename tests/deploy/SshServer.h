#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

// OpenSSH's sshd on 127.0.0.1, run by the test as the current user on a free
// port, with a host key and a user key made for it, serving SFTP
// (internal-sftp). Stopped (and waited for) in the destructor.
class SshServer
{
public:
    SshServer();
    ~SshServer();
    bool start(QString *why);

    QString dir() const { return m_dir.path(); }
    QString userKey() const { return m_dir.path() + QStringLiteral("/user_key"); }
    int port() const { return m_port; }
    static QString userName();
    // The known_hosts line for this server's host key as reached on `port`.
    QByteArray knownHostsLine(int port) const;
    // A second key pair of the same type: a "changed" host key.
    QByteArray otherKnownHostsLine(int port) const;
    QString url(const QString &path, int port = 0) const;

private:
    QTemporaryDir m_dir;
    QProcess m_sshd;
    int m_port = 0;
};

// A TCP relay to a port on 127.0.0.1 that cuts every connection once more
// than `limit` bytes have gone from the clients to the server (all
// connections counted together), and refuses new ones afterwards.
class CuttingProxy
{
public:
    CuttingProxy(int targetPort, qint64 limit);
    ~CuttingProxy();
    int port() const { return m_port; }
    bool cut() const { return m_cut; }

private:
    void run();
    int m_listen = -1;
    int m_port = 0;
    int m_target;
    qint64 m_limit;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cut{false};
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

// pyftpdlib (Debian's python3-pyftpdlib) serving `root` to one user with a
// password on 127.0.0.1; stopped in the destructor.
class FtpServer
{
public:
    ~FtpServer();
    bool start(const QString &root, QString *why);
    int port() const { return m_port; }
    static QString user() { return QStringLiteral("deployer"); }
    static QByteArray password() { return "s3cret-ftp-pw"; }

private:
    QProcess m_server;
    int m_port = 0;
};

// Apache (Debian's apache2) with mod_dav serving `root` as a WebDAV folder on
// 127.0.0.1 at a free port; stopped in the destructor. Run as root it hands
// its work to www-data, which is given the folder.
class DavServer
{
public:
    ~DavServer();
    bool start(const QString &root, QString *why);
    int port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
};

// A free TCP port on 127.0.0.1 (bound and released).
int freeLocalPort();
