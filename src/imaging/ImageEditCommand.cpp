/*
 * Runs the `--image-edit` command line without opening the window. parseImageEditArgs turns the
 * arguments into an ImageEditArgs record and checks how the options fit together.
 * runImageEditCommand then loads FILE and applies each parsed step to a copy of the picture,
 * keeping an EditHistory so that undo and redo steps can step back and forth. It finally saves the
 * picture either in place or to a new file. Every problem is written to the error stream, and the
 * exit code tells the kind: 2 for bad arguments or refused steps, 1 for load, step or save
 * failures, 0 for success.
 */
#include "imaging/ImageEditCommand.h"

#include <QFileInfo>
#include <QTextStream>
#include <cstring>

using namespace ImageEdits;

namespace {

// The forms' lines as `pexora --help` shows them, and the steps.
const char *const Usage =
    "Usage: pexora --image-edit FILE [--apply STEP]... [--home DIR] [--no-splash] [DOCUMENT...]\n"
    "       pexora --image-edit FILE [--apply STEP]... --save\n"
    "       pexora --image-edit FILE [--apply STEP]... --save-as OUT --format JPEG|GIF|BMP [--depth 24|8|4] "
    "[--quality 5-100]\n"
    "STEP: flip-horizontal, flip-vertical, rotate=ANGLE, resize=W,H, resize-percent=P, canvas=W,H,PLACE[,#RRGGBB],\n"
    "      colour=BITS[,current|optimized|windows[,DITHER]], emboss=DIR,DEPTH, shadow=D,B,S,CORNER[,#RRGGBB],\n"
    "      text=X,Y,left|center|right,FAMILY,POINTS,#RRGGBB,TEXT, button=CORNER,W,straight|ramp, undo, redo\n"
    "PLACE (where canvas puts the picture): 0 top-left, 1 top, 2 top-right, 3 left, 4 centre, 5 right,\n"
    "      6 bottom-left, 7 bottom, 8 bottom-right\n"
    "CORNER (shadow: where the shadow falls; button: where the light comes from):\n"
    "      shadow 0, button 1 top-left; shadow 1, button 2 top-right; shadow 2, button 3 bottom-right;\n"
    "      shadow 3, button 4 bottom-left\n"
    "DIR (emboss): 0 n, 1 ne, 2 e, 3 se, 4 s, 5 sw, 6 w, 7 nw\n"
    "Names may be given in any case, with spaces, hyphens or underscores.";

// Writes the problem followed by the full usage text, and returns false so a caller can return its
// result directly as the failure.
bool usage(QTextStream &err, const QString &problem)
{
    err << "pexora --image-edit: " << problem << "\n" << Usage << "\n";
    err.flush();
    return false;
}

bool argIs(const char *a, const char *name) { return std::strcmp(a, name) == 0; }

} // namespace

// Accepts both the separate form `--image-edit FILE` and the joined form `--image-edit=FILE`; 13
// is the length of "--image-edit=". argv[0] is skipped as the program name.
bool wantsImageEditCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (argIs(argv[i], "--image-edit") || std::strncmp(argv[i], "--image-edit=", 13) == 0)
            return true;
    return false;
}

// True only when the edit command is present together with `--save`, `--save-as` or
// `--save-as=OUT`; 10 is the length of "--save-as=".
bool imageEditSaves(int argc, char *argv[])
{
    if (!wantsImageEditCommand(argc, argv))
        return false;
    for (int i = 1; i < argc; ++i)
        if (argIs(argv[i], "--save") || argIs(argv[i], "--save-as") || std::strncmp(argv[i], "--save-as=", 10) == 0)
            return true;
    return false;
}

