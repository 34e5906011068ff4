/*
 * Implements the deploy transport over SSH with libssh. open() connects, checks the server's host
 * key against the user's known_hosts, logs in, starts an SFTP session and records whether the
 * server offers OpenSSH's posix-rename and hardlink extensions. After that, file operations map
 * deploy paths onto the target path with full() and report an absent file as Missing and other
 * errors through sftpFail(). renameAll() and hardLinkAll() send those extensions over a second
 * SFTP channel built by hand from raw packets, with many requests in flight. Folders that
 * makePath() makes or finds are remembered in m_made, so each is checked only once per connection.
 */
#include "deploy/SftpTransport.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <sys/stat.h>

SftpTransport::SftpTransport(const DeployTarget &target, const DeployCredentials &cred)
    : m_target(target), m_cred(cred)
{
}

// Any handle may be null when open() stopped early. The extra channel and the SFTP session both
// run on the SSH session, so they are freed before it.
SftpTransport::~SftpTransport()
{
    if (m_ext) {
        ssh_channel_close(m_ext);
        ssh_channel_free(m_ext);
    }
    if (m_sftp)
        sftp_free(m_sftp);
    if (m_ssh) {
        ssh_disconnect(m_ssh);
        ssh_free(m_ssh);
    }
}

// Returns UTF-8 for libssh. A root of "/" is not given a second slash: "/" with "a.html" gives
// "/a.html", while "/var/www" with it gives "/var/www/a.html". An empty path or "." gives the
// root.
QByteArray SftpTransport::full(const QString &path) const
{
    const QString root = m_target.path;
    if (path.isEmpty() || path == QLatin1String("."))
        return root.toUtf8();
    return (root == QLatin1String("/") ? root + path : root + QLatin1Char('/') + path).toUtf8();
}

// Only a few status codes get text here; for the rest the empty result makes callers fall back to
// the session's own error message.
static QString sftpErrorText(int code)
{
    switch (code) {
    case SSH_FX_NO_SUCH_FILE:
        return QStringLiteral("no such file or folder");
    case SSH_FX_PERMISSION_DENIED:
        return QStringLiteral("permission denied");
    case SSH_FX_FILE_ALREADY_EXISTS:
        return QStringLiteral("it already exists");
    case SSH_FX_CONNECTION_LOST:
    case SSH_FX_NO_CONNECTION:
        return QStringLiteral("the connection was lost");
    default:
        return {};
    }
}

// The SFTP status text comes first. When there is none, or the session has dropped, libssh's
// session error is used instead, and a generic refusal when that is empty too. sftp_get_error
// reports the latest status, so call this straight after the failing call.
bool SftpTransport::sftpFail(const QString &what, const QString &path)
{
    QString why = m_sftp ? sftpErrorText(sftp_get_error(m_sftp)) : QString();
    if (why.isEmpty() || ssh_is_connected(m_ssh) == 0)
        why = QString::fromUtf8(ssh_get_error(m_ssh));
    if (why.isEmpty())
        why = QStringLiteral("the server refused");
    return fail(QStringLiteral("%1 \"%2\" on %3: %4").arg(what, QString::fromUtf8(full(path)), m_where, why));
}

