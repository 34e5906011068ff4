/*
 * Builds each test's context in a temporary home folder, with scripted prompts, settings.ini and a
 * recovery folder inside it, and copies the built help pages there. It also offers helpers to
 * write files into the work folder and read files back.
 */
#include "TestEnv.h"

#include <QDir>
#include <QFile>

TestEnv::TestEnv()
{
    auto p = std::make_unique<ScriptedPrompts>();
    // The raw pointer is taken before ownership moves into the context.
    prompts = p.get();
    ctx = std::make_unique<AppContext>(home.path(), std::move(p), home.path() + QStringLiteral("/settings.ini"));
    ctx->recoveryFolder = home.path() + QStringLiteral("/recovery");
    // Help pages from the build's program folder, for the help tests.
    {
        const QDir src(QStringLiteral(PEXORA_OUTPUT_DIR "/help"));
        QDir().mkpath(home.path() + QStringLiteral("/help"));
        // A missing source help folder lists no files, so nothing is copied.
        for (const QString &f : src.entryList(QDir::Files))
            QFile::copy(src.filePath(f), home.path() + QStringLiteral("/help/") + f);
    }
}

QString TestEnv::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString p = workPath(name);
    QFile f(p);
    // If the file cannot be opened nothing is written, but the path is still returned.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return p;
}

QByteArray TestEnv::readFile(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file yields empty bytes.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
