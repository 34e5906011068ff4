#pragma once

#include <QJsonObject>
#include <QString>

// Runs a Python script of the test tree (path relative to the source folder)
// with `input` on its standard input and returns the JSON object it prints.
// The system interpreter is used, which has the distribution's html5lib; a
// failed run fails the current test and returns an empty object.
QJsonObject runJsonScript(const QString &script, const QString &input);
