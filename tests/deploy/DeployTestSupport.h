#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTextStream>

#include <map>

#include "deploy/DeployCommand.h"

namespace deploytest {

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under `dir` (through links) with its content, the deploy's own
// manifest left out.
inline std::map<QString, QByteArray> tree(const QString &dir)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(dir).relativeFilePath(it.filePath());
        if (rel != QLatin1String(".pexora-manifest.json"))
            out[rel] = readFile(it.filePath());
    }
    return out;
}

// Every file of the site as a visitor is served it: our temporary pieces and
// the note of them left out.
inline std::map<QString, QByteArray> servedFiles(const QString &dir)
{
    std::map<QString, QByteArray> out = tree(dir);
    std::erase_if(out, [](const auto &kv) {
        return kv.first.endsWith(QLatin1String(".pexora-part")) || kv.first == QLatin1String(".pexora-pending");
    });
    return out;
}

// The paths whose content differs (or that only one side has), for readable
// failures; empty when the trees are the same.
inline std::string treeDiff(const std::map<QString, QByteArray> &a, const std::map<QString, QByteArray> &b)
{
    std::string out;
    for (const auto &[p, bytes] : a)
        if (!b.count(p))
            out += "only first: " + p.toStdString() + "\n";
        else if (b.at(p) != bytes)
            out += "differs: " + p.toStdString() + "\n";
    for (const auto &[p, bytes] : b)
        if (!a.count(p))
            out += "only second: " + p.toStdString() + "\n";
    return out;
}

struct CommandRun {
    int status = -1;
    QString out, err;
    int lines(const QString &prefix) const
    {
        int n = 0;
        for (const QString &l : out.split(QLatin1Char('\n')))
            n += l.startsWith(prefix);
        return n;
    }
};

inline CommandRun deployCommand(const QStringList &args)
{
    CommandRun r;
    QTextStream out(&r.out), err(&r.err);
    r.status = runDeployCommand(QStringList{QStringLiteral("pexora")} + args, out, err);
    return r;
}

} // namespace deploytest
