// Orvanta on a large wizard: 100 pages of 300 objects each and a 1 MB
// template. Targets: opening (page 1 shown), saving and stepping a page each
// within 0.5 s; placing one more object on such a page within 50 ms.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_authoring

#include "authoring/WizardCreator.h"
#include "core/AppContext.h"
#include "wizard/PexscriptFormat.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "../WidgetBenchMain.h"

namespace {

// Builds 100 identical pages of 300 objects laid out on a 20-column grid. The left edge is (i %
// 20) * 25 and the top is (i / 20) * 26, so object 299 sits at left 475, top 364. The kind is
// chosen by i % 7. This gives 43 each of labels, text boxes, check boxes, lists, images and
// selecters, and 42 colours per page.
WizardScript largeWizard()
{
    WizardScript s;
    for (int p = 0; p < 100; ++p) {
        WizardPage page;
        for (int i = 0; i < 300; ++i) {
            const qint16 left = qint16((i % 20) * 25), top = qint16((i / 20) * 26);
            const QString n = QString::number(i);
            switch (i % 7) {
            case 0: page.labels.append({QStringLiteral("Label ") + n, top, left, 60}); break;
            case 1: page.textBoxes.append({QStringLiteral("box") + n, QStringLiteral("text"), top, left, 60, 19, {}}); break;
            case 2: page.checkBoxes.append({QStringLiteral("check") + n, QStringLiteral("on"), QStringLiteral("off"), top, left, 60, QStringLiteral("Tick"), 0}); break;
            case 3: page.lists.append({QStringLiteral("list") + n, {QStringLiteral("a"), QStringLiteral("b")}, top, left, 60, 24, 0, {}}); break;
            case 4: page.images.append({QStringLiteral("pic.png"), top, left, 24, 24}); break;
            // "box1" is the text box created at i = 1 on the same page, so every selecter and
            // colour refers to an existing box.
            case 5: page.selecters.append({top, left, QStringLiteral("box1"), {{QStringLiteral("GIF"), QStringLiteral("gif")}}}); break;
            default: page.colours.append({top, left, QStringLiteral("box1")}); break;
            }
        }
        s.pages.append(page);
    }
    // The template is 1 << 20 = 1,048,576 characters.
    s.htmlTemplate = QString(1 << 20, QLatin1Char('x'));
    s.resetRunState();
    return s;
}

// Writes the large wizard once into a temporary folder, then builds a context with silent prompts
// and a settings file in that folder, plus one creator window. The members are destroyed in
// reverse order, so the window goes before the context it was given.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<WizardCreator> window;
    Fixture()
    {
        path = dir.path() + QStringLiteral("/large.ls");
        Pexscript::writeFile(path, largeWizard());
        ctx = std::make_unique<AppContext>(dir.path(), std::make_unique<SilentPrompts>(),
                                           dir.path() + QStringLiteral("/settings.ini"));
        window = std::make_unique<WizardCreator>(*ctx);
        // Every object dialog is accepted at once, so placing an object never waits for input.
        window->onDialog = [](ObjectDialog &dlg) { dlg.ok(); };
    }
};

Fixture &fixture()
{
    // Never deleted. A function-local static object would be destroyed after main returns, when
    // the QApplication made by runWidgetBenchmarks no longer exists.
    static Fixture *f = new Fixture; // lives as long as the application
    return *f;
}

void BM_OpenLargeWizard(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // Every iteration reopens the same file in the same window. Looking up the first label
        // keeps the opened result observable.
        f.window->openFile(f.path);
        benchmark::DoNotOptimize(f.window->item(ObjectKind::Label, 0));
    }
}
BENCHMARK(BM_OpenLargeWizard)->Unit(benchmark::kMillisecond);

void BM_SaveLargeWizard(benchmark::State &state)
{
    Fixture &f = fixture();
    // The file is opened once, untimed, so each iteration measures only saving the loaded wizard.
    f.window->openFile(f.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.window->designer().save());
}
BENCHMARK(BM_SaveLargeWizard)->Unit(benchmark::kMillisecond);

void BM_StepAPage(benchmark::State &state)
{
    Fixture &f = fixture();
    f.window->openFile(f.path);
    // Next and previous pages alternate, so the window swings between two neighbouring pages. It
    // never reaches the end of the 100 pages however many iterations run.
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            f.window->nextPage();
        else
            f.window->previousPage();
        forward = !forward;
    }
}
BENCHMARK(BM_StepAPage)->Unit(benchmark::kMillisecond);

void BM_PlaceOneMoreObject(benchmark::State &state)
{
    Fixture &f = fixture();
    f.window->openFile(f.path);
    for (auto _ : state) {
        // Only the drop is timed. The image at the highest index is removed with the timer paused,
        // so every iteration drops onto a page with the same image count.
        f.window->dropPlacer(ObjectKind::Image, QPoint(300, 200));
        state.PauseTiming();
        f.window->designer().remove(ObjectKind::Image, f.window->designer().count(ObjectKind::Image) - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlaceOneMoreObject)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Test paths are left off here.
    return runWidgetBenchmarks(argc, argv);
}
