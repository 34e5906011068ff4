/*
 * Parses the command-line form of the batch converter into BatchConversion::Options and checks
 * every value before any conversion starts. It then expands folders into their files and hands the
 * list to BatchConversion::run, printing each file's outcome on the error stream. Every usage
 * problem goes through usage(), which prints the reason and the usage line and yields exit status
 * 2. A run with any failed file ends with 1, otherwise 0.
 */
#include "imaging/ConvertCommand.h"

#include "imaging/BatchConversion.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstring>

namespace {

// The form's line as `pexora --help` shows it.
const char *const Usage =
    "Usage: pexora --convert SOURCE... --to jpeg|gif|bmp --dest DIR [--prefix TEXT] [--quality N] [--bits N] "
    "[--dither METHOD] [--overwrite]\n"
    "METHOD: none, floyd-steinberg, stucki, burkes, sierra, stevenson-arce, jarvis or ordered";

// Always returns 2, so each caller can return it directly as the exit status of a usage error.
int usage(QTextStream &err, const QString &problem)
{
    err << "pexora --convert: " << problem << "\n" << Usage << "\n";
    err.flush();
    return 2;
}

// out is written even when parsing fails (QString::toInt then gives 0); only the returned flag
// says whether t was a whole number.
bool parseInt(const QString &t, int &out)
{
    bool ok = false;
    out = t.toInt(&ok);
    return ok;
}

} // namespace

// Starts at argv[1] so the program path is never taken for the flag; the flag may stand anywhere
// among the arguments.
bool wantsConvertCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--convert") == 0)
            return true;
    return false;
}

// Builds a stream on standard error and defers to the two-argument form, which does all the work.
int runConvertCommand(const QStringList &args)
{
    QTextStream err(stderr);
    return runConvertCommand(args, err);
}

