/*
 * Turns a Program table of command-line forms into everything derived from it. findForm picks the
 * form from the first key option and any selector, and parse reads the arguments against that form
 * into a Parsed result. The text functions build the usage line, the usage error, the --help and
 * --version texts, a roff manual page and a bash completion script. Help and the manual page share
 * helpers that split a usage line into unbreakable styled pieces, flattened to plain text for help
 * and to roff font escapes for the manual page. No mutable state is kept between calls.
 */
#include "main/CommandLine.h"

#include <QRegularExpression>
#include <QSet>

namespace CommandLine {

namespace {

// The column limit for wrap and for the usage lines of helpText; a single word longer than the
// room left still goes on a line of its own and may pass it.
const int Width = 80;

// Qt's own options, which QGuiApplication and QApplication take from the
// arguments of a window form (with one dash or two).
struct QtOption {
    const char *name;
    // Null for an option without a value: parse then takes no following argument, and helpText
    // prints the name alone.
    const char *valueName;
    const char *help;
};
// Matched by parse only for App::Windows forms, whose Qt options are dropped from the list given
// to the form's check; helpText lists them only when all is set.
const QtOption QtOptions[] = {
    {"platform", "NAME", "the platform plug-in (xcb, wayland, offscreen ...)"},
    {"platformpluginpath", "PATH", "where to look for platform plug-ins"},
    {"platformtheme", "NAME", "the platform theme"},
    {"plugin", "NAME", "an extra plug-in to load"},
    {"qwindowgeometry", "GEOMETRY", "the main window's place and size"},
    {"qwindowicon", "ICON", "the windows' icon"},
    {"qwindowtitle", "TITLE", "the main window's title"},
    {"reverse", nullptr, "lay the windows out from right to left"},
    {"session", "ID", "restore the session ID"},
    {"display", "DISPLAY", "the X display"},
    {"geometry", "GEOMETRY", "the main window's place and size (X)"},
    {"style", "STYLE", "the widget style"},
    {"stylesheet", "FILE", "a style sheet for the widgets"},
    {"widgetcount", nullptr, "count the widgets left at the end"},
    {"nograb", nullptr, "never grab the mouse or the keyboard"},
    {"dograb", nullptr, "grab even while debugged"},
    {"sync", nullptr, "talk to the X server synchronously"},
};

// Linear search on the name with its dashes already stripped, so "-style" and "--style" both reach
// "style"; null when no entry matches.
const QtOption *qtOption(const QString &name)
{
    for (const QtOption &o : QtOptions)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

// The first option of the form with exactly this name; null makes parse treat the option as
// foreign to the form.
const Option *optionOf(const Form &form, const QString &name)
{
    for (const Option &o : form.options)
        if (o.name == name)
            return &o;
    return nullptr;
}

// True when args name the option before any "--".
bool mentions(const QStringList &args, const QString &name)
{
    const QString plain = QStringLiteral("--") + name;
    // Index 0 is the program, so the scan starts at 1; for name "save", "--save" and "--save=x"
    // match but "--saveall" does not.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--"))
            return false;
        if (a == plain || a.startsWith(plain + QLatin1Char('=')))
            return true;
    }
    return false;
}

// An option that takes a value in every form having it (its value is
// passed over when looking for the key).
bool alwaysValued(const Program &program, const QString &name)
{
    // Any form that has the option as a flag makes it false at once; a name no form has also gives
    // false, so findForm then skips no argument.
    bool seen = false;
    for (const Form &f : program.forms) {
        if (const Option *o = optionOf(f, name)) {
            if (o->valueName.isEmpty())
                return false;
            seen = true;
        }
    }
    return seen;
}

// ---- usage lines as pieces ---------------------------------------------------------------------------------------

enum class Style { Plain, Bold, Italic };
struct Span {
    QString text;
    Style style;
};
// One option or operand of a usage line, never broken when wrapping.
using Piece = QList<Span>;

void addValue(Piece &piece, const Option &o)
{
    // valueName is split on '|': "on|off" with choices {"on","off"} gives bold "on", plain "|",
    // bold "off"; a part not among the choices, compared without case, is italic as a placeholder.
    const QStringList parts = o.valueName.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            piece.append({QStringLiteral("|"), Style::Plain});
        const bool literal = o.choices.contains(parts[i], Qt::CaseInsensitive);
        piece.append({parts[i], literal ? Style::Bold : Style::Italic});
    }
}

// bracket wraps optional options; "..." for a repeatable option comes after the closing bracket,
// so an optional repeatable "--name NAME" reads "[--name NAME]...".
Piece optionPiece(const Option &o, bool bracket)
{
    Piece p;
    if (bracket)
        p.append({QStringLiteral("["), Style::Plain});
    p.append({QStringLiteral("--") + o.name, Style::Bold});
    if (!o.valueName.isEmpty()) {
        p.append({QStringLiteral(" "), Style::Plain});
        addValue(p, o);
    }
    if (bracket)
        p.append({QStringLiteral("]"), Style::Plain});
    if (o.repeatable)
        p.append({QStringLiteral("..."), Style::Plain});
    return p;
}

QList<Piece> operandPieces(const Operands &ops)
{
    QList<Piece> out;
    for (qsizetype i = 0; i < ops.names.size(); ++i) {
        // The first min names are required, the rest bracketed, and "..." goes inside the last
        // one's brackets: names {SOURCE, TARGET}, min 1, more set gives "SOURCE" and
        // "[TARGET...]".
        const bool last = i == ops.names.size() - 1;
        const bool required = i < ops.min;
        Piece p;
        if (!required)
            p.append({QStringLiteral("["), Style::Plain});
        p.append({ops.names[i], Style::Italic});
        if (last && ops.more)
            p.append({QStringLiteral("..."), Style::Plain});
        if (!required)
            p.append({QStringLiteral("]"), Style::Plain});
        out.append(p);
    }
    return out;
}

// The usage line of a form after the program's name. Operands follow a key
// without a value ("--convert SOURCE..."), else they end the line.
QList<Piece> usagePieces(const Form &form, bool withTestOptions)
{
    QList<Piece> out;
    const QList<Piece> operands = operandPieces(form.operands);
    bool operandsPlaced = false;
    for (const Option &o : form.options) {
        // Test-only options show only when withTestOptions is set.
        if (o.testOnly && !withTestOptions)
            continue;
        out.append(optionPiece(o, !o.required));
        // Operands follow the key only when the key is a flag; a key taking a value, or no key,
        // leaves them at the end so they never sit between an option and its value.
        if (o.name == form.key && !form.key.isEmpty() && o.valueName.isEmpty()) {
            out.append(operands);
            operandsPlaced = true;
        }
    }
    if (!operandsPlaced)
        out.append(operands);
    return out;
}

// Drops the styles, keeping only the text of each span in order.
QString plain(const Piece &p)
{
    QString s;
    for (const Span &span : p)
        s += span.text;
    return s;
}

// ---- help --------------------------------------------------------------------------------------------------------

// Words of text laid out from column `indent` (the first line starting at
// `first`, already written) up to Width.
QString wrap(const QString &text, int indent, int first)
{
    QString out;
    int col = first;
    bool lineStart = true;
    // Splitting with SkipEmptyParts collapses runs of spaces, so words are always joined by
    // exactly one space.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A break is made only after a word already on the line: at col 75 the word "example"
        // gives 75+1+7 = 83 > 80, so it moves to a new line at indent.
        if (!lineStart && col + 1 + word.size() > Width) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            col = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += QLatin1Char(' ');
            ++col;
        }
        out += word;
        col += int(word.size());
        lineStart = false;
    }
    return out;
}