bool SftpTransport::open()
{
    m_ssh = ssh_new();
    if (!m_ssh)
        return fail(QStringLiteral("Cannot start an SSH session."));
    const QByteArray host = m_target.host.toUtf8();
    ssh_options_set(m_ssh, SSH_OPTIONS_HOST, host.constData());
    // The user's own settings, from $HOME (which tests and scripts may set).
    const QString sshDir = QDir::homePath() + QStringLiteral("/.ssh");
    const QByteArray dir = QFile::encodeName(sshDir);
    const QByteArray knownHosts = QFile::encodeName(sshDir + QStringLiteral("/known_hosts"));
    // Automatic config processing is off, and ~/.ssh/config is parsed here instead. It is parsed
    // before the options below are set, so the target's explicit user and port override whatever
    // the file says.
    bool no = false;
    ssh_options_set(m_ssh, SSH_OPTIONS_PROCESS_CONFIG, &no);
    if (QFile::exists(sshDir + QStringLiteral("/config")))
        ssh_options_parse_config(m_ssh, QFile::encodeName(sshDir + QStringLiteral("/config")).constData());
    ssh_options_set(m_ssh, SSH_OPTIONS_SSH_DIR, dir.constData());
    ssh_options_set(m_ssh, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData());
    if (!m_target.user.isEmpty()) {
        const QByteArray user = m_target.user.toUtf8();
        ssh_options_set(m_ssh, SSH_OPTIONS_USER, user.constData());
    }
    // A port of 0 keeps the port from the config file or libssh's default.
    if (m_target.port) {
        const unsigned int port = unsigned(m_target.port);
        ssh_options_set(m_ssh, SSH_OPTIONS_PORT, &port);
    }
    // Many small requests: waiting to fill packets would stall every one.
    const int noDelay = 1;
    ssh_options_set(m_ssh, SSH_OPTIONS_NODELAY, &noDelay);
    // 30 seconds.
    const long timeout = 30;
    ssh_options_set(m_ssh, SSH_OPTIONS_TIMEOUT, &timeout);
    // The effective user is read back whether it came from the target, the config file or libssh's
    // default. It builds m_where for messages: user "web", host "h", port 2222 give "web@h:2222".
    char *user = nullptr;
    ssh_options_get(m_ssh, SSH_OPTIONS_USER, &user);
    m_where = QStringLiteral("%1@%2").arg(QString::fromUtf8(user ? user : ""), m_target.host);
    ssh_string_free_char(user);
    if (m_target.port)
        m_where += QLatin1Char(':') + QString::number(m_target.port);
    if (ssh_connect(m_ssh) != SSH_OK)
        return fail(QStringLiteral("Cannot connect to %1: %2").arg(m_where, QString::fromUtf8(ssh_get_error(m_ssh))));
    // The host key is checked before login, so no credentials go to a server that is not trusted.
    if (!checkHostKey() || !login())
        return false;
    m_sftp = sftp_new(m_ssh);
    if (!m_sftp || sftp_init(m_sftp) != SSH_OK)
        return fail(QStringLiteral("%1 offers no SFTP: %2").arg(m_where, QString::fromUtf8(ssh_get_error(m_ssh))));
    // These flags decide how renameAll() replaces files and whether hardLinkAll() can work at all.
    m_posixRename = sftp_extension_supported(m_sftp, "posix-rename@openssh.com", "1");
    m_hardLink = sftp_extension_supported(m_sftp, "hardlink@openssh.com", "1");
    return true;
}

