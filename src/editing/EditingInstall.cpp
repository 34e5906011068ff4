/*
 * Connects the editing features to the main window. EditingController is created once per window
 * as its child. It wires menu actions to the find, replace, multi-replace, clipboard summary,
 * tag-removal and options dialogs, and restarts a single-shot timer that runs the tag colour pass
 * 3 seconds after the last key press. An application-wide event filter handles the slot keys for
 * editors in this window. The options and clipboard windows are created on demand, deleted when
 * closed and replaced the next time they are asked for; the find dialog is created once and
 * reused.
 */
#include "editing/EditingInstall.h"

#include "core/AppContext.h"
#include "core/ColourCodec.h"
#include "app/MainWindow.h"
#include "editing/ClipSlots.h"
#include "editing/ClipboardSummary.h"
#include "editing/ColourPass.h"
#include "editing/FindCommands.h"
#include "editing/FindDialog.h"
#include "editing/MultiReplaceDialog.h"
#include "editing/ProgramOptionsDialog.h"
#include "editing/SearchState.h"
#include "editing/TagRemoval.h"
#include "editor/EditorDocument.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

EditingController::EditingController(DocumentHost &main)
    : QObject(&main)
    , m_main(main)
    , m_ctx(main.context())
{
    setObjectName(QStringLiteral("editingController"));
    // Both timers are found by object name; either may be missing, and every use checks for null.
    m_colourTimer = main.findChild<QTimer *>(QStringLiteral("Timer1"));
    m_previewTimer = main.findChild<QTimer *>(QStringLiteral("timer_previewer"));
    if (m_colourTimer) {
        m_colourTimer->setSingleShot(true);
        m_colourTimer->setInterval(3000);
        connect(m_colourTimer, &QTimer::timeout, this, &EditingController::colourPass);
    }
    // Every key press restarts the 3-second countdown, so the colour pass runs only after typing
    // pauses.
    connect(&main, &DocumentHost::editorKeyPressed, this, [this] {
        if (m_ctx.config.ColouriseTags)
            restartColourTimer();
    });

    // Each action that exists is enabled and connected; a missing action name is skipped silently.
    auto wire = [&main, this](const char *name, void (EditingController::*fn)()) {
        if (QAction *a = main.action(QString::fromLatin1(name))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, fn);
        }
    };
    wire("mnuSFind", &EditingController::find);
    // Replace opens the same dialog as Find.
    wire("mnuSReplace", &EditingController::find);
    wire("mnuSFindNext", &EditingController::findNext);
    wire("mnuSReplaceNext", &EditingController::replaceNext);
    wire("mnuSMultiReplace", &EditingController::multiReplace);
    wire("mnuTClipboardSummary", &EditingController::clipboardSummary);
    wire("mnuTRemoveTags", &EditingController::removeTags);
    if (QAction *a = main.action(QStringLiteral("mnuOProgramSetup"))) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this] { programOptions(0); });
    }
    m_ctx.showProgramOptions = [this](int tab) { programOptions(tab); };
    // The search direction starts down.
    m_ctx.state<SearchState>().searchDown = true;
    // The filter sees events for every object in the application; documentOf narrows them down to
    // this window's editors.
    qApp->installEventFilter(this);
}

EditingController::~EditingController()
{
    // The hook captured this, so it is cleared before the controller goes away to avoid leaving a
    // dangling callback.
    m_ctx.showProgramOptions = nullptr;
}

FindDialog *EditingController::findDialog() const { return m_find; }
ProgramOptionsDialog *EditingController::optionsDialog() const { return m_options; }
ClipboardSummary *EditingController::summaryWindow() const { return m_summary; }

void EditingController::find()
{
    EditorDocument *doc = m_main.activeDocument();
    if (!m_find) {
        // The dialog has no delete-on-close and is kept for reuse; its callback looks up the
        // active document each time it is called rather than keeping the first one.
        m_find = new FindDialog(
            m_ctx,
            [this]() -> EditorBuffer * {
                EditorDocument *d = m_main.activeDocument();
                return d ? &d->buffer() : nullptr;
            },
            &m_main);
    }
    m_find->openFor(doc ? &doc->buffer() : nullptr);
}

void EditingController::findNext()
{
    SearchState &st = m_ctx.state<SearchState>();
    // With nothing to search for yet, Find Next opens the Find dialog instead.
    if (st.searchText.isEmpty()) {
        find();
        return;
    }
    if (EditorDocument *doc = m_main.activeDocument())
        FindCommands::findNext(doc->buffer(), st, m_ctx.prompts());
}

void EditingController::replaceNext()
{
    if (EditorDocument *doc = m_main.activeDocument())
        FindCommands::replaceNext(doc->buffer(), m_ctx.state<SearchState>(), m_ctx.prompts());
}

void EditingController::multiReplace()
{
    auto *dlg = new MultiReplaceDialog(m_ctx, &m_main);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
}

