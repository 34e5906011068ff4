// Problems as you type on large pages.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_problems
//
// ShownAfterPause/MB: a key is typed into a page of MB megabytes; the checker
// waits its 300 ms for typing to pause, copies the text, checks the copy on a
// worker and draws the marks. shown_ms is the time from the end of that pause
// (the copy starting) until the marks and the panel show the problems (the
// target for 1 MB: 150 ms); total_ms is from the key press (pause included);
// copy_ms the copy on the user-interface thread; problems how many were shown.
//
// KeysWhileChecking/MB: keys typed every 5 ms while a check of the page runs
// on the worker (until it ends, then once more while the next one runs).
// key_max_ms is the slowest key press with the event processing after it (the
// target for 10 MB: 20 ms), key_p99_ms the 99th percentile (KeysAlone: the same
// keys with the checker off); check_ms how long
// one check of the page takes on the worker; copy_ms the copy before it;
// apply_max_ms the slowest turn of the event loop while the next check's
// result is taken and drawn (what a key press arriving then waits for).
#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "editor/EditorDocument.h"
#include "editor/ProblemChecker.h"
#include "problems/ProblemsInstall.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>
#include "../WidgetBenchMain.h"

namespace {

// A page of about `bytes` bytes: headings, paragraphs with links, tables,
// lists, and now and then a problem (an IMG without ALT, a stray end tag).
QByteArray page(qint64 bytes)
{
    QByteArray out = "<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Big page</title></head>\r\n<body>\r\n";
    const QByteArray block =
        "<h2 id=\"s%1\">Section %1</h2>\r\n"
        "<p>Some text of the section with <a href=\"#s%1\">a link</a>, <b>bold</b> and <i>caf\xC3\xA9</i> words that "
        "run on for a while as paragraphs do.<p>Another paragraph without its end tag.\r\n"
        "<table><tr><td>cell<td>cell 2</tr><tr><td>x</td><td>y</td></tr></table>\r\n"
        "<ul><li>one<li>two<li>three</ul>\r\n";
    const QByteArray faulty = "<p><img src=\"#\">picture</div>\r\n";
    int i = 0;
    while (out.size() < bytes) {
        out += QByteArray(block).replace("%1", QByteArray::number(i));
        if (i % 20 == 0)
            out += faulty;
        ++i;
    }
    out += "</body></html>\r\n";
    return out;
}

struct World {
    QTemporaryDir dir;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<MainWindow> win;
    qint64 loaded = -1;

    World()
    {
        ctx = std::make_unique<AppContext>(dir.path(), std::make_unique<SilentPrompts>(), dir.path() + "/s.ini");
        win = std::make_unique<MainWindow>(*ctx);
        installProblems(*win);
        win->firstLoad();
        win->resize(1200, 800);
        win->show();
    }
    EditorDocument *doc() { return win->activeDocument(); }
    ProblemChecker *checker() { return ProblemChecker::of(doc()); }
    void load(qint64 mb)
    {
        if (loaded == mb)
            return;
        doc()->loadText(page(mb << 20), TextFormat{});
        loaded = mb;
        QTest::qWaitFor([this] { return checker()->isCurrent() && !checker()->isChecking(); }, 600000);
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

double copyMs(EditorDocument *doc)
{
    QElapsedTimer t;
    t.start();
    qsizetype len = 0;
    const char *raw = doc->buffer().rawText(&len);
    QByteArray copy(raw, len);
    benchmark::DoNotOptimize(copy.data());
    return t.nsecsElapsed() / 1e6;
}

void ShownAfterPause(benchmark::State &state)
{
    World &w = world();
    w.load(state.range(0));
    ProblemChecker *c = w.checker();
    QWidget *ed = w.doc()->editor();
    QElapsedTimer clock;
    qint64 pauseEnd = 0;
    auto started = QObject::connect(c, &ProblemChecker::checkStarted, [&] { pauseEnd = clock.nsecsElapsed(); });
    double worstShown = 0, worstTotal = 0;
    for (auto _ : state) {
        clock.start();
        QTest::keyClick(ed, Qt::Key_A);
        const qint64 typed = clock.nsecsElapsed();
        QTest::qWaitFor([c] { return c->isCurrent() && !c->isChecking(); }, 600000);
        // The marks and the panel are drawn by the checker's notice.
        const qint64 shown = clock.nsecsElapsed();
        worstShown = qMax(worstShown, (shown - pauseEnd) / 1e6);
        worstTotal = qMax(worstTotal, (shown - typed) / 1e6);
    }
    QObject::disconnect(started);
    state.counters["shown_ms"] = worstShown;
    state.counters["total_ms"] = worstTotal;
    state.counters["copy_ms"] = copyMs(w.doc());
    state.counters["problems"] = double(c->problems().size());
}

void KeysWhileChecking(benchmark::State &state)
{
    World &w = world();
    w.load(state.range(0));
    ProblemChecker *c = w.checker();
    QWidget *ed = w.doc()->editor();
    std::vector<double> keys;
    double checkMs = 0, applyMs = 0;
    for (auto _ : state) {
        // One key, then the pause: the check of the page starts.
        typeKey(ed);
        QTest::qWaitFor([c] { return c->isChecking(); }, 10000);
        QElapsedTimer t;
        t.start();
        // Typing while it runs (its result is dropped and the page checked
        // again after the next pause).
        while (c->isChecking()) {
            keys.push_back(typeKey(ed));
            QTest::qWait(5);
        }
        checkMs = qMax(checkMs, t.nsecsElapsed() / 1e6);
        // The check that follows, taken and drawn, while keys wait.
        QTest::qWaitFor([c] { return c->isChecking(); }, 10000);
        while (c->isChecking() || !c->isCurrent()) {
            QElapsedTimer k;
            k.start();
            QApplication::processEvents();
            applyMs = qMax(applyMs, k.nsecsElapsed() / 1e6);
            QTest::qWait(5);
            if (!c->isChecking() && !c->isCurrent())
                break;
        }
        QTest::qWaitFor([c] { return c->isCurrent() && !c->isChecking(); }, 600000);
    }
    std::sort(keys.begin(), keys.end());
    state.counters["key_max_ms"] = keys.empty() ? 0 : keys.back();
    state.counters["key_p99_ms"] = keys.empty() ? 0 : keys[size_t(double(keys.size() - 1) * 0.99)];
    state.counters["keys"] = double(keys.size());
    state.counters["check_ms"] = checkMs;
    state.counters["apply_max_ms"] = applyMs;
    state.counters["copy_ms"] = copyMs(w.doc());
}

// The same keys with the checker off, for comparison.
void KeysAlone(benchmark::State &state)
{
    World &w = world();
    w.load(state.range(0));
    ProblemChecker *c = w.checker();
    c->setEnabled(false);
    QWidget *ed = w.doc()->editor();
    std::vector<double> keys;
    for (auto _ : state)
        for (int i = 0; i < 200; ++i) {
            keys.push_back(typeKey(ed));
            QTest::qWait(5);
        }
    c->setEnabled(true);
    std::sort(keys.begin(), keys.end());
    state.counters["key_max_ms"] = keys.back();
    state.counters["key_p99_ms"] = keys[size_t(double(keys.size() - 1) * 0.99)];
}

BENCHMARK(ShownAfterPause)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(KeysWhileChecking)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(KeysAlone)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ShownAfterPause)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(KeysWhileChecking)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, true, [] {
        if (world().win)
            for (EditorDocument *d : world().win->documents())
                world().ctx->slotTable[d->slot()].dirty = false;
        world().win.reset();
    });
}
