/*
 * Builds the help window and runs the headless conversion. ConvertPrompts sends the designer's
 * messages to standard error and answers every question Yes, so replacing the output goes ahead
 * unasked. runOrvantaConvert loads the input through a WizardDesigner, silences the load messages
 * and prints its own single error, then saves the output.
 */
#include "authoring/OrvantaProgram.h"

#include "authoring/ObjectDialogs.h"
#include "authoring/WizardDesigner.h"
#include "core/Prompts.h"

#include <QFont>
#include <QFontMetrics>

#include <cstdio>

HelpWindow *makeOrvantaHelpWindow(const QString &helpDir, QWidget *parent)
{
    auto *w = new HelpWindow(helpDir, QStringLiteral("Orvanta"), OrvantaHelp::Contents,
                             QStringLiteral("orvanta.html"), parent);
    w->setObjectName(QStringLiteral("orvanta_help"));
    w->resize(700, 560);
    return w;
}

namespace {

// Every line is prefixed with the program name.
void printError(const QString &text) { std::fprintf(stderr, "orvanta: %s\n", qPrintable(text)); }

// Messages to standard error; questions (replacing the output) answer Yes.
class ConvertPrompts : public SilentPrompts {
public:
    ConvertPrompts()
        : SilentPrompts([this](const QString &text) {
            if (!quiet)
                printError(text);
        })
    {
    }
    // While set, messages are not printed (the caller says it better).
    bool quiet = false;
    // Every question, including whether to replace OUTPUT, gets Yes, so the run never waits for
    // input.
    Answer question(const QString &, const QString &, Buttons, Icon, std::optional<Answer>) override
    {
        return Answer::Yes;
    }
};

} // namespace

int runOrvantaConvert(const QString &input, const QString &output)
{
    ConvertPrompts prompts;
    WizardDesigner designer(prompts);
    // A default QFont is the application font. Under the offscreen platform the designer's caption
    // widths come from it.
    const QFont labelFont;
    designer.setCaptionWidth([labelFont](const QString &c) { return QFontMetrics(labelFont).horizontalAdvance(c); });
    // Without a window the loading messages also name the file and the cause.
    prompts.quiet = true;
    // The open is wrapped in quiet, so a failed load prints one message instead of two.
    const bool opened = designer.openFile(input);
    prompts.quiet = false;
    if (!opened) {
        // Prefers the designer's recorded failure, which names the path and cause. Otherwise a
        // generic message is printed.
        if (const std::optional<LoadFailure> &f = designer.loadFailure())
            printError(f->notRecognised ? OrvantaTexts::notRecognisedFile(f->path)
                                        : OrvantaTexts::troubleLoadingFile(f->path, f->cause));
        else
            printError(OrvantaTexts::TroubleLoading);
        return 1;
    }
    // saveAs reports its own troubles through prompts, so only the exit code is set here.
    if (!designer.saveAsFile(output))
        return 1;
    return 0;
}
