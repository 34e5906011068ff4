// Preview speed of the image editor's dialogs on a 6000 x 4000 picture:
// opening a dialog (which scales the picture down once) and each change
// while it is open (a slider move). Target: every change under 50 ms.
#include "core/AppContext.h"
#include "imaging/ImageEditorDialogs.h"
#include "imaging/ImageEdits.h"

#include <QApplication>
#include <QCheckBox>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "../WidgetBenchMain.h"

namespace {

// Built once on the first call, as a function-local static: a 6000 x 4000 gradient with a red
// ellipse, shared by every benchmark here.
const Image &photo()
{
    static Image img = [] {
        QImage q(6000, 4000, QImage::Format_RGB32);
        QPainter p(&q);
        QLinearGradient g(0, 0, 6000, 4000);
        g.setColorAt(0, QColor(20, 60, 160));
        g.setColorAt(1, QColor(230, 180, 40));
        p.fillRect(q.rect(), g);
        p.setBrush(QColor(200, 30, 30));
        p.drawEllipse(QRect(1500, 1000, 3000, 2000));
        p.end();
        return Image(q);
    }();
    return img;
}

// One context over a temporary folder serves all dialogs; `dir` is declared first, so it exists
// before `ctx` is built and outlives it.
AppContext &context()
{
    static QTemporaryDir dir;
    static AppContext ctx(dir.path(), std::make_unique<SilentPrompts>());
    return ctx;
}

void BM_ShadowDialogOpen(benchmark::State &state)
{
    // Each pass builds and destroys a dialog, so the time includes its one downscale on opening;
    // reading the preview width keeps that work from being optimised away.
    for (auto _ : state) {
        DropShadowDialog d(context(), photo());
        benchmark::DoNotOptimize(d.previewImage().width());
    }
}
BENCHMARK(BM_ShadowDialogOpen)->Unit(benchmark::kMillisecond);

void BM_ShadowPreviewChange(benchmark::State &state)
{
    DropShadowDialog d(context(), photo());
    // Real-time preview is switched on before the loop so that each setValue below yields the
    // preview being timed.
    d.findChild<QCheckBox *>(QStringLiteral("realtime_preview"))->setChecked(true);
    auto *softness = d.findChild<QSlider *>(QStringLiteral("softness_scroller"));
    int v = 1;
    for (auto _ : state) {
        // Cycles 2, 3, …, 30, 1, 2, …, so each value differs from the last and every setValue is a
        // real change.
        v = v % 30 + 1;
        softness->setValue(v); // one realtime preview
        benchmark::DoNotOptimize(d.previewImage().width());
    }
}
BENCHMARK(BM_ShadowPreviewChange)->Unit(benchmark::kMillisecond);

void BM_RotateDialogOpen(benchmark::State &state)
{
    for (auto _ : state) {
        RotateDialog d(context(), photo());
        benchmark::DoNotOptimize(d.previewImage().width());
    }
}
BENCHMARK(BM_RotateDialogOpen)->Unit(benchmark::kMillisecond);

void BM_RotatePreviewChange(benchmark::State &state)
{
    RotateDialog d(context(), photo());
    auto *angle = d.findChild<QSlider *>(QStringLiteral("angle_scroller"));
    int v = 0;
    for (auto _ : state) {
        // Steps by 7 within 0..360 (357 is followed by 3), so consecutive angles never repeat.
        v = (v + 7) % 361;
        angle->setValue(v);
        benchmark::DoNotOptimize(d.previewImage().width());
    }
}
BENCHMARK(BM_RotatePreviewChange)->Unit(benchmark::kMillisecond);

void BM_ButtonCreatorPreview(benchmark::State &state)
{
    // A small 400 x 120 gray picture; only the clicks on the button named Command3 are timed.
    Image small;
    small.create(400, 120, 24, Qt::gray);
    ButtonCreatorDialog d(context(), small);
    auto *preview = d.findChild<QPushButton *>(QStringLiteral("Command3"));
    for (auto _ : state)
        preview->click();
}
BENCHMARK(BM_ButtonCreatorPreview)->Unit(benchmark::kMillisecond);

void BM_DropShadowFull(benchmark::State &state)
{
    // The whole 24-million-pixel edit with no dialog, fixed at 3 iterations.
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageEdits::dropShadow(photo(), 20, 1, 30, 2, Qt::white).width());
}
BENCHMARK(BM_DropShadowFull)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BevelFull(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageEdits::bevel(photo(), 1, 40, true).width());
}
BENCHMARK(BM_BevelFull)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