// The record is reset first, so values from an earlier call or a failed parse never leak into this
// one. Arguments not starting with "--" are collected as documents. The checks that relate options
// to each other run after the loop, so the order of options on the line does not matter.
bool parseImageEditArgs(const QStringList &args, ImageEditArgs &o, QString *problemOut)
{
    auto fail = [problemOut](const QString &problem) {
        if (problemOut)
            *problemOut = problem;
        return false;
    };
    o = ImageEditArgs{};
    QString format, depth, quality;
    bool haveFile = false;
    // Options of the program's window that may stand beside --image-edit.
    static const QStringList windowValued{QStringLiteral("--home"), QStringLiteral("--type-text")};
    static const QStringList windowFlags{QStringLiteral("--no-splash")};
    static const QStringList valued{QStringLiteral("--image-edit"), QStringLiteral("--apply"), QStringLiteral("--save-as"),
                                    QStringLiteral("--format"),     QStringLiteral("--depth"), QStringLiteral("--quality"),
                                    QStringLiteral("--show")};
    for (int i = 1; i < args.size(); ++i) {
        QString a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            o.documents.append(a);
            continue;
        }
        // Only the exact text `--save` is a flag. "--save=x" is split below into "--save", which
        // is not in the valued list and so is reported as unknown.
        if (a == QLatin1String("--save")) {
            if (o.save)
                return fail(QStringLiteral("--save given twice"));
            o.save = true;
            continue;
        }
        if (windowFlags.contains(a))
            continue;
        QString value;
        // The split is at the first '=', so `--apply=rotate=90` gives the name `--apply` and the
        // value `rotate=90`.
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        if (eq > 0) {
            value = a.mid(eq + 1);
            a = a.left(eq);
        } else if (valued.contains(a) || windowValued.contains(a)) {
            if (i + 1 >= args.size())
                return fail(QStringLiteral("%1 needs a value").arg(a));
            value = args[++i];
        }
        // The window's own valued options are skipped together with their value, so the value is
        // not mistaken for a document.
        if (windowValued.contains(a))
            continue;
        if (!valued.contains(a))
            return fail(QStringLiteral("unknown option %1").arg(a));
        if (a == QLatin1String("--image-edit")) {
            if (haveFile)
                return fail(QStringLiteral("--image-edit takes one FILE"));
            o.file = value;
            haveFile = true;
        } else if (a == QLatin1String("--apply")) {
            EditStep step;
            QString problem;
            if (!parseStep(value, step, &problem))
                return fail(problem);
            // stepTexts stays parallel to steps, so a failing step can be quoted as it was typed.
            o.stepTexts.append(value);
            o.steps.append(step);
        } else if (a == QLatin1String("--save-as")) {
            if (o.saveAs)
                return fail(QStringLiteral("--save-as given twice"));
            o.saveAs = true;
            o.out = value;
        } else if (a == QLatin1String("--format")) {
            // The format name is upper-cased, so "jpg", "Jpeg" and "JPEG" all match below.
            format = value.toUpper();
        } else if (a == QLatin1String("--depth")) {
            depth = value;
        } else if (a == QLatin1String("--quality")) {
            quality = value;
        } else if (a == QLatin1String("--show")) {
            o.show = value;
        }
    }
    if (!haveFile || o.file.isEmpty())
        return fail(QStringLiteral("FILE is missing"));
    // When saving, stray documents are rejected, because they are only meaningful when the window
    // opens.
    if ((o.save || o.saveAs) && !o.documents.isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(o.documents.first()));
    if (o.save && o.saveAs)
        return fail(QStringLiteral("--save and --save-as exclude each other"));
    if (!o.saveAs && (!format.isEmpty() || !depth.isEmpty() || !quality.isEmpty()))
        return fail(QStringLiteral("--format, --depth and --quality belong to --save-as"));
    if ((o.save || o.saveAs) && !o.show.isEmpty())
        return fail(QStringLiteral("--show opens the editor and cannot be combined with saving"));
    if (!o.saveAs)
        return true;
    if (o.out.isEmpty())
        return fail(QStringLiteral("--save-as needs a file name"));
    if (format == QLatin1String("JPEG") || format == QLatin1String("JPG"))
        o.format = Image::Format::Jpeg;
    else if (format == QLatin1String("GIF"))
        o.format = Image::Format::Gif;
    else if (format == QLatin1String("BMP"))
        o.format = Image::Format::Bmp;
    else if (format.isEmpty())
        return fail(QStringLiteral("--save-as needs --format"));
    else
        return fail(QStringLiteral("unknown format %1").arg(format));
    // The default depth is 8 for GIF and 24 for JPEG and BMP. For example, `--format BMP` without
    // `--depth` saves at 24 bits.
    o.depth = o.format == Image::Format::Gif ? 8 : 24;
    if (!depth.isEmpty()) {
        bool ok = false;
        const int d = depth.toInt(&ok);
        if (!ok || !Image::offeredDepth(o.format, d))
            return fail(QStringLiteral("--depth %1 does not fit %2").arg(depth, format));
        o.depth = d;
    }
    if (!quality.isEmpty()) {
        bool ok = false;
        const int q = quality.toInt(&ok);
        // The format is checked before the number, so `--quality abc` with GIF reports "JPEG only"
        // rather than the range.
        if (o.format != Image::Format::Jpeg)
            return fail(QStringLiteral("--quality is for JPEG only"));
        if (!ok || q < 5 || q > 100)
            return fail(QStringLiteral("--quality must be 5 to 100"));
        o.quality = q;
    }
    return true;
}