int runConvertCommand(const QStringList &args, QTextStream &err)
{
    QStringList sources;
    // quality and bits stay empty strings until given, so an unset option can be told from a given
    // value below.
    QString to, dest, prefix = QStringLiteral("PXA"), quality, bits, dither = QStringLiteral("none");
    bool haveTo = false, haveDest = false, overwrite = false;
    static const QStringList valued{QStringLiteral("--to"), QStringLiteral("--dest"), QStringLiteral("--prefix"),
                                    QStringLiteral("--quality"), QStringLiteral("--bits"), QStringLiteral("--dither")};
    // args[0] is skipped like argv[0]. Anything not starting with -- is a source, and --convert
    // and --overwrite take no value.
    for (int i = 1; i < args.size(); ++i) {
        QString a = args[i];
        if (a == QLatin1String("--convert"))
            continue;
        if (a == QLatin1String("--overwrite")) {
            overwrite = true;
            continue;
        }
        if (!a.startsWith(QLatin1String("--"))) {
            sources.append(a);
            continue;
        }
        QString value;
        // Both --opt=value and --opt value are accepted; eq > 0 keeps an argument starting with
        // '=' out, and '--to=gif' splits into '--to' and 'gif'. A repeated option overwrites the
        // earlier value.
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        if (eq > 0) {
            value = a.mid(eq + 1);
            a = a.left(eq);
            if (!valued.contains(a))
                return usage(err, QStringLiteral("unknown option %1").arg(a));
        } else {
            if (!valued.contains(a))
                return usage(err, QStringLiteral("unknown option %1").arg(a));
            // The next argument is taken as the value whatever it looks like, so '--prefix --to'
            // makes '--to' the prefix.
            if (i + 1 >= args.size())
                return usage(err, QStringLiteral("%1 needs a value").arg(a));
            value = args[++i];
        }
        // --to and --dither are lowered so 'GIF' or 'Floyd-Steinberg' match; --dest and --prefix
        // keep their case.
        if (a == QLatin1String("--to")) { to = value.toLower(); haveTo = true; }
        else if (a == QLatin1String("--dest")) { dest = value; haveDest = true; }
        else if (a == QLatin1String("--prefix")) prefix = value;
        else if (a == QLatin1String("--quality")) quality = value;
        else if (a == QLatin1String("--bits")) bits = value;
        else if (a == QLatin1String("--dither")) dither = value.toLower();
    }
    if (!haveTo)
        return usage(err, QStringLiteral("--to is missing"));
    if (!haveDest)
        return usage(err, QStringLiteral("--dest is missing"));
    BatchConversion::Options o;
    if (to == QLatin1String("jpeg") || to == QLatin1String("jpg"))
        o.format = Image::Format::Jpeg;
    else if (to == QLatin1String("gif"))
        o.format = Image::Format::Gif;
    else if (to == QLatin1String("bmp"))
        o.format = Image::Format::Bmp;
    else
        return usage(err, QStringLiteral("unknown format %1").arg(to));
    // Default depth is 8 for GIF and 24 for JPEG and BMP. An explicit --bits must be a depth
    // Image::offeredDepth allows for the format, so 4 fits bmp but not gif.
    o.bits = o.format == Image::Format::Gif ? 8 : 24;
    if (!bits.isEmpty()) {
        int b = 0;
        if (!parseInt(bits, b) || !Image::offeredDepth(o.format, b))
            return usage(err, QStringLiteral("--bits %1 does not fit %2").arg(bits, to));
        o.bits = b;
    }
    if (!quality.isEmpty()) {
        int q = 0;
        if (!parseInt(quality, q) || q < 2 || q > 100)
            return usage(err, QStringLiteral("--quality must be 2 to 100"));
        o.quality = q;
    }
    static const QStringList methods{QStringLiteral("none"),   QStringLiteral("floyd-steinberg"),
                                     QStringLiteral("stucki"), QStringLiteral("burkes"),
                                     QStringLiteral("sierra"), QStringLiteral("stevenson-arce"),
                                     QStringLiteral("jarvis"), QStringLiteral("ordered")};
    // The index in this list becomes the Image::Dither value, so its order must follow that enum;
    // 'ordered' at index 7 gives Image::Dither(7).
    const int m = int(methods.indexOf(dither));
    if (m < 0)
        return usage(err, QStringLiteral("unknown dithering %1").arg(dither));
    o.dither = Image::Dither(m);
    if (!QFileInfo(dest).isDir())
        return usage(err, QStringLiteral("%1 is not a folder").arg(dest));
    // An empty text means the prefix is acceptable.
    const QString problem = BatchConversion::prefixProblem(prefix);
    if (!problem.isEmpty())
        return usage(err, problem);
    if (sources.isEmpty())
        return usage(err, QStringLiteral("no SOURCE given"));
    o.destDir = dest;
    o.prefix = prefix;

    // The list is taken before anything is written.
    QStringList files;
    // Folders are expanded through BatchConversion::folderSources; anything else is kept as named.
    for (const QString &s : sources) {
        if (QFileInfo(s).isDir())
            files += BatchConversion::folderSources(s);
        else
            files.append(s);
    }
    BatchConversion batch(o);
    // Replacing the pictures themselves (destination = source folder, no
    // prefix, same format) loses the originals: only when asked for.
    if (!overwrite) {
        // Only the first source that would be replaced is reported before the run is refused with
        // status 2.
        const QStringList replaced = batch.replacedOriginals(files);
        if (!replaced.isEmpty()) {
            err << "pexora --convert: " << replaced.first()
                << " would be replaced by its converted copy (--overwrite allows it)\n";
            err.flush();
            return 2;
        }
    }
    // Each outcome is printed and flushed as it arrives, so a script reading the stream sees
    // progress file by file.
    const BatchConversion::Summary sum = batch.run(files, {}, [&err](int n, int total, const BatchConversion::Outcome &out) {
        err << '[' << n << '/' << total << "] " << out.source;
        if (out.ok())
            err << " -> " << out.target << "\n";
        else
            err << ": " << out.error << "\n";
        err.flush();
    });
    err << sum.text() << "\n";
    err.flush();
    return sum.failed ? 1 : 0;
}
