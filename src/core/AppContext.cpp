/*
 * Builds the process-wide context either from a single folder or from a set of data locations, and
 * picks the per-user settings store. The config record is loaded and saved through the config file
 * that the locations name. Each modal picker runs an installed show function and then reads the
 * result slot it shares with one other picker. Close queries are kept in a list with increasing
 * ids; a close asks each in turn.
 */
#include "core/AppContext.h"

#include <QDir>
#include <QSettings>

// A single folder serves as data, settings and work location; all the rest is done by the
// locations constructor.
AppContext::AppContext(QString appDir, std::unique_ptr<Prompts> prompts, const QString &settingsFile,
                       QObject *parent)
    : AppContext(DataLocations::singleFolder(appDir), std::move(prompts), settingsFile, parent)
{
}

AppContext::AppContext(const DataLocations &locations, std::unique_ptr<Prompts> prompts, const QString &settingsFile,
                       QObject *parent)
    : QObject(parent)
    , currentDir(locations.isInstalled() ? QDir::homePath() : locations.dataDir())
    , m_locations(locations)
    , m_prompts(std::move(prompts))
{
    // With no file given, the platform's own store for organisation and application "Pexora" is
    // used; otherwise an INI file at that path.
    if (settingsFile.isEmpty())
        m_settings = std::make_unique<QSettings>(QStringLiteral("Pexora"), QStringLiteral("Pexora"));
    else
        m_settings = std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
}

AppContext::~AppContext() = default;

QString AppContext::appPath(const QString &name) const
{
    return m_locations.dataPath(name);
}

bool AppContext::loadConfig() { return ConfigFile(m_locations.configFile(settingsFileName())).load(config); }

bool AppContext::saveConfig() { return ConfigFile(m_locations.configFile(settingsFileName())).save(config); }

namespace {
// The slot is taken by reference, so the value returned is whatever the dialog left in it while
// show ran. With no show function installed, the result is empty and nothing is shown.
QString pick(const std::function<void(QWidget *)> &show, QWidget *parent, const QString &slot)
{
    if (!show)
        return {};
    show(parent);
    return slot;
}
} // namespace

QString AppContext::pickLink(QWidget *parent) { return pick(showLinkDialog, parent, linkResult); }
QString AppContext::pickDirectory(QWidget *parent) { return pick(showDirectoryDialog, parent, linkResult); }
QString AppContext::pickImage(QWidget *parent) { return pick(showImageLoader, parent, imageResult); }
QString AppContext::pickTile(QWidget *parent) { return pick(showImageTiler, parent, imageResult); }

int AppContext::addCloseQuery(std::function<bool()> query)
{
    // Ids start at 1 and only grow, so an id once removed is never handed out again.
    const int id = m_nextCloseQuery++;
    m_closeQueries.emplace_back(id, std::move(query));
    return id;
}

void AppContext::removeCloseQuery(int id)
{
    std::erase_if(m_closeQueries, [id](const auto &q) { return q.first == id; });
}

bool AppContext::runCloseQueries()
{
    // A query may remove itself (its window closes): walk a copy.
    const auto queries = m_closeQueries;
    for (const auto &q : queries)
        if (q.second && !q.second())
            return false;
    return true;
}
