#pragma once

#include <QLibrary>
#include <QString>

class MainWindow;

// The built-in preview (and with it the browser engine) lives in a module of
// its own, pexora_preview.so, that only the program's window loads: commands
// run from scripts start without it. load() must run before the application
// object is made, so that the engine sets up shared OpenGL contexts as it
// does when linked. A module that cannot be loaded leaves the preview's
// menu entries and buttons disabled; the program works on without it.
class PreviewModule {
public:
    // Looks beside the executable (the build folder) and in the installed
    // module folder. Returns false and sets errorString() when not loaded.
    bool load();
    bool isLoaded() const { return m_install != nullptr; }
    QString errorString() const { return m_error; }
    // The folders searched, most specific first.
    static QStringList searchPaths();

    // Connects the preview to the main window (nothing when not loaded).
    void install(MainWindow &main) const;

private:
    using InstallFn = void (*)(MainWindow &);
    QLibrary m_library;
    InstallFn m_install = nullptr;
    QString m_error;
};
