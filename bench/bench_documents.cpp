// Opening, saving and editing a 100 MB HTML document in a document window.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_documents
//
// The peak_added_MB counter is the resident memory an open adds at its
// peak (VmHWM reset before each open), including the mapped file's pages.
#include "core/AppContext.h"
#include "app/MainWindow.h"
#include "editor/DocumentFile.h"
#include "editor/EditorAccessible.h"
#include "editor/EditorDocument.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include "WidgetBenchMain.h"

namespace {

// Shared state for all four benchmarks: a temporary folder holding the settings, the recovery
// folder and the generated file, plus one main window. The window is shown at 1200 by 800, so
// opens and edits really paint.
struct World {
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<MainWindow> win;
    qint64 size = 0;

    World()
    {
        ctx = std::make_unique<AppContext>(dir.path(), std::make_unique<SilentPrompts>(), dir.path() + "/s.ini");
        // The recovery folder is set before the window is built, keeping recovery files inside the
        // temporary folder.
        ctx->recoveryFolder = dir.path() + "/recovery";
        win = std::make_unique<MainWindow>(*ctx);
        win->firstLoad();
        win->resize(1200, 800);
        win->show();
        file = dir.path() + "/big.html";
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        // Rows are appended while the block is shorter than 1 MiB minus one row, so each block
        // stays just under 1 MiB. One hundred blocks plus the header and footer make roughly 100
        // MB. The exact size is stored for the counters.
        const QByteArray row = "<TR><TD ALIGN=\"left\">Cell text with some words</TD><TD>caf\xC3\xA9 42</TD></TR>\r\n";
        QByteArray block;
        block.reserve(1 << 20);
        while (block.size() < (1 << 20) - row.size())
            block += row;
        f.write("<HTML>\r\n<BODY>\r\n<TABLE>\r\n");
        for (int i = 0; i < 100; ++i)
            f.write(block);
        f.write("</TABLE>\r\n</BODY>\r\n</HTML>\r\n");
        size = f.size();
    }
};

World &world()
{
    // Built on first use, which happens before each benchmark's timed loop starts, so writing the
    // 100 MB file is never timed.
    static World w;
    return w;
}

// Peak resident memory since the last resetPeakRss(), in MB (VmHWM).
long peakRssMb()
{
    // A line such as "VmHWM:  204800 kB" loses its label and spaces, and its first field, 204800
    // kB, divided by 1024 gives 200 MB. Returns -1 when the file cannot be read or has no such
    // line.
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
    // If the file cannot be opened, nothing is reset, and the next reading still includes earlier
    // peaks.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Closes every document window except the one in slot 1. Each dirty flag is cleared first, so
// closing does not go through unsaved-changes handling. Pending events and deferred deletes are
// then processed, so the closed windows and their memory are really freed before the next
// measurement.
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

void BM_Open100MB(benchmark::State &state)
{
    World &w = world();
    closeAllButFirst();
    resetPeakRss();
    // The baseline is read right after the reset, so peak minus base is only what the open added.
    const long base = peakRssMb();
    long peak = 0;
    for (auto _ : state) {
        EditorDocument *d = w.win->openDocument(w.file);
        // Processing events inside the timed region includes the first paint in the open's time.
        QApplication::processEvents(); // first paint
        benchmark::DoNotOptimize(d);
        state.PauseTiming();
        // The memory reading, closing and reset all run with the timer paused. Each open starts
        // from the same state, and the counter keeps the largest of the three peaks.
        peak = std::max(peak, peakRssMb() - base);
        closeAllButFirst();
        resetPeakRss();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(w.size) / (1 << 20);
    // Memory the open added at its peak, over what the process held before.
    state.counters["peak_added_MB"] = double(peak);
    // Setting the bytes processed makes the library report a throughput in bytes per second.
    state.SetBytesProcessed(state.iterations() * w.size);
}
BENCHMARK(BM_Open100MB)->Unit(benchmark::kMillisecond)->Iterations(3);



void BM_Save100MB(benchmark::State &state)
{
    World &w = world();
    // The document is opened once, untimed. Each iteration saves the whole buffer to the same
    // output file, which is removed afterwards.
    EditorDocument *d = w.win->openDocument(w.file);
    const QString out = w.dir.path() + "/saved.html";
    for (auto _ : state)
        benchmark::DoNotOptimize(w.win->saveDocument(d, out));
    state.SetBytesProcessed(state.iterations() * w.size);
    closeAllButFirst();
    QFile::remove(out);
}
BENCHMARK(BM_Save100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertInto100MB(benchmark::State &state)
{
    World &w = world();
    EditorDocument *d = w.win->openDocument(w.file);
    QApplication::processEvents();
    // The offsets stay fixed while each wrap adds 7 bytes, so later iterations wrap whatever text
    // now sits at those offsets. The edits left in the buffer are cleared by closing.
    const qint64 mid = d->buffer().length() / 2;
    for (auto _ : state) {
        d->buffer().setSelection(mid, mid + 4);
        d->buffer().selectionWrap("<B>", "</B>");
        QApplication::processEvents(); // repaint
    }
    closeAllButFirst();
}
BENCHMARK(BM_InsertInto100MB)->Unit(benchmark::kMillisecond)->Iterations(50);

// With assistive technology listening (events go to a counting listener, as
// offscreen there is no platform bridge): typing one character near the end,
// moving the caret by a line, and reading the current line through the
// accessible text interface. Each should stay well under 20 ms.
void BM_Accessible100MB(benchmark::State &state)
{
    World &w = world();
    EditorDocument *d = w.win->openDocument(w.file);
    QApplication::processEvents();
    qint64 events = 0;
    // The listener captures the counter by reference, so it is removed before the function
    // returns. Events raised while setting the caret are counted too.
    EditorAccessible::setListenerForTests([&](QAccessibleEvent *) { ++events; });
    QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(d->editor());
    QAccessibleTextInterface *text = acc->textInterface();
    // The caret is placed 200 bytes before the end, so typing, moving and reading all happen deep
    // in the 100 MB text.
    const qint64 at = d->buffer().length() - 200;
    d->buffer().setCaret(at);
    QApplication::processEvents();
    const int what = int(state.range(0));
    for (auto _ : state) {
        if (what == 0) {
            // Adds the one-character text "x" at the caret. Over 50 iterations the document grows
            // by 50 characters.
            d->editor()->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1UL, "x");
            QApplication::processEvents();
        } else if (what == 1) {
            d->editor()->SendScintilla(QsciScintillaBase::SCI_LINEUP);
            QApplication::processEvents();
        } else {
            int s = 0, e = 0;
            // Reading does not change the caret or the text, so every iteration asks for the same
            // line.
            benchmark::DoNotOptimize(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &s, &e));
        }
    }
    state.counters["events"] = double(events);
    EditorAccessible::setListenerForTests({});
    // Mode 0 leaves typed text in the buffer, so it is marked saved before the window closes.
    d->buffer().markSaved();
    closeAllButFirst();
}
BENCHMARK(BM_Accessible100MB)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"type_move_read"})->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char **argv)
{
    // Passing true turns on QStandardPaths test mode for this program.
    return runWidgetBenchmarks(argc, argv, true);
}