QString optionLine(const QString &left, const QString &help)
{
    // Help text starts at column 30; a left part reaching column 28 or beyond puts the help on the
    // next line. "--place DIR" after six spaces is 17 characters, padded with 13 spaces.
    const int column = 30;
    QString line = QStringLiteral("      ") + left;
    if (line.size() + 2 > column)
        line += QLatin1Char('\n') + QString(column, QLatin1Char(' '));
    else
        line += QString(column - line.size(), QLatin1Char(' '));
    return line + wrap(help, column, column) + QLatin1Char('\n');
}

QString optionLeft(const Option &o)
{
    // The value name is shown as written, with any '|' between choices kept.
    QString s = QStringLiteral("--") + o.name;
    if (!o.valueName.isEmpty())
        s += QLatin1Char(' ') + o.valueName;
    return s;
}

// ---- manual page -------------------------------------------------------------------------------------------------

QString roffText(QString s)
{
    // Backslashes are escaped before dashes, otherwise the backslash added by each "\-" would be
    // escaped again.
    s.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    s.replace(QLatin1Char('-'), QLatin1String("\\-"));
    return s;
}

QString roffLine(const QString &s)
{
    const QString r = roffText(s);
    // A roff line starting with '.' or '\'' is read as a request; the zero-width "\&" in front
    // keeps it as text.
    return r.startsWith(QLatin1Char('.')) || r.startsWith(QLatin1Char('\'')) ? QStringLiteral("\\&") + r : r;
}

