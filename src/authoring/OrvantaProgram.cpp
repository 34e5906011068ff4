#include "authoring/OrvantaProgram.h"

#include "authoring/ObjectDialogs.h"
#include "authoring/WizardDesigner.h"
#include "core/Prompts.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QTextBrowser>
#include <QUrl>

#include <cstdio>

OrvantaHelpWindow::OrvantaHelpWindow(const QString &helpDir, QWidget *parent)
    : QMainWindow(parent)
    , m_dir(helpDir)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("orvanta_help"));
    setWindowTitle(QStringLiteral("Orvanta Help"));
    m_browser->setObjectName(QStringLiteral("help_browser"));
    m_browser->setSearchPaths({m_dir});
    m_browser->setOpenExternalLinks(true);
    setCentralWidget(m_browser);
    QFile f(m_dir + QStringLiteral("/contexts.txt"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool ok = false;
            const int n = parts.value(0).toInt(&ok);
            if (ok && parts.size() >= 2)
                m_contexts.insert(n, parts[1]);
        }
    }
    resize(700, 560);
}

QString OrvantaHelpWindow::pageForContext(int context) const
{
    const QString contents = m_contexts.value(OrvantaHelp::Contents, QStringLiteral("orvanta.html"));
    return context == 0 ? contents : m_contexts.value(context, contents);
}

void OrvantaHelpWindow::showContext(int context)
{
    m_browser->setSource(QUrl::fromLocalFile(m_dir + QLatin1Char('/') + pageForContext(context)));
    show();
    raise();
    activateWindow();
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
