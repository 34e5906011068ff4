/*
 * Carries deployment over FTP, FTPS and WebDAV through one reused libcurl easy handle. open must
 * run first: it creates the handle, builds the scheme and host part of every URL, logs in and, for
 * FTP, records the entry folder that ftpPath builds on. Each later operation calls prepare, sets
 * its own request options and then calls perform. perform runs the request, keeps the result code
 * in m_lastCode so callers can tell a missing file from a failure, and reports errors through
 * fail, naming the server as user@host.
 */
#include "deploy/CurlTransport.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>
#include <cstring>

namespace {
// Write callback that appends each received block to the QByteArray set as WRITEDATA. Returning
// the full count tells curl that every byte was taken.
size_t toBytes(char *data, size_t size, size_t n, void *user)
{
    static_cast<QByteArray *>(user)->append(data, qsizetype(size * n));
    return size * n;
}
// The body sink prepare sets by default, so bodies of probes and command requests are dropped
// rather than going to curl's own default of standard output.
size_t discard(char *, size_t size, size_t n, void *)
{
    return size * n;
}
// State of one upload. device is read from; progress, when set, is told the running total kept in
// done; stopped records that progress asked to end, so put can tell a stop from a read error.
struct Source {
    QIODevice *device;
    const std::function<bool(qint64)> *progress = nullptr;
    qint64 done = 0;
    bool stopped = false;
};
size_t fromDevice(char *buf, size_t size, size_t n, void *user)
{
    auto *s = static_cast<Source *>(user);
    const qint64 got = s->device->read(buf, qint64(size * n));
    // A read error aborts the transfer. A read of 0 at the end of the file tells curl the upload
    // is finished.
    if (got < 0)
        return CURL_READFUNC_ABORT;
    s->done += got;
    // Progress is called after every block, including the last, empty one.
    if (s->progress && *s->progress && !(*s->progress)(s->done)) {
        s->stopped = true;
        return CURL_READFUNC_ABORT;
    }
    return size_t(got);
}
struct CurlInit {
    CurlInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};
} // namespace

CurlTransport::CurlTransport(const DeployTarget &target, const DeployCredentials &cred) : m_target(target), m_cred(cred)
{
    // curl_global_init must run before any handle exists, and a function-local static runs it once
    // per process.
    static CurlInit once; // thread-safe: before the first handle of any thread
}

CurlTransport::~CurlTransport()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
    m_password.fill('\0');
}

// Builds the full URL of path under the target folder, percent-encoding each segment but keeping
// the slashes. Example: folder "/site" and path "img/a b.png" give m_base + "/site/img/a%20b.png";
// an empty path or "." gives the folder itself.
QByteArray CurlTransport::url(const QString &path) const
{
    QString p = m_target.path;
    if (!path.isEmpty() && path != QLatin1String("."))
        p = (p.isEmpty() || p == QLatin1String("/")) ? QStringLiteral("/") + path : p + QLatin1Char('/') + path;
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    QByteArray encoded;
    const QStringList parts = p.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i)
            encoded += '/';
        encoded += QUrl::toPercentEncoding(parts[i]);
    }
    return m_base + encoded;
}

