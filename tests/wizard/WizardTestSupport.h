#pragma once

#include "TestEnv.h"
#include "wizard/WizardScript.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace WizardTest {

// Lines joined and each ended with CR LF, as the writer writes them.
QByteArray crlf(const QStringList &lines);

// A two-page script that uses every object kind.
WizardScript sampleScript();

// Writes a wizard file into AppDir/wizards/category/group/ and returns its path.
QString installWizard(const TestEnv &env, const QString &category, const QString &group, const QString &fileName,
                      const QByteArray &bytes);
// Writes any file into a wizard group folder.
QString installGroupFile(const TestEnv &env, const QString &category, const QString &group, const QString &fileName,
                         const QByteArray &bytes);

// The wizards shipped with the program (the source tree's wizards/ folder),
// copied into AppDir.
void installShipped(const TestEnv &env);
QString shippedFolder();

// A small valid PNG picture.
QByteArray pngBytes(int w = 8, int h = 8);

} // namespace WizardTest
