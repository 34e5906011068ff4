// One picture operation as a program of its own (load, operate, save), to
// stand beside `convert in.bmp -OP out.bmp` in hyperfine:
//   bench_image_ops OP in.bmp out.bmp
// OP: rotate (33.33 degrees, grown), resample (to 50 %), soften, emboss,
// reduce-DITHER (8 bits, optimised palette; DITHER none, floyd-steinberg,
// stucki, burkes, sierra, stevenson-arce, jarvis, ordered), copy (load and
// save only: the 24-bit BMP writer). PEXORA_BENCH_PHASES=1 prints the time of
// each step on standard error.
#include "imaging/Image.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <map>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_image_ops OP in.bmp out.bmp\n");
        return 2;
    }
    // Metafile text needs the font database, which needs an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString op = QString::fromLocal8Bit(argv[1]);
    const bool phases = qEnvironmentVariableIntValue("PEXORA_BENCH_PHASES") != 0;
    QElapsedTimer t;
    t.start();
    Image img;
    if (!img.load(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "load: %s\n", qPrintable(img.errorText()));
        return 1;
    }
    const qint64 loaded = t.nsecsElapsed();
    static const std::map<QString, Image::Dither> dithers{
        {QStringLiteral("none"), Image::Dither::None},
        {QStringLiteral("floyd-steinberg"), Image::Dither::FloydSteinberg},
        {QStringLiteral("stucki"), Image::Dither::Stucki},
        {QStringLiteral("burkes"), Image::Dither::Burkes},
        {QStringLiteral("sierra"), Image::Dither::Sierra},
        {QStringLiteral("stevenson-arce"), Image::Dither::StevensonArce},
        {QStringLiteral("jarvis"), Image::Dither::Jarvis},
        {QStringLiteral("ordered"), Image::Dither::Ordered},
    };
    int bits = 24;
    bool ok = true;
    if (op == QLatin1String("rotate"))
        ok = img.rotate(3333, true, Qt::white);
    else if (op == QLatin1String("resample"))
        ok = img.resize(img.width() / 2, img.height() / 2, true);
    else if (op == QLatin1String("soften"))
        ok = img.soften(1);
    else if (op == QLatin1String("emboss"))
        ok = img.emboss(0, 100);
    else if (op.startsWith(QLatin1String("reduce-")) && dithers.count(op.mid(7))) {
        ok = img.colourRes(8, Image::Palette::Optimised, dithers.at(op.mid(7)));
        bits = 8;
    } else if (op != QLatin1String("copy")) {
        std::fprintf(stderr, "unknown operation\n");
        return 2;
    }
    const qint64 operated = t.nsecsElapsed();
    if (!ok || !img.save(QString::fromLocal8Bit(argv[3]), Image::Format::Bmp, bits)) {
        std::fprintf(stderr, "%s\n", qPrintable(img.errorText()));
        return 1;
    }
    if (phases)
        std::fprintf(stderr, "load %.1f ms, %s %.1f ms, save %.1f ms\n", loaded / 1e6, argv[1],
                     (operated - loaded) / 1e6, (t.nsecsElapsed() - operated) / 1e6);
    return 0;
}
