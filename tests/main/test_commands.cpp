// The command lines of pexora and orvanta as users meet them: the built
// programs run without a display, their manual pages and bash completion
// scripts as the build made them, all held against the programs' tables.
#include "main/CommandLine.h"
#include "main/OrvantaCommands.h"
#include "main/PexoraCommands.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CommandLine;

namespace {

// The folder where the built manual pages and completion scripts are read from.
const QString BuildDir = QStringLiteral(PEXORA_BUILD_DIR);

// Both programs' tables; most tests run the same checks over each in turn.
const QList<const Program *> programs() { return {&pexoraProgram(), &orvantaProgram()}; }

// status stays -1 when the program did not finish in time, a value no real exit gives here.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs a built program as over SSH or in a container: no display of any
// kind, no platform chosen, and its own home.
ProgramRun runProgram(const QString &name, const QStringList &args, const QString &cwd,
               const QStringList &extraEnv = {})
{
    // With every display variable removed and no QT_QPA_PLATFORM, the run is like a session with
    // no display. HOME and the XDG folders point inside cwd, so no settings, data or cache outside
    // the temporary folder are read or written.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.remove(QLatin1String(v));
    env.insert(QStringLiteral("HOME"), cwd);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), cwd + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), cwd + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cwd + QStringLiteral("/cache"));
    // Each entry is "NAME=VALUE", split at the first '=' only. For example, "LD_DEBUG=files" sets
    // LD_DEBUG to files, and any later '=' stays in the value.
    for (const QString &e : extraEnv)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cwd);
    p.start(QStringLiteral(PEXORA_OUTPUT_DIR "/") + name, args);
    ProgramRun r;
    // After 60 seconds the process is killed and waited for, and the empty ProgramRun is returned
    // with status -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash is reported as 128 plus exitCode, so it is set apart from the normal exit codes the
    // tests expect.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 128 + p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString oneLine(QString text)
{
    // Every run of whitespace, newlines included, becomes one space. A usage line wrapped as
    // "...]\n      [--x]" then matches its one-line form "...] [--x]".
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// The shortest arguments that choose the form: its key, selector and
// required options, with "x" for each value and operand.
QStringList shortestArgs(const Program &program, const Form &form)
{
    // Starts with the program name as argv[0], because findForm and the test's args.mid(1) both
    // count on it.
    QStringList args{program.name};
    for (const Option &o : form.options) {
        // The key and the selector are added even when not marked required, since they choose the
        // form. For example, pack gives "--pack", then "--to x" for the required choice.
        if (o.required || o.name == form.key || o.name == form.selector) {
            args.append(QStringLiteral("--") + o.name);
            // Any option with a valueName takes a value; "x" is enough, because these arguments
            // are only read and never carried out.
            if (!o.valueName.isEmpty())
                args.append(QStringLiteral("x"));
        }
    }
    // Exactly the minimum number of operands, named x0, x1 and so on.
    for (int i = 0; i < form.operands.min; ++i)
        args.append(QStringLiteral("x%1").arg(i));
    return args;
}

} // namespace

TEST(Commands, HelpAndVersionWithoutADisplay)
{
    QTemporaryDir dir;
    for (const Program *program : programs()) {
        SCOPED_TRACE(program->name.toStdString());
        ProgramRun r = runProgram(program->name, {QStringLiteral("--version")}, dir.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, versionText(*program));
        // Nothing of Qt's platforms or of the browser engine is loaded.
        r = runProgram(program->name, {QStringLiteral("--help")}, dir.path(), {QStringLiteral("LD_DEBUG=files")});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, helpText(*program, false));
        EXPECT_FALSE(r.err.contains(QLatin1String("pexora_preview"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QLatin1String("platforms/"))) << r.err.toStdString();
        for (const Form &f : program->forms) {
            // testOnly forms are left out of the check because plain --help leaves them out.
            if (!f.testOnly) {
                // The spaces on both sides make the whole usage line match, not just the start of
                // a longer one.
                EXPECT_TRUE(oneLine(r.out).contains(QStringLiteral(" ") + usageLine(*program, f) + QStringLiteral(" ")))
                    << usageLine(*program, f).toStdString();
            }
        }
        r = runProgram(program->name, {QStringLiteral("--help-all")}, dir.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, helpText(*program, true));
    }
    // The lines users read, as the README shows them.
    const ProgramRun pexora = runProgram(QStringLiteral("pexora"), {QStringLiteral("-h")}, dir.path());
    for (const char *line : {"Pexora 2.0, a desktop HTML authoring environment.\n",
                             "\nDocuments and windows:\n  pexora [--home DIR] [--no-splash] [FILE...]\n",
                             "\nPublishing:\n  pexora --publish DOCUMENT --place DIR [--name NAME] [--home APPDIR]\n"
                             "      [--all-references] [--index-pages NAMES]\n",
                             "\nPictures:\n  pexora --convert SOURCE... --to jpeg|gif|bmp --dest DIR [--prefix TEXT]\n",
                             "  pexora --image-edit FILE [--apply STEP]... --save\n",
                             "      --save OUT.gif          Write the animation to OUT.gif.\n"})
        EXPECT_TRUE(pexora.out.contains(QLatin1String(line))) << line;
    // Names expected to stay out of plain -h.
    EXPECT_FALSE(pexora.out.contains(QLatin1String("--type-text")));
    EXPECT_FALSE(pexora.out.contains(QLatin1String("--show")));
    const ProgramRun orvanta = runProgram(QStringLiteral("orvanta"), {QStringLiteral("--help")}, dir.path());
    EXPECT_TRUE(orvanta.out.contains(QLatin1String("  orvanta --convert INPUT OUTPUT\n")));
}

