#include "TestEnv.h"
#include "core/AppContext.h"
#include "core/DialogStart.h"
#include "core/DataLocations.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file and folder below dir with its size and modification time.
QMap<QString, QString> snapshot(const QString &dir)
{
    QMap<QString, QString> out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        out.insert(fi.filePath(), QString::number(fi.size()) + QLatin1Char(' ') +
                                      QString::number(fi.lastModified().toMSecsSinceEpoch()));
    }
    return out;
}

// An installed tree: PREFIX/bin and PREFIX/share/pexora with a class store,
// and per-user folders elsewhere.
struct Installed {
    QTemporaryDir root;
    QString prefix = root.filePath(QStringLiteral("usr"));
    QString bin = prefix + QStringLiteral("/bin");
    QString share = prefix + QStringLiteral("/share/pexora");
    QString config = root.filePath(QStringLiteral("user/config/pexora"));
    QString cache = root.filePath(QStringLiteral("user/cache/pexora"));
    QString data = root.filePath(QStringLiteral("user/data/pexora"));
    Installed()
    {
        QDir().mkpath(bin);
        put(share + QStringLiteral("/help/contents.html"), "<p>help</p>");
        put(share + QStringLiteral("/java/Animator.class"), "anim");
        put(share + QStringLiteral("/java/textripple/TextRipple.class"), "ripple");
    }
    DataLocations locations() const { return DataLocations::installed(bin, share, config, cache, data); }
};

} // namespace

