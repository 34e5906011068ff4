#include "preview/PreviewController.h"

#include "core/AppContext.h"
#include "editor/DocumentHost.h"
#include "editor/EditorDocument.h"
#include "preview/PreviewBrowserWindow.h"
#include "preview/PreviewFile.h"
#include "preview/PreviewLayout.h"
#include "preview/PreviewOptionsDialog.h"
#include "preview/PreviewState.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWebEngineProfile>
#include <Qsci/qsciscintilla.h>

const QString PreviewController::ExplorerNewFailed = QStringLiteral("Sorry, could not communicate with Explorer browser.");
const QString PreviewController::ExplorerCurrentFailed =
    QStringLiteral("Sorry, could not communicate with Explorer browser.  Try using a new window.");
const QString PreviewController::NetscapeNewFailed =
    QStringLiteral("Sorry, could not communicate with Netscape browser.  Make sure it in installed correctly.");
const QString PreviewController::NetscapeCurrentFailed =
    QStringLiteral("Sorry, could not communicate with Netscape browser.  Try using a new window.");

namespace {

const QString kBuiltIn = QStringLiteral("ie");
const QString kExternal = QStringLiteral("ns");

// Places a top-level window so that its outer frame covers `frame`.
void placeFrame(QWidget *w, const QRect &frame)
{
    const QSize decoration = w->frameGeometry().size() - w->geometry().size();
    w->move(frame.topLeft());
    w->resize((frame.size() - decoration).expandedTo(QSize(1, 1)));
}

} // namespace

PreviewController::PreviewController(DocumentHost &main)
    : QObject(&main)
    , m_main(main)
    , m_ctx(main.context())
{
    setObjectName(QStringLiteral("previewController"));
    m_timer = main.findChild<QTimer *>(QStringLiteral("timer_previewer"));
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(m_ctx.config.PreviewDelayMs);
    }
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &PreviewController::realtimePreview);
    // Every key press in an editor restarts the timer while real-time
    // preview is on and a preview has been started, so that it fires once,
    // its delay after the last key.
    connect(&main, &DocumentHost::editorKeyPressed, this, [this] {
        if (!m_ctx.config.RealtimePreview || !state().active)
            return;
        if (m_timer->interval() < 0)
            m_timer->setInterval(0);
        m_timer->start();
    });
    connect(&main, &DocumentHost::closed, this, [this] {
        for (const QPointer<PreviewBrowserWindow> &w : std::as_const(m_windows))
            if (w)
                w->close();
    });
}

PreviewController::~PreviewController()
{
    // Pages go before the profile they were made with.
    for (const QPointer<PreviewBrowserWindow> &w : std::as_const(m_windows))
        delete w.data();
    delete m_profile;
}

PreviewState &PreviewController::state() const { return m_ctx.state<PreviewState>(); }

PreviewBrowserWindow *PreviewController::explorer() const { return state().explorer; }

PreviewOptionsDialog *PreviewController::optionsDialog() const { return m_options; }

void PreviewController::showOptions()
{
    if (!m_options) {
        m_options = new PreviewOptionsDialog(m_ctx, &m_main);
        connect(m_options, &PreviewOptionsDialog::explorerNew, this, &PreviewController::explorerNew);
        connect(m_options, &PreviewOptionsDialog::explorerCurrent, this, &PreviewController::explorerCurrent);
        connect(m_options, &PreviewOptionsDialog::netscapeNew, this, &PreviewController::netscapeNew);
        connect(m_options, &PreviewOptionsDialog::netscapeCurrent, this, &PreviewController::netscapeCurrent);
    }
    m_options->show();
    m_options->raise();
    m_options->activateWindow();
}

QString PreviewController::writePreviewFile(QString *charset)
{
    PreviewState &st = state();
    st.rememberedDir = m_ctx.currentDir;
    EditorDocument *doc = m_main.activeDocument();
    if (!doc)
        return {};
    const PreviewFile::Location loc =
        PreviewFile::locate(m_ctx.locations().appletWorkFolder(), doc->caption(), doc->isUntitled());
    m_ctx.currentDir = loc.folder;
    // The applet work folder may not be there yet (installed: a copy of the
    // class store in the user's cache).
    if (doc->isUntitled())
        m_ctx.locations().prepareAppletWorkFolder();
    qsizetype len = 0;
    const char *text = doc->buffer().rawText(&len);
    TextFormat written;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = PreviewFile::write(loc.path, text, len, doc->format(), nullptr, &written);
    QGuiApplication::restoreOverrideCursor();
    if (!ok)
        return {};
    if (charset)
        *charset = PreviewFile::charsetName(written);
    return loc.path;
}

void PreviewController::restoreDir() { m_ctx.currentDir = state().rememberedDir; }

void PreviewController::closeOptions()
{
    // The window deletes itself once closed; the next press opens a new one.
    if (PreviewOptionsDialog *d = m_options) {
        m_options.clear();
        d->close();
    }
}

void PreviewController::focusEditor()
{
    if (EditorDocument *doc = m_main.activeDocument())
        doc->editor()->setFocus();
}

