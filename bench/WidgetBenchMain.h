#pragma once

// The main of a benchmark program that shows widgets: offscreen unless a
// platform is set, Google Benchmark's own options, then the benchmarks asked
// for. testPaths keeps settings and caches out of the user's folders;
// beforeQuit runs while the application still exists (windows to close).
#include <QApplication>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <functional>

inline int runWidgetBenchmarks(int argc, char **argv, bool testPaths = false,
                               const std::function<void()> &beforeQuit = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (testPaths)
        QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeQuit)
        beforeQuit();
    return 0;
}