// Same parse, but on failure the problem and the usage text are printed to err.
bool parseImageEditArgs(const QStringList &args, ImageEditArgs &out, QTextStream &err)
{
    QString problem;
    if (parseImageEditArgs(args, out, &problem))
        return true;
    return usage(err, problem);
}

int runImageEditCommand(const QStringList &args)
{
    QTextStream err(stderr);
    return runImageEditCommand(args, err);
}

// Without a save option this path refuses with code 2, because only the window can show the
// editor.
int runImageEditCommand(const QStringList &args, QTextStream &err)
{
    ImageEditArgs o;
    if (!parseImageEditArgs(args, o, err))
        return 2;
    if (!o.save && !o.saveAs) {
        usage(err, QStringLiteral("without --save or --save-as the editor opens in the program's window"));
        return 2;
    }
    Image image;
    if (!image.load(o.file)) {
        err << "Having trouble loading " << o.file << ": " << image.errorText() << "\n";
        err.flush();
        return 1;
    }
    // The format is read again from the file header, because in-place saving needs the format the
    // file was stored in.
    const Image::Format loaded = imageFileInfo(o.file).format;
    EditHistory history;
    for (int i = 0; i < o.steps.size(); ++i) {
        const EditStep &s = o.steps[i];
        QString problem;
        bool refused = false;
        bool ok = true;
        if (s.kind == EditStep::Undo) {
            ok = history.undo(image);
            // The problem text is set in advance, but it is only printed when undo or redo
            // returned false.
            problem = QStringLiteral("there is nothing to undo");
        } else if (s.kind == EditStep::Redo) {
            ok = history.redo(image);
            problem = QStringLiteral("there is nothing to redo");
        } else {
            // Each step works on a copy, so a failing step leaves the picture as it was. Only on
            // success is the picture before the step recorded, so a later undo returns to exactly
            // that state.
            Image out = image;
            ok = applyStep(out, s, &problem, &refused);
            if (ok) {
                history.record(image);
                image = out;
            }
        }
        if (!ok) {
            err << "pexora --image-edit: step " << (i + 1) << " (" << o.stepTexts[i] << "): " << problem << "\n";
            err.flush();
            // A refused step counts as a usage error (2); any other failure of a step gives 1.
            return refused ? 2 : 1;
        }
    }
    QString target;
    Image::Format format;
    int bits, quality;
    if (o.save) {
        if (!savableInPlace(o.file, loaded)) {
            err << "pexora --image-edit: " << o.file
                << " cannot be saved in place (only single-picture JPEG, GIF and BMP files); use --save-as\n";
            err.flush();
            return 1;
        }
        target = o.file;
        format = loaded;
        // The depth for an in-place save comes from saveDepth, using the loaded format and the
        // edited picture; the JPEG quality is fixed at 75.
        bits = saveDepth(loaded, image);
        quality = 75;
    } else {
        // The output name is passed through withExtension with the chosen format before saving.
        target = withExtension(o.out, o.format);
        format = o.format;
        bits = o.depth;
        quality = o.quality;
    }
    if (!image.save(target, format, bits, quality)) {
        err << "Error while saving " << target << ": " << image.errorText() << "\n";
        err.flush();
        return 1;
    }
    // The success summary also goes to the error stream, giving the final size and the depth that
    // was saved.
    err << target << ": " << image.width() << " x " << image.height() << ", " << bits << " bits\n";
    err.flush();
    return 0;
}
