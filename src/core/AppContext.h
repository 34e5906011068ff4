#pragma once

#include "core/ConfigRecord.h"
#include "core/DataLocations.h"
#include "core/Prompts.h"
#include "core/DocumentSlotTable.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

class QSettings;

// Process-wide state of one running program: AppDir, the settings record and
// its file, the "current directory" that file dialogs start in (the process's
// own working directory is never changed), the prompts in use, the per-user
// settings store, the document slot table and the ProgrammaticChange flag.
// Later subsystems add their state here rather than in globals.
class AppContext : public QObject {
    Q_OBJECT
public:
    // settingsFile: an INI file for the per-user store; empty means the
    // platform store of organisation "Pexora", application "Pexora".
    // appDir is the one folder for data, settings and work files.
    AppContext(QString appDir, std::unique_ptr<Prompts> prompts, const QString &settingsFile = {},
               QObject *parent = nullptr);
    // The shipped data and the folders written to as locations gives them.
    AppContext(const DataLocations &locations, std::unique_ptr<Prompts> prompts, const QString &settingsFile = {},
               QObject *parent = nullptr);
    ~AppContext() override;

    // AppDir: the shipped data (help/, wizards/, java/), read-only when
    // installed. Files written at run time go where locations() says.
    const QString &appDir() const { return m_locations.dataDir(); }
    // AppDir + native separator + name.
    QString appPath(const QString &name) const;
    const DataLocations &locations() const { return m_locations; }

    ConfigRecord config;
    QString settingsFileName() const { return QStringLiteral("pxa.cfg"); }
    QString programVersion() const { return QStringLiteral("2.0"); }
    // LoadConfig / SaveConfig. Failures keep the record in memory as it is.
    bool loadConfig();
    bool saveConfig();

    // The folder that file dialogs start in; starts as AppDir.
    QString currentDir;
    // Where the document and project dialogs start: the remembered document
    // folder (DocumentDir), else the current directory.
    QString documentDialogDir() const { return config.DocumentDir.isEmpty() ? currentDir : config.DocumentDir; }

    Prompts &prompts() { return *m_prompts; }
    void setPrompts(std::unique_ptr<Prompts> p) { m_prompts = std::move(p); }

    QSettings &settings() { return *m_settings; }
    // Where recovery copies of unsaved documents go; empty means the
    // per-user data location + "/recovery". Tests point it at a temporary folder.
    QString recoveryFolder;

    DocumentSlotTable slotTable;
    // Set while the program itself replaces editor text, captions or tab
    // captions; text changes then do not mark documents dirty.
    bool programmaticChange = false;

    // The modal pickers and their result slots. A picker shows its dialog
    // modally and returns what the dialog left in its slot; the subsystem
    // that owns the dialog installs the show function. The link slot is
    // shared by the link dialog and the directory picker, the image slot by
    // the image loader and the image tiler.
    QString linkResult;
    QString imageResult;
    std::function<void(QWidget *)> showLinkDialog;
    std::function<void(QWidget *)> showDirectoryDialog;
    std::function<void(QWidget *)> showImageLoader;
    std::function<void(QWidget *)> showImageTiler;
    QString pickLink(QWidget *parent);
    QString pickDirectory(QWidget *parent);
    QString pickImage(QWidget *parent);
    QString pickTile(QWidget *parent);

    // Process-wide state of a subsystem (search state, clipboard slots ...):
    // one default-constructed T per context, created on first use, e.g.
    // ctx.state<SearchState>(). Subsystems define T in their own folder.
    template <typename T>
    T &state()
    {
        auto it = m_states.find(std::type_index(typeid(T)));
        if (it == m_states.end())
            it = m_states.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
        return *static_cast<T *>(it->second.get());
    }

    // Opens the program options dialog on the given tab (0-based); installed
    // by the options dialog's subsystem.
    std::function<void(int tab)> showProgramOptions;

    // Opens the help window at the contents page (context 0) or at the page
    // of a context number. Installed by the main window; a no-op otherwise.
    std::function<void(int)> showHelp;

    // Windows with unsaved work of their own (image editor, GIF animator ...)
    // register a query here; the main window asks each one before it closes
    // (after its documents) and stays open when any answers false. The
    // returned id removes the query again.
    int addCloseQuery(std::function<bool()> query);
    void removeCloseQuery(int id);
    // Runs the queries in registration order; false at the first refusal.
    bool runCloseQueries();

private:
    std::vector<std::pair<int, std::function<bool()>>> m_closeQueries;
    int m_nextCloseQuery = 1;
    DataLocations m_locations;
    std::unique_ptr<Prompts> m_prompts;
    std::unique_ptr<QSettings> m_settings;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_states;
};

// Sets a bool for the lifetime of the guard and restores its old value.
class FlagGuard {
public:
    explicit FlagGuard(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = m_old; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
    bool m_old;
};
