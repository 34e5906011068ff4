// Speed of the editing commands on large documents in a real document
// window:
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_editing
//
// Targets: a colour pass over 100 MB under 1 s; Replace All with 200,000
// matches in 20 MB under 1 s; Remove HTML Tags on 100 MB under 1 s. The
// multiple-file replace is timed beside sed by compare_sed.sh.
#include "core/AppContext.h"
#include "app/MainWindow.h"
#include "editing/ColourPass.h"
#include "editing/FindCommands.h"
#include "editing/MultiReplace.h"
#include "editing/SearchState.h"
#include "editing/TagRemoval.h"
#include "editor/EditorDocument.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include "../WidgetBenchMain.h"

namespace {

// 100 bytes of table HTML holding one "oldword".
const QByteArray kRow = "<TR><TD ALIGN=\"left\">Cell oldword text</TD><TD>caf\xC3\xA9 42</TD><TD><B>bold</B></TD></TR>\r\n";

QByteArray html(qsizetype bytes)
{
    QByteArray out;
    out.reserve(bytes + kRow.size());
    out += "<HTML>\r\n<BODY>\r\n<TABLE>\r\n";
    while (out.size() + kRow.size() <= bytes)
        out += kRow;
    return out;
}

struct World {
    QTemporaryDir dir;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<MainWindow> win;
    QByteArray big = html(100 << 20);
    QByteArray medium = html(20 << 20);

    World()
    {
        ctx = std::make_unique<AppContext>(dir.path(), std::make_unique<SilentPrompts>(nullptr, Prompts::Answer::Yes), dir.path() + "/s.ini");
        win = std::make_unique<MainWindow>(*ctx);
        win->firstLoad();
        win->resize(1200, 800);
        win->show();
    }
    EditorDocument *doc() { return win->activeDocument(); }
    void load(const QByteArray &text) { doc()->loadText(text, TextFormat{}); }
};

// Kept for the whole run; left to the process's end (it must not outlive
// the application object in a static destructor).
World &world()
{
    static World *w = new World;
    return *w;
}

void BM_ColourPass100MB(benchmark::State &state)
{
    World &w = world();
    w.load(w.big);
    bool flip = false;
    for (auto _ : state) {
        // Alternate the colours so every pass really restyles.
        flip = !flip;
        ColourPass::apply(w.doc()->editor(), flip ? Qt::red : Qt::darkRed, flip ? Qt::blue : Qt::black);
        QCoreApplication::processEvents();
    }
    state.counters["MB"] = double(w.big.size()) / (1 << 20);
}
BENCHMARK(BM_ColourPass100MB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReplaceAll20MB(benchmark::State &state)
{
    World &w = world();
    const bool matchCase = state.range(0) != 0;
    qint64 count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.load(w.medium);
        SearchState st;
        st.matchCase = matchCase;
        st.freshSearch = true;
        w.doc()->buffer().setCaret(0);
        state.ResumeTiming();
        FindCommands::replaceAll(w.doc()->buffer(), st, w.ctx->prompts(), QStringLiteral("oldword"),
                                 QStringLiteral("a new word"));
        state.PauseTiming();
        count = w.medium.count("oldword");
        state.ResumeTiming();
    }
    state.counters["matches"] = double(count);
}
BENCHMARK(BM_ReplaceAll20MB)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RemoveTags100MB(benchmark::State &state)
{
    World &w = world();
    QTimer *colourTimer = w.win->findChild<QTimer *>("Timer1");
    for (auto _ : state) {
        state.PauseTiming();
        w.load(w.big);
        state.ResumeTiming();
        TagRemoval::run(w.doc()->buffer(), w.ctx->prompts(), colourTimer);
    }
    state.counters["MB"] = double(w.big.size()) / (1 << 20);
}
BENCHMARK(BM_RemoveTags100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// The multiple-file replace in-process: 5 pairs over 2,000 files of 50 KB.
void BM_MultiReplace2000Files(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray body = html(50 << 10).replace("<TABLE>", "<TABLE><I>x</I><FONT SIZE=2>");
    QStringList files;
    for (int i = 0; i < 2000; ++i)
        files << dir.path() + QStringLiteral("/f%1.html").arg(i);
    const QList<MultiReplace::Pair> pairs{
        {"<B>", "<STRONG>"}, {"</B>", "</STRONG>"}, {"<I>", "<EM>"}, {"</I>", "</EM>"}, {"FONT", "SPAN"}};
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString &f : files) {
            QFile out(f);
            out.open(QIODevice::WriteOnly);
            out.write(body);
        }
        state.ResumeTiming();
        for (const QString &f : files)
            MultiReplace::processFile(f, pairs, true);
    }
}
BENCHMARK(BM_MultiReplace2000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