// For each form, its shortest arguments must pick that very form. One unknown option added at the
// end must then give exit 2, nothing on stdout and exactly that form's usageError on stderr.
TEST(Commands, EveryFormAnswersAUsageErrorWithItsLine)
{
    QTemporaryDir dir;
    for (const Program *program : programs()) {
        for (const Form &form : program->forms) {
            QStringList args = shortestArgs(*program, form);
            SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
            ASSERT_EQ(findForm(*program, args), &form);
            args.append(QStringLiteral("--no-such-option"));
            // mid(1) drops the program name, which runProgram passes separately.
            const ProgramRun r = runProgram(program->name, args.mid(1), dir.path());
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, usageError(*program, form, QStringLiteral("unknown option --no-such-option")));
        }
    }
}

// These problems come from the forms' own checks after reading, not from the command-line table.
// Each one must still exit 2 and print the chosen form's usage line. findForm, run in-process,
// gives the form whose line is expected.
TEST(Commands, ProblemsFoundByTheFormsThemselvesShowTheFormsLine)
{
    QTemporaryDir dir;
    const struct {
        const char *program;
        QStringList args;
        const char *problem;
    } cases[] = {
        {"pexora", {"--convert", "a.bmp", "--to", "png", "--dest", "."}, "unknown format png"},
        {"pexora", {"--convert", "a.bmp", "--to", "gif", "--dest", ".", "--quality", "1"}, "--quality must be 2 to 100"},
        {"pexora", {"--image-edit", "a.bmp", "--apply", "spin", "--save"}, "spin"},
        {"pexora", {"--image-edit", "a.bmp", "--save-as", "b", "--format", "GIF", "--quality", "50"},
         "--quality is for JPEG only"},
        {"pexora", {"--image-edit", "a.bmp", "--apply", "rotate=x"}, "rotate"},
        {"pexora", {"--gif-animate", "a.gif", "--delay", "40000", "--save", "b.gif"}, "--delay takes 0 to 32000"},
        {"pexora", {"--gif-animate", "a.gif", "--loop", "0"}, "--loop takes forever, once"},
        {"pexora", {"--publish", "", "--place", "."}, ""},
        {"orvanta", {"--convert", "a.ls"}, "OUTPUT is missing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QLatin1String(c.program) + QLatin1Char(' ') + c.args.join(QLatin1Char(' '))).toStdString());
        const Program &program = QLatin1String(c.program) == QLatin1String("pexora") ? pexoraProgram() : orvantaProgram();
        const Form *form = findForm(program, QStringList{program.name} + c.args);
        ASSERT_TRUE(form);
        const ProgramRun r = runProgram(program.name, c.args, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.problem))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(usageLine(program, *form) + QLatin1Char('\n'))) << r.err.toStdString();
    }
    // None of the failing commands may leave a file in the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(Commands, ManualPagesListEveryFormAndOption)
{
    for (const Program *program : programs()) {
        SCOPED_TRACE(program->name.toStdString());
        // The page as the build wrote it, rendered the same way as in the manual page test of the
        // small table.
        const QString page = BuildDir + QStringLiteral("/man/") + program->name + QStringLiteral(".1");
        ASSERT_TRUE(QFile::exists(page));
        QProcess man;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        man.setProcessEnvironment(env);
        man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                          QStringLiteral("-l"), QStringLiteral("-Tutf8"), page});
        ASSERT_TRUE(man.waitForFinished(60000));
        EXPECT_EQ(man.readAllStandardError(), "");
        QString text = QString::fromUtf8(man.readAllStandardOutput());
        text.replace(QRegularExpression(QStringLiteral(".\b")), QString());
        text.replace(QChar(0x2010), QLatin1Char('-')).replace(QChar(0x2212), QLatin1Char('-'));
        text = oneLine(text);
        for (const Form &f : program->forms) {
            EXPECT_TRUE(text.contains(usageLine(*program, f))) << usageLine(*program, f).toStdString();
            EXPECT_TRUE(text.contains(oneLine(f.summary))) << f.summary.toStdString();
            for (const Option &o : f.options)
                EXPECT_TRUE(text.contains(QStringLiteral("--") + o.name + QLatin1Char(' '))) << o.name.toStdString();
        }
        for (const char *o : {"-h, --help", "--help-all", "-v, --version"})
            EXPECT_TRUE(text.contains(QLatin1String(o))) << o;
    }
}