bool SftpTransport::checkHostKey()
{
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(m_ssh, &key) != SSH_OK)
        return fail(QStringLiteral("%1 sent no host key.").arg(m_where));
    unsigned char *hash = nullptr;
    size_t len = 0;
    // The SHA-256 fingerprint is computed before the known-hosts check so that every message below
    // can show it.
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &len) == SSH_OK) {
        char *fp = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, len);
        m_fingerprint = QString::fromLatin1(fp);
        ssh_string_free_char(fp);
        ssh_clean_pubkey_hash(&hash);
    }
    const QString type = QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key)));
    ssh_key_free(key);
    const QString knownHosts = QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/.ssh/known_hosts"));
    // A changed key, or a known key of another type (OTHER), is refused outright. Only an unknown
    // server can be accepted.
    switch (ssh_session_is_known_server(m_ssh)) {
    case SSH_KNOWN_HOSTS_OK:
        return true;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        return fail(QStringLiteral("The host key of %1 has changed (it is now %2 %3); someone may be posing as the "
                                   "server. Nothing was sent. If the server's key was really replaced, remove its "
                                   "old line from %4.")
                        .arg(m_target.host, type, m_fingerprint, knownHosts));
    case SSH_KNOWN_HOSTS_NOT_FOUND:
    case SSH_KNOWN_HOSTS_UNKNOWN: {
        const QString question = QStringLiteral("The server %1 is not known. Its host key is %2 %3.\n"
                                                "Trust it and remember it in %4?")
                                     .arg(m_where, type, m_fingerprint, knownHosts);
        // acceptNewHostKey trusts without asking; otherwise the askUnknownHostKey callback decides
        // if it is set. With neither, the key is refused.
        const bool trust = m_cred.acceptNewHostKey || (m_cred.askUnknownHostKey && m_cred.askUnknownHostKey(question));
        if (!trust)
            return fail(QStringLiteral("The host key of %1 is not known (%2 %3); it was not trusted and nothing was "
                                       "sent. Check the fingerprint with the server's owner, then accept it.")
                            .arg(m_where, type, m_fingerprint));
        // ~/.ssh is created if needed and made owner-only before libssh appends to known_hosts.
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.ssh"));
        QFile::setPermissions(QDir::homePath() + QStringLiteral("/.ssh"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (ssh_session_update_known_hosts(m_ssh) != SSH_OK)
            return fail(QStringLiteral("Cannot remember the host key in %1: %2")
                            .arg(knownHosts, QString::fromUtf8(ssh_get_error(m_ssh))));
        return true;
    }
    // Falls through to the generic message after the switch.
    case SSH_KNOWN_HOSTS_ERROR:
        break;
    }
    return fail(QStringLiteral("Cannot check the host key of %1: %2").arg(m_where, QString::fromUtf8(ssh_get_error(m_ssh))));
}

bool SftpTransport::login()
{
    // Trying "none" first logs in at once where the server allows it, and it also lets
    // ssh_userauth_list report the methods the server offers.
    int rc = ssh_userauth_none(m_ssh, nullptr);
    if (rc == SSH_AUTH_SUCCESS)
        return true;
    const int methods = ssh_userauth_list(m_ssh, nullptr);
    // A given identity file is the only key tried, and it must be unencrypted because no
    // passphrase is passed. Without one, publickey_auto tries the agent and the default keys, but
    // only when the server offers public keys.
    if (!m_cred.identityFile.isEmpty()) {
        ssh_key key = nullptr;
        if (ssh_pki_import_privkey_file(QFile::encodeName(m_cred.identityFile).constData(), nullptr, nullptr, nullptr,
                                        &key)
            != SSH_OK)
            return fail(QStringLiteral("Cannot read the key \"%1\" (a private key without a passphrase is needed; "
                                       "use the SSH agent for one with a passphrase).")
                            .arg(QDir::toNativeSeparators(m_cred.identityFile)));
        rc = ssh_userauth_publickey(m_ssh, nullptr, key);
        ssh_key_free(key);
    } else if (methods & SSH_AUTH_METHOD_PUBLICKEY) {
        rc = ssh_userauth_publickey_auto(m_ssh, nullptr, nullptr);
    }
    if (rc == SSH_AUTH_SUCCESS)
        return true;
    // SSH_AUTH_ERROR is a session failure rather than a refusal, so no password is tried after it.
    if (rc == SSH_AUTH_ERROR)
        return fail(QStringLiteral("Cannot log in to %1: %2").arg(m_where, QString::fromUtf8(ssh_get_error(m_ssh))));
    bool triedPassword = false;
    if (methods & SSH_AUTH_METHOD_PASSWORD) {
        // The environment variable comes first, then the askPassword callback. An empty result
        // means no password attempt is made.
        QByteArray password = qgetenv("PEXORA_DEPLOY_PASSWORD");
        if (password.isEmpty() && m_cred.askPassword)
            password = m_cred.askPassword(QStringLiteral("Password for %1:").arg(m_where)).toUtf8();
        if (!password.isEmpty()) {
            triedPassword = true;
            rc = ssh_userauth_password(m_ssh, nullptr, password.constData());
            // The password bytes are overwritten as soon as they have been sent.
            password.fill('\0');
            if (rc == SSH_AUTH_SUCCESS)
                return true;
        }
    }
    // The message tells a rejected password apart from "no key accepted", and it names the
    // environment variable only when the server takes passwords.
    return fail(triedPassword ? QStringLiteral("%1 refused the login: wrong password (or no key it accepts).").arg(m_where)
                              : QStringLiteral("%1 refused the login: no key it accepts%2.")
                                    .arg(m_where, (methods & SSH_AUTH_METHOD_PASSWORD)
                                                      ? QStringLiteral(" and no password given (PEXORA_DEPLOY_PASSWORD)")
                                                      : QString()));
}

DeployTransport::Status SftpTransport::size(const QString &path, qint64 &out)
{
    // lstat reports a link's own size; only SSH_FX_NO_SUCH_FILE counts as Missing.
    sftp_attributes a = sftp_lstat(m_sftp, full(path).constData());
    if (!a) {
        if (sftp_get_error(m_sftp) == SSH_FX_NO_SUCH_FILE)
            return Status::Missing;
        sftpFail(QStringLiteral("Cannot look at"), path);
        return Status::Failed;
    }
    out = qint64(a->size);
    sftp_attributes_free(a);
    return Status::Ok;
}

DeployTransport::Status SftpTransport::read(const QString &path, QByteArray &out)
{
    // The file is read in 32 KiB chunks until sftp_read returns 0, and the handle is closed on
    // every path.
    sftp_file f = sftp_open(m_sftp, full(path).constData(), O_RDONLY, 0);
    if (!f) {
        if (sftp_get_error(m_sftp) == SSH_FX_NO_SUCH_FILE)
            return Status::Missing;
        sftpFail(QStringLiteral("Cannot read"), path);
        return Status::Failed;
    }
    out.clear();
    char buf[32768];
    for (;;) {
        const ssize_t n = sftp_read(f, buf, sizeof buf);
        if (n < 0) {
            sftp_close(f);
            sftpFail(QStringLiteral("Cannot read"), path);
            return Status::Failed;
        }
        if (n == 0)
            break;
        out.append(buf, int(n));
    }
    sftp_close(f);
    return Status::Ok;
}

bool SftpTransport::put(const QString &localFile, const QString &path, const std::function<bool(qint64)> &progress)
{
    QFile in(localFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(localFile), in.errorString()));
    // The file is created with mode 0644 or truncated. Each 64 KiB local chunk is written in a
    // loop because sftp_write may accept fewer bytes than asked; progress runs once per chunk.
    sftp_file f = sftp_open(m_sftp, full(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!f)
        return sftpFail(QStringLiteral("Cannot write"), path);
    QByteArray buf(65536, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qint64 n = in.read(buf.data(), buf.size());
        if (n < 0) {
            sftp_close(f);
            return fail(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(localFile), in.errorString()));
        }
        if (n == 0)
            break;
        for (qint64 off = 0; off < n;) {
            const ssize_t w = sftp_write(f, buf.constData() + off, size_t(n - off));
            if (w <= 0) {
                sftp_close(f);
                return sftpFail(QStringLiteral("Cannot write"), path);
            }
            off += w;
        }
        done += n;
        if (progress && !progress(done)) {
            sftp_close(f);
            return fail(QStringLiteral("Stopped."));
        }
    }
    // A failed close counts as a failed upload.
    if (sftp_close(f) != SSH_NO_ERROR)
        return sftpFail(QStringLiteral("Cannot write"), path);
    return true;
}

