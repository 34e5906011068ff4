/*
 * A preview browser window. Its web view's page sends JavaScript dialogs to the program's prompts
 * and status writes to the status bar. Two scripts are injected: status tracking at document
 * creation in the page's world, and applet boxes at document ready in a separate world. showFile
 * chooses between navigating, updating in place through LiveUpdate, and reloading. m_loading,
 * m_lastLoadOk, m_updating, m_pending and m_generation tie the load signals to the asynchronous
 * update result, and each load raises the generation so that a late result is ignored.
 */
#include "preview/PreviewBrowserWindow.h"

#include "core/AppContext.h"
#include "widgets/Icons.h"
#include "widgets/WindowPlacement.h"
#include "preview/AppletPlaceholder.h"
#include "preview/LiveUpdate.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <functional>

namespace {

// Titles both the window and every prompt the page raises.
const QString kTitle = QStringLiteral("Pexora Preview");

// The preview's page: JavaScript dialogs go through the program's prompts,
// links that ask for a new window open in this one, and the page's status
// text writes (reported through the console) go to `statusWritten`.
class PreviewPage : public QWebEnginePage {
public:
    // The page reads console messages through the window's PageStatus, held by reference, and
    // passes each matched write to statusWritten.
    PreviewPage(AppContext &ctx, QWebEngineProfile *profile, const PageStatus &status,
                std::function<void(const PageStatus::Write &)> statusWritten, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_ctx(ctx)
        , m_status(status)
        , m_statusWritten(std::move(statusWritten))
    {
    }

protected:
    void javaScriptAlert(const QUrl &, const QString &msg) override { m_ctx.prompts().message(msg, kTitle); }
    bool javaScriptConfirm(const QUrl &, const QString &msg) override
    {
        // Only Ok answers true; any other answer counts as cancel.
        return m_ctx.prompts().question(msg, kTitle, Prompts::Buttons::OkCancel) == Prompts::Answer::Ok;
    }
    // There is no text prompt among the program's dialogs: a prompt() in
    // the page is answered as if cancelled.
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
    // Returning this page makes a target="_blank" link or window.open load here.
    QWebEnginePage *createWindow(WebWindowType) override { return this; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override
    {
        // Marker messages are consumed and never reach the default console handler; all other
        // messages pass through.
        if (const std::optional<PageStatus::Write> w = m_status.read(message)) {
            m_statusWritten(*w);
            return;
        }
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
    }

private:
    AppContext &m_ctx;
    const PageStatus &m_status;
    std::function<void(const PageStatus::Write &)> m_statusWritten;
};

} // namespace

PreviewBrowserWindow::PreviewBrowserWindow(AppContext &ctx, QWebEngineProfile *profile, QWidget *parent)
    : QMainWindow(parent)
    , m_ctx(ctx)
    , m_status(PageStatus::newMarker())
{
    setObjectName(QStringLiteral("preview_browser"));
    // Closing deletes the window, which is why the update callback holds a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(Icons::globe(64)));

    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("preview_view"));
    m_view->setPage(new PreviewPage(
        ctx, profile, m_status, [this](const PageStatus::Write &w) { statusWritten(w); }, m_view));
    {
        // The page's window.status shows in the status bar.
        QWebEngineScript status;
        status.setName(QStringLiteral("pexora-page-status"));
        // At document creation and in the page's own world, the property overrides exist before
        // any page script reads or writes window.status.
        status.setInjectionPoint(QWebEngineScript::DocumentCreation);
        status.setWorldId(QWebEngineScript::MainWorld);
        // Frames report their status writes too.
        status.setRunsOnSubFrames(true);
        status.setSourceCode(m_status.script());
        m_view->page()->scripts().insert(status);
    }
    {
        // Applets show as boxes of their size (the engine runs no applets).
        QWebEngineScript placeholder;
        placeholder.setName(QStringLiteral("pexora-applet-placeholder"));
        // At document ready the APPLET elements exist; the separate world keeps the script's
        // variables apart from the page's.
        placeholder.setInjectionPoint(QWebEngineScript::DocumentReady);
        placeholder.setWorldId(QWebEngineScript::ApplicationWorld);
        placeholder.setRunsOnSubFrames(true);
        placeholder.setSourceCode(AppletPlaceholder::script());
        m_view->page()->scripts().insert(placeholder);
    }
    setCentralWidget(m_view);

    buildToolBar();
    buildMenus();
    statusBar()->setObjectName(QStringLiteral("preview_status"));
    // The page's own text sits under the window's passing messages (loading,
    // the link under the pointer) and shows whenever none is up.
    m_pageStatus = new QLabel(statusBar());
    m_pageStatus->setObjectName(QStringLiteral("preview_page_status"));
    m_pageStatus->setAccessibleName(QStringLiteral("Page status text"));
    m_pageStatus->setTextFormat(Qt::PlainText);
    // The Ignored width lets a long page text be cut off instead of widening the window.
    m_pageStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A normal status bar widget is hidden by showMessage, which lets passing messages cover the
    // page text.
    statusBar()->addWidget(m_pageStatus, 1);