QString roffPiece(const Piece &p)
{
    QString s;
    for (const Span &span : p) {
        const QString t = roffText(span.text);
        // Bold and italic spans each return to the roman font after their text, so styles never
        // leak into the next span.
        if (span.style == Style::Bold)
            s += QStringLiteral("\\fB") + t + QStringLiteral("\\fR");
        else if (span.style == Style::Italic)
            s += QStringLiteral("\\fI") + t + QStringLiteral("\\fR");
        else
            s += t;
    }
    return s;
}

// The usage line as --help shows it (without the options for tests).
QString roffUsage(const Program &program, const Form &form)
{
    // Matches the usage line of --help: the name in bold, then the pieces without test-only
    // options, separated by single spaces.
    QStringList parts{QStringLiteral("\\fB") + roffText(program.name) + QStringLiteral("\\fR")};
    for (const Piece &p : usagePieces(form, false))
        parts.append(roffPiece(p));
    return parts.join(QLatin1Char(' '));
}

QStringList groups(const Program &program)
{
    // Groups in the order of their first form, each once, so help and the manual page follow the
    // table's order.
    QStringList out;
    for (const Form &f : program.forms)
        if (!out.contains(f.group))
            out.append(f.group);
    return out;
}

// ---- bash --------------------------------------------------------------------------------------------------------

QString shellWord(const QString &s)
{
    // A word made only of these characters needs no quoting; any other is single-quoted, each
    // embedded quote written as '\'' (close, escaped quote, reopen): it's becomes 'it'\''s'.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_.,:/+=-]+$"));
    if (safe.match(s).hasMatch())
        return s;
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString kindWord(Value v)
{
    // Number and Text both fall through to "text", for which the completion script offers nothing.
    switch (v) {
    case Value::File:
        return QStringLiteral("file");
    case Value::Folder:
        return QStringLiteral("folder");
    case Value::Choice:
        return QStringLiteral("choice");
    case Value::Number:
    case Value::Text:
        break;
    }
    return QStringLiteral("text");
}

} // namespace

// ---- choosing and reading ----------------------------------------------------------------------------------------

const Form *findForm(const Program &program, const QStringList &args)
{
    // Only non-empty keys can select a family; when no argument names one, key stays empty and the
    // plain-start forms are searched.
    QSet<QString> keys;
    for (const Form &f : program.forms)
        if (!f.key.isEmpty())
            keys.insert(f.key);
    QString key;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--"))
            break;
        if (!a.startsWith(QLatin1String("--")))
            continue;
        // The name is taken before any '=', so "--publish=x" still counts as the key "publish".
        const QString name = a.mid(2).section(QLatin1Char('='), 0, 0);
        if (keys.contains(name)) {
            key = name;
            break;
        }
        // A value given as the next argument is skipped, so in "--place --publish" with place
        // valued in every form, "--publish" is read as place's value and not as a key.
        if (!a.contains(QLatin1Char('=')) && alwaysValued(program, name))
            ++i;
    }
    // Among forms of the chosen key, the first whose selector appears wins; else the first without
    // a selector; else the first of the key. Null only when no form has that key.
    const Form *withoutSelector = nullptr;
    const Form *first = nullptr;
    for (const Form &f : program.forms) {
        if (f.key != key)
            continue;
        if (!first)
            first = &f;
        if (f.selector.isEmpty()) {
            if (!withoutSelector)
                withoutSelector = &f;
        } else if (mentions(args, f.selector)) {
            return &f;
        }
    }
    return withoutSelector ? withoutSelector : first;
}

