// The BODY tag scans on 100 MB documents beside grep: the page-information
// rewrite and the scroller insertion, on a document whose BODY tag stands
// near its end and on one without any, each next to `grep -ci '<body'` on
// the same file. Both edits should take no longer than grep.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_generators
//
// The documents sit in Scintilla editors as in a document window. The
// peak_added_MB counter is the resident memory the edits add at their
// peak (VmHWM reset before the loop); it should stay under 16 MB.
#include "editor/ScintillaBuffer.h"
#include "generators/BodyTag.h"
#include "generators/ScrollerScript.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Document {
    QString file;
    std::unique_ptr<QsciScintilla> editor;
    std::unique_ptr<ScintillaBuffer> buffer;
};

struct World {
    QTemporaryDir dir;
    Document withBody, withoutBody;

    World()
    {
        const QByteArray row = "<P>Some text with <B>bold</B>, <I>italic</I> and a <A HREF=\"x.html\">link</A>.</P>\r\n";
        QByteArray block;
        block.reserve(1 << 20);
        while (block.size() < (1 << 20) - row.size())
            block += row;
        auto make = [&](Document &d, const char *name, bool body) {
            d.file = dir.path() + QLatin1Char('/') + QLatin1String(name);
            QByteArray text = "<HTML>\r\n<HEAD><TITLE>Big</TITLE><!-- <body> in a comment --></HEAD>\r\n";
            text.reserve(101 << 20);
            for (int i = 0; i < 100; ++i)
                text += block;
            if (body)
                text += "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"Black\" onLoad=\"init()\">\r\n";
            text += row + "</BODY>\r\n</HTML>\r\n";
            QFile f(d.file);
            f.open(QIODevice::WriteOnly);
            f.write(text);
            d.editor = std::make_unique<QsciScintilla>();
            d.editor->SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, 65001UL);
            d.buffer = std::make_unique<ScintillaBuffer>(d.editor.get());
            d.buffer->load(text.constData(), text.size());
        };
        make(withBody, "body.html", true);
        make(withoutBody, "nobody.html", false);
    }
};

World &world()
{
    static World w;
    return w;
}

long peakRssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

Document &document(const benchmark::State &state)
{
    return state.range(0) ? world().withBody : world().withoutBody;
}

void label(benchmark::State &state) { state.SetLabel(state.range(0) ? "BODY near the end" : "no BODY"); }

void BM_Grep(benchmark::State &state)
{
    const Document &d = document(state);
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("grep"), {QStringLiteral("-ci"), QStringLiteral("<body"), d.file});
        p.waitForFinished(-1);
        benchmark::DoNotOptimize(p.readAllStandardOutput());
    }
    label(state);
}
BENCHMARK(BM_Grep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageInfoRewrite(benchmark::State &state)
{
    Document &d = document(state);
    BodyColours v[2];
    v[0].bgcolor = QStringLiteral("Navy");
    v[1].bgcolor = QStringLiteral("#FFFFFF");
    v[1].text = QStringLiteral("Black");
    int i = 0;
    resetPeakRss();
    const long base = peakRssMb();
    for (auto _ : state) {
        const bool changed = BodyTag::apply(*d.buffer, v[i++ & 1]);
        if (changed != bool(state.range(0)))
            state.SkipWithError("unexpected result");
    }
    state.counters["peak_added_MB"] = double(peakRssMb() - base);
    label(state);
}
BENCHMARK(BM_PageInfoRewrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollerInsert(benchmark::State &state)
{
    Document &d = document(state);
    int i = 0;
    resetPeakRss();
    const long base = peakRssMb();
    for (auto _ : state) {
        // Inserted once, then the block in front of the tag is replaced.
        const bool changed = ScrollerScript::insert(*d.buffer, QStringLiteral("News %1").arg(i++));
        if (changed != bool(state.range(0)))
            state.SkipWithError("unexpected result");
    }
    state.counters["peak_added_MB"] = double(peakRssMb() - base);
    label(state);
}
BENCHMARK(BM_ScrollerInsert)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    world();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
