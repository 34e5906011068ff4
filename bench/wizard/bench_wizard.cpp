// Speed of the wizard file readers and of WizardResult. Each family grows one
// size and reports the fitted complexity; all of them should come out linear.
//
//   build/bench/bench_wizard --benchmark_filter=Result

#include "wizard/HotDogFormat.h"
#include "wizard/PexscriptFormat.h"
#include "wizard/WizardResult.h"

#include <benchmark/benchmark.h>

namespace {

// A wizard of n pages, each with one object of every kind.
QByteArray pexscriptFile(int pages)
{
    QByteArray out = "Pexscript v1.0\r\n";
    for (int p = 0; p < pages; ++p) {
        const QByteArray n = QByteArray::number(p);
        out += "page\r\n";
        out += "label(10,20,200,\"Label, with commas, number " + n + "\")\r\n";
        out += "tbox(\"box" + n + "\",\"contents " + n + "\",10,40,150,19)\r\n";
        out += "selecter(170,40,\"box" + n + "\",\"GIF pictures\",\"gif\",\"PNG pictures\",\"png\")\r\n";
        out += "colour(200,40,\"box" + n + "\")\r\n";
        out += "check(\"check" + n + "\",10,70,120,\"Tick me\",\"<B>\",\"plain, simple\")\r\n";
        out += "list(\"list" + n + "\",10,100,80,60,\"one\",\"two\",\"three\",\"four\")\r\n";
        out += "image(300,10,96,96,\"picture " + n + ".png\")\r\n";
    }
    out += "files(\"a.gif\",\"b.gif\")\r\nhtml\r\n";
    for (int p = 0; p < pages; ++p)
        out += "<P>box" + QByteArray::number(p) + "% check" + QByteArray::number(p) + "% list"
            + QByteArray::number(p) + "%</P>\r\n";
    return out;
}

void BM_ReadPexscript(benchmark::State &state)
{
    const QByteArray file = pexscriptFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Pexscript::readBytes(file));
    state.SetBytesProcessed(state.iterations() * file.size());
    state.SetComplexityN(file.size());
}
BENCHMARK(BM_ReadPexscript)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oN);

void BM_WritePexscript(benchmark::State &state)
{
    const WizardScript s = Pexscript::readBytes(pexscriptFile(int(state.range(0)))).script;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray out = Pexscript::writeBytes(s);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_WritePexscript)->Arg(1024);

// One line of n bytes: a label text, and a list of n / 6 items.
void BM_ReadLongLine(benchmark::State &state)
{
    const int n = int(state.range(0));
    QByteArray items;
    for (int i = 0; items.size() < n; ++i)
        items += ",\"i" + QByteArray::number(i % 1000) + "\"";
    const QByteArray file = "Pexscript v1.0\r\npage\r\nlabel(1,2,3,\"" + QByteArray(n, 'x') + "\")\r\nlist(\"l\",1,2,3,4"
        + items + ")\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(Pexscript::readBytes(file));
    state.SetBytesProcessed(state.iterations() * file.size());
    state.SetComplexityN(file.size());
}
BENCHMARK(BM_ReadLongLine)->RangeMultiplier(4)->Range(1 << 14, 1 << 22)->Complexity(benchmark::oN);

void BM_ReadHotDog(benchmark::State &state)
{
    QByteArray file = "{INFO}\r\n";
    for (int p = 0; p < state.range(0); ++p) {
        file += "{PAGE}\r\n{LABEL TOP=+20 LEFT=10 CAPTION=\"Your name:\"}\r\n";
        file += "{TEXT NAME=who LEFT=+4 WIDTH=150 DEFAULT=\"no body\"}\r\n";
        file += "{LIST NAME=size LEFT=+2 TOP=+5 WIDTH=80 HEIGHT=50 VALUES=\"Small|Medium|Large\"}\r\n";
        file += "{CHECK NAME=bold LEFT=30 TOP=40 WIDTH=100 CAPTION=\"Bold text\"}\r\n";
        file += "{IMAGE NAME=pic LEFT=+0 TOP=+30 IFBLANK=none.gif}\r\n{/PAGE}\r\n";
    }
    file += "{SKELETON}\r\n<B>who%</B>\r\n{/SKELETON}\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(HotDog::readBytes(file));
    state.SetBytesProcessed(state.iterations() * file.size());
    state.SetComplexityN(file.size());
}
BENCHMARK(BM_ReadHotDog)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oN);

