// Typing latency in a 100 MB document while its recovery copy is written.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_recovery
//
// TypingWhileWriting: each iteration starts a recovery copy (taken on the
// user-interface thread in slices between events; first_snapshot_ms and
// snapshot_ms are the first slice of the first and the slowest later copy),
// then types keys into the document while the rest is copied and the worker
// writes the 100 MB file. key_max_ms is the slowest key press (key event plus
// the event processing after it, which includes the copy's slices), key_p99_ms
// the 99th percentile, keys the
// number typed before the file was written. TypingAlone is the same typing
// without a copy, for comparison.
#include "app/MainWindow.h"
#include "app/RecoveryController.h"
#include "core/AppContext.h"
#include "editor/EditorDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>
#include "../WidgetBenchMain.h"

namespace {

struct World {
    QTemporaryDir dir;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<MainWindow> win;
    EditorDocument *doc = nullptr;

    World()
    {
        ctx = std::make_unique<AppContext>(dir.path(), std::make_unique<SilentPrompts>(), dir.path() + "/s.ini");
        ctx->recoveryFolder = dir.path() + "/recovery";
        win = std::make_unique<MainWindow>(*ctx);
        win->firstLoad();
        win->resize(1200, 800);
        win->show();
        const QString file = dir.path() + "/big.html";
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        const QByteArray row = "<TR><TD ALIGN=\"left\">Cell text with some words</TD><TD>caf\xC3\xA9 42</TD></TR>\r\n";
        QByteArray block;
        while (block.size() < (1 << 20) - row.size())
            block += row;
        for (int i = 0; i < 100; ++i)
            f.write(block);
        f.close();
        doc = win->openDocument(file);
        doc->buffer().selectionReplace(QStringLiteral("x")); // modified
        QApplication::processEvents();
    }
};

World &world()
{
    static World w;
    return w;
}

double typeKey(QWidget *editor)
{
    QElapsedTimer t;
    t.start();
    QTest::keyClick(editor, Qt::Key_A);
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

void TypingWhileWriting(benchmark::State &state)
{
    World &w = world();
    RecoveryController *rec = w.win->recovery();
    QWidget *ed = w.doc->editor();
    double worstKey = 0, worstSnapshot = 0, firstSnapshot = -1;
    long keys = 0;
    std::vector<double> keyTimes;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        rec->writeNow(w.doc);
        const double ms = t.nsecsElapsed() / 1e6;
        // The first copy allocates its buffer; later ones reuse it.
        if (firstSnapshot < 0)
            firstSnapshot = ms;
        else
            worstSnapshot = qMax(worstSnapshot, ms);
        // Type until the copy is on disk.
        for (int i = 0; i < 2000; ++i) {
            const double k = typeKey(ed);
            keyTimes.push_back(k);
            worstKey = qMax(worstKey, k);
            ++keys;
            if (!rec->busy() && i > 20)
                break;
        }
        rec->flush();
    }
    state.counters["first_snapshot_ms"] = firstSnapshot;
    state.counters["snapshot_ms"] = worstSnapshot;
    state.counters["key_max_ms"] = worstKey;
    std::sort(keyTimes.begin(), keyTimes.end());
    if (!keyTimes.empty())
        state.counters["key_p99_ms"] = keyTimes[size_t(double(keyTimes.size() - 1) * 0.99)];
    state.counters["keys"] = double(keys) / double(state.iterations());
}

void TypingAlone(benchmark::State &state)
{
    World &w = world();
    QWidget *ed = w.doc->editor();
    double worstKey = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i)
            worstKey = qMax(worstKey, typeKey(ed));
    }
    state.counters["key_max_ms"] = worstKey;
}

BENCHMARK(TypingWhileWriting)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TypingAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
