/*
 * Locates and reads test fixtures under the source tree, compares colours channel by channel, and
 * runs ImageMagick tools, which callers use only after haveMagick finds them.
 */
#pragma once

#include "TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <cstdlib>
#include <initializer_list>

inline QString fixture(const char *name)
{
    return QStringLiteral(PEXORA_SOURCE_DIR "/tests/imaging/fixtures/") + QLatin1String(name);
}

inline QByteArray readFixture(const char *name) { return TestEnv::readFile(fixture(name)); }

// Alpha is ignored and each channel may differ by at most tol, so qRgb(255,0,0) against
// qRgb(251,3,0) passes at 4.
inline bool near(QRgb a, QRgb b, int tol)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol
           && std::abs(qBlue(a) - qBlue(b)) <= tol;
}

inline bool haveMagick() { return !QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty(); }

// Runs an ImageMagick program and returns its standard output.
inline QString magick(std::initializer_list<QString> args)
{
    QStringList a(args);
    const QString program = a.takeFirst();
    QProcess p;
    p.start(program, a);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
