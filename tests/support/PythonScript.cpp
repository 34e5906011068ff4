/*
 * Runs a Python script from the source tree as a child process, writes the input to its standard
 * input and parses the JSON object it prints. Failures are reported through gtest without aborting
 * the test.
 */
#include "PythonScript.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QString python()
{
    // Falls back to a PATH search, which gives an empty path if none is found, and then the start
    // fails.
    if (QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

} // namespace

QJsonObject runJsonScript(const QString &script, const QString &input)
{
    QProcess p;
    p.start(python(), {QStringLiteral(PEXORA_SOURCE_DIR "/") + script});
    // Allows 10 s to start and 60 s to finish.
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "python3 did not start";
        return {};
    }
    p.write(input.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (p.exitCode() != 0) {
        ADD_FAILURE() << QFileInfo(script).fileName().toStdString() << " failed (" << p.exitCode()
                      << "): " << p.readAllStandardError().toStdString()
                      << (p.exitCode() == 3 ? " - install the Debian package python3-html5lib" : "");
        return {};
    }
    // Output that is not a JSON object yields an empty object.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
