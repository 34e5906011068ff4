// Real-time preview of a 1 MB document in the built-in browser: from the
// moment timer_previewer fires to the page showing the new text, that is
// writing __TEMP.HTM and the browser taking it in (updated in place, or
// reloaded and laid out again where an update in place is not certain to
// look the same). Target: under 300 ms.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_preview
//
// Each iteration types one character in the middle of the document first.
// Counters: write_ms, the part spent writing the page; in_place, the share
// of iterations the page was updated in place (1) rather than reloaded (0).
#include "core/AppContext.h"
#include "app/MainWindow.h"
#include "editor/EditorDocument.h"
#include "preview/PreviewBrowserWindow.h"
#include "preview/PreviewController.h"
#include "preview/PreviewInstall.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include "../WidgetBenchMain.h"

namespace {


// Ordinary page text of about `size` bytes: headings, paragraphs with
// inline tags and links, lists and small tables.
QByteArray mixedPage(int size, const QByteArray &head = {})
{
    QByteArray page = "<HTML>\r\n<HEAD>\r\n<TITLE>Large page</TITLE>\r\n" + head + "</HEAD>\r\n<BODY>\r\n";
    for (int i = 0; page.size() < size - 1500; ++i) {
        const QByteArray n = QByteArray::number(i);
        page += "<H2><A NAME=\"s" + n + "\">Section " + n + "</A></H2>\r\n"
                "<P>The club meets every <B>Tuesday</B> evening in the village hall. Members bring their own "
                "<I>tools</I>, and tea is served from half past seven. See <A HREF=\"#s" + n + "\">this section</A> "
                "and the <A HREF=\"programme.html\">programme</A> for the dates of the talks and outings.</P>\r\n"
                "<UL>\r\n<LI>Spring planting</LI>\r\n<LI>Pruning roses</LI>\r\n<LI>Autumn show</LI>\r\n</UL>\r\n"
                "<TABLE BORDER=1 CELLPADDING=2>\r\n<TR><TH>Date</TH><TH>Talk</TH><TH>Room</TH></TR>\r\n"
                "<TR><TD>3 March</TD><TD>Seeds</TD><TD>Hall</TD></TR>\r\n"
                "<TR><TD>10 March</TD><TD>Soil</TD><TD>Annex</TD></TR>\r\n</TABLE>\r\n";
    }
    return page + "</BODY>\r\n</HTML>";
}

// About 1 MB of one table.
QByteArray tablePage()
{
    QByteArray page = "<HTML>\r\n<BODY>\r\n<TABLE BORDER=1>\r\n";
    const QByteArray row = "<TR><TD ALIGN=\"left\">Cell text with some words</TD><TD>caf\xC3\xA9 42</TD></TR>\r\n";
    while (page.size() < (1 << 20) - row.size())
        page += row;
    return page + "</TABLE>\r\n</BODY>\r\n</HTML>";
}

struct World {
    QTemporaryDir dir;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<MainWindow> win;
    PreviewController *controller = nullptr;
    EditorDocument *doc = nullptr;

    explicit World(const QByteArray &page)
    {
        ctx = std::make_unique<AppContext>(dir.path(), std::make_unique<SilentPrompts>(), dir.path() + "/s.ini");
        ctx->config.RealtimePreview = true;
        win = std::make_unique<MainWindow>(*ctx);
        installPreview(*win);
        win->firstLoad();
        win->resize(1200, 800);
        win->show();
        const QString file = dir.path() + "/index.html";
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(page);
        f.close();
        doc = win->openDocument(file);
        controller = win->findChild<PreviewController *>("previewController");
        controller->explorerNew();
        controller->explorer()->resize(1000, 800);
        waitForPage(60000);
    }

    // Runs the event loop until the preview shows the page anew: 1 updated
    // in place, 0 reloaded, -1 failed or timed out.
    int waitForPage(int timeoutMs)
    {
        QEventLoop loop;
        int how = -1;
        PreviewBrowserWindow *w = controller->explorer();
        auto loaded = QObject::connect(w, &PreviewBrowserWindow::loadFinished, &loop, [&](bool ok) {
            how = ok ? 0 : -1;
            loop.quit();
        });
        auto updated = QObject::connect(w, &PreviewBrowserWindow::updatedInPlace, &loop, [&] {
            how = 1;
            loop.quit();
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(loaded);
        QObject::disconnect(updated);
        return how;
    }
};

void realtimePreview(benchmark::State &state, const QByteArray &page)
{
    World w(page);
    double writeMs = 0;
    int inPlace = 0;
    for (auto _ : state) {
        // A key typed in the middle of the document, as before every
        // real-time preview.
        w.doc->buffer().setCaret(w.doc->buffer().charStart(w.doc->buffer().length() / 2));
        w.doc->buffer().selectionInsert(QStringLiteral("x"));
        QElapsedTimer t;
        t.start();
        w.controller->realtimePreview(); // what timer_previewer runs when it fires
        writeMs += t.nsecsElapsed() / 1e6;
        const int how = w.waitForPage(30000);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (how < 0) {
            state.SkipWithError("the page did not change");
            break;
        }
        inPlace += how;
    }
    state.counters["doc_bytes"] = double(w.doc->buffer().length());
    state.counters["write_ms"] = benchmark::Counter(writeMs, benchmark::Counter::kAvgIterations);
    state.counters["in_place"] = benchmark::Counter(inPlace, benchmark::Counter::kAvgIterations);
}

void BM_Realtime_Mixed1MB(benchmark::State &state) { realtimePreview(state, mixedPage(1 << 20)); }
void BM_Realtime_Table1MB(benchmark::State &state) { realtimePreview(state, tablePage()); }
// A script in the page rules out the update in place: the page reloads.
void BM_Realtime_Mixed1MB_Reload(benchmark::State &state)
{
    realtimePreview(state, mixedPage(1 << 20, "<SCRIPT>var loaded = true;</SCRIPT>\r\n"));
}
// The same kind of page at 16 KB.
void BM_Realtime_Mixed16KB(benchmark::State &state) { realtimePreview(state, mixedPage(16 << 10)); }

BENCHMARK(BM_Realtime_Mixed1MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Realtime_Table1MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Realtime_Mixed1MB_Reload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Realtime_Mixed16KB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, true);
}