Parsed parse(const Program &program, const QStringList &args)
{
    Parsed p;
    p.form = findForm(program, args);
    // Sets the error outcome and returns a copy of p, so the form and anything read so far travel
    // with the error.
    auto fail = [&p](const QString &problem) {
        p.outcome = Parsed::Error;
        p.problem = problem;
        return p;
    };
    if (!p.form)
        return fail(QStringLiteral("no command form fits"));
    const Form &form = *p.form;
    const bool windows = form.app == App::Windows;
    bool optionsEnded = false;
    // Starts with the program name (empty when args is empty); every argument is appended as read
    // and Qt options are taken out again.
    QStringList withoutQt{args.value(0)}; // the arguments less Qt's own options
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        withoutQt.append(a);
        // A lone "-" and any word not starting with '-' are operands, as is everything after "--";
        // they also stay in withoutQt.
        if (optionsEnded || a == QLatin1String("-") || !a.startsWith(QLatin1Char('-'))) {
            p.operands.append(a);
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Help and version return at once, so later arguments go unchecked, while an error met
        // before them still wins.
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            p.outcome = Parsed::Help;
            return p;
        }
        if (a == QLatin1String("--help-all")) {
            p.outcome = Parsed::HelpAll;
            return p;
        }
        if (a == QLatin1String("-v") || a == QLatin1String("--version")) {
            p.outcome = Parsed::Version;
            return p;
        }
        // A single-dash name never matches a form option, so such an argument is only accepted as
        // a Qt option of a window form, as in "-style fusion".
        const bool doubleDash = a.startsWith(QLatin1String("--"));
        const QString body = a.mid(doubleDash ? 2 : 1);
        const qsizetype eq = body.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? body : body.left(eq);
        const Option *o = doubleDash ? optionOf(form, name) : nullptr;
        if (!o) {
            if (windows) {
                if (const QtOption *q = qtOption(name)) {
                    // A valued Qt option without '=' consumes the next argument by advancing i in
                    // the condition; running past the end is the error.
                    if (q->valueName && eq < 0 && ++i >= args.size())
                        return fail(QStringLiteral("%1 needs a value").arg(a));
                    // Removes the Qt option itself; its consumed value was never appended, so both
                    // leave withoutQt.
                    withoutQt.removeLast();
                    continue;
                }
            }
            // When another form knows the option, the message points to the right form: from a
            // form with a selector or key, "--save does not go with --publish"; from the plain
            // start, "--save goes with --publish" using the other form's key. Forms where both are
            // empty are passed over.
            if (doubleDash) {
                for (const Form &other : program.forms) {
                    if (&other == &form || !optionOf(other, name))
                        continue;
                    const QString &with = form.selector.isEmpty() ? form.key : form.selector;
                    if (!with.isEmpty())
                        return fail(QStringLiteral("--%1 does not go with --%2").arg(name, with));
                    if (!other.key.isEmpty())
                        return fail(QStringLiteral("--%1 goes with --%2").arg(name, other.key));
                }
            }
            // The message names the argument only up to its '='.
            return fail(QStringLiteral("unknown option %1").arg(eq < 0 ? a : a.left(a.indexOf(QLatin1Char('=')))));
        }
        QString value;
        if (!o->valueName.isEmpty()) {
            if (eq >= 0) {
                value = body.mid(eq + 1);
            } else {
                // The next argument is taken as the value even when it starts with a dash.
                if (i + 1 >= args.size())
                    return fail(QStringLiteral("--%1 needs a value").arg(name));
                value = args[++i];
                withoutQt.append(value);
            }
        } else if (eq >= 0) {
            return fail(QStringLiteral("--%1 takes no value").arg(name));
        }
        // A flag stores an empty text per use, so isSet works and repeated uses are counted; later
        // values append after earlier ones.
        p.values[name].append(value);
    }
    // Required options are checked only after all arguments are read, so their order on the line
    // does not matter.
    for (const Option &o : form.options)
        if (o.required && !p.isSet(o.name))
            return fail(QStringLiteral("--%1 is missing").arg(o.name));
    const Operands &ops = form.operands;
    // The first missing operand is named by position: with min 2 and one operand given, names[1]
    // is reported.
    if (p.operands.size() < ops.min)
        return fail(QStringLiteral("%1 is missing").arg(ops.names.value(int(p.operands.size()))));
    // Without more, the first operand beyond the named ones is reported; with more, any count
    // above min is accepted.
    if (!ops.more && p.operands.size() > ops.names.size())
        return fail(QStringLiteral("unexpected argument %1").arg(p.operands.value(ops.names.size())));
    if (form.check) {
        // The check gets the program name, operands and "--" as given, but no Qt options or their
        // values.
        const QString problem = form.check(withoutQt);
        if (!problem.isEmpty())
            return fail(problem);
    }
    return p;
}

