// The tag commands of the main window: the Tags, Attributes, Style and
// Information menus, the editor's pop-up menu, the editing toolbar's tag
// keys, the keypads and the link chooser.
#include "core/AppContext.h"
#include "app/MainWindow.h"
#include "widgets/WindowPlacement.h"
#include "editor/EditorDocument.h"
#include "editor/Keypads.h"
#include "editor/LinkDialogs.h"
#include "editor/TagCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>

namespace {

// A pop-up entry that stands for another action: it triggers it and follows
// its enabled state.
QAction *mirror(QMenu *menu, QAction *target, const QString &text, const QString &name)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    // With no target the entry is added disabled and left unconnected, so it stays disabled until
    // some other code finds it by its objectName and enables it.
    if (!target) {
        a->setEnabled(false);
        return a;
    }
    a->setEnabled(target->isEnabled());
    // QAction::changed fires on any property change of the target, so the entry rechecks only the
    // enabled state each time; using `a` as the context object drops the connection when the entry
    // is deleted.
    QObject::connect(target, &QAction::changed, a, [a, target] { a->setEnabled(target->isEnabled()); });
    // Triggering the target runs the target's own handlers, so the entry needs no knowledge of the
    // command behind it.
    QObject::connect(a, &QAction::triggered, target, &QAction::trigger);
    return a;
}

} // namespace

// Expects buildMenus and buildToolArea to have run first: the four named menus, both toolbars and
// the greek, extended, extra and link actions are used without null checks.
void MainWindow::buildTagMenus()
{
    // The document is looked up when the action fires, not when the menu is built, so every entry
    // acts on whichever document is active then, and does nothing when none is. The Entry is read
    // through its pointer at that time, so it must outlive the action.
    auto runOn = [this](const TagCommands::Entry *e) {
        return [this, e] {
            if (EditorDocument *d = activeDocument())
                TagCommands::apply(d->buffer(), *e);
        };
    };
    // Entries that open a window stand for the toolbar button or window
    // named in `opens`; until that window exists they stay disabled (its
    // subsystem enables the entry by name).
    auto fill = [&](QMenu *menu, const std::vector<TagCommands::Entry> &entries, bool popup) {
        for (const TagCommands::Entry &e : entries) {
            // The pop-up leaves out entries without popup text; the main menus show every entry.
            if (popup && e.popupText.isEmpty())
                continue;
            const QString text = popup ? e.popupText : e.text;
            const QString name = popup ? e.popupName : e.name;
            // Each Submenu entry gets the same headings list; in the pop-up the heading actions
            // take their popup names.
            if (e.mode == TagCommands::Mode::Submenu) {
                QMenu *sub = menu->addMenu(text);
                sub->setObjectName(name);
                for (const TagCommands::Entry &h : TagCommands::headings()) {
                    QAction *a = sub->addAction(h.text);
                    a->setObjectName(popup ? h.popupName : h.name);
                    connect(a, &QAction::triggered, this, runOn(&h));
                }
                continue;
            }
            // A main-menu Dialog entry mirrors the main-toolbar action named by `opens`. A pop-up
            // entry mirrors the main-menu entry named e.name, so the main menus must be filled
            // before the pop-up.
            if (e.mode == TagCommands::Mode::Dialog) {
                QAction *target = nullptr;
                if (!popup)
                    target = m_mainToolbar->findChild<QAction *>(e.opens);
                else
                    target = findChild<QAction *>(e.name); // the menu entry of the same window
                // In the main menus the link entry opens the chooser directly; in the pop-up it
                // falls through and mirrors that main-menu entry.
                if (e.opens == QLatin1String("link") && !popup) {
                    QAction *a = menu->addAction(text);
                    a->setObjectName(name);
                    connect(a, &QAction::triggered, this, [this] { showLinkChooser(); });
                    continue;
                }
                if (target) {
                    mirror(menu, target, text, name);
                } else {
                    // Kept under its name so the window's subsystem can find it through action()
                    // and enable it.
                    QAction *a = menu->addAction(text);
                    a->setObjectName(name);
                    a->setEnabled(false);
                }
                continue;
            }
            // Every other mode applies the entry's tag command to the active buffer.
            QAction *a = menu->addAction(text);
            a->setObjectName(name);
            connect(a, &QAction::triggered, this, runOn(&e));
        }
    };

    auto menuNamed = [this](const char *n) { return menuBar()->findChild<QMenu *>(QString::fromLatin1(n)); };
    QMenu *tags = menuNamed("mnuTags");
    QMenu *attrs = menuNamed("mnuAttributes");
    QMenu *style = menuNamed("mnuStyle");
    QMenu *info = menuNamed("mnuInformation");
    fill(tags, TagCommands::tags(), false);
    fill(attrs, TagCommands::attributes(), false);
    fill(style, TagCommands::styles(), false);
    fill(info, TagCommands::information(), false);
    // The menu titles are enabled only once their entries are in place.
    for (QMenu *m : {tags, attrs, style, info})
        m->menuAction()->setEnabled(true);

    // The editor's pop-up menu.
    m_popup = new QMenu(QStringLiteral("Edit"), this);
    m_popup->setObjectName(QStringLiteral("mnuPopup"));
    // The clipboard and search entries mirror the main Edit and Search actions. If action() finds
    // no such action, the mirror stays disabled.
    mirror(m_popup, action(QStringLiteral("mnuECut")), QStringLiteral("Cut"), QStringLiteral("mnuPopCut"));
    mirror(m_popup, action(QStringLiteral("mnuECopy")), QStringLiteral("Copy"), QStringLiteral("mnuPopCopy"));
    mirror(m_popup, action(QStringLiteral("mnuEPaste")), QStringLiteral("Paste"), QStringLiteral("mnuPopPaste"));
    mirror(m_popup, action(QStringLiteral("mnuEDelete")), QStringLiteral("Delete"), QStringLiteral("mnuPopDelete"));
    m_popup->addSeparator();
    QMenu *ptag = m_popup->addMenu(QStringLiteral("Tag"));
    ptag->setObjectName(QStringLiteral("mnuPopTag"));
    fill(ptag, TagCommands::tags(), true);
    QMenu *pattr = m_popup->addMenu(QStringLiteral("Attribute"));
    pattr->setObjectName(QStringLiteral("mnuPopAttribute"));
    fill(pattr, TagCommands::attributes(), true);
    QMenu *pstyle = m_popup->addMenu(QStringLiteral("Style"));
    pstyle->setObjectName(QStringLiteral("mnuPopStyle"));
    fill(pstyle, TagCommands::styles(), true);
    m_popup->addSeparator();
    mirror(m_popup, action(QStringLiteral("mnuSFind")), QStringLiteral("Find"), QStringLiteral("mnuPopFind"));
    mirror(m_popup, action(QStringLiteral("mnuSFindNext")), QStringLiteral("Find Next"), QStringLiteral("mnuPopFindNext"));
    mirror(m_popup, action(QStringLiteral("mnuSReplace")), QStringLiteral("Replace"), QStringLiteral("mnuPopReplace"));
    mirror(m_popup, action(QStringLiteral("mnuSReplaceNext")), QStringLiteral("Replace Next"),
           QStringLiteral("mnuPopReplaceNext"));

    // Editing toolbar: the tag keys and the url key.
    for (QAction *a : m_editingToolbar->actions()) {
        // Buttons with an empty key, and the file and clipboard keys, are skipped here; every
        // other editing key is enabled and routed to runEditingKey.
        const QString k = a->property("key").toString();
        if (k.isEmpty() || QStringList{"new", "open", "save", "print", "cut", "copy", "paste"}.contains(k))
            continue;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, k] { runEditingKey(k); });
    }
    // Main toolbar: the keypads and the link chooser.
    const std::pair<const char *, int> pads[] = {{"greek", KeypadWindow::Greek},
                                                  {"extended", KeypadWindow::Extended},
                                                  {"extra", KeypadWindow::Extra}};
    for (const auto &[key, kind] : pads) {
        QAction *a = action(QString::fromLatin1(key));
        a->setEnabled(true);
        // The init-capture copies the structured binding, which a C++17 lambda cannot capture by
        // name.
        connect(a, &QAction::triggered, this, [this, kind = kind] { showKeypad(kind); });
    }
    QAction *link = action(QStringLiteral("link"));
    link->setEnabled(true);
    connect(link, &QAction::triggered, this, [this] { showLinkChooser(); });
}

