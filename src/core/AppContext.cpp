#include "core/AppContext.h"

#include <QDir>
#include <QSettings>

AppContext::AppContext(QString appDir, std::unique_ptr<Prompts> prompts, const QString &settingsFile,
                       QObject *parent)
    : QObject(parent)
    , currentDir(appDir)
    , m_appDir(std::move(appDir))
    , m_prompts(std::move(prompts))
{
    if (settingsFile.isEmpty())
        m_settings = std::make_unique<QSettings>(QStringLiteral("Pexora"), QStringLiteral("Pexora"));
    else
        m_settings = std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
}

AppContext::~AppContext() = default;

QString AppContext::appPath(const QString &name) const
{
    return QDir::toNativeSeparators(m_appDir + QLatin1Char('/') + name);
}

bool AppContext::loadConfig() { return ConfigFile(appPath(settingsFileName())).load(config); }

bool AppContext::saveConfig() { return ConfigFile(appPath(settingsFileName())).save(config); }

namespace {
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
