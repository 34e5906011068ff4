/*
 * Runs the tests inside a QApplication with the offscreen platform unless one is already set and
 * with Qt's test-mode paths, after gtest has removed its own flags from argv.
 */
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never touch the user's own settings or folders.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pexora"));
    QApplication::setOrganizationName(QStringLiteral("PexoraTests"));
    return RUN_ALL_TESTS();
}