// Builds the absolute path that raw FTP commands need. Example: entry folder "/home/u", target
// "/site" and path "a.txt" give "/home/u/site/a.txt"; a target written "%2Fvar/www" is already
// absolute and gives "/var/www/a.txt".
QByteArray CurlTransport::ftpPath(const QString &path) const
{
    QString p = m_target.path;
    if (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1); // relative to the login folder, as the URL is
    if (p.startsWith(QLatin1String("%2F"), Qt::CaseInsensitive))
        p = QLatin1Char('/') + p.mid(3);
    if (!path.isEmpty())
        p = p.isEmpty() ? path : (p.endsWith(QLatin1Char('/')) ? p + path : p + QLatin1Char('/') + path);
    // Absolute: the connection may stand in any folder after a transfer.
    if (!p.startsWith(QLatin1Char('/')))
        p = m_entryPath + (m_entryPath.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + p;
    return p.toUtf8();
}

void CurlTransport::prepare(const QByteArray &u)
{
    // Resetting clears the previous request's options (NOBODY, UPLOAD, QUOTE, CUSTOMREQUEST,
    // headers) so none carries into the next request; the shared options are then set again.
    curl_easy_reset(m_curl);
    curl_easy_setopt(m_curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // Together with LOW_SPEED_TIME, this aborts a transfer that runs slower than 1 byte per second
    // for 60 seconds.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, discard);
    if (!m_user.isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_user.constData());
    if (!m_password.isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_password.constData());
    // Lets curl pick whichever authentication method the WebDAV server offers.
    if (dav())
        curl_easy_setopt(m_curl, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
    // FTPS demands TLS on all connections, and the request fails if the server cannot provide it.
    if (m_target.scheme == QLatin1String("ftps"))
        curl_easy_setopt(m_curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    m_errorBuffer[0] = 0;
}

bool CurlTransport::loginRefused() const
{
    // 401 + 1000 is the mark perform sets for a WebDAV 401, which curl reports as CURLE_OK, so one
    // check covers both protocols.
    return m_lastCode == CURLE_LOGIN_DENIED || m_lastCode == 401 + 1000;
}

bool CurlTransport::perform(const QString &what, const QString &path, long *status)
{
    const CURLcode rc = curl_easy_perform(m_curl);
    long http = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &http);
    if (status)
        *status = dav() ? http : 0;
    m_lastCode = rc;
    if (rc == CURLE_OK && dav() && http == 401)
        m_lastCode = 401 + 1000;
    if (rc == CURLE_OK && !(dav() && http == 401))
        return true;
    // curl's error buffer comes first. When it is empty, the message falls back to curl's text for
    // the code, or to a refused login for a WebDAV 401.
    QString why = QString::fromUtf8(m_errorBuffer);
    if (why.isEmpty())
        why = rc == CURLE_OK ? QStringLiteral("the server refused the login") : QString::fromUtf8(curl_easy_strerror(rc));
    return fail(QStringLiteral("%1 \"%2\" on %3: %4").arg(what, path, m_where, why));
}

bool CurlTransport::open()
{
    m_curl = curl_easy_init();
    if (!m_curl)
        return fail(QStringLiteral("Cannot start a connection."));
    const bool tls = m_target.scheme == QLatin1String("davs");
    // The scheme "davs" uses https, other WebDAV schemes use http, and the rest use ftp. toAce
    // turns an international host name into its ASCII form.
    m_base = (dav() ? (tls ? "https://" : "http://") : "ftp://") + QUrl::toAce(m_target.host);
    if (m_target.host.contains(QLatin1Char(':')))
        m_base = (dav() ? (tls ? "https://[" : "http://[") : "ftp://[") + m_target.host.toLatin1() + ']';
    if (m_target.port)
        m_base += ':' + QByteArray::number(m_target.port);
    m_user = m_target.user.toUtf8();
    m_where = m_target.user.isEmpty() ? m_target.host : m_target.user + QLatin1Char('@') + m_target.host;
    // The password from the environment is tried first. The user is asked at most once, and only
    // when that password was not set.
    m_password = qgetenv("PEXORA_DEPLOY_PASSWORD");
    // A first request logs in; asked for a password only when refused.
    for (int attempt = 0; attempt < 2; ++attempt) {
        prepare(dav() ? m_base + "/" : m_base + "/");
        // Probes the root without transferring a body, which is enough to log in.
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        long status = 0;
        if (perform(QStringLiteral("Cannot reach"), QStringLiteral("/"), &status)) {
            const char *entry = nullptr;
            // The FTP entry folder anchors ftpPath; a server that reports none is taken to start
            // at "/".
            if (!dav() && curl_easy_getinfo(m_curl, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
                m_entryPath = QString::fromUtf8(entry);
            if (!dav() && m_entryPath.isEmpty())
                m_entryPath = QStringLiteral("/");
            return true;
        }
        if (!loginRefused())
            return false;
        const bool hadPassword = !m_password.isEmpty();
        // A refusal is final when a password was already tried (on the second pass the one just
        // asked for counts) or when there is no way to ask.
        if (hadPassword || attempt > 0 || !m_cred.askPassword)
            return fail(hadPassword ? QStringLiteral("%1 refused the login: wrong password.").arg(m_where)
                                    : QStringLiteral("%1 refused the login: no password given (PEXORA_DEPLOY_PASSWORD).")
                                          .arg(m_where));
        m_password = m_cred.askPassword(QStringLiteral("Password for %1:").arg(m_where)).toUtf8();
        if (m_password.isEmpty())
            return fail(QStringLiteral("%1 refused the login: no password given.").arg(m_where));
    }
    return false;
}

// Not-found and access-denied curl codes and a WebDAV 404 all count as Missing, and any other
// non-2xx WebDAV status is a failure. The length is -1 when the server gives none.
DeployTransport::Status CurlTransport::size(const QString &path, qint64 &out)
{
    prepare(url(path));
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    long status = 0;
    const bool ok = perform(QStringLiteral("Cannot look at"), path, &status);
    if (!ok) {
        if (m_lastCode == CURLE_REMOTE_FILE_NOT_FOUND || m_lastCode == CURLE_FTP_COULDNT_RETR_FILE
            || m_lastCode == CURLE_REMOTE_ACCESS_DENIED)
            return Status::Missing;
        return Status::Failed;
    }
    if (dav() && status == 404)
        return Status::Missing;
    if (dav() && (status < 200 || status >= 300)) {
        fail(QStringLiteral("Cannot look at \"%1\" on %2: HTTP status %3").arg(path, m_where).arg(status));
        return Status::Failed;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    out = qint64(length);
    return Status::Ok;
}

DeployTransport::Status CurlTransport::read(const QString &path, QByteArray &out)
{
    // The body is collected into out through toBytes; after a failure, out may hold part of it.
    out.clear();
    prepare(url(path));
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, toBytes);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &out);
    long status = 0;
    if (!perform(QStringLiteral("Cannot read"), path, &status)) {
        if (m_lastCode == CURLE_REMOTE_FILE_NOT_FOUND || m_lastCode == CURLE_FTP_COULDNT_RETR_FILE
            || m_lastCode == CURLE_REMOTE_ACCESS_DENIED)
            return Status::Missing;
        return Status::Failed;
    }
    if (dav() && status == 404)
        return Status::Missing;
    if (dav() && (status < 200 || status >= 300)) {
        fail(QStringLiteral("Cannot read \"%1\" on %2: HTTP status %3").arg(path, m_where).arg(status));
        return Status::Failed;
    }
    return Status::Ok;
}

bool CurlTransport::put(const QString &localFile, const QString &path, const std::function<bool(qint64)> &progress)
{
    QFile in(localFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(localFile), in.errorString()));
    Source src{&in, &progress};
    prepare(url(path));
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, fromDevice);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &src);
    // The file's size is given before the transfer starts, so the server is told the length.
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(in.size()));
    // For FTP, curl creates any missing folders on the way to path, which is why makePath does
    // nothing for FTP.
    if (!dav())
        curl_easy_setopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    long status = 0;
    if (!perform(QStringLiteral("Cannot write"), path, &status))
        return src.stopped ? fail(QStringLiteral("Stopped.")) : false;
    if (dav() && (status < 200 || status >= 300))
        return fail(QStringLiteral("Cannot write \"%1\" on %2: HTTP status %3").arg(path, m_where).arg(status));
    return true;
}

