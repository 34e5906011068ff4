// Speed of the reference scanner and of publishing.
//
//   build/bench/bench_project
//
// BM_ReferenceScanFile50MB: ReferenceScan of a 50 MB document (read the
//   file, scan it, sort every value into the lists). Target: under 0.5 s.
// BM_PublishVsCopy: collecting and publishing a generated site of 2,000
//   documents in 20 folders and 2,000 images (about 200 MB), and `cp -r` of
//   the same folder, timed alternately in the same run. The reported time is
//   publishing's; counter cp_s is cp -r's and ratio = publish / cp.
//   Target: ratio <= 1.5.
// BM_EveryReferenceScanOnly50MB: the every-reference scan of a 50 MB text.
// BM_CollectDocsEveryReference/1 and /0: collecting the generated
//   documentation tree (SiteGenerator::makeDocs) in every-reference mode on
//   one thread and on every core, in MB/s of the HTML and CSS read.
// BM_ScanDocsPagesOnly/1 and /0: the scan alone of the same pages, held in
//   memory, on one thread and on every core. Target: 500 MB/s.
//   PEXORA_BENCH_TREE=/usr/share/doc/python3.11/html/index.html runs both
//   on that tree instead. Times (and MB/s) are wall-clock, as threads work.
//   bench/project/publish_docs_vs_cp.sh build compares publishing that tree
//   with `cp -r` (hyperfine). Target: ratio <= 1.5.
#include "SiteGenerator.h"
#include "project/EveryReference.h"
#include "project/OrderedJobs.h"
#include "project/ReferenceScan.h"
#include "project/SiteLists.h"
#include "project/SitePublisher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_ReferenceScanFile50MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/big.html");
    const QByteArray text = SiteGenerator::bigDocument(50 << 20);
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    qsizetype entries = 0;
    for (auto _ : state) {
        SiteLists lists;
        scanFile(path, lists, {});
        entries = lists.size(SiteLists::Documents) + lists.size(SiteLists::Images) + lists.size(SiteLists::Others);
        benchmark::DoNotOptimize(entries);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_ReferenceScanFile50MB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReferenceScanOnly50MB(benchmark::State &state)
{
    const QByteArray text = SiteGenerator::bigDocument(50 << 20);
    for (auto _ : state) {
        qsizetype n = 0;
        ReferenceScan::scan(text.constData(), text.size(), [&](const ReferenceScan::Value &) { ++n; });
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_ReferenceScanOnly50MB)->Unit(benchmark::kMillisecond)->Iterations(5);

// The every-reference scan alone (tokenizer, srcset, style attributes).
void BM_EveryReferenceScanOnly50MB(benchmark::State &state)
{
    const QByteArray text = SiteGenerator::bigDocument(50 << 20);
    for (auto _ : state) {
        qsizetype n = 0;
        EveryReference::scanHtml(text.constData(), text.size(), [&](const EveryReference::Value &) { ++n; });
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_EveryReferenceScanOnly50MB)->Unit(benchmark::kMillisecond)->Iterations(5);

// Collecting the generated documentation tree in every-reference mode:
// reading, scanning and sorting every page and stylesheet (no copying), on
// one thread (argument 1) or on every core (0). Bytes are those of the HTML
// and CSS read. With PEXORA_BENCH_TREE=/path/index.html (for instance
// /usr/share/doc/python3.11/html/index.html) that tree is collected instead.
qint64 scannedBytes(const SiteLists &lists)
{
    qint64 bytes = 0;
    for (int k = 0; k < SiteLists::KindCount; ++k)
        for (const SiteEntry &e : lists.list(SiteLists::Kind(k)))
            if (k == SiteLists::Documents || e.path.endsWith(QLatin1String(".css")))
                bytes += QFileInfo(e.path).size();
    return bytes;
}

QString benchTree(QTemporaryDir &dir)
{
    const QString given = qEnvironmentVariable("PEXORA_BENCH_TREE");
    return given.isEmpty() ? SiteGenerator::makeDocs(dir.path() + QStringLiteral("/src")) : given;
}

void BM_CollectDocsEveryReference(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString index = benchTree(dir);
    qint64 bytes = 0;
    qsizetype files = 0;
    for (auto _ : state) {
        SiteLists lists;
        collectSite(index, lists, {}, {}, ScanMode::EveryReference, int(state.range(0)));
        files = lists.size(SiteLists::Documents);
        state.PauseTiming();
        bytes = scannedBytes(lists);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["documents"] = double(files);
}
BENCHMARK(BM_CollectDocsEveryReference)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The scan alone: the pages of that tree held in memory (here only, to
// leave the reading out), every reference found and its file part decoded
// as collecting does, on `threads` threads (argument; 0: every core).
// Target: 500 MB/s of HTML.
void BM_ScanDocsPagesOnly(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString index = benchTree(dir);
    SiteLists lists;
    collectSite(index, lists, {}, {}, ScanMode::EveryReference);
    QList<SourceText> pages;
    qint64 bytes = 0;
    for (const SiteEntry &e : lists.list(SiteLists::Documents)) {
        SourceText src;
        if (readSource(e.path, &src)) {
            bytes += src.bytes.size();
            pages.append(std::move(src));
        }
    }
    qint64 values = 0;
    for (auto _ : state) {
        OrderedJobs<qint64> jobs(int(state.range(0)));
        constexpr qsizetype batch = 16;
        qsizetype next = 0;
        values = 0;
        while (next < pages.size() || jobs.pending() > 0) {
            while (next < pages.size() && jobs.pending() < 8) {
                const qsizetype from = next;
                next = qMin(next + batch, pages.size());
                jobs.push([&pages, from, to = next] {
                    qint64 n = 0;
                    for (qsizetype i = from; i < to; ++i) {
                        const SourceText &src = pages[i];
                        EveryReference::scanHtml(src.bytes.constData(), src.bytes.size(), [&](const EveryReference::Value &v) {
                            n += EveryReference::filePart(src, v).file.size() >= 0 ? 1 : 0;
                        });
                    }
                    return n;
                });
            }
            values += jobs.take();
        }
        benchmark::DoNotOptimize(values);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["pages"] = double(pages.size());
    state.counters["references"] = double(values);
}
BENCHMARK(BM_ScanDocsPagesOnly)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void removeTree(const QString &p) { QDir(p).removeRecursively(); }

void BM_PublishVsCopy(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString src = dir.path() + QStringLiteral("/src");
    const QString index = SiteGenerator::make(src);
    const QString out = dir.path() + QStringLiteral("/out");
    QDir().mkpath(out);
    double publishTotal = 0, cpTotal = 0;
    int failures = 0;
    int warnings = 0;
    int published = 0;
    int round = 0;
    for (auto _ : state) {
        const QString site = out + QStringLiteral("/pub");
        const QString copy = out + QStringLiteral("/cp");
        state.PauseTiming();
        removeTree(site);
        removeTree(copy);
        state.ResumeTiming();
        // Alternate which goes first so neither always meets a warmer cache.
        double pub = 0, cp = 0;
        for (int which = 0; which < 2; ++which) {
            QElapsedTimer t;
            if ((which + round) % 2 == 0) {
                t.start();
                SiteLists lists;
                collectSite(index, lists, [&](const QString &) { ++failures; });
                SitePublisher p;
                p.onMessage = [&](const QString &, bool f) { (f ? failures : warnings) += 1; };
                p.publish(lists, out, QStringLiteral("pub"), dir.path());
                pub = t.nsecsElapsed() / 1e9;
                published = int(QDir(site).entryList(QDir::Files).size());
            } else {
                t.start();
                QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), src, copy});
                cp = t.nsecsElapsed() / 1e9;
            }
        }
        state.SetIterationTime(pub);
        publishTotal += pub;
        cpTotal += cp;
        ++round;
    }
    state.counters["cp_s"] = cpTotal / round;
    state.counters["publish_s"] = publishTotal / round;
    state.counters["ratio"] = publishTotal / cpTotal;
    state.counters["failures"] = failures;
    state.counters["warnings"] = warnings;
    state.counters["files"] = published;
}
BENCHMARK(BM_PublishVsCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
