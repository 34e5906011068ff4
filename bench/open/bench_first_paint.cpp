// From the open call until the document window has painted its first screen
// of text, word wrap on, for generated HTML pages of 1 MB, 10 MB (the largest
// size read while the user waits) and 11 MB (read in the background: the
// time until its text is painted).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_first_paint
//   (or under Xvfb with QT_QPA_PLATFORM=xcb)
//
// Counters: open_ms is the openDocument call alone (reading, decoding,
// hashing, filling the editor), the rest until the paint is laying out and
// painting the lines on screen.
#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "editor/EditorDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include "../WidgetBenchMain.h"

namespace {

// A page of `size` bytes as bench/open/gen_html.py writes them: CR LF line
// ends, paragraphs of one long line, lists, tables, some non-ASCII text.
QByteArray page(qint64 size)
{
    static const char *words[] = {"the", "of", "and", "to", "in", "is", "for", "page", "site", "document",
                                  "table", "frame", "image", "link", "colour", "r\xC3\xA9sum\xC3\xA9",
                                  "caf\xC3\xA9", "10", "\xE2\x82\xAC", "editor", "window", "layout",
                                  "paragraph", "heading", "style", "browser", "anchor", "publishing"};
    QRandomGenerator rng{quint32(size)};
    auto para = [&](int n) {
        QByteArray s;
        for (int i = 0; i < n; ++i) {
            if (i)
                s += ' ';
            s += words[rng.bounded(int(std::size(words)))];
        }
        return s;
    };
    QByteArray out = "<HTML>\r\n<HEAD>\r\n<TITLE>Generated page</TITLE>\r\n</HEAD>\r\n<BODY>\r\n";
    out.reserve(size + 4096);
    for (int n = 1; out.size() < size - 4096; ++n) {
        switch (n % 6) {
        case 0:
            out += "<H2><A NAME=\"s" + QByteArray::number(n) + "\">" + para(5) + "</A></H2>\r\n";
            break;
        case 1:
        case 2:
        case 3:
            out += "<P>" + para(3 + rng.bounded(58)) + "</P>\r\n";
            break;
        case 4:
            out += "<UL>\r\n";
            for (int i = 0, k = 2 + rng.bounded(5); i < k; ++i)
                out += "  <LI><A HREF=\"p" + QByteArray::number(i) + ".htm\">" + para(1 + rng.bounded(8)) + "</A>\r\n";
            out += "</UL>\r\n";
            break;
        default:
            out += "<TABLE BORDER=1>\r\n";
            for (int r = 0, k = 2 + rng.bounded(4); r < k; ++r)
                out += "  <TR><TD>" + para(2) + "</TD><TD>" + para(3) + "</TD></TR>\r\n";
            out += "</TABLE>\r\n";
        }
    }
    while (out.size() < size - 18)
        out += "<!-- filler -->\r\n";
    out.resize(size - 18, ' ');
    out += "</BODY>\r\n</HTML>\r\n";
    return out;
}

struct World {
    QTemporaryDir dir;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<MainWindow> win;

    World()
    {
        ctx = std::make_unique<AppContext>(dir.path(), std::make_unique<SilentPrompts>(), dir.path() + "/s.ini");
        ctx->recoveryFolder = dir.path() + "/recovery";
        ctx->config.NoWordWrap = false;
        win = std::make_unique<MainWindow>(*ctx);
        win->firstLoad();
        win->resize(1200, 800);
        win->show();
        QApplication::processEvents();
    }

    QString file(qint64 size)
    {
        const QString path = dir.path() + QStringLiteral("/page%1.html").arg(size);
        if (!QFile::exists(path)) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(page(size));
        }
        return path;
    }
};

std::unique_ptr<World> g_world;

World &world()
{
    if (!g_world)
        g_world = std::make_unique<World>();
    return *g_world;
}

void closeAllButFirst()
{
    World &w = world();
    for (EditorDocument *d : w.win->documents())
        if (d->slot() != 1) {
            w.ctx->slotTable[d->slot()].dirty = false;
            qobject_cast<QMdiSubWindow *>(d->parentWidget())->close();
        }
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sets *flag when the widget has been sent a paint event.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void BM_OpenToFirstPaint(benchmark::State &state)
{
    World &w = world();
    const qint64 size = state.range(0) == 11 ? EditorDocument::BackgroundLoadBytes + (1 << 20)
                                             : qint64(state.range(0)) << 20;
    const QString path = w.file(size);
    closeAllButFirst();
    double openMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        EditorDocument *d = w.win->openDocument(path);
        openMs += t.nsecsElapsed() / 1e6;
        if (d->isLoading()) {
            while (d->isLoading())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        // The text is in: the next paint of the text area shows it.
        PaintWatch watch;
        d->editor()->viewport()->installEventFilter(&watch);
        d->editor()->viewport()->update();
        while (!watch.painted)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        d->editor()->viewport()->removeEventFilter(&watch);
        if (d->editor()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) < size / 2)
            state.SkipWithError("text not loaded");
        closeAllButFirst();
    }
    state.counters["open_ms"] = openMs / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_OpenToFirstPaint)
    ->Arg(1)
    ->Arg(10)
    ->Arg(11)
    ->Arg(100)
    ->ArgNames({"MB"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, true, [] { g_world.reset(); }); // its windows go before the application
}