    connect(m_view, &QWebEngineView::urlChanged, this, &PreviewBrowserWindow::updateAddress);
    connect(m_view, &QWebEngineView::titleChanged, this, &PreviewBrowserWindow::updateTitle);
    connect(m_view, &QWebEngineView::loadStarted, this, [this] {
        m_loading = true;
        // An update started for the old document now finds a different generation in finishUpdate
        // and drops its result.
        ++m_generation;
        // A new load ends any running or queued update.
        m_updating = m_pending = false;
        // A new document has set no status text yet.
        const bool hadStatus = !m_status.text().isEmpty();
        m_status.clear();
        m_pageStatus->clear();
        if (hadStatus)
            emit pageStatusChanged(QString());
        statusBar()->showMessage(QStringLiteral("Loading..."));
    });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_loading = false;
        m_lastLoadOk = ok;
        // "Done" shows only when the page set no text; otherwise the message is cleared to reveal
        // the label, unless a link is hovered.
        if (!ok)
            statusBar()->showMessage(QStringLiteral("The page could not be shown."), 3000);
        else if (m_status.text().isEmpty())
            statusBar()->showMessage(QStringLiteral("Done"), 3000);
        else if (!m_linkHovered)
            statusBar()->clearMessage(); // the page's own text instead
        emit loadFinished(ok);
    });
    connect(m_view, &QWebEngineView::renderProcessTerminated, this, [this] {
        // With m_lastLoadOk false, the next showFile reloads instead of trying an in-place update.
        m_loading = m_lastLoadOk = false;
        statusBar()->showMessage(QStringLiteral("The browser engine stopped showing the page. Reload to try again."));
    });
    connect(m_view->page(), &QWebEnginePage::linkHovered, this, [this](const QString &url) {
        // An empty URL means the pointer left the link.
        m_linkHovered = !url.isEmpty();
        if (url.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(url);
    });
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] {
        // showHelp may be unset; the key then does nothing.
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpContext);
    });

    // A comfortable browser size, within the screen.
    QSize size(960, 720);
    if (QScreen *s = QGuiApplication::primaryScreen())
        size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
    resize(size);
    centreOnScreen(this);
}

PreviewBrowserWindow::~PreviewBrowserWindow() = default;

void PreviewBrowserWindow::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Navigation"));
    m_toolBar->setObjectName(QStringLiteral("preview_toolbar"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(20, 20));
    auto add = [this](QWebEnginePage::WebAction act, const QString &name, const QString &icon, const QString &label,
                      const QString &tip) {
        // The view's own action is used, so its enabled state follows the page (Back is off with
        // no history).
        QAction *a = m_view->pageAction(act);
        a->setObjectName(name);
        a->setIcon(Icons::themed(icon, label));
        a->setToolTip(tip);
        m_toolBar->addAction(a);
        return a;
    };
    add(QWebEnginePage::Back, QStringLiteral("preview_back"), QStringLiteral("go-previous"), QStringLiteral("<"),
        QStringLiteral("Back"));
    add(QWebEnginePage::Forward, QStringLiteral("preview_forward"), QStringLiteral("go-next"), QStringLiteral(">"),
        QStringLiteral("Forward"));
    add(QWebEnginePage::Reload, QStringLiteral("preview_reload"), QStringLiteral("view-refresh"), QStringLiteral("R"),
        QStringLiteral("Reload"));
    m_address = new QLineEdit(m_toolBar);
    m_address->setObjectName(QStringLiteral("preview_address"));
    m_address->setClearButtonEnabled(true);
    m_address->setPlaceholderText(QStringLiteral("Address"));
    m_toolBar->addWidget(m_address);
    // Enter loads what was typed.
    connect(m_address, &QLineEdit::returnPressed, this, &PreviewBrowserWindow::goToAddress);
}

void PreviewBrowserWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("preview_menubar"));
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    QAction *reload = file->addAction(QStringLiteral("&Reload"), this, &PreviewBrowserWindow::refresh);
    reload->setObjectName(QStringLiteral("preview_mnuReload"));
    reload->setShortcut(QKeySequence::Refresh);
    file->addSeparator();
    // With WA_DeleteOnClose, closing also deletes the window.
    QAction *close = file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
    close->setObjectName(QStringLiteral("preview_mnuClose"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));

    QMenu *go = bar->addMenu(QStringLiteral("&Go"));
    QAction *back = go->addAction(QStringLiteral("&Back"), m_view, &QWebEngineView::back);
    back->setShortcut(QKeySequence::Back);
    QAction *forward = go->addAction(QStringLiteral("&Forward"), m_view, &QWebEngineView::forward);
    forward->setShortcut(QKeySequence::Forward);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Preview &Help"), this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpContext);
    });
}

