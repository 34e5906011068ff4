/*
 * Reads and writes one project's deploy settings in a QSettings group named after the project key,
 * percent-encoded.
 */
#include "deploy/DeployServers.h"

#include <QSettings>
#include <QUrl>

DeployServers::DeployServers(QSettings &settings, const QString &projectKey)
    : m_settings(settings),
      // A path holds '/' (a group separator to QSettings): percent-encoded.
      m_group(QStringLiteral("Deploy/") + QString::fromLatin1(QUrl::toPercentEncoding(projectKey)))
{
}

// For example, the key "/home/u/site.px" gives "Deploy/%2Fhome%2Fu%2Fsite.px/Servers".
QString DeployServers::key(const char *name) const
{
    return m_group + QLatin1Char('/') + QLatin1String(name);
}

QStringList DeployServers::urls() const
{
    return m_settings.value(key("Servers")).toStringList();
}

// Moves a URL already listed to the front instead of listing it twice, then drops the oldest
// entries beyond MaxUrls.
void DeployServers::remember(const QString &url)
{
    QStringList list = urls();
    list.removeAll(url);
    list.prepend(url);
    while (list.size() > MaxUrls)
        list.removeLast();
    m_settings.setValue(key("Servers"), list);
}

// Forgetting a URL that is not listed writes the list back unchanged.
void DeployServers::forget(const QString &url)
{
    QStringList list = urls();
    list.removeAll(url);
    m_settings.setValue(key("Servers"), list);
}

QString DeployServers::site() const
{
    return m_settings.value(key("Site")).toString();
}

void DeployServers::setSite(const QString &folder)
{
    m_settings.setValue(key("Site"), folder);
}

bool DeployServers::releaseFolders() const
{
    // Off when never set.
    return m_settings.value(key("ReleaseFolders"), false).toBool();
}

void DeployServers::setReleaseFolders(bool on)
{
    m_settings.setValue(key("ReleaseFolders"), on);
}

QString DeployServers::identity() const
{
    return m_settings.value(key("Identity")).toString();
}

void DeployServers::setIdentity(const QString &keyFile)
{
    m_settings.setValue(key("Identity"), keyFile);
}