// ---- texts -------------------------------------------------------------------------------------------------------

QString usageLine(const Program &program, const Form &form)
{
    // Test-only options are left out, as in the manual page's synopsis.
    QStringList parts{program.name};
    for (const Piece &p : usagePieces(form, false))
        parts.append(plain(p));
    return parts.join(QLatin1Char(' '));
}

QString usageError(const Program &program, const Form &form, const QString &problem)
{
    // The key is named in the prefix so the user sees which form the problem was judged against.
    const QString who = form.key.isEmpty() ? program.name : program.name + QStringLiteral(" --") + form.key;
    return who + QStringLiteral(": ") + problem + QStringLiteral("\nUsage: ") + usageLine(program, form)
        + QStringLiteral("\nTry '") + program.name + QStringLiteral(" --help' for every form and option.\n");
}

QString versionText(const Program &program)
{
    return program.title + QLatin1Char(' ') + program.version + QLatin1Char('\n');
}

QString helpText(const Program &program, bool all)
{
    // The heading joins title, version and description, ending the description with a period.
    QString out = program.title + QLatin1Char(' ') + program.version + QStringLiteral(", ") + program.description
        + QStringLiteral(".\nUsage: one of the forms below.\n");
    // The key joins name, value name and help with newlines, so an option repeated unchanged in
    // later forms, even in other groups, is listed once; a changed help text lists it again.
    QSet<QString> described; // options already explained, by name, value and help
    for (const QString &group : groups(program)) {
        QString section;
        for (const Form &f : program.forms) {
            // Test-only forms are shown only by --help-all.
            if (f.group != group || (f.testOnly && !all))
                continue;
            // The usage line, wrapped between its pieces.
            QString line = QStringLiteral("  ") + program.name;
            int col = int(line.size());
            for (const Piece &p : usagePieces(f, all)) {
                const QString t = plain(p);
                // Pieces are never split; one that would pass Width starts a new line indented by
                // six spaces.
                if (col + 1 + t.size() > Width) {
                    line += QStringLiteral("\n") + QString(6, QLatin1Char(' '));
                    col = 6;
                } else {
                    line += QLatin1Char(' ');
                    ++col;
                }
                line += t;
                col += int(t.size());
            }
            section += line + QLatin1Char('\n');
            section += QStringLiteral("    ") + wrap(f.summary, 4, 4) + QLatin1Char('\n');
            for (const Option &o : f.options) {
                // The key is skipped because the usage line already shows it.
                if (o.name == f.key || (o.testOnly && !all))
                    continue;
                const QString id = o.name + QLatin1Char('\n') + o.valueName + QLatin1Char('\n') + o.help;
                if (described.contains(id))
                    continue;
                described.insert(id);
                section += optionLine(optionLeft(o), o.help);
            }
        }
        // A group whose forms are all hidden gets no heading.
        if (!section.isEmpty())
            out += QLatin1Char('\n') + group + QStringLiteral(":\n") + section;
    }
    out += QStringLiteral("\nEvery form:\n");
    out += optionLine(QStringLiteral("-h, --help"), QStringLiteral("Show this help and end."));
    out += optionLine(QStringLiteral("--help-all"),
                      QStringLiteral("Also list the options for tests and Qt's."));
    out += optionLine(QStringLiteral("-v, --version"), QStringLiteral("Show the version and end."));
    if (all) {
        out += QStringLiteral("\nOptions of Qt, for the forms that open windows (with one dash or two):\n");
        // Qt options are listed with one dash, which both spellings share.
        for (const QtOption &q : QtOptions)
            out += optionLine(QStringLiteral("-") + QLatin1String(q.name)
                                  + (q.valueName ? QStringLiteral(" ") + QLatin1String(q.valueName) : QString()),
                              QLatin1String(q.help));
    }
    if (!program.exitStatus.isEmpty())
        out += QStringLiteral("\n") + wrap(program.exitStatus, 0, 0) + QLatin1Char('\n');
    return out;
}

