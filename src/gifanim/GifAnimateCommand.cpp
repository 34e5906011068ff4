/*
 * The command-line GIF animator. wantsGifAnimateCommand detects the mode, and parseGifAnimateArgs
 * separates files from options. runGifAnimateCommand appends each file through
 * GifImport::insertFile, applies --delay and --loop to the result, and writes it with
 * GifWriter::saveFile. All messages go to the given stream, with exit status 2 for bad arguments
 * and 1 after any load or write problem.
 */
#include "gifanim/GifAnimateCommand.h"

#include "gifanim/GifImport.h"
#include "gifanim/GifWriter.h"

#include <QTextStream>
#include <cstring>

namespace {

// The forms' lines as `pexora --help` shows them.
const char *const Usage =
    "Usage: pexora --gif-animate FILE... [--delay N] [--loop N|forever|once] [--home DIR] [--no-splash]\n"
    "       pexora --gif-animate FILE... [--delay N] [--loop N|forever|once] --save OUT.gif";

} // namespace

// Looks at every argument after the program name, so --gif-animate may appear anywhere.
bool wantsGifAnimateCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gif-animate") == 0)
            return true;
    return false;
}

// "forever" gives 0, "once" gives 1, and "3" gives 3. A typed "0" is rejected, so looping forever
// has to be spelled out.
std::optional<int> parseGifPlays(const QString &value)
{
    if (value == QLatin1String("forever"))
        return 0;
    if (value == QLatin1String("once"))
        return 1;
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 1 || n > GifAnimation::MaxPlays)
        return std::nullopt;
    return n;
}

// Index 0 is the program name and is passed over. Any argument not starting with "--" counts as a
// file. The first problem stops the parse and returns what was read so far. Example: with others =
// {"--home"}, the arguments "a.gif --home D --delay=5 b.gif" give the files a.gif and b.gif, a
// delay of 5, and --home D skipped.
GifAnimateArgs parseGifAnimateArgs(const QStringList &args, const QStringList &others, const QStringList &flags)
{
    GifAnimateArgs a;
    for (int i = 1; i < args.size(); ++i) {
        QString opt = args[i];
        if (opt == QLatin1String("--gif-animate") || flags.contains(opt))
            continue;
        if (!opt.startsWith(QLatin1String("--"))) {
            a.files.append(opt);
            continue;
        }
        QString value;
        bool hasValue = false;
        // Splitting at "=" means "--save=" yields an empty value, which the --save branch rejects.
        // It also means an unknown "--foo=1" is reported as "--foo".
        const qsizetype eq = opt.indexOf(QLatin1Char('='));
        if (eq > 0) {
            value = opt.mid(eq + 1);
            opt = opt.left(eq);
            hasValue = true;
        }
        const bool ours = opt == QLatin1String("--delay") || opt == QLatin1String("--loop")
            || opt == QLatin1String("--save");
        if (!ours && !others.contains(opt)) {
            a.problem = QStringLiteral("unknown option %1").arg(opt);
            return a;
        }
        // The next argument is taken as the value even when it is an option, so "--delay --loop"
        // reports "--loop" as a bad delay.
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                a.problem = QStringLiteral("%1 needs a value").arg(opt);
                return a;
            }
            value = args[++i];
        }
        if (opt == QLatin1String("--delay")) {
            bool ok = false;
            const int d = value.toInt(&ok);
            // The range 0 to 32000 matches what the window's delay field accepts.
            if (!ok || d < 0 || d > 32000) {
                a.problem = QStringLiteral("--delay takes 0 to 32000 (hundredths of a second), not %1").arg(value);
                return a;
            }
            a.delay = d;
        } else if (opt == QLatin1String("--loop")) {
            a.plays = parseGifPlays(value);
            if (!a.plays) {
                a.problem = QStringLiteral("--loop takes forever, once or a number of times from 1 to %1, not %2")
                                .arg(GifAnimation::MaxPlays)
                                .arg(value);
                return a;
            }
        } else if (opt == QLatin1String("--save")) {
            if (value.isEmpty()) {
                a.problem = QStringLiteral("--save needs a file name");
                return a;
            }
            a.save = value;
            a.hasSave = true;
        }
    }
    // Checked last, so this is only reported when every option parsed.
    if (a.files.isEmpty())
        a.problem = QStringLiteral("no FILE given");
    return a;
}

// This overload writes its messages to standard error.
int runGifAnimateCommand(const QStringList &args)
{
    QTextStream err(stderr);
    return runGifAnimateCommand(args, err);
}

int runGifAnimateCommand(const QStringList &args, QTextStream &err)
{
    const GifAnimateArgs a = parseGifAnimateArgs(args);
    // Without --save the command-line run has nothing to write, so it exits with 2 and prints the
    // usage, just as for bad arguments.
    if (!a.problem.isEmpty() || !a.hasSave) {
        err << "pexora --gif-animate: " << (a.problem.isEmpty() ? QStringLiteral("--save OUT.gif is needed here")
                                                                 : a.problem)
            << "\n" << Usage << "\n";
        err.flush();
        return 2;
    }
    int status = 0;
    GifAnimation anim;
    for (const QString &file : a.files) {
        // Each file is appended at the current end, so frames keep the order of the arguments. A
        // file that fails is reported and the rest still load.
        const GifReader::Result r = GifImport::insertFile(file, anim, int(anim.frames.size()));
        if (!r.message().isEmpty()) {
            err << file << ": " << r.message() << "\n";
            status = 1;
        }
    }
    // The delay is applied after every file has loaded, so it covers all frames. The value fits
    // quint16 because it is at most 32000. Without --delay, each frame keeps the delay it was read
    // with.
    if (a.delay)
        for (GifFrame &f : anim.frames)
            f.delay = quint16(*a.delay);
    // Without --loop, the loop count stays whatever the loaded files left in anim.
    if (a.plays)
        anim.setPlays(*a.plays);
    // Nothing loaded: exit 1 without writing OUT.
    if (anim.frames.isEmpty()) {
        err << "No images.  Please load image or GIF animation.\n";
        err.flush();
        return 1;
    }
    QString why;
    if (!GifWriter::saveFile(anim, a.save, &why)) {
        err << a.save << ": " << GifWriter::SaveErrorText << " (" << why << ")\n";
        status = 1;
    }
    err.flush();
    return status;
}