bool SftpTransport::putBytes(const QByteArray &bytes, const QString &path)
{
    sftp_file f = sftp_open(m_sftp, full(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!f)
        return sftpFail(QStringLiteral("Cannot write"), path);
    for (qsizetype off = 0; off < bytes.size();) {
        // At most 64 KiB per write call; the loop goes on until the whole array is sent.
        const ssize_t w = sftp_write(f, bytes.constData() + off, size_t(std::min<qsizetype>(bytes.size() - off, 65536)));
        if (w <= 0) {
            sftp_close(f);
            return sftpFail(QStringLiteral("Cannot write"), path);
        }
        off += w;
    }
    if (sftp_close(f) != SSH_NO_ERROR)
        return sftpFail(QStringLiteral("Cannot write"), path);
    return true;
}

bool SftpTransport::makePath(const QString &dir)
{
    // From the top of the whole path: the site's folder may be new too.
    const QString whole = QString::fromUtf8(full(dir));
    // The path is walked from the top, one prefix at a time: "/var/www/a" checks "/var", then
    // "/var/www", then "/var/www/a". An absolute path keeps its leading slash, and "." parts are
    // skipped.
    QString sofar = whole.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString &part : whole.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        sofar += (sofar.isEmpty() || sofar.endsWith(QLatin1Char('/'))) ? part : QLatin1Char('/') + part;
        // m_made holds the folders already known to exist on this connection, so later uploads
        // into the same folder cost no round trips.
        if (m_made.count(sofar))
            continue;
        const QByteArray path = sofar.toUtf8();
        sftp_attributes a = sftp_stat(m_sftp, path.constData());
        if (a) {
            const bool isDir = a->type == SSH_FILEXFER_TYPE_DIRECTORY;
            sftp_attributes_free(a);
            if (isDir) {
                m_made.insert(sofar);
                continue;
            }
            // A prefix that exists but is not a folder stops the walk.
            return fail(QStringLiteral("Cannot make the folder \"%1\" on %2: a file has its name.").arg(sofar, m_where));
        }
        if (sftp_mkdir(m_sftp, path.constData(), 0755) != SSH_OK)
            return fail(QStringLiteral("Cannot make the folder \"%1\" on %2: %3")
                            .arg(sofar, m_where,
                                 sftpErrorText(sftp_get_error(m_sftp)).isEmpty()
                                     ? QString::fromUtf8(ssh_get_error(m_ssh))
                                     : sftpErrorText(sftp_get_error(m_sftp))));
        m_made.insert(sofar);
    }
    return true;
}