void PreviewBrowserWindow::showFile(const QString &path, const QString &charset, Update update)
{
    // This sets the encoding the engine uses for pages that declare none.
    m_view->settings()->setDefaultTextEncoding(charset);
    // The comparison is made before m_charset is overwritten: a changed charset needs a reload so
    // the page is decoded anew.
    const bool sameCharset = charset == m_charset;
    m_charset = charset;
    const QUrl url = QUrl::fromLocalFile(QDir::fromNativeSeparators(path));
    // The reader's place in the page (a followed #anchor) is kept.
    if (m_view->url().adjusted(QUrl::RemoveFragment) != url) {
        m_view->setUrl(url);
        return;
    }
    // An in-place update needs no load under way, a last load that succeeded and an unchanged
    // charset; otherwise the page reloads.
    if (update == Update::InPlace && !m_loading && m_lastLoadOk && sameCharset) {
        if (m_updating)
            m_pending = true; // the running update may have read the file before it changed
        else
            updateInPlace();
        return;
    }
    m_view->triggerPageAction(QWebEnginePage::Reload);
}

void PreviewBrowserWindow::updateInPlace()
{
    // m_updating stays set until finishUpdate, so showFile queues instead of starting a second
    // update.
    m_updating = true;
    const int generation = m_generation;
    // In ApplicationWorld the script's globals, such as its once-per-document check flag, stay
    // apart from the page's.
    m_view->page()->runJavaScript(LiveUpdate::script(m_view->url().adjusted(QUrl::RemoveFragment), m_charset),
                                  QWebEngineScript::ApplicationWorld,
                                  [self = QPointer<PreviewBrowserWindow>(this), generation](const QVariant &result) {
                                      if (self)
                                          self->finishUpdate(result, generation);
                                  });
}

void PreviewBrowserWindow::finishUpdate(const QVariant &result, int generation)
{
    if (generation != m_generation)
        return; // a load replaced the page meanwhile
    m_updating = false;
    // Any other result, an empty one from a failed script included, reloads; the queued request is
    // dropped because the reload reads the newest file.
    if (result.toString() != QLatin1String(LiveUpdate::Updated)) {
        m_pending = false;
        m_view->triggerPageAction(QWebEnginePage::Reload);
        return;
    }
    emit updatedInPlace();
    // The queued change runs as a fresh update against the file as it is now.
    if (m_pending) {
        m_pending = false;
        updateInPlace();
    }
}

void PreviewBrowserWindow::statusWritten(const PageStatus::Write &w)
{
    // take reports no change when the shown text stays the same, such as a defaultStatus write
    // while a status is set.
    if (!m_status.take(w))
        return;
    m_pageStatus->setText(m_status.text());
    // A page's text shows at once, also over "Loading..." and "Done"; a
    // link's address under the pointer stays until the pointer leaves.
    if (!m_linkHovered)
        statusBar()->clearMessage();
    emit pageStatusChanged(m_status.text());
}

QString PreviewBrowserWindow::pageStatus() const { return m_status.text(); }

void PreviewBrowserWindow::refresh() { m_view->triggerPageAction(QWebEnginePage::Reload); }

void PreviewBrowserWindow::showQuietly()
{
    // A window already shown is left alone; a minimized one is restored.
    if (isVisible() && !isMinimized())
        return;
    // The earlier attribute is saved and restored, so only this show skips activation.
    const bool quiet = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (isMinimized())
        showNormal();
    else
        show();
    setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}

void PreviewBrowserWindow::setBarsVisible(bool visible)
{
    menuBar()->setVisible(visible);
    m_toolBar->setVisible(visible);
    statusBar()->setVisible(visible);
}

void PreviewBrowserWindow::keepOnTop()
{
    // Position and size are saved first because changing the window's flags hides it.
    const QPoint pos = this->pos();
    const QSize size = this->size();
    const bool quiet = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    // Changing the window's flags hides it; it comes back where it was.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    move(pos);
    resize(size);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}

void PreviewBrowserWindow::updateAddress(const QUrl &url)
{
    // Local files show as native paths, other addresses in display form.
    m_address->setText(url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toDisplayString());
    // The cursor at 0 keeps the start of a long address in view.
    m_address->setCursorPosition(0);
}

void PreviewBrowserWindow::updateTitle(const QString &pageTitle)
{
    const QString t = pageTitle.trimmed();
    // Web views report the address as the title of a page without one.
    if (t.isEmpty() || t == m_view->url().toString() || t == m_view->url().fileName())
        setWindowTitle(kTitle);
    else
        setWindowTitle(t + QStringLiteral(" - ") + kTitle);
}

void PreviewBrowserWindow::goToAddress()
{
    const QString text = m_address->text().trimmed();
    if (text.isEmpty())
        return;
    // Relative input resolves against the shown file's folder, or the program's current folder
    // when the page is not a local file.
    const QString base =
        m_view->url().isLocalFile() ? QFileInfo(m_view->url().toLocalFile()).absolutePath() : m_ctx.currentDir;
    // AssumeLocalFile makes "page.html" a file in base rather than a web host.
    const QUrl url = QUrl::fromUserInput(text, base, QUrl::AssumeLocalFile);
    // Invalid input leaves the page as it is.
    if (url.isValid())
        m_view->setUrl(url);
}