// ---- manual page -------------------------------------------------------------------------------------------------

QString manPage(const Program &program, const QString &templateText)
{
    QString synopsis;
    // Every form, test-only ones included, gets a synopsis line; ".br" breaks the lines without a
    // blank line between them.
    for (const Form &f : program.forms) {
        if (!synopsis.isEmpty())
            synopsis += QStringLiteral(".br\n");
        synopsis += roffUsage(program, f) + QLatin1Char('\n');
    }
    // A last synopsis line for --help, --help-all and --version, which every form accepts.
    synopsis += QStringLiteral(".br\n\\fB") + roffText(program.name) + QStringLiteral("\\fR \\fB")
        + roffText(QStringLiteral("--help")) + QStringLiteral("\\fR | \\fB") + roffText(QStringLiteral("--help-all"))
        + QStringLiteral("\\fR | \\fB") + roffText(QStringLiteral("--version")) + QStringLiteral("\\fR\n");

    // Names of options and values are neither hyphenated nor spread out.
    QString forms = QStringLiteral(".nh\n.ad l\n");
    for (const QString &group : groups(program)) {
        // One subsection per group, in the order of the groups' first forms.
        forms += QStringLiteral(".SS ") + roffText(group) + QLatin1Char('\n');
        for (const Form &f : program.forms) {
            if (f.group != group)
                continue;
            forms += QStringLiteral(".TP\n") + roffUsage(program, f) + QLatin1Char('\n');
            forms += roffLine(f.summary) + QLatin1Char('\n');
            QString options;
            for (const Option &o : f.options) {
                if (o.name == f.key)
                    continue;
                options += QStringLiteral(".TP\n") + roffPiece(optionPiece(o, false)) + QLatin1Char('\n');
                // Test-only options are listed with a note instead of being hidden.
                options += roffLine(o.help + (o.testOnly ? QStringLiteral(" (For tests.)") : QString()))
                    + QLatin1Char('\n');
            }
            // Options are indented under their form only when the form has any besides its key.
            if (!options.isEmpty())
                forms += QStringLiteral(".RS\n") + options + QStringLiteral(".RE\n");
        }
    }
    // Hyphenation and both-sided adjusting are turned back on after each block so the rest of the
    // page keeps roff's normal setting.
    forms += QStringLiteral(".ad b\n.hy\n");
    synopsis = QStringLiteral(".nh\n.ad l\n") + synopsis + QStringLiteral(".ad b\n.hy\n");
    QString out;
    // A marker is replaced only when it fills the whole line. A template ending in a newline
    // splits into a trailing empty element, which adds one extra newline: "a\n" becomes "a\n\n".
    for (const QString &line : templateText.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("@SYNOPSIS@"))
            out += synopsis;
        else if (line == QLatin1String("@FORMS@"))
            out += forms;
        else
            out += line + QLatin1Char('\n');
    }
    // Chops the newline added for the split's trailing empty element.
    if (out.endsWith(QLatin1String("\n\n")))
        out.chop(1);
    return out;
}

// ---- bash completion ---------------------------------------------------------------------------------------------

