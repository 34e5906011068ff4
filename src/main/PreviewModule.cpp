#include "main/PreviewModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef PEXORA_MODULE_RELDIR
#define PEXORA_MODULE_RELDIR "../lib/pexora"
#endif

namespace {

QString executableDir()
{
    // Read before any application object exists, so not from Qt's own.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

} // namespace

QStringList PreviewModule::searchPaths()
{
    const QDir dir(executableDir());
    return {dir.absolutePath(), QDir::cleanPath(dir.absoluteFilePath(QStringLiteral(PEXORA_MODULE_RELDIR)))};
}

bool PreviewModule::load()
{
    m_error.clear();
    QStringList tried;
    for (const QString &dir : searchPaths()) {
        const QString path = QDir(dir).absoluteFilePath(QStringLiteral("pexora_preview.so"));
        if (!QFileInfo::exists(path)) {
            tried.append(path);
            continue;
        }
        m_library.setFileName(path);
        // Resolve everything now: a module that does not match this program
        // fails here with a message instead of later in the middle of work.
        m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!m_library.load()) {
            m_error = m_library.errorString();
            return false;
        }
        m_install = reinterpret_cast<InstallFn>(m_library.resolve("pexoraInstallPreview"));
        if (!m_install) {
            m_error = path + QStringLiteral(": no preview entry point");
            m_library.unload();
            return false;
        }
        return true;
    }
    m_error = QStringLiteral("not found (looked for ") + tried.join(QStringLiteral(", ")) + QStringLiteral(")");
    return false;
}

void PreviewModule::install(MainWindow &main) const
{
    if (m_install)
        m_install(main);
}
