#pragma once

#include <QStringList>

class QSettings;

// The servers a project deploys to, in the per-user settings store, keyed by
// the project (its file, or the published site's folder when there is no
// project file): the URLs, the last one used first, and the site's folder
// and options used last. Never a password.
class DeployServers
{
public:
    DeployServers(QSettings &settings, const QString &projectKey);

    QStringList urls() const;
    void remember(const QString &url); // to the front; at most ten kept
    void forget(const QString &url);

    QString site() const;
    void setSite(const QString &folder);
    bool releaseFolders() const;
    void setReleaseFolders(bool on);
    QString identity() const;
    void setIdentity(const QString &keyFile);

    static constexpr int MaxUrls = 10;

private:
    QString key(const char *name) const;
    QSettings &m_settings;
    QString m_group;
};