void PreviewController::fail(const QString &message)
{
    // The working folder is back before the message box runs its own
    // event loop, in which the real-time timer may fire.
    restoreDir();
    m_ctx.prompts().message(message, QStringLiteral("Pexora"));
    closeOptions();
}

bool PreviewController::startBrowser(const QString &file)
{
    const QString program = m_ctx.config.BrowserPath;
    if (program.isEmpty())
        return false;
    // The program gets the page as its one argument, never through a shell.
    QProcess p;
    p.setProgram(program);
    p.setArguments({QDir::toNativeSeparators(file)});
    p.setWorkingDirectory(QFileInfo(file).absolutePath());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached();
}

void PreviewController::explorerNew()
{
    PreviewState &st = state();
    st.browser = kBuiltIn;
    QString charset;
    const QString file = writePreviewFile(&charset);
    if (file.isEmpty()) {
        st.active = false;
        fail(ExplorerNewFailed);
        return;
    }
    if (!m_profile)
        m_profile = new QWebEngineProfile; // off the record: nothing is kept on disk
    auto *w = new PreviewBrowserWindow(m_ctx, m_profile);
    m_windows.removeAll(nullptr);
    m_windows << w;
    st.explorer = w; // an earlier window stays open, no longer driven
    w->showFile(file, charset);
    w->show();
    w->raise();
    restoreDir();
    if (m_ctx.config.RealtimePreview)
        st.active = true;
    closeOptions();
}

void PreviewController::explorerCurrent()
{
    QString charset;
    const QString file = writePreviewFile(&charset);
    PreviewBrowserWindow *w = state().explorer;
    if (file.isEmpty() || !w) {
        fail(ExplorerCurrentFailed);
        return;
    }
    w->showFile(file, charset);
    if (w->isMinimized())
        w->showNormal();
    w->show();
    w->raise();
    restoreDir();
    closeOptions();
}

void PreviewController::netscapeNew()
{
    PreviewState &st = state();
    st.browser = kExternal;
    if (m_ctx.config.RealtimePreview)
        st.active = true;
    const QString file = writePreviewFile();
    if (file.isEmpty()) {
        fail(NetscapeNewFailed);
        return;
    }
    if (m_ctx.config.BrowserPath.isEmpty()) {
        // The browser's path is entered on the options' third tab; this
        // window stays open for the next try.
        restoreDir();
        if (m_ctx.showProgramOptions)
            m_ctx.showProgramOptions(2);
        return;
    }
    if (!startBrowser(file)) {
        fail(NetscapeNewFailed);
        return;
    }
    focusEditor();
    restoreDir();
    closeOptions();
}

void PreviewController::netscapeCurrent()
{
    const QString file = writePreviewFile();
    // A running browser hands the page to its open window.
    if (file.isEmpty() || !startBrowser(file)) {
        fail(NetscapeCurrentFailed);
        return;
    }
    focusEditor();
    restoreDir();
    closeOptions();
}

void PreviewController::realtimePreview()
{
    PreviewState &st = state();
    QString charset;
    const QString file = writePreviewFile(&charset);
    if (!file.isEmpty()) {
        if (st.browser != kBuiltIn) {
            // An external browser is not started again after every pause
            // (each start would open another tab); the user reloads there.
            focusEditor();
        } else if (PreviewBrowserWindow *w = st.explorer) {
            w->showFile(file, charset, PreviewBrowserWindow::Update::InPlace);
            w->showQuietly();
        }
    }
    restoreDir();
    m_timer->stop();
    closeOptions();
}

void PreviewController::placeWindow(QWidget *w, const QRect &frame)
{
    const bool restore = w->isMaximized() || w->isMinimized() || w->isFullScreen() || w->isHidden();
    if (restore)
        w->showNormal();
    placeFrame(w, frame);
    if (restore) {
        // Window managers put a window back at its old place when it leaves
        // the maximised state, and only then report its borders: place it
        // again once that is done.
        QPointer<QWidget> p = w;
        QTimer::singleShot(250, this, [p, frame] {
            if (p && p->windowState() == Qt::WindowNoState && p->frameGeometry() != frame)
                placeFrame(p, frame);
        });
    }
}

void PreviewController::splitHorizontal()
{
    QScreen *screen = m_main.screen() ? m_main.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const PreviewLayout::Split split = PreviewLayout::horizontal(screen->geometry());
    placeWindow(&m_main, split.main);
    if (PreviewBrowserWindow *w = explorer())
        placeWindow(w, split.preview);
}

void PreviewController::splitVertical()
{
    QScreen *screen = m_main.screen() ? m_main.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const PreviewLayout::Split split = PreviewLayout::vertical(screen->geometry(), screen->logicalDotsPerInchY());
    placeWindow(&m_main, split.main);
    if (PreviewBrowserWindow *w = explorer())
        placeWindow(w, split.preview);
}

void PreviewController::keepOnTop()
{
    if (PreviewBrowserWindow *w = explorer())
        w->keepOnTop();
}

void PreviewController::maximiseArea()
{
    if (PreviewBrowserWindow *w = explorer())
        w->setBarsVisible(false);
}

void PreviewController::addToolbars()
{
    if (PreviewBrowserWindow *w = explorer())
        w->setBarsVisible(true);
}
