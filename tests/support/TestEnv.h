#pragma once

#include "ScriptedPrompts.h"
#include "core/AppContext.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

// A fresh AppDir and settings store per test, with scripted prompts.
struct TestEnv {
    TestEnv();
    QTemporaryDir home;   // AppDir
    QTemporaryDir work;   // documents and other files of the test
    std::unique_ptr<AppContext> ctx;
    ScriptedPrompts *prompts = nullptr; // owned by ctx

    QString workPath(const QString &name) const { return work.path() + QLatin1Char('/') + name; }
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    static QByteArray readFile(const QString &path);
};
