// The frame designer's OK on a 100 MB document whose only "<BODY" is near
// its end: the frame set is inserted after the selection and the whole
// document is searched for a BODY tag (the warning goes to silent prompts).
// Beside it, `grep -b -i -m1 '<body'` on the same bytes as a file.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_frames
#include "core/AppContext.h"
#include "editor/ScintillaBuffer.h"
#include "frames/FrameLayout.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kSize = 100 * 1024 * 1024;

const QByteArray &document()
{
    static const QByteArray doc = [] {
        const QByteArray line = "<P>Some text of the page with <B>tags</B> and <A HREF=\"x.htm\">links</A>.</P>\r\n";
        QByteArray d = "<HTML><HEAD><TITLE>Big</TITLE></HEAD>\r\n";
        d.reserve(kSize + 256);
        while (d.size() + line.size() < kSize - 64)
            d += line;
        d += "<BODY BGCOLOR=\"#FFFFFF\">\r\n</BODY></HTML>\r\n";
        return d;
    }();
    return doc;
}

void FrameDesignerOk(benchmark::State &state)
{
    QsciScintilla editor;
    ScintillaBuffer buffer(&editor);
    const QByteArray &doc = document();
    buffer.load(doc.constData(), doc.size());
    AppContext ctx(QDir::tempPath(), std::make_unique<SilentPrompts>());
    FrameLayout layout(FrameLayout::Mode::RowsFirst, 3);
    layout.alternative = QStringLiteral("plain.htm");
    const QString set = layout.frameSetText();
    qint64 found = -1;
    for (auto _ : state) {
        buffer.setCaret(0);
        found = FrameInsert::insertAndFindBody(buffer, set);
        if (found >= 0)
            ctx.prompts().message(QStringLiteral("This document contains a BODY tag ..."), QStringLiteral("Warning!"),
                                  Prompts::Icon::Critical);
        benchmark::DoNotOptimize(found);
        state.PauseTiming();
        buffer.replaceUtf8(0, set.size(), QByteArray()); // the document as it was
        state.ResumeTiming();
    }
    if (found < 0)
        state.SkipWithError("no BODY found");
    state.SetBytesProcessed(state.iterations() * doc.size());
}
BENCHMARK(FrameDesignerOk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void GrepSameFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.htm"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(document()) != document().size()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    f.close();
    for (auto _ : state) {
        QProcess grep;
        grep.start(QStringLiteral("grep"), {QStringLiteral("-b"), QStringLiteral("-i"), QStringLiteral("-m1"),
                                            QStringLiteral("<body"), path});
        grep.waitForFinished(-1);
        benchmark::DoNotOptimize(grep.readAllStandardOutput());
    }
    state.SetBytesProcessed(state.iterations() * document().size());
}
BENCHMARK(GrepSameFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