QString bashCompletion(const Program &program)
{
    // The sets of forms completion tells apart: per key, the forms of a
    // selector once it is typed, else all forms of the key together.
    struct Set {
        // Empty for the plain-start forms.
        QString key;
        QString selector;
        QList<const Form *> forms;
    };
    QList<Set> sets;
    QStringList keys;
    for (const Form &f : program.forms) {
        if (!f.key.isEmpty() && !keys.contains(f.key))
            keys.append(f.key);
    }
    // The empty key comes first, so the plain-start whole set is always index 0, the default of
    // set in the script, even when no form has an empty key. Each key adds its whole set, then one
    // set per selector form; a set's index in sets is its number in the script.
    for (const QString &key : QStringList{QString()} + keys) {
        Set whole{key, QString(), {}};
        QList<Set> selected;
        for (const Form &f : program.forms) {
            if (f.key != key)
                continue;
            whole.forms.append(&f);
            if (!f.selector.isEmpty())
                selected.append(Set{key, f.selector, {&f}});
        }
        sets.append(whole);
        sets.append(selected);
    }

    // Characters outside identifier characters become '_' and a '_' is prepended: "my-app" gives
    // "_my_app".
    QString fn = program.name;
    fn.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    fn.prepend(QLatin1Char('_'));
    QString s;
    s += QStringLiteral("# bash completion for %1, made from its table of command-line forms.\n").arg(program.name);
    s += QStringLiteral("# -*- shell-script -*-\n\n");

    // Which set the words before the cursor choose.
    s += fn + QStringLiteral("_has()\n{\n    local i w\n    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                             "        w=${COMP_WORDS[i]}\n        [[ $w == -- ]] && return 1\n"
                             "        [[ $w == \"$1\" || $w == \"$1\"=* ]] && return 0\n    done\n    return 1\n}\n\n");
    // Records the first key option before the cursor and before any "--"; with no keys, no case
    // arm is written and key stays empty.
    s += fn + QStringLiteral("_set()\n{\n    local i w key=\n    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                             "        w=${COMP_WORDS[i]}\n        [[ $w == -- ]] && break\n        case ${w%%=*} in\n");
    if (!keys.isEmpty()) {
        QStringList alts;
        for (const QString &k : keys)
            alts.append(QStringLiteral("--") + k);
        s += QStringLiteral("        %1) key=${w%%=*}; break ;;\n").arg(alts.join(QLatin1Char('|')));
    }
    s += QStringLiteral("        esac\n    done\n    case $key in\n");
    // Keys first and the empty key last as "*)", since case takes the first matching arm.
    for (const QString &key : keys + QStringList{QString()}) {
        s += key.isEmpty() ? QStringLiteral("    *)") : QStringLiteral("    --%1)").arg(key);
        QString chain;
        int whole = -1;
        for (qsizetype i = 0; i < sets.size(); ++i) {
            if (sets[i].key != key)
                continue;
            if (sets[i].selector.isEmpty())
                whole = int(i);
            else
                chain += QStringLiteral("if %1_has --%2; then set=%3; el").arg(fn, sets[i].selector).arg(i);
        }
        if (chain.isEmpty())
            s += QStringLiteral(" set=%1 ;;\n").arg(whole);
        else
            s += QStringLiteral(" %1se set=%2; fi ;;\n").arg(chain).arg(whole);
    }
    s += QStringLiteral("    esac\n}\n\n");

    // The options each set offers, the kind of each option's value ("flag"
    // for none) and the kind of the operands.
    s += fn + QStringLiteral("_words()\n{\n    case $1 in\n");
    // Non-test options of all the set's forms, each once; the empty-key set also offers every key
    // so a family can be started, and all sets offer help and version.
    for (qsizetype i = 0; i < sets.size(); ++i) {
        QStringList words;
        for (const Form *f : sets[i].forms)
            for (const Option &o : f->options)
                if (!o.testOnly && !words.contains(QStringLiteral("--") + o.name))
                    words.append(QStringLiteral("--") + o.name);
        if (sets[i].key.isEmpty())
            for (const QString &k : keys)
                if (!words.contains(QStringLiteral("--") + k))
                    words.append(QStringLiteral("--") + k);
        words << QStringLiteral("--help") << QStringLiteral("--help-all") << QStringLiteral("--version");
        s += QStringLiteral("    %1) echo \"%2\" ;;\n").arg(i).arg(words.join(QLatin1Char(' ')));
    }
    s += QStringLiteral("    esac\n}\n\n");
    // Keyed on "set option"; the first form in the set that has the option decides its kind, and a
    // choice option lists its shell-quoted choices after "choice".
    s += fn + QStringLiteral("_value()\n{\n    case \"$1 $2\" in\n");
    for (qsizetype i = 0; i < sets.size(); ++i) {
        QStringList seen;
        for (const Form *f : sets[i].forms) {
            for (const Option &o : f->options) {
                if (seen.contains(o.name))
                    continue;
                seen.append(o.name);
                QString kind = o.valueName.isEmpty() ? QStringLiteral("flag") : kindWord(o.value);
                if (!o.valueName.isEmpty() && o.value == Value::Choice) {
                    QStringList words;
                    for (const QString &c : o.choices)
                        words.append(shellWord(c));
                    kind += QLatin1Char(' ') + words.join(QLatin1Char(' '));
                }
                s += QStringLiteral("    \"%1 --%2\") echo \"%3\" ;;\n").arg(i).arg(o.name, kind);
            }
        }
    }
    s += QStringLiteral("    esac\n}\n\n");
    s += fn + QStringLiteral("_operands()\n{\n    case $1 in\n");
    // The kind comes from the first form in the set with named operands; a set without operands
    // gets no arm, so nothing is offered.
    for (qsizetype i = 0; i < sets.size(); ++i) {
        QString kind;
        for (const Form *f : sets[i].forms)
            if (kind.isEmpty() && !f->operands.names.isEmpty())
                kind = kindWord(f->operands.value);
        if (!kind.isEmpty())
            s += QStringLiteral("    %1) echo %2 ;;\n").arg(i).arg(kind);
    }
    s += QStringLiteral("    esac\n}\n\n");

    // The value's option is found in the current word before '=', in the word before a lone "=",
    // or in the previous word. typed marks a value written after '=', so a flag then completes
    // nothing instead of offering option names; an IFS of newline keeps file names with spaces in
    // one reply each.
    s += QStringLiteral(
             "%1_names()\n"
             "{\n"
             "    compopt -o filenames 2>/dev/null\n"
             "    local IFS=$'\\n'\n"
             "    COMPREPLY=($(compgen \"$1\" -- \"$cur\"))\n"
             "}\n"
             "\n"
             "%1()\n"
             "{\n"
             "    local cur=${COMP_WORDS[COMP_CWORD]} opt= kind= set=0 typed=\n"
             "    COMPREPLY=()\n"
             "    %1_set\n"
             "    # The value of an option: after it, or after \"=\" (which bash may\n"
             "    # make a word of its own).\n"
             "    if [[ $cur == --*=* ]]; then\n"
             "        opt=${cur%%=*} cur=${cur#*=} typed=1\n"
             "    elif [[ $cur == = ]] && ((COMP_CWORD > 1)); then\n"
             "        opt=${COMP_WORDS[COMP_CWORD-1]} cur= typed=1\n"
             "    elif ((COMP_CWORD > 2)) && [[ ${COMP_WORDS[COMP_CWORD-1]} == = ]]; then\n"
             "        opt=${COMP_WORDS[COMP_CWORD-2]} typed=1\n"
             "    elif ((COMP_CWORD > 1)); then\n"
             "        opt=${COMP_WORDS[COMP_CWORD-1]}\n"
             "    fi\n"
             "    if [[ $opt == --* ]]; then\n"
             "        kind=$(%1_value \"$set\" \"$opt\")\n"
             "        case $kind in\n"
             "        file) %1_names -f; return ;;\n"
             "        folder) %1_names -d; return ;;\n"
             "        choice\\ *)\n"
             "            COMPREPLY=($(compgen -W \"${kind#choice }\" -- \"$cur\"))\n"
             "            return ;;\n"
             "        text) return ;;\n"
             "        *) [[ $typed ]] && return ;;\n"
             "        esac\n"
             "    fi\n"
             "    if [[ $cur == -* ]]; then\n"
             "        COMPREPLY=($(compgen -W \"$(%1_words \"$set\")\" -- \"$cur\"))\n"
             "        return\n"
             "    fi\n"
             "    case $(%1_operands \"$set\") in\n"
             "    file) %1_names -f ;;\n"
             "    folder) %1_names -d ;;\n"
             "    esac\n"
             "}\n"
             "\n"
             "complete -F %1 %2\n")
             .arg(fn, program.name);
    return s;
}

} // namespace CommandLine