bool SftpTransport::rename(const QString &from, const QString &to)
{
    return renameAll({{from, to}});
}

bool SftpTransport::renameAll(const std::vector<std::pair<QString, QString>> &moves)
{
    // With posix-rename, all the moves go through the extension together, and each one replaces
    // its target in one step.
    if (m_posixRename)
        return extended("posix-rename@openssh.com", moves);
    // Without it a plain rename does not replace an existing file: the old
    // one goes first (a moment without the file).
    for (const auto &[from, to] : moves) {
        if (sftp_rename(m_sftp, full(from).constData(), full(to).constData()) == SSH_OK)
            continue;
        // The unlink's result is ignored: if it fails, the second rename fails too and reports the
        // error.
        sftp_unlink(m_sftp, full(to).constData());
        if (sftp_rename(m_sftp, full(from).constData(), full(to).constData()) != SSH_OK)
            return sftpFail(QStringLiteral("Cannot rename to"), to);
    }
    return true;
}

bool SftpTransport::remove(const QString &path)
{
    // A file that is already gone counts as removed.
    if (sftp_unlink(m_sftp, full(path).constData()) != SSH_OK && sftp_get_error(m_sftp) != SSH_FX_NO_SUCH_FILE)
        return sftpFail(QStringLiteral("Cannot remove"), path);
    return true;
}

DeployTransport::Status SftpTransport::list(const QString &dir, QStringList &names)
{
    // names is cleared first, so it is empty on Missing and on Failed.
    names.clear();
    sftp_dir d = sftp_opendir(m_sftp, full(dir).constData());
    if (!d) {
        if (sftp_get_error(m_sftp) == SSH_FX_NO_SUCH_FILE)
            return Status::Missing;
        sftpFail(QStringLiteral("Cannot list"), dir);
        return Status::Failed;
    }
    while (sftp_attributes a = sftp_readdir(m_sftp, d)) {
        const QString n = QString::fromUtf8(a->name);
        if (n != QLatin1String(".") && n != QLatin1String(".."))
            names << n;
        sftp_attributes_free(a);
    }
    // sftp_readdir returns null both at the end and on error; sftp_dir_eof tells the two apart.
    const bool ok = sftp_dir_eof(d);
    sftp_closedir(d);
    if (!ok) {
        sftpFail(QStringLiteral("Cannot list"), dir);
        return Status::Failed;
    }
    // Sorted, so callers get the names in a stable order whatever order the server sends them in.
    names.sort();
    return Status::Ok;
}

