// The command-line forms of pexora: one row per form. --help, the manual
// page and the bash completion are made from these rows, so a new form needs
// only its row here.
#include "main/PexoraCommands.h"

#include "main/PexoraWindow.h"

#include "gifanim/GifAnimateCommand.h"
#include "imaging/ConvertCommand.h"
#include "imaging/ImageEditCommand.h"
#include "markup/CheckCommand.h"
#include "spelling/SpellCommand.h"
#include "project/PublishCommand.h"
#include "deploy/DeployCommand.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace CommandLine;

namespace {

// These are the five group names the rows below use. Rows of one group stand next to each other,
// and the table's order is the order --help lists the forms. .group = Windows names this string,
// while .app = App::Windows is the enum value that makes runProgram leave the application object
// to the form's own run.
const QString Windows = QStringLiteral("Documents and windows");
const QString Publishing = QStringLiteral("Publishing");
const QString Pictures = QStringLiteral("Pictures");
const QString Checking = QStringLiteral("Checking");
const QString Deploying = QStringLiteral("Deploying");

// The options the program's window takes beside every form that opens it.
QList<Option> windowOptions()
{
    // Made fresh on each call. The plain window row takes the whole list; the image-edit and
    // gif-animate window rows put it after their own options. runPexoraWindows reads them all:
    // --home picks the data locations, and --no-splash calls start() at once instead of after the
    // splash. Each --show fires 300 ms after the one before. --type-text replaces the selection in
    // each document, and a document still loading gets the text once it is in.
    return {
        {.name = "home", .valueName = "DIR", .value = Value::Folder,
         .help = "Use DIR as the one folder for the program's data, settings and work files (made when missing)."},
        {.name = "no-splash", .help = "Skip the start-up window."},
        {.name = "show", .valueName = "NAME", .help = "After start-up, trigger the menu entry or button with this "
         "object name; a later NAME may be a button of a window opened by an earlier one.",
         .repeatable = true, .testOnly = true},
        {.name = "type-text", .valueName = "TEXT", .help = "After start-up, type TEXT into every open document.",
         .testOnly = true},
    };
}

// Shared by the three image-edit rows (window, save and save-as). Being required, it always gives
// the picture in those forms. Each keyed row carries a required option named like its key, and for
// image-edit this is that option.
const Option ImageFile{.name = "image-edit", .valueName = "FILE", .value = Value::File,
                       .help = "The picture to edit.", .required = true};
// Repeatable: each --apply adds one step, and the steps keep their command-line order. The table
// takes STEP as free text. The step grammar in the help is read by parseImageEditArgs, which
// imageEditProblem calls for the window row. In the window, the parsed steps go through the
// editor's apply one by one, and only after loadFile succeeds.
const Option ApplyStep{.name = "apply", .valueName = "STEP",
                       .help = "Apply one editing step, in order: flip-horizontal, flip-vertical, rotate=ANGLE, "
                               "resize=W,H, resize-percent=P, canvas=W,H,PLACE[,#RRGGBB], "
                               "colour=BITS[,current|optimized|windows[,DITHER]], emboss=DIR,DEPTH, "
                               "shadow=D,B,S,CORNER[,#RRGGBB], text=X,Y,ALIGN,FAMILY,POINTS,#RRGGBB,TEXT (ALIGN: left, "
                               "center or right), button=CORNER,W,STYLE (STYLE: straight or ramp), undo or redo.",
                       .repeatable = true};
// A flag with no value, required in both gif-animate rows, so a command line for either of those
// forms carries it.
const Option GifFlag{.name = "gif-animate", .help = "Animate the files.", .required = true};
// Only the kind Number is declared here; the range 0 to 32000 is what the help text gives. The
// window form passes the value through toInt to setAllDelays, and only when the option is set.
const Option Delay{.name = "delay", .valueName = "N", .value = Value::Number,
                   .help = "Every frame's delay in hundredths of a second (0 to 32000)."};
// A Choice listing the two words, while its value name also admits a count N. In the window the
// value goes through parseGifPlays, and an empty result becomes 0 through value_or. Without
// --loop, setPlays is not called.
const Option Loop{.name = "loop", .valueName = "N|forever|once", .value = Value::Choice,
                  .choices = {"forever", "once"},
                  .help = "How often browsers show the animation: N times in all (1 to 65536), forever (the default) "
                          "or once."};

// The image editor's and the animator's checks of the values, before the
// window opens.
QString imageEditProblem(const QStringList &args)
{
    // Parses the whole argument list into an ImageEditArgs that is then dropped, and returns only
    // the problem text parseImageEditArgs leaves. The window row's .check uses it, so the steps
    // are checked before the window opens. runPexoraWindows parses again into its own
    // ImageEditArgs once the application exists.
    ImageEditArgs parsed;
    QString problem;
    parseImageEditArgs(args, parsed, &problem);
    return problem;
}

// The first list names the window options that take a value (--home, --show, --type-text) and the
// second the flag --no-splash. Together they match windowOptions(), which the gif-animate window
// row takes beside its own options. Only the .problem member of the result is kept.
QString gifAnimateProblem(const QStringList &args)
{
    return parseGifAnimateArgs(args, {QStringLiteral("--home"), QStringLiteral("--show"), QStringLiteral("--type-text")},
                               {QStringLiteral("--no-splash")})
        .problem;
}

// Builds pexora's table for pexoraProgram(). Every run lambda ignores argc and argv and reads
// QCoreApplication::arguments(). That works because runProgram makes the application object for
// None and Offscreen forms before it calls run. The window rows run runPexoraWindows, which makes
// its own QApplication after loading the preview module.
Program makeProgram()
{
    Program p;
    // runProgram also puts this name in front of an error that matches no form.
    p.name = QStringLiteral("pexora");
    p.title = QStringLiteral("Pexora");
    p.version = QStringLiteral("2.0");
    p.description = QStringLiteral("a desktop HTML authoring environment");
    // Status 2 is what runProgram returns for a usage error, and also what runPexoraWindows
    // returns when the image-edit steps do not parse.
    p.exitStatus = QStringLiteral("Exit status: 0 on success, 1 when a form failed for some file, 2 for a usage error.");
    // Keys repeat: image-edit has three rows (window, save and save-as) and gif-animate two
    // (window and save). Their window row has no selector, and every other row's selector names
    // one of that row's required options. Operands differ too: the plain window row takes any
    // number of FILEs, the gif-animate, convert, check and spell rows need at least one, and
    // publish, deploy, undo-deploy and the image-edit save rows take none. deploy and undo-deploy
    // share runDeployCommand, and the two image-edit save rows share runImageEditCommand.
    p.forms = {
        {.group = Windows,
         .summary = "Open the main window with each FILE as a document.",
         .app = App::Windows,
         .operands = {.names = {"FILE"}, .more = true},
         .options = windowOptions(),
         .run = runPexoraWindows},
        {.key = "image-edit", .group = Windows,
         .summary = "Open the image editor on FILE with the steps applied (and undoable), beside the main window "
                    "with each DOCUMENT.",
         .app = App::Windows,
         .operands = {.names = {"DOCUMENT"}, .more = true},
         .options = QList<Option>{ImageFile, ApplyStep} + windowOptions(),
         .run = runPexoraWindows, .check = imageEditProblem},
        {.key = "gif-animate", .group = Windows,
         .summary = "Open the GIF animator with the files as frames (GIF animations as they are, other pictures "
                    "converted).",
         .app = App::Windows,
         .operands = {.names = {"FILE"}, .min = 1, .more = true},
         .options = QList<Option>{GifFlag, Delay, Loop} + windowOptions(),
         .run = runPexoraWindows, .check = gifAnimateProblem},

        {.key = "publish", .group = Publishing,
         .summary = "Publish DOCUMENT with every local file it refers to (pictures, linked pages, applet classes) "
                    "into the new folder NAME in DIR, without a display.",
         .app = App::None,
         .options = {
             {.name = "publish", .valueName = "DOCUMENT", .value = Value::File, .help = "The page to publish.",
              .required = true},
             {.name = "place", .valueName = "DIR", .value = Value::Folder,
              .help = "The folder in which the site's folder is made.", .required = true},
             {.name = "name", .valueName = "NAME", .help = "The name of the site's folder (without it, DIR itself)."},
             {.name = "home", .valueName = "APPDIR", .value = Value::Folder,
              .help = "The program folder holding the applet classes (default: the program's own)."},
             {.name = "all-references",
              .help = "Find every reference (stylesheets, scripts, every attribute), not only the first quoted "
                      "value of each tag."},
             {.name = "index-pages", .valueName = "NAMES",
              .help = "The names of a folder's index page, separated by commas and tried in order: a link to a "
                      "folder stands for the first of them in it (default: the names the publishing window holds, "
                      "at first index.html, index.htm, default.htm, default.html)."},
         },
         .run = [](int &, char **) { return runPublishCommand(QCoreApplication::arguments()); }},

        {.key = "deploy", .group = Deploying,
         .summary = "Put the published site in SITE on the server at URL (sftp://, ftp://, ftps://, dav://, davs:// "
                    "or file://): only new and changed files, each under a temporary name renamed over the old one "
                    "when all are there, without a display. A password comes from PEXORA_DEPLOY_PASSWORD.",
         .app = App::None,
         .options = {
             {.name = "deploy", .valueName = "SITE", .value = Value::Folder, .help = "The published site's folder.",
              .required = true},
             {.name = "to", .valueName = "URL", .help = "Where the site goes, e.g. sftp://me@example.org/var/www/site.",
              .required = true},
             {.name = "identity", .valueName = "KEYFILE", .value = Value::File,
              .help = "The SSH private key to log in with (default: the SSH agent and your keys)."},
             {.name = "dry-run", .help = "Only list what would be uploaded, replaced and removed."},
             {.name = "delete", .help = "Remove files from the server that the site no longer has (only files a "
                                        "deploy sent)."},
             {.name = "release-folders",
              .help = "Deploy into releases/TIME/ and switch the link current to it (sftp:// and file:// only)."},
             {.name = "accept-new-host-key",
              .help = "Accept and remember the host key of an SSH server not yet in ~/.ssh/known_hosts."},
         },
         .run = [](int &, char **) { return runDeployCommand(QCoreApplication::arguments()); }},
        {.key = "undo-deploy", .group = Deploying,
         .summary = "Switch the server's current link back to the release before the last (release folders), "
                    "without a display.",
         .app = App::None,
         .options = {
             {.name = "undo-deploy", .help = "Undo the last deploy.", .required = true},
             {.name = "to", .valueName = "URL", .help = "The server, as given to --deploy.", .required = true},
             {.name = "identity", .valueName = "KEYFILE", .value = Value::File,
              .help = "The SSH private key to log in with (default: the SSH agent and your keys)."},
             {.name = "accept-new-host-key",
              .help = "Accept and remember the host key of an SSH server not yet in ~/.ssh/known_hosts."},
         },
         .run = [](int &, char **) { return runDeployCommand(QCoreApplication::arguments()); }},

        {.key = "convert", .group = Pictures,
         .summary = "Convert pictures, or the .jpg, .gif and .bmp files of a folder, as the Batch Converter does, "
                    "without a display.",
         .app = App::Offscreen,
         .operands = {.names = {"SOURCE"}, .min = 1, .more = true},
         .options = {
             {.name = "convert", .help = "Convert the sources.", .required = true},
             {.name = "to", .valueName = "jpeg|gif|bmp", .value = Value::Choice, .choices = {"jpeg", "gif", "bmp"},
              .help = "The format to write.", .required = true},
             {.name = "dest", .valueName = "DIR", .value = Value::Folder,
              .help = "The folder the pictures are written to.", .required = true},
             {.name = "prefix", .valueName = "TEXT", .help = "What the new names start with (default PXA)."},
             {.name = "quality", .valueName = "N", .value = Value::Number, .help = "The JPEG quality, 2 to 100."},
             {.name = "bits", .valueName = "N", .value = Value::Choice, .choices = {"24", "8", "4"},
              .help = "Bits per pixel: 24 or 8 for JPEG, 8 for GIF, 24, 8 or 4 for BMP."},
             {.name = "dither", .valueName = "METHOD", .value = Value::Choice,
              .choices = {"none", "floyd-steinberg", "stucki", "burkes", "sierra", "stevenson-arce", "jarvis",
                          "ordered"},
              .help = "The dithering method: none (the default), floyd-steinberg, stucki, burkes, sierra, "
                      "stevenson-arce, jarvis or ordered."},
             {.name = "overwrite",
              .help = "Allow a run that writes over its own pictures (the destination is the source folder, the "
                      "prefix empty and the format the same)."},
         },
         .run = [](int &, char **) { return runConvertCommand(QCoreApplication::arguments()); }},
        {.key = "image-edit", .selector = "save", .group = Pictures,
         .summary = "Apply the steps to FILE and write it back, without a display.",
         .app = App::Offscreen,
         .options = {ImageFile, ApplyStep,
                     {.name = "save", .help = "Write the edited picture over FILE.", .required = true}},
         .run = [](int &, char **) { return runImageEditCommand(QCoreApplication::arguments()); }},
        {.key = "image-edit", .selector = "save-as", .group = Pictures,
         .summary = "Apply the steps to FILE and write the result to OUT, without a display.",
         .app = App::Offscreen,
         .options = {ImageFile, ApplyStep,
                     {.name = "save-as", .valueName = "OUT", .value = Value::File, .help = "The file to write.",
                      .required = true},
                     {.name = "format", .valueName = "JPEG|GIF|BMP", .value = Value::Choice,
                      .choices = {"JPEG", "GIF", "BMP"}, .help = "The format of OUT.", .required = true},
                     {.name = "depth", .valueName = "24|8|4", .value = Value::Choice, .choices = {"24", "8", "4"},
                      .help = "Bits per pixel (default 24, for GIF 8)."},
                     {.name = "quality", .valueName = "5-100", .value = Value::Number,
                      .help = "The JPEG quality (default 75)."}},
         .run = [](int &, char **) { return runImageEditCommand(QCoreApplication::arguments()); }},
        {.key = "gif-animate", .selector = "save", .group = Pictures,
         .summary = "Join the files into one animated GIF as the GIF Animator does, without a display.",
         .app = App::None,
         .operands = {.names = {"FILE"}, .min = 1, .more = true},
         .options = {GifFlag, Delay, Loop,
                     {.name = "save", .valueName = "OUT.gif", .value = Value::File,
                      .help = "Write the animation to OUT.gif.", .required = true}},
         .run = [](int &, char **) { return runGifAnimateCommand(QCoreApplication::arguments()); }},

        {.key = "check", .group = Checking,
         .summary = "Check every page given, and every .html, .htm and .shtml file under the folders given, for "
                    "mistakes (parse errors, duplicate IDs, missing ALT, LANG, TITLE, labels, links to missing "
                    "files ...), without a display: one line path:line:column: severity: message [rule] each.",
         .app = App::None,
         .operands = {.names = {"PATH"}, .value = Value::File, .min = 1, .more = true},
         .options = {
             {.name = "check", .help = "Check the pages.", .required = true},
             {.name = "format", .valueName = "text|json", .value = Value::Choice, .choices = {"text", "json"},
              .help = "One line per problem (text, the default) or one JSON array."},
             {.name = "disable", .valueName = "RULE,...",
              .help = "Switch rules off by name (the rules are listed in the help page check_rules.html)."},
         },
         .run = [](int &, char **) { return runCheckCommand(QCoreApplication::arguments()); }},
        {.key = "spell", .group = Checking,
         .summary = "Print the misspelt words of what a visitor reads in each FILE (text, ALT, TITLE, placeholder, "
                    "description META) as path:line:column: word lines, in the language of the nearest LANG, without "
                    "a display.",
         .app = App::None,
         .operands = {.names = {"FILE"}, .value = Value::File, .min = 1, .more = true},
         .options = {
             {.name = "spell", .help = "Check the spelling of the files.", .required = true},
             {.name = "lang", .valueName = "CODE",
              .help = "The language of text without a LANG (default: the setting, else the locale), e.g. en_US."},
             {.name = "home", .valueName = "APPDIR", .value = Value::Folder,
              .help = "The program folder whose personal word list counts (default: the user's)."},
         },
         .run = [](int &, char **) { return runSpellCommand(QCoreApplication::arguments()); }},
    };
    return p;
}

} // namespace

const Program &pexoraProgram()
{
    // A function-local static: it is made once, on the first call, with thread-safe start-up, and
    // every later call returns the same object.
    static const Program program = makeProgram();
    return program;
}
