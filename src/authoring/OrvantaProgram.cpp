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

// Messages to standard error; questions (replacing the output) answer Yes.
class ConvertPrompts : public SilentPrompts {
public:
    ConvertPrompts()
        : SilentPrompts([](const QString &text) { std::fprintf(stderr, "orvanta: %s\n", qPrintable(text)); })
    {
    }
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
    const QFont labelFont;
    designer.setCaptionWidth([labelFont](const QString &c) { return QFontMetrics(labelFont).horizontalAdvance(c); });
    if (!designer.openFile(input))
        return 1;
    if (!designer.saveAsFile(output))
        return 1;
    return 0;
}