// A template of n markers of one object among filler text; value of 20
// characters.
void BM_ResultManyMarkers(benchmark::State &state)
{
    QString templ;
    for (int i = 0; i < state.range(0); ++i)
        templ += QStringLiteral("<TD>cell% and some filler text</TD>");
    const QString value(20, QLatin1Char('v'));
    for (auto _ : state)
        benchmark::DoNotOptimize(WizardResult::replaceAll(templ, u"cell%", value));
    state.SetComplexityN(templ.size());
    state.SetBytesProcessed(state.iterations() * templ.size() * 2);
}
BENCHMARK(BM_ResultManyMarkers)->RangeMultiplier(4)->Range(64, 1 << 16)->Complexity(benchmark::oN);

// A long value at every marker: the work follows the size of the result.
void BM_ResultLongValue(benchmark::State &state)
{
    QString templ;
    for (int i = 0; i < 1000; ++i)
        templ += QStringLiteral("<P>text%</P>");
    const QString value(int(state.range(0)), QLatin1Char('w'));
    for (auto _ : state)
        benchmark::DoNotOptimize(WizardResult::replaceAll(templ, u"text%", value));
    state.SetComplexityN(templ.size() + 1000 * value.size());
}
BENCHMARK(BM_ResultLongValue)->RangeMultiplier(4)->Range(16, 1 << 12)->Complexity(benchmark::oN);

// A value that holds its own marker (the plain rule would never end).
void BM_ResultValueHoldsMarker(benchmark::State &state)
{
    QString templ;
    for (int i = 0; i < state.range(0); ++i)
        templ += QStringLiteral("[x%]");
    for (auto _ : state)
        benchmark::DoNotOptimize(WizardResult::replaceAll(templ, u"x%", u"<x%>"));
    state.SetComplexityN(templ.size());
}
BENCHMARK(BM_ResultValueHoldsMarker)->RangeMultiplier(4)->Range(64, 1 << 16)->Complexity(benchmark::oN);

// "aaa...a%" with the value "%%a": the plain rule takes 2^n steps.
void BM_ResultSelfFeeding(benchmark::State &state)
{
    const QString templ = QString(int(state.range(0)), QLatin1Char('a')) + QLatin1Char('%');
    for (auto _ : state)
        benchmark::DoNotOptimize(WizardResult::replaceAll(templ, u"a%", u"%%a"));
    state.SetComplexityN(templ.size());
}
BENCHMARK(BM_ResultSelfFeeding)->RangeMultiplier(4)->Range(64, 1 << 18)->Complexity(benchmark::oN);

// A marker as long as the value, each replacement eating the previous value:
// name of n "a", value of n "a", text "a...a%" followed by n "%".
void BM_ResultLongMarkerChain(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString name(n, QLatin1Char('a'));
    const QString templ = name + QString(n + 1, QLatin1Char('%'));
    const QString marker = name + QLatin1Char('%');
    for (auto _ : state)
        benchmark::DoNotOptimize(WizardResult::replaceAll(templ, marker, name));
    state.SetComplexityN(templ.size());
}
BENCHMARK(BM_ResultLongMarkerChain)->RangeMultiplier(4)->Range(64, 1 << 16)->Complexity(benchmark::oN);

// The whole result of a wizard of n pages (3 n objects) over its template.
void BM_ResultWholeWizard(benchmark::State &state)
{
    const WizardScript s = Pexscript::readBytes(pexscriptFile(int(state.range(0)))).script;
    for (auto _ : state)
        benchmark::DoNotOptimize(WizardResult::compute(s));
}
BENCHMARK(BM_ResultWholeWizard)->Arg(10)->Arg(100)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
