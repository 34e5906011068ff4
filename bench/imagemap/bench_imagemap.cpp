// One move step of an edge drag in the Image Map Creator: a 6000 x 4000
// picture with 500 buttons, the window shown offscreen at 1280 x 900. A step
// is the mouse-move event with the left button held (the edge follows, the
// coordinate boxes change) plus the repaint of the region the step marked,
// done at once. Target: under 8 ms a step.
#include "core/AppContext.h"
#include "imagemap/ImageMapWindow.h"
#include "imaging/Image.h"
#include "imaging/ImageView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include "../WidgetBenchMain.h"

namespace {

struct Setup {
    QTemporaryDir home;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<ImageMapWindow> window;

    // Buttons of 200 x 150 on a 25 x 20 grid; `big` makes the first one
    // cover most of the picture instead.
    explicit Setup(bool big)
    {
        ctx = std::make_unique<AppContext>(home.path(), std::make_unique<SilentPrompts>(),
                                           home.path() + QStringLiteral("/settings.ini"));
        window = std::make_unique<ImageMapWindow>(*ctx, [] { return nullptr; });
        QImage picture(6000, 4000, QImage::Format_RGB32);
        QPainter p(&picture);
        QLinearGradient g(0, 0, 6000, 4000);
        g.setColorAt(0, QColor(40, 90, 160));
        g.setColorAt(1, QColor(220, 200, 120));
        p.fillRect(picture.rect(), g);
        p.end();
        window->setPicture(Image(picture));
        window->resize(1280, 900);
        window->show();
        QApplication::processEvents();
        for (int i = 0; i < 500; ++i) {
            const int x = (i % 25) * 240 + 10;
            const int y = (i / 25) * 200 + 10;
            if (i == 0 && big)
                window->addButton({10, 10}, {5900, 3900});
            else
                window->addButton({x, y}, {x + 199, y + 149});
        }
        QApplication::processEvents();
    }

    void send(QEvent::Type type, QPoint pixel, Qt::MouseButton button, Qt::MouseButtons held)
    {
        ImageView *v = window->view();
        const QPointF at = v->widgetPoint(pixel);
        QMouseEvent e(type, at, v->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    }

    // Picks the first button and grabs its right edge at row y.
    void grabRightEdge(int right, int y)
    {
        send(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseMove, {right, y}, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, {right, y}, Qt::LeftButton, Qt::LeftButton);
        QApplication::processEvents();
    }
};

void step(benchmark::State &state, Setup &s, int from, int to, int y)
{
    int i = 0;
    for (auto _ : state) {
        const int x = from + (i++ % 2 ? to - from : (to - from) / 3);
        const auto start = std::chrono::steady_clock::now();
        s.send(QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::LeftButton);
        s.window->view()->repaint(s.window->lastUpdate());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    if (!s.window->dragging())
        state.SkipWithError("no edge drag in progress");
    qint64 area = 0;
    for (const QRect &r : s.window->lastUpdate())
        area += qint64(r.width()) * r.height();
    state.counters["painted_px"] = double(area);
}

void BM_EdgeDragStep(benchmark::State &state)
{
    Setup s(false);
    s.grabRightEdge(209, 80);
    step(state, s, 150, 700, 80);
}

// The picked button spans the picture: its frame crosses the whole view.
void BM_EdgeDragStepLargeButton(benchmark::State &state)
{
    Setup s(true);
    s.grabRightEdge(5900, 80);
    s.send(QEvent::MouseMove, {900, 80}, Qt::NoButton, Qt::LeftButton); // bring the edge into view
    step(state, s, 600, 1100, 80);
}

} // namespace

BENCHMARK(BM_EdgeDragStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_EdgeDragStepLargeButton)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