bool CurlTransport::putBytes(const QByteArray &bytes, const QString &path)
{
    const QByteArray copy = bytes;
    struct BufferSource {
        const QByteArray *bytes;
        qsizetype at = 0;
    } src{&copy};
    prepare(url(path));
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    // The unary + turns the capture-less lambda into the plain function pointer curl expects. Each
    // call copies the smaller of curl's buffer and what is left: 10000 bytes with a 4096-byte
    // buffer go out as 4096, 4096, 1808 and then 0, which ends the upload.
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, +[](char *buf, size_t size, size_t n, void *user) -> size_t {
        auto *s = static_cast<BufferSource *>(user);
        const size_t k = std::min<size_t>(size * n, size_t(s->bytes->size() - s->at));
        memcpy(buf, s->bytes->constData() + s->at, k);
        s->at += qsizetype(k);
        return k;
    });
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &src);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(copy.size()));
    if (!dav())
        curl_easy_setopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    long status = 0;
    if (!perform(QStringLiteral("Cannot write"), path, &status))
        return false;
    if (dav() && (status < 200 || status >= 300))
        return fail(QStringLiteral("Cannot write \"%1\" on %2: HTTP status %3").arg(path, m_where).arg(status));
    return true;
}

// Creates each level of dir with MKCOL, starting at the site folder. Example: "a/b" asks for "",
// "a" and "a/b". Levels already in m_made, from this call or an earlier one, send no request.
bool CurlTransport::makePath(const QString &dir)
{
    if (!dav())
        return true; // FTP uploads make their folders
    QString sofar;
    QStringList parts = dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.prepend(QString()); // the site's folder itself
    for (const QString &part : parts) {
        sofar = sofar.isEmpty() ? part : sofar + QLatin1Char('/') + part;
        if (m_made.count(sofar))
            continue;
        // The trailing slash names a collection. For the site folder itself, any status below 300
        // is also accepted.
        prepare(url(sofar) + '/');
        curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, "MKCOL");
        long status = 0;
        if (!perform(QStringLiteral("Cannot make the folder"), sofar, &status))
            return false;
        // 201 made; 405 there already (a folder or a file: a PUT into it fails)
        if (status != 201 && status != 405 && !(sofar.isEmpty() && status < 300))
            return fail(QStringLiteral("Cannot make the folder \"%1\" on %2: HTTP status %3").arg(sofar, m_where).arg(status));
        m_made.insert(sofar);
    }
    return true;
}

