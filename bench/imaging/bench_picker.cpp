// The picture picker (image_loader) on a folder, as a program for hyperfine:
//   bench_picker page DIR    opens the picker on DIR and quits when its
//                            first page of 12 thumbnails is drawn
//   bench_picker stall DIR   pages through every picture of DIR by the
//                            scroll bar (one page a turn of the event loop)
//                            while a 2 ms heartbeat timer measures the
//                            longest time the event loop was blocked
// bench/imaging/picker_vs_mogrify.sh runs both beside mogrify -thumbnail.
// Targets: a page no slower than mogrify; no stall over 50 ms.
#include "core/AppContext.h"
#include "imaging/ImagePickers.h"
#include "imaging/ThumbnailLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_picker page|stall DIR\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir home;
    AppContext ctx(home.path(), std::make_unique<SilentPrompts>());
    ctx.config.ThumbnailLimitKb = 32767; // every file gets its thumbnail
    ImageLoaderDialog picker(ctx);
    picker.show();

    if (mode == QLatin1String("page")) {
        int drawn = 0;
        QObject::connect(&picker.loader(), &ThumbnailLoader::loaded, &app, [&](quint64, int, const QString &, const QImage &, const QString &) {
            if (++drawn == std::min<qsizetype>(ImageLoaderDialog::Slots, picker.files().size()))
                app.quit();
        });
        picker.setFolder(dir);
        if (picker.files().isEmpty())
            return 1;
        return app.exec();
    }

    // stall: the heartbeat notes the longest gap between its ticks.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, worst = 0;
    QTimer heartbeat;
    heartbeat.setInterval(2);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    auto *scroller = picker.findChild<QScrollBar *>(QStringLiteral("imageloader_scroller"));
    QTimer pager;
    pager.setInterval(0);
    QObject::connect(&pager, &QTimer::timeout, [&] {
        if (scroller->value() >= scroller->maximum()) {
            pager.stop();
            // Let the last page's thumbnails arrive, then report.
            QTimer::singleShot(500, &app, &QApplication::quit);
            return;
        }
        scroller->setValue(scroller->value() + scroller->pageStep());
    });
    QTimer::singleShot(0, &app, [&] {
        last = clock.elapsed();
        heartbeat.start();
        picker.setFolder(dir); // listing and sorting the folder counts too
        pager.start();
    });
    app.exec();
    std::printf("%lld files, %lld ms, longest event-loop stall %lld ms\n", qlonglong(picker.files().size()),
                qlonglong(clock.elapsed()), qlonglong(worst));
    return worst > 50 ? 1 : 0;
}
