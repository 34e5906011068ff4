/*
 * Runs one program from its table: parses argv and then prints help, the version or a usage error,
 * or runs the matched form. For None, Offscreen and OffscreenWidgets forms it makes the
 * application object before run and keeps it alive until run returns. Windows forms make their
 * own.
 */
#include "main/ProgramMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

using namespace CommandLine;

namespace {

void print(std::FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}

} // namespace

int runProgram(const Program &program, int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const Parsed p = parse(program, args);
    switch (p.outcome) {
    case Parsed::Help:
    case Parsed::HelpAll:
        print(stdout, helpText(program, p.outcome == Parsed::HelpAll));
        return 0;
    case Parsed::Version:
        print(stdout, versionText(program));
        return 0;
    case Parsed::Error:
        // A matched form gets its own usage text with the problem; otherwise the message is only
        // the program name and the problem.
        print(stderr, p.form ? usageError(program, *p.form, p.problem) : program.name + QStringLiteral(": ") + p.problem + QLatin1Char('\n'));
        return 2;
    case Parsed::Run:
        break;
    }
    const Form &form = *p.form;
    switch (form.app) {
    case App::None: {
        QCoreApplication app(argc, argv);
        return form.run(argc, argv);
    }
    case App::Offscreen: {
        // Set before the QGuiApplication is made, since the platform plugin is chosen when the
        // application object is built.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return form.run(argc, argv);
    }
    case App::OffscreenWidgets: {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return form.run(argc, argv);
    }
    case App::Windows:
        break;
    }
    return form.run(argc, argv);
}
