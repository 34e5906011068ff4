// The command-line forms of orvanta: one row per form (see
// PexoraCommands.cpp).
#include "main/OrvantaCommands.h"

#include "main/OrvantaWindow.h"

#include "authoring/OrvantaProgram.h"

#include <QCoreApplication>

using namespace CommandLine;

namespace {

// Builds orvanta's table of two forms: the designer with an optional FILE, and --convert with two
// operands. Each row's app kind tells runProgram which application object to make before it calls
// that row's run.
Program makeProgram()
{
    Program p;
    p.name = QStringLiteral("orvanta");
    p.title = QStringLiteral("Orvanta");
    p.version = QStringLiteral("1.03");
    p.description = QStringLiteral("the wizard designer of Pexora");
    p.exitStatus = QStringLiteral("Exit status: 0 on success, 1 when --convert wrote nothing, 2 for a usage error.");
    p.forms = {
        {.group = QStringLiteral("Designing"),
         .summary = "Open the wizard designer, with the wizard FILE (Pexscript or HotDog) when given.",
         .app = App::Windows,
         .operands = {.names = {"FILE"}},
         .options = {
             {.name = "home", .valueName = "DIR", .value = Value::Folder,
              .help = "Use DIR as the one folder for the program's data (help pages)."},
             {.name = "test", .help = "Open FILE in a test run instead of the designer."},
             {.name = "show", .valueName = "NAME",
              .help = "After start-up, trigger the menu entry, button or design item with this object name.",
              .testOnly = true},
         },
         .run = runOrvantaWindows},
        {.key = "convert", .group = QStringLiteral("Converting"),
         .summary = "Read the wizard INPUT (Pexscript or HotDog) as Open does and write it as the Pexscript file "
                    "OUTPUT as Save As does, without a display.",
         .app = App::OffscreenWidgets,
         .operands = {.names = {"INPUT", "OUTPUT"}, .min = 2},
         .options = {{.name = "convert", .help = "Convert INPUT.", .required = true}},
         .run = [](int &, char **) {
             // run gets only argc and argv, so the operands come from parsing the arguments again.
             // runProgram calls run only after this same table gave Run, and .min = 2 means INPUT
             // and OUTPUT are both there.
             const QStringList files = parse(orvantaProgram(), QCoreApplication::arguments()).operands;
             return runOrvantaConvert(files.value(0), files.value(1));
         }},
    };
    return p;
}

} // namespace

const Program &orvantaProgram()
{
    // A function-local static: it is made on the first call, so runProgram and the forms' run
    // callbacks all read the same table.
    static const Program program = makeProgram();
    return program;
}
