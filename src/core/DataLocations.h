#pragma once

#include <QString>

// Where the program finds its shipped data and where it writes at run time.
// Two layouts:
//  - one folder for everything: `--home DIR`, or the program run from the
//    build folder (the data folders beside the executable). The shipped data
//    (help/, wizards/, java/ ...), pxa.cfg and the work files all live there.
//  - installed: the executable in PREFIX/bin and the shipped data, read-only,
//    in PREFIX/share/pexora. Everything written at run time goes to the
//    user's freedesktop base directories: settings to $XDG_CONFIG_HOME/pexora,
//    throw-away work files (the preview page) to $XDG_CACHE_HOME/pexora, kept
//    user data to $XDG_DATA_HOME/pexora. A settings file the user has not
//    written yet starts as the shipped one of the same name, if any.
// Every part of the program asks this class (through AppContext::locations())
// rather than building such paths itself.
class DataLocations {
public:
    // Everything in dir.
    static DataLocations singleFolder(const QString &dir);
    // The installed layout with the given folders (the per-user ones are
    // normally from perUser*()).
    static DataLocations installed(const QString &programDir, const QString &dataDir, const QString &configDir,
                                   const QString &cacheDir, const QString &userDataDir);
    // The layout for a program whose executable is in programDir: home (if
    // not empty) is the one folder for everything; else the installed layout
    // when programDir/../share/pexora exists; else programDir itself.
    static DataLocations forProgram(const QString &programDir, const QString &home = {});

    // The per-user base folders of the installed layout (QStandardPaths'
    // generic locations + "/pexora").
    static QString perUserConfig();
    static QString perUserCache();
    static QString perUserData();

    bool isInstalled() const { return m_installed; }
    // The folder of the executables (sibling programs such as orvanta).
    const QString &programDir() const { return m_programDir; }
    // The shipped data, read-only when installed (this is AppDir).
    const QString &dataDir() const { return m_dataDir; }
    const QString &configDir() const { return m_configDir; }
    const QString &cacheDir() const { return m_cacheDir; }
    const QString &userDataDir() const { return m_userDataDir; }

    QString dataPath(const QString &name) const { return join(m_dataDir, name); }
    QString cachePath(const QString &name) const { return join(m_cacheDir, name); }
    QString programPath(const QString &name) const { return join(m_programDir, name); }
    // The writable settings file called name. Installed, its folder is
    // created and, when the user has no such file yet, the shipped file of
    // that name (if any) is copied there first.
    QString configFile(const QString &name) const;

    // The folder an untitled document's preview page is written to, beside
    // the applet classes so that its APPLET blocks run: the class store
    // itself (dataDir/java) in one folder; installed, a copy of the class
    // store in the cache (cacheDir/java), refreshed from the shipped store.
    QString appletWorkFolder() const;
    // Creates the applet work folder and, installed, copies the class store
    // into it (only files missing or different there). False with *error
    // set when the folder could not be made or a file not copied.
    bool prepareAppletWorkFolder(QString *error = nullptr) const;

private:
    static QString join(const QString &dir, const QString &name);
    bool m_installed = false;
    QString m_programDir;
    QString m_dataDir;
    QString m_configDir;
    QString m_cacheDir;
    QString m_userDataDir;
};