// The completions bash offers for the words, the cursor on the last one.
static QStringList complete(const QString &program, const QStringList &words, const QString &cwd)
{
    // Each word is single-quoted, with any quote written as '\'', so COMP_WORDS gets the words
    // unchanged.
    QString quoted;
    for (const QString &w : words)
        quoted += QLatin1Char('\'') + QString(w).replace(QLatin1Char('\''), QLatin1String("'\\''")) + QStringLiteral("' ");
    QProcess bash;
    bash.setWorkingDirectory(cwd);
    // The script's path is $0. `complete -p NAME` prints the registration, such as "complete -F
    // func NAME". Cutting up to "-F " and from the next space leaves the function name, which then
    // runs with COMP_WORDS and COMP_CWORD set. Because every step is joined with &&, a failed step
    // prints nothing and the case gets an empty list.
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c"),
                QStringLiteral("source \"$0\" && f=$(complete -p %1) && f=${f#*-F } && f=${f%% *} && "
                               "COMP_WORDS=(%2) COMP_CWORD=%3 && $f && printf '%s\\n' \"${COMPREPLY[@]}\"")
                    .arg(program, quoted)
                    .arg(words.size() - 1),
                BuildDir + QStringLiteral("/completions/") + program});
    if (!bash.waitForFinished(30000))
        return {QStringLiteral("(bash hangs)")};
    QStringList out = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    out.sort();
    return out;
}

TEST(Commands, BashCompletesOptionsAndValuesOfBothPrograms)
{
    QTemporaryDir dir;
    // The "site" folder and the "index.html" file are what folder and file completions should find
    // in the working directory.
    QDir(dir.path()).mkdir(QStringLiteral("site"));
    QFile(dir.filePath(QStringLiteral("index.html"))).open(QIODevice::WriteOnly);
    // Choices come back sorted as strings, so "24" comes before "4". "--ty" gets nothing, in line
    // with the test forms being hidden.
    const struct {
        QStringList words;
        QStringList expected;
    } cases[] = {
        {{"pexora", "--pub"}, {"--publish"}},
        {{"pexora", "--publish", "in"}, {"index.html"}},
        {{"pexora", "--publish", "index.html", "--place", ""}, {"site"}},
        {{"pexora", "--publish", "index.html", "--a"}, {"--all-references"}},
        {{"pexora", "--convert", "a", "--to", ""}, {"bmp", "gif", "jpeg"}},
        {{"pexora", "--convert", "a", "--to", "=", "j"}, {"jpeg"}},
        {{"pexora", "--convert", "a", "--dither", "st"}, {"stevenson-arce", "stucki"}},
        {{"pexora", "--image-edit", "a.bmp", "--sa"}, {"--save", "--save-as"}},
        {{"pexora", "--image-edit", "a.bmp", "--save-as", "b", "--format", ""}, {"BMP", "GIF", "JPEG"}},
        {{"pexora", "--image-edit", "a.bmp", "--save-as", "b", "--depth", ""}, {"24", "4", "8"}},
        {{"pexora", "--gif-animate", "a.gif", "--loop", ""}, {"forever", "once"}},
        {{"pexora", "--gif-animate", "a.gif", "--save", "i"}, {"index.html"}},
        {{"pexora", "--ty"}, {}}, // meant for tests
        {{"orvanta", "--con"}, {"--convert"}},
        {{"orvanta", "--convert", "i"}, {"index.html"}},
        {{"orvanta", "--home", ""}, {"site"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(complete(c.words.first(), c.words, dir.path()), c.expected);
    }
}

TEST(Commands, ReadmeShowsTheFormsAsHelpPrintsThem)
{
    QFile readme(QStringLiteral(PEXORA_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    for (const Program *program : programs()) {
        QString block;
        // Each non-empty line of plain --help is indented four spaces, the README's code block,
        // while empty lines stay empty. The whole block must appear unbroken.
        for (const QString &line : helpText(*program, false).split(QLatin1Char('\n')))
            block += (line.isEmpty() ? QString() : QStringLiteral("    ") + line) + QLatin1Char('\n');
        EXPECT_TRUE(text.contains(block)) << "README.md should hold `" << program->name.toStdString()
                                          << " --help` indented by four spaces:\n"
                                          << block.toStdString();
    }
}