bool SftpTransport::symlink(const QString &target, const QString &path)
{
    // The target goes to the server as given; only the link's own path passes through full().
    if (sftp_symlink(m_sftp, target.toUtf8().constData(), full(path).constData()) != SSH_OK)
        return sftpFail(QStringLiteral("Cannot make the link"), path);
    return true;
}

DeployTransport::Status SftpTransport::readLink(const QString &path, QString &target)
{
    char *t = sftp_readlink(m_sftp, full(path).constData());
    if (!t) {
        if (sftp_get_error(m_sftp) == SSH_FX_NO_SUCH_FILE)
            return Status::Missing;
        sftpFail(QStringLiteral("Cannot read the link"), path);
        return Status::Failed;
    }
    // libssh's string is copied, then freed.
    target = QString::fromUtf8(t);
    ssh_string_free_char(t);
    return Status::Ok;
}

bool SftpTransport::hardLink(const QString &from, const QString &to)
{
    return hardLinkAll({{from, to}});
}

bool SftpTransport::hardLinkAll(const std::vector<std::pair<QString, QString>> &links)
{
    // Without the extension this fails at once; nothing falls back to copying.
    if (!m_hardLink)
        return fail(QStringLiteral("%1 cannot make hard links.").arg(m_where));
    return extended("hardlink@openssh.com", links);
}

// OpenSSH's extended requests on an SFTP channel of our own (libssh sends
// neither): a packet is a 32-bit length, a type byte and the fields.
namespace {
// Packet type numbers of the SFTP protocol as used here (version 3).
enum : uchar { FxpInit = 1, FxpVersion = 2, FxpStatus = 101, FxpExtended = 200 };
// Big-endian, as every SFTP integer is.
void putU32(QByteArray &b, quint32 v)
{
    char c[4];
    qToBigEndian(v, c);
    b.append(c, 4);
}
// A string is its 4-byte length followed by its bytes, with no terminator.
void putString(QByteArray &b, const QByteArray &s)
{
    putU32(b, quint32(s.size()));
    b.append(s);
}
// The length counts the type byte and the body but not itself: a 10-byte body gives a length of 11
// and a 15-byte packet.
QByteArray packet(uchar type, const QByteArray &body)
{
    QByteArray p;
    putU32(p, quint32(body.size() + 1));
    p.append(char(type));
    p.append(body);
    return p;
}
} // namespace

// ssh_channel_write may take fewer bytes than asked, so it loops; a result of 0 or less is taken
// as a lost connection.
bool SftpTransport::chanWrite(const QByteArray &bytes)
{
    for (qsizetype off = 0; off < bytes.size();) {
        const int n = ssh_channel_write(m_ext, bytes.constData() + off, uint32_t(bytes.size() - off));
        if (n <= 0)
            return fail(QStringLiteral("Lost the connection to %1: %2").arg(m_where, QString::fromUtf8(ssh_get_error(m_ssh))));
        off += n;
    }
    return true;
}

// Reads exactly n bytes, waiting up to 60 seconds for each piece; a timeout returns 0 and fails
// like a dropped connection.
bool SftpTransport::chanRead(char *data, int n)
{
    for (int got = 0; got < n;) {
        const int r = ssh_channel_read_timeout(m_ext, data + got, uint32_t(n - got), 0, 60000);
        if (r <= 0)
            return fail(QStringLiteral("Lost the connection to %1: %2").arg(m_where, QString::fromUtf8(ssh_get_error(m_ssh))));
        got += r;
    }
    return true;
}