void EditingController::clipboardSummary()
{
    // A window that was closed is on its way out; open a fresh one.
    if (m_summary && !m_summary->isVisible())
        m_summary.clear();
    if (!m_summary) {
        m_summary = new ClipboardSummary(
            m_ctx,
            [this]() -> EditorBuffer * {
                EditorDocument *d = m_main.activeDocument();
                return d ? &d->buffer() : nullptr;
            },
            &m_main);
        m_summary->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        // A window that is still open is refreshed, because slot keys may have changed the slots
        // since it was filled.
        m_summary->reload();
    }
    m_summary->show();
    m_summary->raise();
    m_summary->activateWindow();
}

void EditingController::removeTags()
{
    if (EditorDocument *doc = m_main.activeDocument())
        TagRemoval::run(doc->buffer(), m_ctx.prompts(), m_colourTimer);
}

void EditingController::programOptions(int tab)
{
    if (m_options && !m_options->isVisible())
        m_options.clear();
    if (!m_options) {
        ProgramOptionsDialog::Hooks hooks;
        hooks.startColourTimer = [this] { restartColourTimer(); };
        hooks.setPreviewInterval = [this](int ms) {
            if (m_previewTimer)
                m_previewTimer->setInterval(ms);
        };
        hooks.applyWrap = [this] {
            for (EditorDocument *d : m_main.documents())
                d->applyWrapMode();
        };
        hooks.optionsChanged = [this] { emit m_main.optionsChanged(); };
        m_options = new ProgramOptionsDialog(m_ctx, std::move(hooks), &m_main);
        m_options->setAttribute(Qt::WA_DeleteOnClose);
    }
    // An out-of-range tab is clamped: with 3 tabs, 7 opens tab 2 and -1 opens tab 0.
    m_options->tabs()->setCurrentIndex(qBound(0, tab, m_options->tabs()->count() - 1));
    m_options->show();
    m_options->raise();
    m_options->activateWindow();
}

void EditingController::restartColourTimer()
{
    if (m_colourTimer)
        m_colourTimer->start();
}

void EditingController::colourPass()
{
    // Stopping the timer cancels a pending run when the pass is started directly.
    if (m_colourTimer)
        m_colourTimer->stop();
    EditorDocument *doc = m_main.activeDocument();
    if (!doc)
        return;
    const ConfigRecord &c = m_ctx.config;
    // When colouring is off, both colours stay black, so the pass repaints tags and the text after
    // them in black.
    QColor tag(Qt::black);
    QColor text(Qt::black);
    if (c.ColouriseTags) {
        tag = ColourCodec::fromDialogNumber(ColourCodec::parseDialogText(c.TagColour));
        text = ColourCodec::fromDialogNumber(ColourCodec::parseDialogText(c.TextColour));
    }
    ColourPass::apply(doc->editor(), tag, text);
}

EditorDocument *EditingController::documentOf(QObject *o) const
{
    auto *ed = qobject_cast<QsciScintilla *>(o);
    if (!ed || ed->window() != &m_main)
        return nullptr;
    // Only the nearest EditorDocument ancestor is checked, and it must own this very editor; any
    // other Scintilla widget inside a document is rejected.
    for (QObject *p = ed->parent(); p; p = p->parent())
        if (auto *d = qobject_cast<EditorDocument *>(p))
            return d->editor() == ed ? d : nullptr;
    return nullptr;
}

bool EditingController::eventFilter(QObject *o, QEvent *e)
{
    const QEvent::Type t = e->type();
    // All other event types pass through untouched; returning false lets them be delivered
    // normally.
    if (t != QEvent::KeyPress && t != QEvent::ShortcutOverride && t != QEvent::FocusIn)
        return false;
    EditorDocument *doc = documentOf(o);
    if (!doc)
        return false;
    if (t == QEvent::FocusIn) {
        // Raising the visible Find dialog when an editor gains focus keeps it above the main
        // window.
        if (m_find && m_find->isVisible())
            m_find->raise();
        return false;
    }
    auto *ke = static_cast<QKeyEvent *>(e);
    const SlotKeys::Key key = SlotKeys::classify(ke->key(), ke->modifiers(), ke->nativeScanCode(),
                                                 ke->nativeVirtualKey(), QGuiApplication::platformName());
    if (key.action == SlotKeys::Action::None)
        return false;
    if (t == QEvent::ShortcutOverride) {
        // Keep menu shortcuts from taking the key; it arrives as a key press.
        e->accept();
        return true;
    }
    SlotKeys::apply(doc->buffer(), m_ctx.state<ClipSlots>(), key);
    return true;
}

void installEditing(MainWindow &main)
{
    // Looking up the controller by object name makes a second call on the same window do nothing.
    if (!main.findChild<EditingController *>(QStringLiteral("editingController")))
        new EditingController(main);
}
