// The reading of a table of command-line forms: which form a command line
// asks for, its usage errors, --help, the manual page and bash completion,
// on a small table of its own.
#include "main/CommandLine.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CommandLine;

namespace {

// Every form's run points here. It returns 0 without looking at its arguments, because the tests
// below only read forms, print them and complete them, and none of them calls run.
int run(int &, char **) { return 0; }

// Built once, on the first call, in a function-local static. Every caller therefore gets the same
// Program, which formIndex needs because it measures Form pointers against this object's forms
// array.
const Program &tool()
{
    static const Program p = [] {
        Program t;
        t.name = QStringLiteral("tool");
        t.title = QStringLiteral("Tool");
        t.version = QStringLiteral("3.1");
        t.description = QStringLiteral("a program to test with");
        t.exitStatus = QStringLiteral("Exit status: 0 or 2.");
        // The tests name forms by their place in this list: 0 has no key and is what findForm
        // returns when no key is given, 1 is --pack, 2 and 3 share the key edit and differ by the
        // selector save, and 4 is --pair with a check of its own. The option poke is repeatable
        // and testOnly, which the help and completion tests expect to keep out of plain --help.
        // Form 0 and form 2 both open windows, so Qt's own options are read only there.
        t.forms = {
            {.group = "Windows", .summary = "Open the window.", .app = App::Windows,
             .operands = {.names = {"FILE"}, .more = true},
             .options = {{.name = "home", .valueName = "DIR", .value = Value::Folder, .help = "The folder."},
                         {.name = "poke", .valueName = "NAME", .help = "Poke NAME.", .repeatable = true,
                          .testOnly = true}},
             .run = run},
            {.key = "pack", .group = "Files", .summary = "Pack the sources.", .app = App::None,
             .operands = {.names = {"SOURCE"}, .min = 1, .more = true},
             .options = {{.name = "pack", .help = "Pack.", .required = true},
                         {.name = "to", .valueName = "zip|tar", .value = Value::Choice, .choices = {"zip", "tar"},
                          .help = "The format.", .required = true},
                         {.name = "into", .valueName = "DIR", .value = Value::Folder, .help = "Where."},
                         {.name = "level", .valueName = "N", .value = Value::Number, .help = "How hard."}},
             .run = run},
            {.key = "edit", .group = "Windows", .summary = "Edit FILE in the window.", .app = App::Windows,
             .options = {{.name = "edit", .valueName = "FILE", .value = Value::File, .help = "The file.",
                          .required = true},
                         {.name = "home", .valueName = "DIR", .value = Value::Folder, .help = "The folder."}},
             .run = run},
            {.key = "edit", .selector = "save", .group = "Files", .summary = "Edit FILE and save it.",
             .app = App::Offscreen,
             .options = {{.name = "edit", .valueName = "FILE", .value = Value::File, .help = "The file.",
                          .required = true},
                         {.name = "save", .valueName = "OUT", .value = Value::File, .help = "Where to save.",
                          .required = true}},
             .run = run},
            {.key = "pair", .group = "Files", .summary = "Join two files.", .app = App::None,
             .operands = {.names = {"INPUT", "OUTPUT"}, .min = 2},
             .options = {{.name = "pair", .help = "Join.", .required = true}},
             .check = [](const QStringList &args) {
                 // An empty QString means the arguments pass. Any text becomes the usage error as
                 // it stands: "--pair a same" yields "the files must differ". This check is
                 // reached only after the operand count is right, since "--pair a" reports OUTPUT
                 // missing instead.
                 return args.contains(QStringLiteral("same")) ? QStringLiteral("the files must differ") : QString();
             }},
        };
        return t;
    }();
    return p;
}

// Puts "tool" in front as argv[0], the way findForm and parse expect, then splits at single spaces
// and drops empty pieces. So "" gives just {"tool"}, "--edit=f" gives {"tool", "--edit=f"}, and no
// word in a case can hold a space.
QStringList line(const QString &words)
{
    return (QStringLiteral("tool ") + words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Pointer difference into the contiguous storage of tool().forms. A pointer to forms[3] gives 3,
// and null (no form chosen) gives -1. The result means nothing for Forms from another Program,
// such as the copy made in the wrap test.
int formIndex(const Form *f)
{
    return f ? int(f - tool().forms.constData()) : -1;
}

} // namespace

// The key is the first key option met, wherever it stands, and a selector picks between forms that
// share a key. An option that takes a value swallows the next word even if it starts with "--",
// and after "--" every word is an operand. For example, "--pair a b --edit f" picks form 4 because
// --pair comes first.
TEST(CommandLine, TheFirstKeyAndASelectorChooseTheForm)
{
    const struct {
        const char *args;
        int form;
    } cases[] = {
        {"", 0},
        {"a.txt b.txt", 0},
        {"--pack a --to zip", 1},
        {"--to zip --pack a", 1},
        {"--edit f", 2},
        {"--edit=f", 2},
        {"--edit f --save out", 3},
        {"--edit f --save=out", 3},
        {"--home --pack --pack x --to zip", 1}, // --home takes "--pack" as its value
        {"--home d -- --pack", 0},              // after "--" only operands
        {"--edit f -- --save", 2},
        {"--pair a b --edit f", 4},
    };
    for (const auto &c : cases) {
        // Labels any failure in this pass with the command line, so a failed case can be told
        // apart from the others in the table.
        SCOPED_TRACE(c.args);
        EXPECT_EQ(formIndex(findForm(tool(), line(QLatin1String(c.args)))), c.form);
    }
}

TEST(CommandLine, OptionsValuesAndOperandsAreRead)
{
    // The two ways of giving a value are tested together: "--to=tar" and "--level 3". Operands are
    // gathered from between the options as well as after "--", so "--c" after "--" counts as an
    // operand, not an option.
    Parsed p = parse(tool(), line(QStringLiteral("--pack a --to=tar b --level 3 -- --c")));
    ASSERT_EQ(p.outcome, Parsed::Run) << p.problem.toStdString();
    EXPECT_EQ(formIndex(p.form), 1);
    EXPECT_EQ(p.value(QStringLiteral("to")), "tar");
    EXPECT_EQ(p.value(QStringLiteral("level")), "3");
    EXPECT_TRUE(p.isSet(QStringLiteral("pack")));
    EXPECT_FALSE(p.isSet(QStringLiteral("into")));
    EXPECT_EQ(p.operands, QStringList({"a", "b", "--c"}));

    // This line picks form 0, whose app is Windows, so Qt's own "-platform offscreen" and "--style
    // fusion" are taken and kept out of the operands. A lone "-" is an operand. The repeatable
    // --poke keeps both values, in the order given, through all().
    p = parse(tool(), line(QStringLiteral("--poke x --poke=y -platform offscreen --style fusion - f")));
    ASSERT_EQ(p.outcome, Parsed::Run) << p.problem.toStdString();
    EXPECT_EQ(p.all(QStringLiteral("poke")), QStringList({"x", "y"}));
    EXPECT_EQ(p.operands, QStringList({"-", "f"}));
}

// --help, -h, --help-all, --version and -v end the reading as soon as they are met, even next to a
// form's required options. Words are still read left to right, so an unknown option before --help
// is reported first. After "--", "--help" is only an operand and the form runs.
TEST(CommandLine, HelpAndVersionAnswerWhereverTheyStand)
{
    const struct {
        const char *args;
        Parsed::Outcome outcome;
    } cases[] = {
        {"--help", Parsed::Help},   {"-h", Parsed::Help},        {"--pack --help", Parsed::Help},
        {"--help-all", Parsed::HelpAll}, {"--version", Parsed::Version}, {"--edit f --save o -v", Parsed::Version},
        {"--bad --help", Parsed::Error}, // read in order, like getopt
        {"-- --help", Parsed::Run},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(parse(tool(), line(QLatin1String(c.args))).outcome, c.outcome);
    }
}

// Each case expects one exact message. The problems come from three places: unknown options and
// missing values; required options and operand counts; and options that belong to another form.
// Qt's -platform is unknown in form 1 because that form's app is None, yet "-platform" alone still
// reports a missing value, since form 0 accepts it.
TEST(CommandLine, UsageErrorsNameTheProblem)
{
    const struct {
        const char *args;
        const char *problem;
    } cases[] = {
        {"--frob", "unknown option --frob"},
        {"--frob=1", "unknown option --frob"},
        {"-x", "unknown option -x"},
        {"--pack a --to", "--to needs a value"},
        {"--pack a", "--to is missing"},
        {"--pack --to zip", "SOURCE is missing"},
        {"--pack=1 a --to zip", "--pack takes no value"},
        {"--pack a --to zip -platform xcb", "unknown option -platform"}, // Qt's options only where windows open
        {"--home", "--home needs a value"},
        {"-platform", "-platform needs a value"},
        {"--to zip", "--to goes with --pack"},
        {"--edit f --into d", "--into does not go with --edit"},
        {"--edit f --save o --home d", "--home does not go with --save"},
        {"--pair a", "OUTPUT is missing"},
        {"--pair a b c", "unexpected argument c"},
        {"--pair a same", "the files must differ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        // The outcome and the message are checked separately, so a right message with a wrong
        // outcome still fails.
        const Parsed p = parse(tool(), line(QLatin1String(c.args)));
        EXPECT_EQ(p.outcome, Parsed::Error);
        EXPECT_EQ(p.problem, QLatin1String(c.problem));
    }
}

// Usage lines list the required options bare and the optional ones in brackets. A value shows as
// its valueName, so "zip|tar" is printed as written. Operands end with "..." when more may follow.
// The testOnly --poke is absent from form 0's line here.
TEST(CommandLine, UsageLinesAndErrors)
{
    const QList<Form> &f = tool().forms;
    EXPECT_EQ(usageLine(tool(), f[0]), "tool [--home DIR] [FILE...]");
    EXPECT_EQ(usageLine(tool(), f[1]), "tool --pack SOURCE... --to zip|tar [--into DIR] [--level N]");
    EXPECT_EQ(usageLine(tool(), f[3]), "tool --edit FILE --save OUT");
    EXPECT_EQ(usageLine(tool(), f[4]), "tool --pair INPUT OUTPUT");
    // The first line names the form by its key ("tool --pack:"). Form 0 has no key, so its first
    // line starts with just "tool:". The usage line and the pointer to --help follow.
    EXPECT_EQ(usageError(tool(), f[1], QStringLiteral("--to is missing")),
              "tool --pack: --to is missing\n"
              "Usage: tool --pack SOURCE... --to zip|tar [--into DIR] [--level N]\n"
              "Try 'tool --help' for every form and option.\n");
    // section(..., 0, 1) keeps the first two lines only, so this case does not depend on the
    // closing hint.
    EXPECT_EQ(usageError(tool(), f[0], QStringLiteral("unknown option -x")).section(QLatin1Char('\n'), 0, 1),
              "tool: unknown option -x\nUsage: tool [--home DIR] [FILE...]");
}

TEST(CommandLine, HelpListsTheFormsByGroupWithTheirOptionsOnce)
{
    // Groups appear in the order of their first form, Windows then Files, with each form under its
    // own group. Each option's help appears only once: --home under form 0 and not again under
    // form 2. The key options --pack, --edit and --pair, and the shared --edit in form 3, get no
    // help line. Help text starts after 30 columns: 6 spaces, "--home DIR" (10) and 14 more.
    const QString help = helpText(tool(), false);
    EXPECT_EQ(help,
              "Tool 3.1, a program to test with.\n"
              "Usage: one of the forms below.\n"
              "\n"
              "Windows:\n"
              "  tool [--home DIR] [FILE...]\n"
              "    Open the window.\n"
              "      --home DIR              The folder.\n"
              "  tool --edit FILE [--home DIR]\n"
              "    Edit FILE in the window.\n"
              "\n"
              "Files:\n"
              "  tool --pack SOURCE... --to zip|tar [--into DIR] [--level N]\n"
              "    Pack the sources.\n"
              "      --to zip|tar            The format.\n"
              "      --into DIR              Where.\n"
              "      --level N               How hard.\n"
              "  tool --edit FILE --save OUT\n"
              "    Edit FILE and save it.\n"
              "      --save OUT              Where to save.\n"
              "  tool --pair INPUT OUTPUT\n"
              "    Join two files.\n"
              "\n"
              "Every form:\n"
              "      -h, --help              Show this help and end.\n"
              "      --help-all              Also list the options for tests and Qt's.\n"
              "      -v, --version           Show the version and end.\n"
              "\n"
              "Exit status: 0 or 2.\n");
    // The version text is the title and version only, without the description.
    EXPECT_EQ(versionText(tool()), "Tool 3.1\n");
    // The options for tests and Qt's own only under --help-all.
    const QString all = helpText(tool(), true);
    // With help-all, the repeatable test option appears in form 0's usage line as "[--poke
    // NAME]...", before the operands.
    EXPECT_TRUE(all.contains("  tool [--home DIR] [--poke NAME]... [FILE...]\n"));
    EXPECT_TRUE(all.contains("      --poke NAME             Poke NAME.\n"));
    EXPECT_TRUE(all.contains("      -platform NAME          "));
    EXPECT_FALSE(help.contains("poke"));
    EXPECT_FALSE(help.contains("-platform"));
}

TEST(CommandLine, LongLinesWrapAtEightyColumns)
{
    // A copy, so the table can be stretched without changing the shared tool().
    Program p = tool();
    // Four 30-letter words joined by spaces: 4 × 31 − 1 = 123 characters, which cannot fit one
    // 80-column line.
    p.forms[1].summary = QString(30, QLatin1Char('w')).append(QLatin1Char(' ')).repeated(4).trimmed();
    // Twenty "word"s make a 99-character help text, which must wrap and still start in the help
    // column.
    p.forms[1].options[3].help = QStringLiteral("word ").repeated(20).trimmed();
    // Six more options push form 1's usage line far past 80 columns.
    for (int i = 0; i < 6; ++i)
        p.forms[1].options.append({.name = QStringLiteral("option%1").arg(i), .help = QStringLiteral("x")});
    const QString help = helpText(p, true);
    for (const QString &l : help.split(QLatin1Char('\n')))
        EXPECT_LE(l.size(), 80) << l.toStdString();
    // A usage line breaks between its options, never inside one.
    EXPECT_TRUE(help.contains("[--option3]\n      [--option4]") || help.contains("]\n      [--option"))
        << help.toStdString();
    // The first piece of the wrapped help stays in the column after the 30-column option field.
    EXPECT_TRUE(help.contains("      --level N               word word"));
}

TEST(CommandLine, ManualPageHoldsEveryFormAndOption)
{
    // The template's @SYNOPSIS@ and @FORMS@ are replaced, and everything else, such as SEE ALSO,
    // is kept as written. In roff, \fB, \fI and \fR switch to bold, italic and roman, and "\-" is
    // a literal hyphen. The generated parts turn hyphenation and justification off with .nh/.ad l
    // and turn them back on with .ad b/.hy before the text that follows.
    const QString page = manPage(tool(), QStringLiteral(".TH TOOL 1\n.SH SYNOPSIS\n@SYNOPSIS@\n.SH FORMS\n@FORMS@\n"
                                                        ".SH SEE ALSO\nnothing\n"));
    // The usage lines as --help shows them; the options for tests follow
    // with the rest.
    EXPECT_TRUE(page.startsWith(".TH TOOL 1\n.SH SYNOPSIS\n.nh\n.ad l\n\\fBtool\\fR [\\fB\\-\\-home\\fR \\fIDIR\\fR] "
                                "[\\fIFILE\\fR...]\n.br\n"))
        << page.toStdString();
    EXPECT_TRUE(page.contains("\\fBtool\\fR \\fB\\-\\-pack\\fR \\fISOURCE\\fR... \\fB\\-\\-to\\fR "
                              "\\fBzip\\fR|\\fBtar\\fR [\\fB\\-\\-into\\fR \\fIDIR\\fR] [\\fB\\-\\-level\\fR \\fIN\\fR]\n"));
    EXPECT_TRUE(page.contains(".SH FORMS\n.nh\n.ad l\n.SS Windows\n.TP\n"));
    EXPECT_TRUE(page.contains(".SS Files\n.TP\n"));
    // Unlike --help, the page lists the test option, marked "(For tests.)", with "..." because it
    // repeats.
    EXPECT_TRUE(page.contains(".TP\n\\fB\\-\\-poke\\fR \\fINAME\\fR...\nPoke NAME. (For tests.)\n"));
    EXPECT_TRUE(page.endsWith(".ad b\n.hy\n.SH SEE ALSO\nnothing\n"));
    // No '@' left means no placeholder was missed.
    EXPECT_FALSE(page.contains('@'));

    // groff reads it without a warning, and each form's line is in the text.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("tool.1")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(page.toUtf8());
    f.close();
    QProcess man;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A width of 200 keeps each usage line on one rendered line, so it can be found whole. LC_ALL
    // picks UTF-8 output to match -Tutf8.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    man.setProcessEnvironment(env);
    // --warnings makes man pass groff's warnings to stderr, which must stay empty. -l reads the
    // given file instead of searching the manual path.
    man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                      QStringLiteral("-l"), QStringLiteral("-Tutf8"), f.fileName()});
    ASSERT_TRUE(man.waitForFinished(60000));
    EXPECT_EQ(man.readAllStandardError(), "");
    QString text = QString::fromUtf8(man.readAllStandardOutput());
    // The rendered text marks bold and underline by overstriking: a character followed by a
    // backspace. Removing each such pair leaves plain text.
    text.replace(QRegularExpression(QStringLiteral(".\b")), QString());
    // groff prints the hyphens of \- and plain - as U+2010 or U+2212. Mapping them back lets the
    // ASCII usage lines match.
    text.replace(QChar(0x2010), QLatin1Char('-')).replace(QChar(0x2212), QLatin1Char('-'));
    for (const Form &form : tool().forms)
        EXPECT_TRUE(text.contains(usageLine(tool(), form).section(QLatin1Char(' '), 1)))
            << usageLine(tool(), form).toStdString() << "\n" << text.toStdString();
}

// Completes the words of a command line in bash with the script for the
// tool, the cursor on the last word.
static QStringList complete(const QString &script, const QStringList &words, const QString &cwd)
{
    // Each word is put in single quotes, with any quote written as '\'' (close, escaped quote,
    // reopen). So "d e.txt" reaches COMP_WORDS as one word. The script is passed as $0 and
    // sourced. COMP_CWORD is the last index, then the completion function _tool runs directly, and
    // each reply is printed on its own line.
    QProcess bash;
    bash.setWorkingDirectory(cwd);
    QString setWords;
    for (const QString &w : words)
        setWords += QLatin1Char('\'') + QString(w).replace(QLatin1Char('\''), QLatin1String("'\\''")) + QStringLiteral("' ");
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c"),
                QStringLiteral("source \"$0\"; COMP_WORDS=(%1); COMP_CWORD=%2; _tool; "
                               "printf '%s\\n' \"${COMPREPLY[@]}\"")
                    .arg(setWords)
                    .arg(words.size() - 1),
                script});
    // A hang comes back as a list of its own, so the comparison fails with a readable value
    // instead of blocking.
    if (!bash.waitForFinished(30000))
        return {QStringLiteral("(bash hangs)")};
    QStringList out = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted, so the order in which bash or the script produces matches does not matter.
    out.sort();
    return out;
}

