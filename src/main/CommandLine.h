#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The command-line forms of a program, as one table (PexoraCommands.cpp,
// OrvantaCommands.cpp), and everything read from it: choosing the form of a
// command line, checking its options, the usage line of each form, --help,
// --version, the manual page's synopsis and form list, and the bash
// completion script. QtCore only: all of it works before an application
// object exists, so help and usage errors never need a display.
namespace CommandLine {

// What a value (of an option or the operands) is: completion offers file
// names for File, folders for Folder and the choices for Choice.
enum class Value { Text, Number, File, Folder, Choice };

// The application object a form runs in: none (a QCoreApplication), one on
// the offscreen platform (QGuiApplication, or QApplication for
// OffscreenWidgets), or the program's windows on the user's display.
enum class App { None, Offscreen, OffscreenWidgets, Windows };

struct Option {
    QString name{};      // without the dashes: "place"
    QString valueName{}; // "DIR"; empty for an option without a value
    Value value = Value::Text;
    QStringList choices{}; // Value::Choice: the values offered
    QString help{};
    bool required = false;
    bool repeatable = false;
    bool testOnly = false; // listed only by --help-all and in the manual page
};

// The arguments that are not options: names[i] is the i-th; the first `min`
// are required, and the last may repeat when `more` is set.
struct Operands {
    QStringList names{};
    Value value = Value::File;
    int min = 0;
    bool more = false;
};

// Runs a form and returns the exit status (a runner that returns 2 has
// written its usage message). The application object the form's kind names
// exists and holds the arguments (QCoreApplication::arguments()), except for
// App::Windows: there the runner makes its QApplication from argc and argv
// itself, since some things must be ready before it (the browser engine).
using Runner = int (*)(int &argc, char **argv);
// Further checks of a form's arguments, made before any application object
// (Qt's own options taken out): returns the problem, or an empty text when
// the arguments are fine.
using Check = QString (*)(const QStringList &args);

struct Form {
    QString key{};      // the option naming the form ("publish"); empty: the program's plain start
    QString selector{}; // an option telling this form from others of the same key ("save")
    QString group{};    // the heading --help lists the form under
    QString summary{};  // one sentence
    App app = App::None;
    Operands operands{};
    QList<Option> options{}; // in the order of the usage line; key and selector among them
    Runner run = nullptr;
    Check check = nullptr;
    bool testOnly = false;
};

struct Program {
    QString name{};        // "pexora"
    QString title{};       // "Pexora"
    QString version{};     // "2.0"
    QString description{}; // "a desktop HTML authoring environment"
    QString exitStatus{};  // one sentence for --help
    QList<Form> forms{};
};

struct Parsed {
    enum Outcome { Run, Help, HelpAll, Version, Error };
    Outcome outcome = Run;
    const Form *form = nullptr;
    QString problem{}; // Error: what is wrong
    QMap<QString, QStringList> values{}; // option name -> its values (an empty text per use of a flag)
    QStringList operands{};

    bool isSet(const QString &name) const { return values.contains(name); }
    // The last value given (an option given twice takes the later one).
    QString value(const QString &name) const
    {
        const QStringList v = values.value(name);
        return v.isEmpty() ? QString() : v.last();
    }
    QStringList all(const QString &name) const { return values.value(name); }
};

// The form an argument list asks for: the first key option decides the
// family, a selector option the form within it. Null when no form fits.
const Form *findForm(const Program &program, const QStringList &args);
// Reads args (the program first) against the form they ask for. Options take
// their value as the next argument or after "="; "--" ends the options.
// Window forms also accept Qt's own options (-platform NAME, -style NAME ...).
Parsed parse(const Program &program, const QStringList &args);

// "pexora --publish DOCUMENT --place DIR [--name NAME] ..."
QString usageLine(const Program &program, const Form &form);
// "pexora --publish: PROBLEM", the usage line and where to read more.
QString usageError(const Program &program, const Form &form, const QString &problem);
QString helpText(const Program &program, bool all);
QString versionText(const Program &program);

// The manual page: the template with its lines "@SYNOPSIS@" and "@FORMS@"
// replaced by every form's synopsis and by the forms, grouped, with their
// options.
QString manPage(const Program &program, const QString &templateText);
// A bash completion script defining _NAME and registering it for NAME.
QString bashCompletion(const Program &program);

} // namespace CommandLine