// Sends the commands through CURLOPT_QUOTE ahead of a bodiless request for the login folder, so no
// file is transferred. A failing command makes the whole request fail.
bool CurlTransport::ftpCommands(const QStringList &commands, const QString &what, const QString &path)
{
    // A line break in a name would end the command and start another.
    for (const QString &c : commands)
        if (c.contains(QLatin1Char('\r')) || c.contains(QLatin1Char('\n')))
            return fail(QStringLiteral("%1 \"%2\" on %3: FTP cannot name a file whose name holds a line break.")
                            .arg(what, path, m_where));
    prepare(m_base + "/");
    curl_slist *list = nullptr;
    for (const QString &c : commands)
        list = curl_slist_append(list, c.toUtf8().constData());
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, list);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    const bool ok = perform(what, path);
    // The list is freed only after perform, because curl reads it during the request.
    curl_slist_free_all(list);
    return ok;
}

bool CurlTransport::rename(const QString &from, const QString &to)
{
    return renameAll({{from, to}});
}

// Renames several paths and stops at the first failure; moves made before it stay done.
bool CurlTransport::renameAll(const std::vector<std::pair<QString, QString>> &moves)
{
    if (!dav()) {
        // Many renames in one request, in batches.
        for (size_t i = 0; i < moves.size(); i += 200) {
            QStringList commands;
            for (size_t k = i; k < std::min(moves.size(), i + 200); ++k)
                commands << QStringLiteral("RNFR ") + QString::fromUtf8(ftpPath(moves[k].first))
                         << QStringLiteral("RNTO ") + QString::fromUtf8(ftpPath(moves[k].second));
            if (!ftpCommands(commands, QStringLiteral("Cannot rename"), moves[i].second))
                return false;
        }
        return true;
    }
    // WebDAV moves one path per request, giving the full destination URL and allowing an existing
    // target to be replaced. Only 201 and 204 count as success.
    for (const auto &[from, to] : moves) {
        prepare(url(from));
        curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, "MOVE");
        curl_slist *headers = nullptr;
        headers = curl_slist_append(headers, ("Destination: " + url(to)).constData());
        headers = curl_slist_append(headers, "Overwrite: T");
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);
        long status = 0;
        const bool ok = perform(QStringLiteral("Cannot rename to"), to, &status);
        curl_slist_free_all(headers);
        if (!ok)
            return false;
        if (status != 201 && status != 204)
            return fail(QStringLiteral("Cannot rename to \"%1\" on %2: HTTP status %3").arg(to, m_where).arg(status));
    }
    return true;
}

bool CurlTransport::remove(const QString &path)
{
    if (!dav()) {
        if (ftpCommands({QStringLiteral("DELE ") + QString::fromUtf8(ftpPath(path))}, QStringLiteral("Cannot remove"), path))
            return true;
        // When DELE fails, a file that no longer exists still counts as removed.
        qint64 size = 0;
        return this->size(path, size) == Status::Missing;
    }
    prepare(url(path));
    curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, "DELETE");
    long status = 0;
    if (!perform(QStringLiteral("Cannot remove"), path, &status))
        return false;
    // A WebDAV 404 counts as already removed.
    if (status >= 300 && status != 404)
        return fail(QStringLiteral("Cannot remove \"%1\" on %2: HTTP status %3").arg(path, m_where).arg(status));
    return true;
}

// Listing and links are not available over these schemes, and each of these calls reports why
// through fail.
DeployTransport::Status CurlTransport::list(const QString &dir, QStringList &names)
{
    fail(QStringLiteral("Listing folders over %1:// is not supported.").arg(m_target.scheme));
    return Status::Failed;
}

bool CurlTransport::symlink(const QString &, const QString &)
{
    return fail(QStringLiteral("%1:// servers make no links; release folders need sftp:// or file://.").arg(m_target.scheme));
}

DeployTransport::Status CurlTransport::readLink(const QString &, QString &)
{
    fail(QStringLiteral("%1:// servers make no links; release folders need sftp:// or file://.").arg(m_target.scheme));
    return Status::Failed;
}

bool CurlTransport::hardLink(const QString &, const QString &)
{
    return fail(QStringLiteral("%1:// servers make no links.").arg(m_target.scheme));
}
