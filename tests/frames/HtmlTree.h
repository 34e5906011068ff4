#pragma once
// The element tree that html5lib (a browser-grade parser, through
// html_tree.py) builds from a text.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace HtmlTree {

inline QString python()
{
    // The system interpreter, which has the distribution's html5lib.
    if (QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

inline QJsonObject parse(const QString &html)
{
    QProcess p;
    p.start(python(), {QStringLiteral(PEXORA_SOURCE_DIR "/tests/frames/html_tree.py")});
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "python3 did not start";
        return {};
    }
    p.write(html.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (p.exitCode() != 0) {
        ADD_FAILURE() << "html_tree.py failed (" << p.exitCode() << "): " << p.readAllStandardError().toStdString()
                      << (p.exitCode() == 3 ? " - install the Debian package python3-html5lib" : "");
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

inline QJsonArray children(const QJsonObject &n) { return n.value("children").toArray(); }
inline QString tag(const QJsonObject &n) { return n.value("tag").toString(); }
inline QString attr(const QJsonObject &n, const char *name) { return n.value("attrs").toObject().value(name).toString(); }

// Every element of a tag below n, in document order.
inline void collect(const QJsonObject &n, const QString &t, QList<QJsonObject> *out)
{
    for (const QJsonValue &c : children(n)) {
        const QJsonObject o = c.toObject();
        if (tag(o) == t)
            out->append(o);
        collect(o, t, out);
    }
}
inline QList<QJsonObject> all(const QJsonObject &n, const QString &t)
{
    QList<QJsonObject> out;
    collect(n, t, &out);
    return out;
}

} // namespace HtmlTree
