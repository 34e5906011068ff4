// The Animator's ".fam" file with 20,000 and 40,000 frames (save and load
// each under 100 ms at 20,000, 40,000 within 2.2 times that) and one tick
// of the motion preview with 40 items (under 2 ms), positions and drawing.
//
//   build/bench/bench_applets
//
// With --build-animation SETTINGS.fam WORKDIR it runs one AnimationBuild of
// the frames and sounds a ".fam" file names (for bench/applets/animation_build.sh,
// which times it against cp with hyperfine).
#include "applets/AnimationBuild.h"
#include "applets/AnimationFile.h"
#include "applets/AppletBlocks.h"
#include "applets/MotionPreview.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

// Builds an in-memory animation of n frames. Each frame path carries the index zero-padded to five
// digits, so i = 20 gives "frame00020". The sound list is kept as long as the frame list, so each
// index pairs one frame with one sound slot. Only indices divisible by 4 get a step sound, cycling
// over 16 names (i = 20 gives step4). Every other index holds Applets::noSound().
AnimationFile frames(int n)
{
    AnimationFile f;
    f.width = "200";
    f.height = "200";
    f.delay = "100";
    f.backImage = "/home/me/pictures/animations/background.gif";
    for (int i = 0; i < n; ++i) {
        f.frames << QStringLiteral("/home/me/pictures/animations/walk/frame%1.gif").arg(i, 5, 10, QLatin1Char('0'));
        f.sounds << (i % 4 ? Applets::noSound() : QStringLiteral("/home/me/sounds/step%1.au").arg(i % 16));
    }
    return f;
}

void BM_FamSave(benchmark::State &state)
{
    // The animation is built once, outside the timed loop, so only save() is measured. Every
    // iteration overwrites the same file.
    const AnimationFile f = frames(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.fam");
    for (auto _ : state) {
        QString error;
        if (!f.save(path, &error))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_FamSave)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_FamLoad(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.fam");
    QString error;
    // The file is written once, untimed, before the loop. If this save fails, the first load
    // reports the skip instead.
    frames(int(state.range(0))).save(path, &error);
    for (auto _ : state) {
        AnimationFile f;
        AnimationFile::ReadResult r;
        // A load that returns true but reports an incomplete read also counts as a failure, so a
        // partly read file cannot pass as a fast load.
        if (!AnimationFile::load(path, &f, &r, &error) || !r.complete)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(f.frames.size());
    }
}
BENCHMARK(BM_FamLoad)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_PreviewTick40(benchmark::State &state)
{
    // The motion settings, the angle and the canvas are set up once. The same angle variable is
    // handed to every tick.
    MotionPreview::Motion m;
    m.hshift = 10;
    m.vangle = 30;
    double angle = 0;
    QImage canvas(440, 120, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Each iteration covers both computing the 40 positions and drawing them. Every point
        // becomes the top-left corner of a 10 by 10 ellipse on a freshly whitened canvas.
        const QList<QPointF> at = MotionPreview::tick(angle, m, 40);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 200));
        for (const QPointF &pt : at)
            p.drawEllipse(QRectF(pt, QSizeF(10, 10)));
        // Painting is ended before the pixels are read, and a new painter is made in every
        // iteration.
        p.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(BM_PreviewTick40)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // With exactly three arguments after the program name, a single build runs instead of the
    // benchmarks. The exit status is 2 if the settings file cannot be loaded, 1 (with the problem
    // printed) if the build reports one, and 0 otherwise.
    if (argc == 4 && std::strcmp(argv[1], "--build-animation") == 0) {
        AnimationFile f;
        AnimationFile::ReadResult r;
        QString error;
        if (!AnimationFile::load(QString::fromLocal8Bit(argv[2]), &f, &r, &error))
            return 2;
        Applets::AnimatorSettings s;
        // Only the frame and sound lists are carried into the build settings. The file's width,
        // height, delay and back image are not used.
        s.frames = f.frames;
        s.sounds = f.sounds;
        const QString problem = AnimationBuild::run(s, QString::fromLocal8Bit(argv[3]));
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
