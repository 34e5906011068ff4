// The spelling check of a large page, as the editor runs it on its worker:
//   VisiblePart/N: the words of 60 lines in the middle of the page (the scan
//     still reads every tag in front of them for the languages), each looked
//     up in a dictionary that is loaded (the program loads it at start-up)
//     but knows none of the page's words yet.
//   WholePage: every word of the page, the same way.
//   ScanOnly: the scan of the whole page without looking words up.
// The page is the first argument (bench/spelling/gen_page.py writes one).
#include "spelling/SpellChecker.h"
#include "spelling/SpellScan.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QByteArray g_page;

std::pair<qint64, qint64> middleLines(const QByteArray &page, int lines)
{
    qint64 from = page.indexOf('\n', page.size() / 2) + 1;
    qint64 to = from;
    for (int i = 0; i < lines && to >= 0; ++i)
        to = page.indexOf('\n', to + 1);
    return {from, to < 0 ? page.size() : to};
}

int checkAll(SpellChecker &checker, const QList<SpellWord> &words)
{
    int misspelt = 0;
    for (const SpellWord &w : words)
        misspelt += checker.check(w.word, w.lang) == SpellChecker::Verdict::Misspelt;
    return misspelt;
}

void VisiblePart(benchmark::State &state)
{
    const auto [from, to] = middleLines(g_page, 60);
    int misspelt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SpellChecker checker({QStringLiteral("/usr/share/hunspell")}, QStringLiteral("en_US"));
        checker.check(QStringLiteral("the"), {});
        state.ResumeTiming();
        misspelt = checkAll(checker, SpellScan::words(g_page, from, to));
    }
    state.counters["bytes"] = double(to - from);
    state.counters["misspelt"] = misspelt;
}

void WholePage(benchmark::State &state)
{
    int misspelt = 0;
    qint64 words = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SpellChecker checker({QStringLiteral("/usr/share/hunspell")}, QStringLiteral("en_US"));
        checker.check(QStringLiteral("the"), {});
        state.ResumeTiming();
        const QList<SpellWord> all = SpellScan::words(g_page);
        words = all.size();
        misspelt = checkAll(checker, all);
    }
    state.counters["words"] = double(words);
    state.counters["misspelt"] = misspelt;
}

void ScanOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SpellScan::words(g_page).size());
    state.SetBytesProcessed(state.iterations() * g_page.size());
}

BENCHMARK(VisiblePart)->Unit(benchmark::kMillisecond);
BENCHMARK(WholePage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ScanOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_spelling PAGE.html [benchmark options]\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    g_page = f.readAll();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