TEST(CommandLine, BashCompletesOptionsValuesAndFiles)
{
    // The completion script and the sample files share this folder, and it is also bash's working
    // directory.
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("tool.bash"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bashCompletion(tool()).toUtf8());
    f.close();
    QDir(dir.path()).mkdir(QStringLiteral("docs"));
    // Opening for writing creates an empty file, and the temporary QFile closes at the end of the
    // statement. "d e.txt" checks that a name with a space comes back as one reply.
    QFile(dir.filePath(QStringLiteral("data.txt"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("d e.txt"))).open(QIODevice::WriteOnly);

    // What a word completes to depends on what comes before it. An option's kind decides its
    // values: Choice gives its choices, Folder only folders (docs), File files, and Number
    // nothing. Operands offer files and folders. After "--" the offers are the options of the
    // chosen form plus the ones every form has, including options already given. The split of
    // "--to=t" into "--to", "=", "t" is how bash itself breaks words at '='.
    const struct {
        QStringList words;
        QStringList expected;
    } cases[] = {
        {{"tool", "--pa"}, {"--pack", "--pair"}},
        {{"tool", "--h"}, {"--help", "--help-all", "--home"}}, // not --poke, meant for tests
        {{"tool", "--pack", "x", "--"}, {"--help", "--help-all", "--into", "--level", "--pack", "--to", "--version"}},
        {{"tool", "--pack", "x", "--to", ""}, {"tar", "zip"}},
        {{"tool", "--pack", "x", "--to", "z"}, {"zip"}},
        {{"tool", "--pack", "x", "--to=t"}, {"tar"}},
        {{"tool", "--pack", "x", "--to", "=", "t"}, {"tar"}}, // bash's own split at "="
        {{"tool", "--pack", "x", "--into", ""}, {"docs"}},
        {{"tool", "--pack", "x", "--level", ""}, {}},
        {{"tool", "--pack", "d"}, {"d e.txt", "data.txt", "docs"}},
        {{"tool", "--edit", "da"}, {"data.txt"}},
        {{"tool", "--edit", "f", "--s"}, {"--save"}},
        {{"tool", "--edit", "f", "--save", "x", "--"}, {"--edit", "--help", "--help-all", "--save", "--version"}},
        {{"tool", "--poke", ""}, {}},
        {{"tool", "d"}, {"d e.txt", "data.txt", "docs"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(complete(script, c.words, dir.path()), c.expected);
    }
}
