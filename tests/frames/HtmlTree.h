#pragma once
// The element tree that html5lib (a browser-grade parser, through
// html_tree.py) builds from a text.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include "PythonScript.h"
#include <gtest/gtest.h>

namespace HtmlTree {

inline QJsonObject parse(const QString &html) { return runJsonScript(QStringLiteral("tests/frames/html_tree.py"), html); }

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