// The channel is opened once per transport and reused by later calls. It sends INIT for version 3,
// then reads the VERSION reply and discards the rest of it, the version and extension list.
bool SftpTransport::openExtChannel()
{
    if (m_ext)
        return true;
    m_ext = ssh_channel_new(m_ssh);
    if (!m_ext || ssh_channel_open_session(m_ext) != SSH_OK || ssh_channel_request_subsystem(m_ext, "sftp") != SSH_OK)
        return fail(QStringLiteral("%1 opens no second SFTP channel: %2").arg(m_where, QString::fromUtf8(ssh_get_error(m_ssh))));
    QByteArray body;
    putU32(body, 3);
    if (!chanWrite(packet(FxpInit, body)))
        return false;
    char head[5];
    if (!chanRead(head, 5))
        return false;
    const quint32 len = qFromBigEndian<quint32>(head);
    // len counts the type byte, so it must be at least 1; anything over 1 MiB is taken as a broken
    // reply.
    if (uchar(head[4]) != FxpVersion || len < 1 || len > 1 << 20)
        return fail(QStringLiteral("%1 answered the SFTP greeting wrongly.").arg(m_where));
    QByteArray rest(int(len - 1), Qt::Uninitialized);
    return chanRead(rest.data(), rest.size());
}

bool SftpTransport::extended(const char *request, const std::vector<std::pair<QString, QString>> &pairs)
{
    // An empty list succeeds without opening the second channel.
    if (pairs.empty())
        return true;
    if (!openExtChannel())
        return false;
    // Up to 64 requests in flight; the answers come back in order.
    size_t sent = 0, answered = 0;
    // Request ids keep rising across calls on this channel; firstId maps an answer back to its
    // pair, so id firstId+3 is pairs[3].
    const quint32 firstId = m_extId;
    while (answered < pairs.size()) {
        // A window of 64: with 100 pairs, 64 are sent at first, and then one more after each
        // answer until all 100 are out.
        while (sent < pairs.size() && sent - answered < 64) {
            QByteArray body;
            putU32(body, m_extId++);
            putString(body, request);
            putString(body, full(pairs[sent].first));
            putString(body, full(pairs[sent].second));
            if (!chanWrite(packet(FxpExtended, body)))
                return false;
            ++sent;
        }
        char head[9];
        // The nine bytes are the length, the type and the request id; a STATUS answer's body then
        // begins with its code.
        if (!chanRead(head, 9))
            return false;
        const quint32 len = qFromBigEndian<quint32>(head);
        const quint32 id = qFromBigEndian<quint32>(head + 5);
        // A STATUS counts at least 9 bytes: type (1), id (4) and code (4).
        if (uchar(head[4]) != FxpStatus || len < 9 || len > 1 << 20)
            return fail(QStringLiteral("%1 answered a %2 request wrongly.").arg(m_where, QLatin1String(request)));
        // The type and id, five of the counted bytes, are already read; the rest starts with the
        // code.
        QByteArray rest(int(len - 5), Qt::Uninitialized);
        if (!chanRead(rest.data(), rest.size()))
            return false;
        const quint32 code = qFromBigEndian<quint32>(rest.constData());
        if (code != SSH_FX_OK) {
            // An id outside this batch falls back to the answer's position in the order.
            const auto &p = pairs[id - firstId < pairs.size() ? id - firstId : answered];
            QString why = sftpErrorText(int(code));
            // After the code comes the message: its 4-byte length at offset 4 and the text from
            // offset 8. It is used only when the code has no text of its own.
            if (rest.size() >= 8) {
                const quint32 mlen = qFromBigEndian<quint32>(rest.constData() + 4);
                if (why.isEmpty() && mlen <= quint32(rest.size() - 8))
                    why = QString::fromUtf8(rest.mid(8, int(mlen)));
            }
            // Drain the answers still coming so the channel stays usable.
            for (size_t k = answered + 1; k < sent; ++k) {
                char h[5];
                if (!chanRead(h, 5))
                    break;
                QByteArray r(int(qFromBigEndian<quint32>(h) - 1), Qt::Uninitialized);
                if (!chanRead(r.data(), r.size()))
                    break;
            }
            // Only the first failing pair is reported. The server may already have applied the
            // requests answered before it, and others sent in the same window.
            return fail(QStringLiteral("Cannot %1 \"%2\" to \"%3\" on %4: %5")
                            .arg(QLatin1String(qstrcmp(request, "hardlink@openssh.com") == 0 ? "link" : "rename"),
                                 QString::fromUtf8(full(p.first)), QString::fromUtf8(full(p.second)), m_where, why));
        }
        ++answered;
    }
    return true;
}
