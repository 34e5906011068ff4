#include "SshServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <vector>

int freeLocalPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

static int connectLocal(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    if (::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

static bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

static QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString SshServer::userName()
{
    const passwd *pw = ::getpwuid(::getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

SshServer::SshServer() = default;

SshServer::~SshServer()
{
    if (m_sshd.state() != QProcess::NotRunning) {
        m_sshd.terminate();
        if (!m_sshd.waitForFinished(10000)) {
            m_sshd.kill();
            m_sshd.waitForFinished(10000);
        }
    }
}

bool SshServer::start(QString *why)
{
    const QString d = m_dir.path();
    for (const char *name : {"host_key", "user_key", "other_host_key"})
        if (!run(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                                QStringLiteral("-N"), QString(), QStringLiteral("-f"),
                                                d + QLatin1Char('/') + QLatin1String(name)})) {
            *why = QStringLiteral("ssh-keygen failed");
            return false;
        }
    QFile::copy(d + QStringLiteral("/user_key.pub"), d + QStringLiteral("/authorized_keys"));
    // As root, sshd wants its privilege-separation folder.
    if (::getuid() == 0)
        QDir().mkpath(QStringLiteral("/run/sshd"));
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freeLocalPort();
        QFile cfg(d + QStringLiteral("/sshd_config"));
        if (!cfg.open(QIODevice::WriteOnly))
            return false;
        cfg.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2/host_key\nPidFile %2/sshd.pid\n"
                                 "AuthorizedKeysFile %2/authorized_keys\nStrictModes no\nUsePAM no\n"
                                 "PasswordAuthentication yes\nKbdInteractiveAuthentication no\nPermitRootLogin yes\n"
                                 "Subsystem sftp internal-sftp\nLogLevel ERROR\nMaxStartups 50\nMaxSessions 50\n")
                      .arg(m_port)
                      .arg(d)
                      .toUtf8());
        cfg.close();
        m_sshd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_sshd.start(QStringLiteral("/usr/sbin/sshd"),
                     {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), cfg.fileName()});
        if (!m_sshd.waitForStarted(10000)) {
            *why = QStringLiteral("sshd does not start (is openssh-server installed?)");
            return false;
        }
        // Ready when it greets on its port.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && m_sshd.state() == QProcess::Running) {
            const int s = connectLocal(m_port);
            if (s >= 0) {
                char buf[8] = {};
                pollfd p{s, POLLIN, 0};
                const bool greeted = ::poll(&p, 1, 5000) == 1 && ::recv(s, buf, 4, 0) == 4
                                     && QByteArray(buf, 4) == "SSH-";
                ::close(s);
                if (greeted)
                    return true;
            }
            QThread::msleep(50);
        }
        m_sshd.kill();
        m_sshd.waitForFinished(5000); // the port was taken meanwhile: try another
    }
    *why = QStringLiteral("sshd did not come up");
    return false;
}

QByteArray SshServer::knownHostsLine(int port) const
{
    const QList<QByteArray> pub = readAll(m_dir.path() + QStringLiteral("/host_key.pub")).split(' ');
    return "[127.0.0.1]:" + QByteArray::number(port) + ' ' + pub.value(0) + ' ' + pub.value(1).trimmed() + '\n';
}

QByteArray SshServer::otherKnownHostsLine(int port) const
{
    const QList<QByteArray> pub = readAll(m_dir.path() + QStringLiteral("/other_host_key.pub")).split(' ');
    return "[127.0.0.1]:" + QByteArray::number(port) + ' ' + pub.value(0) + ' ' + pub.value(1).trimmed() + '\n';
}

QString SshServer::url(const QString &path, int port) const
{
    return QStringLiteral("sftp://%1@127.0.0.1:%2%3").arg(userName()).arg(port ? port : m_port).arg(path);
}

CuttingProxy::CuttingProxy(int targetPort, qint64 limit) : m_target(targetPort), m_limit(limit)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(m_listen, 16);
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
    if (::pipe(m_wake) != 0)
        m_wake[0] = m_wake[1] = -1;
    m_thread = std::thread([this] { run(); });
}