TEST(DataLocations, ProgramFolderHomeAndInstalledLayouts)
{
    Installed t;
    const QString build = t.root.filePath(QStringLiteral("build/bin"));
    QDir().mkpath(build);
    const QString home = t.root.filePath(QStringLiteral("home"));

    // Run from the build folder: everything beside the executable.
    const DataLocations beside = DataLocations::forProgram(build);
    EXPECT_FALSE(beside.isInstalled());
    for (const QString &d : {beside.dataDir(), beside.configDir(), beside.cacheDir(), beside.userDataDir()})
        EXPECT_EQ(d, build);
    EXPECT_EQ(beside.appletWorkFolder(), build + QStringLiteral("/java"));

    // --home DIR: one folder for everything, even for an installed program,
    // whose sibling programs stay where they are.
    const DataLocations homed = DataLocations::forProgram(t.bin, home);
    EXPECT_FALSE(homed.isInstalled());
    for (const QString &d : {homed.dataDir(), homed.configDir(), homed.cacheDir(), homed.userDataDir()})
        EXPECT_EQ(d, home);
    EXPECT_EQ(homed.programPath(QStringLiteral("orvanta")), t.bin + QStringLiteral("/orvanta"));

    // Installed: the shipped data in ../share/pexora, the rest per user
    // (the freedesktop folders, here those of Qt's test mode).
    const DataLocations inst = DataLocations::forProgram(t.bin);
    EXPECT_TRUE(inst.isInstalled());
    EXPECT_EQ(inst.dataDir(), QFileInfo(t.share).canonicalFilePath());
    EXPECT_EQ(inst.programPath(QStringLiteral("orvanta")), t.bin + QStringLiteral("/orvanta"));
    EXPECT_EQ(inst.configDir(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/pexora"));
    EXPECT_EQ(inst.cacheDir(),
              QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/pexora"));
    EXPECT_EQ(inst.userDataDir(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pexora"));
    EXPECT_EQ(inst.appletWorkFolder(), inst.cacheDir() + QStringLiteral("/java"));
}

TEST(DataLocations, InstalledSettingsStartAsTheShippedFileAndAreWrittenPerUserOnly)
{
    Installed t;
    // No shipped settings: the program starts from its defaults and writes
    // its own file; the shipped tree stays as it was.
    {
        const auto before = snapshot(t.prefix);
        AppContext ctx(t.locations(), std::make_unique<ScriptedPrompts>(), t.root.filePath(QStringLiteral("s.ini")));
        EXPECT_EQ(ctx.appDir(), t.share);
        ASSERT_TRUE(ctx.loadConfig());
        ctx.config.DocumentDir = QStringLiteral("/home/me/site");
        ASSERT_TRUE(ctx.saveConfig());
        EXPECT_TRUE(QFileInfo::exists(t.config + QStringLiteral("/pxa.cfg")));
        EXPECT_EQ(snapshot(t.prefix), before);
        AppContext again(t.locations(), std::make_unique<ScriptedPrompts>(), t.root.filePath(QStringLiteral("s.ini")));
        ASSERT_TRUE(again.loadConfig());
        EXPECT_EQ(again.config.DocumentDir, QStringLiteral("/home/me/site"));
    }
    // A shipped pxa.cfg (read-only) is the default for a user without one,
    // copied once and then the user's own to change.
    QFile::remove(t.config + QStringLiteral("/pxa.cfg"));
    {
        AppContext maker(QString(t.root.filePath(QStringLiteral("maker"))), std::make_unique<ScriptedPrompts>());
        QDir().mkpath(maker.appDir());
        ASSERT_TRUE(maker.loadConfig());
        maker.config.BrowserPath = QStringLiteral("/usr/bin/shipped-browser");
        ASSERT_TRUE(maker.saveConfig());
        ASSERT_TRUE(QFile::copy(maker.appPath(QStringLiteral("pxa.cfg")), t.share + QStringLiteral("/pxa.cfg")));
        QFile::setPermissions(t.share + QStringLiteral("/pxa.cfg"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
    const auto before = snapshot(t.prefix);
    AppContext ctx(t.locations(), std::make_unique<ScriptedPrompts>(), t.root.filePath(QStringLiteral("s.ini")));
    ASSERT_TRUE(ctx.loadConfig());
    EXPECT_EQ(ctx.config.BrowserPath, QStringLiteral("/usr/bin/shipped-browser"));
    ctx.config.BrowserPath = QStringLiteral("/usr/bin/mine");
    ASSERT_TRUE(ctx.saveConfig());
    AppContext again(t.locations(), std::make_unique<ScriptedPrompts>(), t.root.filePath(QStringLiteral("s.ini")));
    ASSERT_TRUE(again.loadConfig());
    EXPECT_EQ(again.config.BrowserPath, QStringLiteral("/usr/bin/mine"));
    EXPECT_EQ(snapshot(t.prefix), before);
}

TEST(DataLocations, AppletWorkFolderIsACopyOfTheClassStoreWhenInstalled)
{
    Installed t;
    const DataLocations l = t.locations();
    const auto before = snapshot(t.prefix);
    QString error;
    ASSERT_TRUE(l.prepareAppletWorkFolder(&error)) << error.toStdString();
    const QString work = l.appletWorkFolder();
    EXPECT_EQ(work, t.cache + QStringLiteral("/java"));
    EXPECT_EQ(get(work + QStringLiteral("/Animator.class")), "anim");
    EXPECT_EQ(get(work + QStringLiteral("/textripple/TextRipple.class")), "ripple");
    // The page written there by the preview stays; a newer shipped class
    // replaces the old copy.
    put(work + QStringLiteral("/__TEMP.HTM"), "<applet code=\"Animator.class\"></applet>");
    put(t.share + QStringLiteral("/java/Animator.class"), "newer animator");
    ASSERT_TRUE(l.prepareAppletWorkFolder(&error)) << error.toStdString();
    EXPECT_EQ(get(work + QStringLiteral("/Animator.class")), "newer animator");
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/__TEMP.HTM")));

    // One folder: the class store itself, nothing copied.
    QTemporaryDir home;
    const DataLocations one = DataLocations::singleFolder(home.path());
    ASSERT_TRUE(one.prepareAppletWorkFolder());
    EXPECT_EQ(one.appletWorkFolder(), home.path() + QStringLiteral("/java"));
    EXPECT_TRUE(QDir(one.appletWorkFolder()).isEmpty());
}

// File dialogs never start in the read-only shipped data: installed, they
// start in (and go back to) the home folder; in one folder, in AppDir.
TEST(DataLocations, FileDialogsStartInTheHomeFolderWhenInstalled)
{
    Installed t;
    AppContext installed(t.locations(), std::make_unique<ScriptedPrompts>(), t.root.filePath(QStringLiteral("s.ini")));
    EXPECT_EQ(installed.currentDir, QDir::homePath());
    EXPECT_EQ(dialogHomeDir(installed), QDir::homePath());

    const QString folder = t.root.filePath(QStringLiteral("one"));
    AppContext single(folder, std::make_unique<ScriptedPrompts>(), t.root.filePath(QStringLiteral("s2.ini")));
    EXPECT_EQ(single.currentDir, single.appDir());
    EXPECT_EQ(dialogHomeDir(single), single.appDir());
}
