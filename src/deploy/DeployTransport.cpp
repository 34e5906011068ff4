/*
 * Parses a server URL into a DeployTarget, formats it back for display, and picks the transport
 * for its scheme: FileTransport for file, SftpTransport for sftp and CurlTransport for the rest.
 * The base class's renameAll and hardLinkAll apply one rename or link at a time. They stop at the
 * first failure and leave the earlier ones in place.
 */
#include "deploy/DeployTransport.h"

#include "deploy/CurlTransport.h"
#include "deploy/FileTransport.h"
#include "deploy/SftpTransport.h"

#include <QUrl>

bool DeployTarget::parse(const QString &text, DeployTarget &out, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // StrictMode refuses malformed text. A URL with no scheme, such as a bare path, is refused as
    // well.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return fail(QStringLiteral("\"%1\" is not a server URL (sftp://user@host/folder, ftp://, dav:// or file:///folder).").arg(text));
    // Reset first, so no field from an earlier target survives into this one.
    out = DeployTarget{};
    out.scheme = url.scheme().toLower();
    static const QStringList schemes = {QStringLiteral("sftp"), QStringLiteral("file"), QStringLiteral("ftp"),
                                        QStringLiteral("ftps"), QStringLiteral("dav"), QStringLiteral("davs")};
    if (!schemes.contains(out.scheme))
        return fail(QStringLiteral("Deploying to %1:// is not supported; use sftp://, ftp://, ftps://, dav://, davs:// "
                                   "or file://.")
                        .arg(out.scheme));
    // A password in the URL is refused outright, before the path or host is read.
    if (!url.password().isEmpty())
        return fail(QStringLiteral("Put no password in the URL; it is asked for, or read from PEXORA_DEPLOY_PASSWORD."));
    out.path = url.path(QUrl::FullyDecoded);
    if (out.scheme == QLatin1String("file")) {
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            return fail(QStringLiteral("A file:// URL names a folder on this machine: file:///folder."));
        if (!out.path.startsWith(QLatin1Char('/')))
            return fail(QStringLiteral("A file:// URL needs an absolute folder: file:///folder."));
    } else {
        out.host = url.host();
        out.user = url.userName(QUrl::FullyDecoded);
        // 0 when no port is given; display then leaves the port out.
        out.port = url.port(0);
        if (out.host.isEmpty())
            return fail(QStringLiteral("The URL \"%1\" names no server.").arg(text));
        // For FTP and WebDAV an empty path becomes the root "/". For sftp an empty path or "/~"
        // becomes "." (the home folder), and "/~/x" becomes the relative "x".
        if (out.scheme != QLatin1String("sftp")) {
            if (out.path.isEmpty())
                out.path = QStringLiteral("/");
        } else if (out.path.isEmpty() || out.path == QLatin1String("/~")) {
            out.path = QStringLiteral(".");
        } else if (out.path.startsWith(QLatin1String("/~/"))) {
            out.path = out.path.mid(3); // relative to the home folder
        }
    }
    // A trailing slash is dropped except on "/" itself, so "/var/www/" becomes "/var/www".
    if (out.path.length() > 1 && out.path.endsWith(QLatin1Char('/')))
        out.path.chop(1);
    return true;
}

QString DeployTarget::display() const
{
    if (scheme == QLatin1String("file"))
        return QStringLiteral("file://") + path;
    QString s = scheme + QStringLiteral("://");
    if (!user.isEmpty())
        s += user + QLatin1Char('@');
    s += host;
    if (port)
        s += QLatin1Char(':') + QString::number(port);
    if (!path.startsWith(QLatin1Char('/')))
        s += QLatin1String("/~/");
    return s + (path == QLatin1String(".") ? QString() : path);
}

bool DeployTransport::renameAll(const std::vector<std::pair<QString, QString>> &moves)
{
    for (const auto &[from, to] : moves)
        if (!rename(from, to))
            return false;
    return true;
}

bool DeployTransport::hardLinkAll(const std::vector<std::pair<QString, QString>> &links)
{
    for (const auto &[from, to] : links)
        if (!hardLink(from, to))
            return false;
    return true;
}

std::unique_ptr<DeployTransport> makeDeployTransport(const DeployTarget &target, const DeployCredentials &cred)
{
    if (target.scheme == QLatin1String("file"))
        return std::make_unique<FileTransport>(target.path);
    if (target.scheme == QLatin1String("sftp"))
        return std::make_unique<SftpTransport>(target, cred);
    // Any other scheme comes here. Besides file and sftp, parse admits only ftp, ftps, dav and
    // davs.
    return std::make_unique<CurlTransport>(target, cred);
}