CuttingProxy::~CuttingProxy()
{
    m_stop = true;
    if (m_wake[1] >= 0 && ::write(m_wake[1], "x", 1) < 0) {
    }
    m_thread.join();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void CuttingProxy::run()
{
    std::map<int, int> peer; // each socket to its other end
    std::map<int, bool> fromClient;
    qint64 upstream = 0;
    auto closeAll = [&] {
        for (auto &[s, o] : peer) {
            ::shutdown(s, SHUT_RDWR);
            ::close(s);
        }
        peer.clear();
    };
    while (!m_stop) {
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (const auto &[s, o] : peer)
            fds.push_back({s, POLLIN, 0});
        if (::poll(fds.data(), nfds_t(fds.size()), 1000) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int c = ::accept(m_listen, nullptr, nullptr);
            if (c >= 0) {
                const int u = m_cut ? -1 : connectLocal(m_target);
                if (u < 0) {
                    ::close(c);
                } else {
                    peer[c] = u;
                    peer[u] = c;
                    fromClient[c] = true;
                    fromClient[u] = false;
                }
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)) || !peer.count(fds[i].fd))
                continue;
            const int s = fds[i].fd;
            char buf[16384];
            const ssize_t n = ::recv(s, buf, sizeof buf, 0);
            const int o = peer[s];
            if (n <= 0) {
                ::close(s);
                ::close(o);
                peer.erase(s);
                peer.erase(o);
                continue;
            }
            if (fromClient[s]) {
                upstream += n;
                if (upstream > m_limit) {
                    m_cut = true;
                    closeAll();
                    break;
                }
            }
            for (ssize_t off = 0; off < n;) {
                const ssize_t w = ::send(o, buf + off, size_t(n - off), MSG_NOSIGNAL);
                if (w <= 0)
                    break;
                off += w;
            }
        }
    }
    closeAll();
}

FtpServer::~FtpServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        m_server.waitForFinished(10000);
    }
}

bool FtpServer::start(const QString &root, QString *why)
{
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setReadChannel(QProcess::StandardOutput);
    m_server.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(PEXORA_SOURCE_DIR "/tests/deploy/ftp_server.py"), root, user(),
                    QString::fromLatin1(password())});
    QElapsedTimer t;
    t.start();
    QByteArray out;
    while (t.elapsed() < 30000 && m_server.state() != QProcess::NotRunning) {
        m_server.waitForReadyRead(1000);
        out += m_server.readAllStandardOutput();
        if (out.startsWith("PORT ") && out.endsWith('\n')) {
            m_port = out.mid(5).trimmed().toInt();
            return m_port > 0;
        }
    }
    *why = QStringLiteral("the FTP server did not start (is python3-pyftpdlib installed?): ")
           + QString::fromLocal8Bit(m_server.readAllStandardError());
    return false;
}

DavServer::~DavServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished(10000);
        }
    }
}

bool DavServer::start(const QString &root, QString *why)
{
    const QString d = m_dir.path();
    const bool asRoot = ::getuid() == 0;
    if (asRoot) {
        // The server's own user writes the files and its lock database.
        run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("www-data:www-data"), root, d});
    }
    const QString modules = QStringLiteral("/usr/lib/apache2/modules/");
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freeLocalPort();
        QFile cfg(d + QStringLiteral("/httpd.conf"));
        if (!cfg.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QString text;
        for (const char *m : {"mpm_prefork", "authz_core", "dav", "dav_fs"})
            text += QStringLiteral("LoadModule %1_module %2mod_%1.so\n").arg(QLatin1String(m), modules);
        text += QStringLiteral("Listen 127.0.0.1:%1\nServerName 127.0.0.1\nPidFile %2/httpd.pid\nErrorLog %2/error.log\n"
                               "DefaultRuntimeDir %2\nMutex file:%2\nDavLockDB %2/davlock\nDocumentRoot \"%3\"\n"
                               "StartServers 2\nMaxRequestWorkers 16\n"
                               "<Directory \"%3\">\n  Dav On\n  Require all granted\n</Directory>\n")
                    .arg(m_port)
                    .arg(d, root);
        if (asRoot)
            text += QStringLiteral("User www-data\nGroup www-data\n");
        cfg.write(text.toUtf8());
        cfg.close();
        m_server.setProcessChannelMode(QProcess::ForwardedChannels);
        // Apache stops by signalling its whole process group: a group of its own.
        m_server.setChildProcessModifier([] { ::setsid(); });
        m_server.start(QStringLiteral("/usr/sbin/apache2"),
                       {QStringLiteral("-f"), cfg.fileName(), QStringLiteral("-DFOREGROUND")});
        if (!m_server.waitForStarted(10000)) {
            *why = QStringLiteral("apache2 does not start (is apache2 installed?)");
            return false;
        }
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && m_server.state() == QProcess::Running) {
            const int s = connectLocal(m_port);
            if (s >= 0) {
                ::close(s);
                return true;
            }
            QThread::msleep(50);
        }
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    *why = QStringLiteral("apache2 did not come up: ") + QString::fromLocal8Bit(readAll(d + QStringLiteral("/error.log")));
    return false;
}