void MainWindow::runEditingKey(const QString &key)
{
    EditorDocument *d = activeDocument();
    if (!d)
        return;
    if (key == QLatin1String("url")) {
        // The bare address goes directly after the selection; the focus
        // stays where it is.
        const QString url = m_ctx.pickLink(this);
        // An empty result from the picker leaves the text unchanged.
        if (url.isEmpty())
            return;
        ScintillaBuffer &b = d->buffer();
        const QByteArray t = url.toUtf8();
        // The text goes in after the selection without replacing it, and the caret moves past the
        // inserted bytes. For example, a selection ending at 10 plus a 5-byte address puts the
        // caret at 15. The undo bracket makes insertion and caret move a single undo step.
        const auto at = b.selectionEnd();
        b.beginUndoAction();
        b.insertUtf8(at, t);
        b.setCaret(at + t.size());
        b.endUndoAction();
        return;
    }
    // All other keys are handled by TagCommands with the current configuration.
    TagCommands::runKey(d->buffer(), key, m_ctx.config);
}

void MainWindow::showKeypad(int kind)
{
    const QString name = KeypadWindow::formName(static_cast<KeypadWindow::Kind>(kind));
    // The window is looked up by its form name, so each kind is created once and reused while it
    // exists. Its callback inserts at the selection of the document active at click time, and
    // drops the text when there is none.
    auto *pad = findChild<KeypadWindow *>(name);
    if (!pad) {
        pad = new KeypadWindow(static_cast<KeypadWindow::Kind>(kind), m_ctx,
                               [this](const QString &text) {
                                   if (EditorDocument *d = activeDocument())
                                       d->buffer().selectionInsert(text);
                               },
                               this);
    }
    pad->open();
}

void MainWindow::showLinkChooser()
{
    auto *chooser = findChild<LinkChooser *>(QStringLiteral("frmjump"));
    if (!chooser) {
        // The buffer getter is asked on each use and yields nullptr when no document is open, so
        // the chooser never keeps a stale buffer.
        chooser = new LinkChooser(
            m_ctx,
            [this]() -> EditorBuffer * {
                EditorDocument *d = activeDocument();
                return d ? &d->buffer() : nullptr;
            },
            this);
    }
    // Shown, centred on each call, then raised and activated so a chooser left behind other
    // windows comes to the front.
    chooser->show();
    centreOnScreen(chooser);
    chooser->raise();
    chooser->activateWindow();
}
