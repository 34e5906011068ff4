// Reading and writing an animation with our codec, and the animator window:
// Load GIF Anim until frame 1 shows, and one scroll-bar step.
//   bench_gifanim FILE.gif [benchmark options]
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "gifanim/GifAnimatorWindow.h"
#include "gifanim/GifReader.h"
#include "gifanim/GifWriter.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// Set in main before any benchmark runs. g_dir and g_ctx point at main's local objects, so they
// are valid only while the benchmarks run inside main.
QString g_file;
QTemporaryDir *g_dir;
AppContext *g_ctx;

void BM_Read(benchmark::State &state)
{
    for (auto _ : state) {
        GifAnimation a;
        // Each iteration reads into a fresh animation, so no frames pile up between runs.
        GifReader::readFile(g_file, a, GifReader::Mode::Replace);
        benchmark::DoNotOptimize(a.frames.size());
    }
}

void BM_ReadAndSave(benchmark::State &state)
{
    // Each iteration reads the input and writes it to the same output file, so the time covers
    // both.
    const QString out = g_dir->filePath(QStringLiteral("out.gif"));
    for (auto _ : state) {
        GifAnimation a;
        GifReader::readFile(g_file, a, GifReader::Mode::Replace);
        GifWriter::saveFile(a, out);
    }
}

void BM_LoadGifAnimUntilFrame1Shows(benchmark::State &state)
{
    GifAnimatorWindow w(*g_ctx);
    // Keeps a close from deleting this stack-allocated window.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    for (auto _ : state) {
        // The same window reloads the same file in every iteration.
        w.loadAnimation(g_file); // returns with frame 1 shown
        benchmark::DoNotOptimize(w.currentFrame());
    }
}

void BM_ScrollStep(benchmark::State &state)
{
    GifAnimatorWindow w(*g_ctx);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.loadAnimation(g_file);
    auto *bar = w.findChild<QScrollBar *>(QStringLiteral("image_scroller"));
    const int n = int(w.animation().frames.size());
    int i = 0;
    for (auto _ : state) {
        // The scroll bar cycles through 1 to n, so with n = 3 it takes the values 1, 2, 3, 1.
        bar->setValue(i % n + 1);
        ++i;
    }
}

BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGifAnimUntilFrame1Shows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Unlike the shared helper, offscreen is forced even when a platform is already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The GIF path must come first, before any benchmark option.
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: bench_gifanim FILE.gif [benchmark options]\n");
        return 2;
    }
    g_file = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    g_dir = &dir;
    // The context keeps its settings file inside the temporary folder and answers every prompt
    // silently.
    AppContext ctx(dir.path(), std::make_unique<SilentPrompts>(), dir.filePath(QStringLiteral("settings.ini")));
    g_ctx = &ctx;
    // The program name is copied over the file argument, and the list is handed on one place later
    // with one fewer entry. Google Benchmark then sees the program name followed only by its own
    // options.
    argv[1] = argv[0];
    int n = argc - 1;
    benchmark::Initialize(&n, argv + 1);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
