/*
 * Builds a help viewer around a text browser that looks up pages in the help folder, with a
 * toolbar for history and contents, and reads a table of context numbers to pages from
 * contexts.txt once at construction. showContext turns a number into a page through pageForContext
 * and loads it. On its first call it sizes and centres the window with fitOnScreen before showing
 * it; later calls only show, raise and activate it. The window title follows each loaded page's
 * title through the sourceChanged connection.
 */
#include "widgets/HelpWindow.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QFile>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

HelpWindow::HelpWindow(const QString &helpDir, const QString &program, int contentsContext, const QString &fallback,
                       QWidget *parent)
    : QMainWindow(parent)
    , m_dir(helpDir)
    , m_title(program + QStringLiteral(" Help"))
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("help_viewer"));
    setWindowTitle(m_title);
    // Closing only hides the window, so the same object keeps its history and m_placed for the
    // next showContext.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_browser->setObjectName(QStringLiteral("help_browser"));
    m_browser->setAccessibleName(QStringLiteral("Help page"));
    m_browser->setSearchPaths({m_dir});
    m_browser->setOpenExternalLinks(true);
    setCentralWidget(m_browser);

    auto *tb = addToolBar(QStringLiteral("Navigation"));
    tb->setObjectName(QStringLiteral("help_toolbar"));
    tb->setMovable(false);
    QAction *back = tb->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), QStringLiteral("Back"),
                                  m_browser, &QTextBrowser::backward);
    back->setObjectName(QStringLiteral("help_back"));
    QAction *fwd = tb->addAction(QIcon::fromTheme(QStringLiteral("go-next")), QStringLiteral("Forward"),
                                 m_browser, &QTextBrowser::forward);
    fwd->setObjectName(QStringLiteral("help_forward"));
    QAction *home = tb->addAction(QIcon::fromTheme(QStringLiteral("go-home")), QStringLiteral("Contents"),
                                  this, [this] { showContext(0); });
    home->setObjectName(QStringLiteral("help_contents"));
    // Both start disabled because the history is empty; the two connections below then follow the
    // browser's history.
    back->setEnabled(false);
    fwd->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, fwd, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString t = m_browser->documentTitle();
        setWindowTitle(t.isEmpty() ? m_title : t + QStringLiteral(" - ") + m_title);
    });

    QFile f(m_dir + QStringLiteral("/contexts.txt"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            // Blank lines and lines starting with # are skipped. For "12  usage.html" the split
            // gives number 12 and page usage.html, and any words after the second are ignored. A
            // later line with the same number replaces the earlier one.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool ok = false;
            const int n = parts.value(0).toInt(&ok);
            if (ok && parts.size() >= 2)
                m_contexts.insert(n, parts[1]);
        }
    }
    // When the file is missing or has no line for contentsContext, the given fallback becomes the
    // contents page.
    m_contents = m_contexts.value(contentsContext, fallback);
    resize(760, 620);
}

QString HelpWindow::pageForContext(int context) const
{
    // Context 0 always gives the contents page, even if contexts.txt maps 0 to another page;
    // numbers without a page fall back to it as well.
    return context == 0 ? m_contents : m_contexts.value(context, m_contents);
}

void HelpWindow::showContext(int context)
{
    m_browser->setSource(QUrl::fromLocalFile(m_dir + QLatin1Char('/') + pageForContext(context)));
    if (m_placed) {
        show();
    } else {
        // The size given is the most it takes; the window manager's frame
        // may only be known once the window is up.
        const QSize preferred = size();
        fitOnScreen(this, preferred);
        show();
        // If the frame is only known after showing, placement runs again with the real frame so
        // that the framed window fits too.
        if (frameGeometry() != geometry())
            fitOnScreen(this, preferred);
        m_placed = true;
    }
    raise();
    activateWindow();
}
