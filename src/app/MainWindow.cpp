/*
 * Hosts the editor documents as maximised sub-windows of an MDI area, with a tab strip above them
 * and two menu sets that swap depending on whether any document is open. Each document holds a
 * numbered slot in m_ctx.slotTable, which records its window and dirty flag, and each tab's data
 * holds that slot number, so tabs, windows and the table are matched through it. Opening, saving,
 * reloading and restoring each record the document's DiskState and watch its file, so changes by
 * other programs reach checkDisk through the watcher, window activation and application
 * activation. While m_ctx.programmaticChange is set, tab signals are ignored, which stops tab and
 * window updates from chasing each other. firstLoad must run after construction to create the
 * first document in slot 1.
 */
#include "app/MainWindow.h"
#include "core/DialogStart.h"

#include "app/AboutWindow.h"
#include "core/AppContext.h"
#include "widgets/HelpWindow.h"
#include "app/RecoveryController.h"
#include "widgets/Icons.h"
#include "core/RecentFiles.h"
#include "editor/DocumentFile.h"
#include "editor/EditorDocument.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

namespace {

// Used both as the main window's title and as the title of every prompt raised here.
const QString kTitle = QStringLiteral("Pexora");

// key is both the action's object name and its "key" property, by which wire() finds the editing
// actions; icon and label are handed together to Icons::themed.
struct ToolKey {
    const char *key;
    const char *tip;
    const char *icon;
    const char *label;
};

// Keys, tool tips and pictures of the main toolbar.
const ToolKey kMainTools[] = {
    {"preview", "Preview page", "document-preview", "Pv"},
    {"java", "Insert Java", "application-x-java", "J"},
    {"image", "Insert Image", "insert-image", "Img"},
    {"link", "Insert Link", "insert-link", "A"},
    {"table", "Table Designer", "insert-table", "Tb"},
    {"form", "Form Designer", "", "Form"},
    {"frame", "Frame Designer", "view-split-left-right", "Fr"},
    {"imagemap", "Image Map Creator", "draw-rectangle", "Map"},
    {"list", "List Designer", "format-list-unordered", "Li"},
    {"imageeditor", "Image Editor", "edit-image", "Ed"},
    {"gifanim", "GIF Animator", "", "GIF"},
    {"greek", "Greek Keyboard", "", "\u03b1\u03b2"},
    {"extended", "Extended Keyboard", "", "\u00e9\u00fc"},
    {"extra", "Extra Keyboard", "", "\u00a9"},
    {"wiz", "Wizard Player", "tools-wizard", "Wz"},
};

// Keys and tool tips of the editing toolbar.
const ToolKey kEditTools[] = {
    {"new", "New file", "document-new", "N"},
    {"open", "Open file", "document-open", "O"},
    {"save", "Save file", "document-save", "S"},
    {"print", "Print file", "document-print", "P"},
    {"cut", "Cut", "edit-cut", "X"},
    {"copy", "Copy", "edit-copy", "C"},
    {"paste", "Paste", "edit-paste", "V"},
    {"bold", "Bold", "format-text-bold", "B"},
    {"italic", "Italic", "format-text-italic", "I"},
    {"underline", "Underline", "format-text-underline", "U"},
    {"center", "Center", "format-justify-center", "C"},
    {"paragraph", "New paragraph", "", "\u00b6"},
    {"linebreak", "Line break", "", "BR"},
    {"rule", "Horizontal Rule", "insert-horizontal-rule", "HR"},
    {"url", "Insert URL", "", "URL"},
    {"h1", "Heading size 1", "", "H1"},
    {"h2", "Heading size 2", "", "H2"},
};

// Pairs of description and patterns separated by "|", passed unchanged as the filter of every
// open, insert and save request.
const QString kFilter = QStringLiteral("HTML files (*.html;*.htm)|*.html;*.htm|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

// Returns null for a null sub-window and for one whose widget is not an EditorDocument, so callers
// only need to check the result.
EditorDocument *docOf(QMdiSubWindow *w) { return w ? qobject_cast<EditorDocument *>(w->widget()) : nullptr; }

// A document's parent widget is the QMdiSubWindow that addSubWindow wrapped it in; a null document
// gives null.
QMdiSubWindow *subOf(EditorDocument *d) { return d ? qobject_cast<QMdiSubWindow *>(d->parentWidget()) : nullptr; }

// Menu texts read a single "&" as a mnemonic marker, so each is doubled to show literally:
// "R&D.html" becomes "R&&D.html" and is shown as "R&D.html".
QString escapeAmpersands(QString s) { return s.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

// The tool area is built first because the layout adds it, and m_mdi must exist before buildMenus,
// whose Cascade and Tile items use it.
MainWindow::MainWindow(AppContext &ctx, QWidget *parent)
    : DocumentHost(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(kTitle);
    setWindowIcon(Icons::programIcon(QStringLiteral("pexora")));

    auto *central = new QWidget(this);
    auto *lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    buildToolArea();
    lay->addWidget(m_toolArea);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lay->addWidget(m_mdi, 1);
    setCentralWidget(central);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::subWindowActivated);

    // Neither timer is connected or started here; firstLoad sets the preview timer's interval from
    // the configuration.
    m_colourTimer = new QTimer(this);
    m_colourTimer->setObjectName(QStringLiteral("Timer1"));
    m_colourTimer->setSingleShot(true);
    m_colourTimer->setInterval(3000);
    m_previewTimer = new QTimer(this);
    m_previewTimer->setObjectName(QStringLiteral("timer_previewer"));
    m_previewTimer->setSingleShot(true);

    buildMenus();
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->hide();

    // Lets other parts of the program open help through the shared context; the destructor clears
    // it again so nothing reaches this window after it is gone.
    m_ctx.showHelp = [this](int c) { showHelp(c); };

    // Files changed by other programs: the watcher reports most changes at
    // once; coming back to the program checks again, for the changes a
    // watcher misses (it loses a file that is replaced by renaming).
    m_recovery = new RecoveryController(*this, m_ctx, this);
    // Each watched file's change goes to fileChangedOnDisk; watchFile adds paths as documents are
    // opened, saved, reloaded or restored.
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &MainWindow::fileChangedOnDisk);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState st) {
        if (st == Qt::ApplicationActive)
            checkDocumentsOnDisk();
    });
}

// m_help is created without a parent in showHelp, so it is not deleted with the window's children
// and is deleted here instead.
MainWindow::~MainWindow()
{
    // The document windows close as the main window goes; whoever follows the
    // active document must not ask this half-destroyed window about it.
    if (m_mdi)
        QObject::disconnect(m_mdi, &QMdiArea::subWindowActivated, nullptr, nullptr);
    m_ctx.showHelp = nullptr;
    delete m_help;
}

// The tool area stacks a row holding the editing toolbar, a sunken divider and the main toolbar
// above the tab strip; the trailing stretch keeps the toolbars packed to the left.
void MainWindow::buildToolArea()
{
    m_toolArea = new QWidget(this);
    m_toolArea->setObjectName(QStringLiteral("picToolbar"));
    auto *v = new QVBoxLayout(m_toolArea);
    v->setContentsMargins(2, 2, 2, 0);
    v->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    v->addLayout(row);

    auto makeBar = [this](const QString &name, const QString &title) {
        auto *tb = new QToolBar(title, m_toolArea);
        tb->setObjectName(name);
        tb->setIconSize(QSize(22, 22));
        tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return tb;
    };
    m_editingToolbar = makeBar(QStringLiteral("editing_toolbar"), QStringLiteral("Editing"));
    m_mainToolbar = makeBar(QStringLiteral("main_toolbar"), QStringLiteral("Designers and tools"));
    row->addWidget(m_editingToolbar);
    auto *sep = new QFrame(m_toolArea);
    sep->setFrameShape(QFrame::VLine);
    sep->setFrameShadow(QFrame::Sunken);
    row->addWidget(sep);
    row->addWidget(m_mainToolbar);
    row->addStretch(1);

    for (const ToolKey &t : kEditTools) {
        QAction *a = m_editingToolbar->addAction(Icons::themed(QString::fromLatin1(t.icon), QString::fromUtf8(t.label)),
                                                 QString::fromUtf8(t.tip));
        a->setObjectName(QString::fromLatin1(t.key));
        a->setProperty("key", QString::fromLatin1(t.key));
        a->setToolTip(QString::fromUtf8(t.tip));
        // insertSeparator places the divider before the given action, splitting the editing
        // toolbar into file, clipboard and formatting groups at "cut" and "paragraph".
        if (QString::fromLatin1(t.key) == QLatin1String("cut") || QString::fromLatin1(t.key) == QLatin1String("paragraph"))
            m_editingToolbar->insertSeparator(a);
    }
    for (const ToolKey &t : kMainTools) {
        QAction *a = m_mainToolbar->addAction(Icons::themed(QString::fromLatin1(t.icon), QString::fromUtf8(t.label)),
                                              QString::fromUtf8(t.tip));
        a->setObjectName(QString::fromLatin1(t.key));
        a->setProperty("key", QString::fromLatin1(t.key));
        a->setToolTip(QString::fromUtf8(t.tip));
        // The designers and tools arrive with their own windows.
        a->setEnabled(false);
    }
    // Looks the action up by the object name set from kEditTools, so each key string here must
    // match an entry of that table; the formatting keys get no handler here.
    auto wire = [this](const char *key, auto fn) {
        QAction *a = m_editingToolbar->findChild<QAction *>(QString::fromLatin1(key));
        connect(a, &QAction::triggered, this, fn);
    };
    wire("new", [this] { newDocument(); });
    wire("open", [this] { openDialog(); });
    wire("save", [this] {
        if (EditorDocument *d = activeDocument())
            save(d);
    });
    wire("print", [this] { print(); });
    wire("cut", [this] { cut(); });
    wire("copy", [this] { copy(); });
    wire("paste", [this] { paste(); });

    // Each tab's data holds its document's slot number, which tabOfSlot, tabClicked and
    // documentClosed read back.
    m_tabs = new QTabBar(m_toolArea);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->setExpanding(false);
    m_tabs->setDocumentMode(true);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setElideMode(Qt::ElideMiddle);
    m_tabs->setIconSize(QSize(14, 14));
    v->addWidget(m_tabs);
    // Both signals lead to tabClicked: currentChanged covers selection by keyboard or scroll
    // buttons, and tabBarClicked also fires when the already current tab is clicked, so clicking
    // it brings its window forward again.
    connect(m_tabs, &QTabBar::currentChanged, this, &MainWindow::tabClicked);
    connect(m_tabs, &QTabBar::tabBarClicked, this, &MainWindow::tabClicked);
}

// An empty key sequence leaves the action without a shortcut.
QAction *MainWindow::addAction(QMenu *menu, const QString &name, const QString &text, const QKeySequence &key)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

// Adds a menu item that stays disabled; triggerNamed refuses disabled items too.
QAction *MainWindow::addPending(QMenu *menu, const QString &name, const QString &text, const QKeySequence &key)
{
    QAction *a = addAction(menu, name, text, key);
    a->setEnabled(false);
    return a;
}

// Adds a hidden separator named prefix(0) and RecentFiles::Max hidden entries prefix(1) onwards,
// storing them in that order so index 0 is always the separator; refreshRecentMenus fills and
// shows them, and each entry opens the path kept in its data.
void MainWindow::addRecentEntries(QMenu *menu, const QString &prefix, QList<QAction *> &store)
{
    QAction *sep = menu->addSeparator();
    sep->setObjectName(prefix + QStringLiteral("(0)"));
    sep->setVisible(false);
    store << sep;
    for (int k = 1; k <= RecentFiles::Max; ++k) {
        QAction *a = menu->addAction(QString());
        a->setObjectName(QStringLiteral("%1(%2)").arg(prefix).arg(k));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, a] {
            openDocument(a->data().toString());
            refreshRecentMenus();
        });
        store << a;
    }
}

// Builds two menu sets on the one bar: mnuMainFile for when no document is open, and the document
// menus listed in m_documentMenus for the rest of the time, with updateMenus showing one set or
// the other.
void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    // The main window's own menu, shown while no document is open.
    m_mainFileMenu = bar->addMenu(QStringLiteral("&File"));
    m_mainFileMenu->setObjectName(QStringLiteral("mnuMainFile"));
    connect(addAction(m_mainFileMenu, QStringLiteral("mnuMainNew"), QStringLiteral("&New")), &QAction::triggered, this,
            [this] { newDocument(); });
    connect(addAction(m_mainFileMenu, QStringLiteral("mnuMainOpen"), QStringLiteral("&Open")), &QAction::triggered,
            this, [this] { openDialog(); });
    connect(addAction(m_mainFileMenu, QStringLiteral("mnuMainExit"), QStringLiteral("E&xit")), &QAction::triggered,
            this, [] { QCoreApplication::quit(); });
    addRecentEntries(m_mainFileMenu, QStringLiteral("mnuMainRecentFile"), m_mainRecent);

    // The document windows' menu bar.
    auto docMenu = [&](const QString &name, const QString &title) {
        QMenu *m = bar->addMenu(title);
        m->setObjectName(name);
        m_documentMenus << m;
        return m;
    };
    auto onDoc = [this](QAction *a, void (MainWindow::*fn)(EditorDocument *)) {
        connect(a, &QAction::triggered, this, [this, fn] {
            if (EditorDocument *d = activeDocument())
                (this->*fn)(d);
        });
    };

    // Kept in m_fileMenu because fillWindowList appends the open windows to it after the
    // recent-file entries.
    QMenu *f = m_fileMenu = docMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    connect(addAction(f, QStringLiteral("mnuFNew"), QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, [this] { newDocument(); });
    connect(addAction(f, QStringLiteral("mnuFOpen"), QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, [this] { openDialog(); });
    addPending(f, QStringLiteral("mnuFOpenProject"), QStringLiteral("Open Project..."));
    connect(addAction(f, QStringLiteral("mnuFClose"), QStringLiteral("&Close")), &QAction::triggered, this, [this] {
        if (QMdiSubWindow *w = subOf(activeDocument()))
            w->close();
    });
    f->addSeparator();
    connect(addAction(f, QStringLiteral("mnuFInsert"), QStringLiteral("Insert...")), &QAction::triggered, this,
            [this] { insertFile(); });
    f->addSeparator();
    QAction *saveAct = addAction(f, QStringLiteral("mnuFSave"), QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(saveAct, &QAction::triggered, this, [this] {
        if (EditorDocument *d = activeDocument())
            save(d);
    });
    QAction *saveAsAct = addAction(f, QStringLiteral("mnuFSaveAs"), QStringLiteral("Save &As..."));
    connect(saveAsAct, &QAction::triggered, this, [this] {
        if (EditorDocument *d = activeDocument())
            saveAs(d);
    });
    addPending(f, QStringLiteral("mnuFSaveProject"), QStringLiteral("Save Project"));
    f->addSeparator();
    connect(addAction(f, QStringLiteral("mnuFPrint"), QStringLiteral("Print...")), &QAction::triggered, this,
            [this] { print(); });
    f->addSeparator();
    addPending(f, QStringLiteral("mnuFProjectManager"), QStringLiteral("Project Manager..."));
    f->addSeparator();
    connect(addAction(f, QStringLiteral("mnuFExit"), QStringLiteral("E&xit")), &QAction::triggered, this,
            [this] { close(); });
    addRecentEntries(f, QStringLiteral("mnuRecentFile"), m_documentRecent);
    // The window list goes after this separator; fillWindowList shows it only while sub-windows
    // exist.
    m_windowListSeparator = f->addSeparator();
    m_windowListSeparator->setObjectName(QStringLiteral("mnuWindowListSeparator"));
    connect(f, &QMenu::aboutToShow, this, &MainWindow::fillWindowList);

    QMenu *e = docMenu(QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    connect(addAction(e, QStringLiteral("mnuECut"), QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, this, [this] { cut(); });
    connect(addAction(e, QStringLiteral("mnuECopy"), QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C)),
            &QAction::triggered, this, [this] { copy(); });
    connect(addAction(e, QStringLiteral("mnuEPaste"), QStringLiteral("&Paste")), &QAction::triggered, this,
            [this] { paste(); });
    connect(addAction(e, QStringLiteral("mnuEDelete"), QStringLiteral("De&lete"), QKeySequence(Qt::Key_Delete)),
            &QAction::triggered, this, [this] { deleteSelection(); });
    e->addSeparator();
    connect(addAction(e, QStringLiteral("mnuESelectAll"), QStringLiteral("Select &All")), &QAction::triggered, this,
            [this] { selectAll(); });
    connect(addAction(e, QStringLiteral("mnuETimeDate"), QStringLiteral("Time/&Date")), &QAction::triggered, this,
            [this] { insertTimeDate(); });

    QMenu *s = docMenu(QStringLiteral("mnuSearch"), QStringLiteral("&Search"));
    addPending(s, QStringLiteral("mnuSFind"), QStringLiteral("&Find"));
    addPending(s, QStringLiteral("mnuSFindNext"), QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3));
    addPending(s, QStringLiteral("mnuSReplace"), QStringLiteral("Replace"));
    addPending(s, QStringLiteral("mnuSReplaceNext"), QStringLiteral("Replace Next"), QKeySequence(Qt::Key_F4));
    s->addSeparator();
    addPending(s, QStringLiteral("mnuSMultiReplace"), QStringLiteral("Multifile Replace..."));
    s->addSeparator();
    addPending(s, QStringLiteral("mnuSNextProblem"), QStringLiteral("Next Pro&blem"), QKeySequence(Qt::Key_F8));
    addPending(s, QStringLiteral("mnuSPreviousProblem"), QStringLiteral("Previous Probl&em"),
               QKeySequence(Qt::SHIFT | Qt::Key_F8));

    QMenu *o = docMenu(QStringLiteral("mnuOptions"), QStringLiteral("&Options"));
    addPending(o, QStringLiteral("mnuOProgramSetup"), QStringLiteral("Program Setup..."));
    connect(addAction(o, QStringLiteral("mnuOEditingFont"), QStringLiteral("Editing Font...")), &QAction::triggered,
            this, [this] { editingFont(); });

    // Filled by buildTagMenus().
    for (const auto &[name, title] : {std::pair{"mnuTags", "&Tags"}, std::pair{"mnuAttributes", "Attributes"},
                                      std::pair{"mnuStyle", "Style"}, std::pair{"mnuInformation", "Information"}}) {
        // Created empty here so their place on the bar is fixed; buildTagMenus fills them.
        docMenu(QString::fromLatin1(name), QString::fromLatin1(title));
    }

    QMenu *ax = docMenu(QStringLiteral("mnuActiveX"), QStringLiteral("ActiveX"));
    for (const auto &[name, title] :
         {std::pair{"activex_animbutton", "Animated Button..."}, std::pair{"activex_chart", "Chart..."},
          std::pair{"activex_gradient", "Gradient..."}, std::pair{"activex_label", "Label..."},
          std::pair{"activex_newitem", "New Item..."}, std::pair{"activex_popup", "Popup Menu..."},
          std::pair{"activex_preloader", "Preloader..."}, std::pair{"activex_stockticker", "Stock Ticker..."},
          std::pair{"activex_timer", "Timer..."}})
        addPending(ax, QStringLiteral("mnu_") + QString::fromLatin1(name), QString::fromLatin1(title));

    QMenu *t = docMenu(QStringLiteral("mnuTools"), QStringLiteral("Tools"));
    addPending(t, QStringLiteral("mnuTTagSummary"), QStringLiteral("Tag Summary"));
    addPending(t, QStringLiteral("mnuTClipboardSummary"), QStringLiteral("Clipboard Summary"));
    addPending(t, QStringLiteral("mnuTComplianceCheck"), QStringLiteral("Compliance Check"));
    addPending(t, QStringLiteral("mnuTRemoveTags"), QStringLiteral("Remove HTML Tags"));
    addPending(t, QStringLiteral("mnuTCheckSpelling"), QStringLiteral("Check Spelling..."), QKeySequence(Qt::Key_F7));
    addPending(t, QStringLiteral("mnuTSpellAsYouType"), QStringLiteral("Check Spelling as You Type"))->setCheckable(true);
    t->addSeparator();
    addPending(t, QStringLiteral("mnuTFinalSite"), QStringLiteral("Create Final Web Site..."));
    t->addSeparator();
    addPending(t, QStringLiteral("mnuTImageEditor"), QStringLiteral("Image Editor..."));
    addPending(t, QStringLiteral("mnuTBatchConverter"), QStringLiteral("Batch Converter..."));
    addPending(t, QStringLiteral("mnuTGifAnimator"), QStringLiteral("GIF Animator..."));
    t->addSeparator();
    connect(addAction(t, QStringLiteral("mnuTRunOrvanta"), QStringLiteral("Run Orvanta...")), &QAction::triggered,
            this, [this] { runOrvanta(); });
    addPending(t, QStringLiteral("mnuTWizardPlayer"), QStringLiteral("Wizard Player..."));

    QMenu *w = docMenu(QStringLiteral("mnuWindow"), QStringLiteral("&Window"));
    connect(addAction(w, QStringLiteral("mnuWCascade"), QStringLiteral("&Cascade")), &QAction::triggered, m_mdi,
            [this] { m_mdi->cascadeSubWindows(); });
    // Example: a viewport 600 pixels high with 4 windows gives each window 150 pixels at y 0, 150,
    // 300 and 450; with 601 pixels the integer division leaves the last pixel row unused.
    connect(addAction(w, QStringLiteral("mnuWTile"), QStringLiteral("&Tile")), &QAction::triggered, this, [this] {
        // Tiled horizontally: the windows stacked one above the other.
        const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
        if (subs.isEmpty())
            return;
        const QRect r = m_mdi->viewport()->rect();
        const int h = r.height() / int(subs.size());
        int y = 0;
        for (QMdiSubWindow *s : subs) {
            // A maximised sub-window ignores setGeometry, so it is restored to normal first.
            s->showNormal();
            s->setGeometry(0, y, r.width(), h);
            y += h;
        }
    });
    // Only minimised windows move, placed left to right by their own widths along the viewport's
    // bottom.
    connect(addAction(w, QStringLiteral("mnuWArrange"), QStringLiteral("&Arrange Icons")), &QAction::triggered, this,
            [this] {
                // Minimised windows line up along the bottom edge.
                const QRect r = m_mdi->viewport()->rect();
                int x = 0;
                for (QMdiSubWindow *s : m_mdi->subWindowList()) {
                    if (!s->isMinimized())
                        continue;
                    const QSize sz = s->size();
                    // QRect::bottom() is height minus one, hence the +1: in a viewport 400 pixels
                    // high a window 30 pixels high goes to y 370 and fills rows 370 to 399.
                    s->move(x, r.bottom() - sz.height() + 1);
                    x += sz.width();
                }
            });
    w->addSeparator();
    addPending(w, QStringLiteral("mnuWProblems"), QStringLiteral("&Problems"))->setCheckable(true);
    w->addSeparator();
    addPending(w, QStringLiteral("mnuWSplitVertical"), QStringLiteral("Split Realtime Preview Vertically"));
    addPending(w, QStringLiteral("mnuWSplitHorizontal"), QStringLiteral("Split Realtime Preview Horizontally"));
    addPending(w, QStringLiteral("mnuWKeepOnTop"), QStringLiteral("Always Keep IE On Top"));
    addPending(w, QStringLiteral("mnuWMaximiseIE"), QStringLiteral("Maximise IE Area"));
    addPending(w, QStringLiteral("mnuWAddToolbars"), QStringLiteral("Add IE Toolbars"));

    QMenu *h = docMenu(QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    connect(addAction(h, QStringLiteral("mnuHContents"), QStringLiteral("Contents")), &QAction::triggered, this,
            [this] { showHelp(0); });
    h->addSeparator();
    connect(addAction(h, QStringLiteral("mnuHAbout"), QStringLiteral("About  Pexora")), &QAction::triggered, this,
            [this] { showAbout(); });

    Q_UNUSED(onDoc);
    // updateMenus comes last so that the menu set shown at start matches the open documents.
    buildTagMenus();
    updateMenus();
}

void MainWindow::updateMenus()
{
    // Both the slot table and a live document are required, so a window that is being torn down
    // while its slot is still counted does not keep the document menus showing.
    const bool any = m_ctx.slotTable.openCount() > 0 && !documents().isEmpty();
    m_mainFileMenu->menuAction()->setVisible(!any);
    for (QMenu *m : m_documentMenus)
        m->menuAction()->setVisible(any);
}

// Rebuilt each time the File menu opens: the previous entries are taken out and deleted later
// rather than at once, then one checkable entry per document window is numbered from 1, with the
// active window checked.
void MainWindow::fillWindowList()
{
    for (QAction *a : m_windowListActions)
        m_fileMenu->removeAction(a), a->deleteLater();
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    m_windowListSeparator->setVisible(!subs.isEmpty());
    int i = 1;
    for (QMdiSubWindow *s : subs) {
        EditorDocument *d = docOf(s);
        if (!d)
            continue;
        // Example: the second window holding "C:\a&b.htm" is shown as "&2 C:\a&&b.htm", giving
        // mnemonic 2 and a literal "&".
        QAction *a = m_fileMenu->addAction(QStringLiteral("&%1 %2").arg(i++).arg(escapeAmpersands(d->caption())));
        a->setObjectName(QStringLiteral("mnuWindowList"));
        a->setCheckable(true);
        a->setChecked(s == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, s] { m_mdi->setActiveSubWindow(s); });
        m_windowListActions << a;
    }
}

// Uses slot 1 without calling allocate and gives tab 0 the data 1 before the document exists, so
// the tab and window match as soon as createDocument fills slot 1.
void MainWindow::firstLoad()
{
    m_previewTimer->setInterval(m_ctx.config.PreviewDelayMs);
    {
        // Held over the tab changes so tabClicked ignores the signals that addTab and setTabData
        // raise.
        FlagGuard g(m_ctx.programmaticChange);
        if (m_tabs->count() == 0)
            m_tabs->addTab(QStringLiteral("Untitled"));
        m_tabs->setTabData(0, 1);
        if (m_ctx.config.SaveIndicators)
            setTabImage(0, false);
    }
    m_ctx.currentDir = dialogHomeDir(m_ctx);
    EditorDocument *doc = createDocument(1, QStringLiteral("Untitled"));
    doc->loadInitialText();
    m_firstDocumentCreated = true;
    m_toolArea->show();
    refreshRecentMenus();
    updateMenus();
}

// Wraps the document in a sub-window that deletes it on close, wires its signals to this window,
// records it as clean in its slot and announces it before showing it maximised.
EditorDocument *MainWindow::createDocument(int slot, const QString &caption)
{
    auto *doc = new EditorDocument(m_ctx, slot);
    doc->setCaption(caption);
    auto *sub = m_mdi->addSubWindow(doc, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(QIcon(Icons::globe(32)));
    // While closeEvent has m_closing set every document has already been asked, so the close goes
    // ahead without a second question.
    doc->closeQuery = [this](EditorDocument *d) { return m_closing || closeQuery(d); };
    connect(doc, &EditorDocument::userModified, this, &MainWindow::documentModified);
    connect(doc, &EditorDocument::closed, this, &MainWindow::documentClosed);
    connect(doc, &EditorDocument::keyPressed, this, &MainWindow::editorKeyPressed);
    connect(doc, &EditorDocument::reloadRequested, this, &MainWindow::reloadDocument);
    m_recovery->attach(doc);
    doc->editor()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Other parts add their items through editorContextMenu; if none were added the shared m_popup
    // is shown as it is, otherwise the added items come first, then a separator and the popup's
    // actions, and the built menu deletes itself once closed.
    connect(doc->editor(), &QWidget::customContextMenuRequested, this, [this, doc](const QPoint &pos) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("mnuEditorContext"));
        emit editorContextMenu(doc, pos, menu);
        if (menu->isEmpty()) {
            delete menu;
            m_popup->popup(doc->editor()->mapToGlobal(pos));
            return;
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        menu->addActions(m_popup->actions());
        menu->popup(doc->editor()->mapToGlobal(pos));
    });
    // This is how documentOfSlot and documents() find the window later.
    m_ctx.slotTable[slot].window = doc;
    m_ctx.slotTable[slot].dirty = false;
    emit documentCreated(doc);
    sub->showMaximized();
    return doc;
}

// Tries the active sub-window, then the current one, then the last in activation history, so menu
// commands still find a document when no window has focus.
EditorDocument *MainWindow::activeDocument() const
{
    if (EditorDocument *d = docOf(m_mdi->activeSubWindow()))
        return d;
    // Without a focused window (e.g. offscreen), fall back to the current one.
    if (EditorDocument *d = docOf(m_mdi->currentSubWindow()))
        return d;
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    return subs.isEmpty() ? nullptr : docOf(subs.last());
}

// Returns null for a slot out of range or marked free, or whose recorded window is not an
// EditorDocument.
EditorDocument *MainWindow::documentOfSlot(int slot) const
{
    if (!m_ctx.slotTable.valid(slot) || m_ctx.slotTable[slot].free)
        return nullptr;
    return qobject_cast<EditorDocument *>(m_ctx.slotTable[slot].window.data());
}

// Slots are numbered from 1 to count inclusive, so the list is in slot order, not in window or tab
// order.
QList<EditorDocument *> MainWindow::documents() const
{
    QList<EditorDocument *> out;
    for (int i = 1; i <= m_ctx.slotTable.count(); ++i)
        if (EditorDocument *d = documentOfSlot(i))
            out << d;
    return out;
}

// A linear search over the tab data; -1 when no tab carries the slot.
int MainWindow::tabOfSlot(int slot) const
{
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabData(i).toInt() == slot)
            return i;
    return -1;
}

// A negative tab is ignored, so callers may pass tabOfSlot's result straight in; the tooltip
// doubles as the state marker that documentModified reads back.
void MainWindow::setTabImage(int tab, bool modified)
{
    if (tab < 0)
        return;
    m_tabs->setTabIcon(tab, modified ? Icons::modified() : Icons::saved());
    m_tabs->setTabToolTip(tab, modified ? QStringLiteral("Modified") : QStringLiteral("Saved"));
}

// With the tool area showing and more than one document, a new tab is added; otherwise the current
// tab is reused, as when firstLoad's tab or the tab left behind after the last document closed is
// taken over by the next document.
void MainWindow::showDocumentTab(EditorDocument *doc, const QString &tabCaption)
{
    FlagGuard g(m_ctx.programmaticChange);
    if (!m_toolArea->isHidden() && documents().size() > 1) {
        m_tabs->addTab(tabCaption);
    } else {
        m_toolArea->show();
        if (m_tabs->count() == 0)
            m_tabs->addTab(tabCaption);
        m_tabs->setTabText(m_tabs->currentIndex(), tabCaption);
    }
    // The document's slot always goes on the last tab; in the reuse branch there is one tab, so
    // that is also the renamed one.
    const int last = m_tabs->count() - 1;
    m_tabs->setTabData(last, doc->slot());
    m_tabs->setCurrentIndex(last);
    if (m_ctx.config.SaveIndicators)
        setTabImage(last, false);
    updateMenus();
}

// The caption carries the slot number, so slot 3 gives "Untitled:3"; programmaticChange is set
// while the starter text loads.
EditorDocument *MainWindow::newDocument()
{
    const int n = m_ctx.slotTable.allocate();
    EditorDocument *doc = createDocument(n, QStringLiteral("Untitled:%1").arg(n));
    {
        FlagGuard g(m_ctx.programmaticChange);
        doc->loadInitialText();
    }
    showDocumentTab(doc, doc->caption());
    m_mdi->setActiveSubWindow(subOf(doc));
    return doc;
}

// Files above EditorDocument::BackgroundLoadBytes open at once and fill in the background, so a
// window is returned even if reading later fails; smaller files are read first, and a failed read
// returns null before any slot is taken.
EditorDocument *MainWindow::openDocument(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() > EditorDocument::BackgroundLoadBytes) {
        // A large file is read in the background; its window shows the
        // progress and the rest of the program goes on meanwhile.
        const int n = m_ctx.slotTable.allocate();
        const QString full = QDir::toNativeSeparators(info.absoluteFilePath());
        EditorDocument *doc = createDocument(n, full);
        connect(
            doc, &EditorDocument::loadFinished, this,
            [this, full](EditorDocument *d, bool ok, const QString &error) {
                // On failure the window is closed again; its slot was marked clean, so closeQuery
                // does not ask about saving. An empty error closes it without a message.
                if (!ok) {
                    if (!error.isEmpty())
                        m_ctx.prompts().message(QStringLiteral("Can't open file: ") + full, kTitle);
                    if (QMdiSubWindow *w = subOf(d))
                        w->close();
                    return;
                }
                // Watching starts only once the file has come in.
                watchFile(full);
            },
            Qt::SingleShotConnection);
        doc->loadFileInBackground(full);
        m_ctx.slotTable[n].dirty = false;
        showDocumentTab(doc, info.fileName());
        m_mdi->setActiveSubWindow(subOf(doc));
        return doc;
    }
    DocumentFile::Loaded loaded;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = DocumentFile::read(path, &loaded);
    // The wait cursor set above is restored on both the failure and success paths.
    if (!ok) {
        QGuiApplication::restoreOverrideCursor();
        m_ctx.prompts().message(QStringLiteral("Can't open file: ") + path, kTitle);
        return nullptr;
    }
    const int n = m_ctx.slotTable.allocate();
    const QString full = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    EditorDocument *doc = createDocument(n, full);
    doc->loadText(loaded.text, loaded.format);
    // Drops the read bytes as soon as loadText has them, so two copies of a large file are not
    // held until the function returns.
    loaded = {};
    // The recorded DiskState is what later checks compare with to spot changes made by other
    // programs.
    doc->setDiskState(DiskState::read(full));
    watchFile(full);
    m_ctx.slotTable[n].dirty = false;
    showDocumentTab(doc, QFileInfo(full).fileName());
    m_mdi->setActiveSubWindow(subOf(doc));
    QGuiApplication::restoreOverrideCursor();
    return doc;
}

QString MainWindow::fileFilter() const { return kFilter; }

// The chosen file's folder becomes the current directory; on cancel the stored document directory,
// if any, is used again. Either way the result is written back to the configuration, and the file
// goes on the recent list only if it opened.
void MainWindow::openDialog()
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Open");
    req.directory = m_ctx.documentDialogDir();
    req.filter = kFilter;
    if (const auto path = m_ctx.prompts().openFile(req)) {
        m_ctx.currentDir = QFileInfo(*path).absolutePath();
        if (openDocument(*path))
            addRecentFile(*path);
    } else if (!m_ctx.config.DocumentDir.isEmpty()) {
        m_ctx.currentDir = m_ctx.config.DocumentDir;
    }
    m_ctx.config.DocumentDir = m_ctx.currentDir;
    m_ctx.saveConfig();
}

// Reads the chosen file and puts its text in place of the active document's selection, taking the
// loaded bytes as UTF-8; unlike openDialog, the configuration is left unchanged.
void MainWindow::insertFile()
{
    EditorDocument *doc = activeDocument();
    if (!doc)
        return;
    Prompts::FileRequest req;
    req.title = QStringLiteral("Insert File");
    req.directory = m_ctx.documentDialogDir();
    req.filter = kFilter;
    const auto path = m_ctx.prompts().openFile(req);
    if (!path)
        return;
    m_ctx.currentDir = QFileInfo(*path).absolutePath();
    DocumentFile::Loaded loaded;
    if (!DocumentFile::read(*path, &loaded)) {
        m_ctx.prompts().message(QStringLiteral("Can't open file: ") + *path, kTitle);
        return;
    }
    doc->buffer().selectionReplace(QString::fromUtf8(loaded.text));
}

// Returns an empty string on cancel, which every caller takes as "do not save". The dialog's own
// overwrite question is turned off.
QString MainWindow::saveDialog(const QString &suggested)
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Save As");
    req.directory = m_ctx.documentDialogDir();
    req.fileName = suggested;
    req.filter = kFilter;
    req.overwritePrompt = false;
    QString result;
    if (const auto path = m_ctx.prompts().saveFile(req)) {
        result = *path;
        m_ctx.currentDir = QFileInfo(result).absolutePath();
    } else if (!m_ctx.config.DocumentDir.isEmpty()) {
        m_ctx.currentDir = m_ctx.config.DocumentDir;
    }
    m_ctx.config.DocumentDir = m_ctx.currentDir;
    m_ctx.saveConfig();
    return result;
}

// Refuses while the document is still loading, asks before writing over a file that another
// program changed, writes, and on success brings the document's disk record, watch, recovery copy,
// caption, tab and dirty state up to date.
bool MainWindow::saveDocument(EditorDocument *doc, const QString &path)
{
    if (doc->isLoading()) {
        // Its text is not all there yet: writing now would cut the file short.
        m_ctx.prompts().message(QStringLiteral("[") + doc->caption() +
                                    QStringLiteral("] is still being read. Save it once it has loaded."),
                                kTitle, Prompts::Icon::Exclamation);
        return false;
    }
    // Writing over the document's own file: another program may have
    // changed it since we read or wrote it. (A deleted file is written anew.)
    const bool ownFile = !doc->isUntitled() && QFileInfo(path).absoluteFilePath() ==
                                                   QFileInfo(doc->caption()).absoluteFilePath();
    if (ownFile && DocumentGuard::check(path, doc->diskState()) == DocumentGuard::DiskChange::Changed) {
        const auto answer = m_ctx.prompts().question(QStringLiteral("Overwrite the other program's changes?"), kTitle,
                                                     Prompts::Buttons::YesNo, Prompts::Icon::Exclamation,
                                                     Prompts::Answer::No);
        if (answer != Prompts::Answer::Yes)
            return false;
    }
    // Repeats only after the document's format has been switched to UTF-8; the loop ends on
    // success, on a failed write, or when the user declines the switch.
    for (;;) {
        QString error;
        QString bad;
        qsizetype len = 0;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const char *data = doc->buffer().rawText(&len);
        const auto r = DocumentFile::write(path, data, len, doc->format(), &error, &bad);
        QGuiApplication::restoreOverrideCursor();
        // bad holds one character that the current encoding cannot hold, shown to the user as an
        // example.
        if (r == DocumentFile::WriteResult::Unencodable) {
            const auto answer = m_ctx.prompts().question(
                QStringLiteral("The text contains characters, such as \"%1\", that the Windows-1252 encoding of this "
                               "file cannot hold.\nSave the file as UTF-8 instead?")
                    .arg(bad),
                kTitle, Prompts::Buttons::YesNo, Prompts::Icon::Exclamation);
            if (answer != Prompts::Answer::Yes)
                return false;
            TextFormat f = doc->format();
            // Switches to UTF-8 without a byte order mark, and the document keeps this format for
            // later saves.
            f.encoding = TextFormat::Encoding::Utf8;
            f.bom = false;
            doc->setFormat(f);
            continue;
        }
        if (r == DocumentFile::WriteResult::Failed) {
            m_ctx.prompts().message(error, kTitle, Prompts::Icon::Exclamation);
            return false;
        }
        break;
    }
    const QString full = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // What we wrote is ours: our own save never shows the changed-on-disk bar.
    doc->setDiskState(DiskState::read(full));
    watchFile(full);
    m_recovery->forget(doc);
    // Held so the caption and tab updates below do not reach tabClicked.
    FlagGuard g(m_ctx.programmaticChange);
    doc->buffer().markSaved();
    doc->setCaption(full);
    const int tab = tabOfSlot(doc->slot());
    if (tab >= 0)
        m_tabs->setTabText(tab, QFileInfo(full).fileName());
    m_ctx.slotTable[doc->slot()].dirty = false;
    if (m_ctx.config.SaveIndicators)
        setTabImage(tab, false);
    return true;
}

// An untitled document asks for a path with no name suggested; a titled one writes to its caption,
// which holds its full path. Unlike saveAs, this does not touch the recent-file list.
bool MainWindow::save(EditorDocument *doc)
{
    const QString path = doc->isUntitled() ? saveDialog(QString()) : doc->caption();
    if (path.isEmpty())
        return false;
    return saveDocument(doc, path);
}

bool MainWindow::saveAs(EditorDocument *doc)
{
    const QString path = saveDialog(doc->isUntitled() ? QStringLiteral("Untitled.html") : doc->caption());
    if (path.isEmpty())
        return false;
    if (!saveDocument(doc, path))
        return false;
    addRecentFile(path);
    return true;
}

// A clean document may close without a question. A dirty one is brought to the front with its tab
// selected; Yes closes only if the text is written, No closes and discards it, and Cancel or a
// closed prompt keeps it open.
bool MainWindow::closeQuery(EditorDocument *doc)
{
    if (!m_ctx.slotTable[doc->slot()].dirty)
        return true;
    m_mdi->setActiveSubWindow(subOf(doc));
    {
        FlagGuard g(m_ctx.programmaticChange);
        const int tab = tabOfSlot(doc->slot());
        if (tab >= 0)
            m_tabs->setCurrentIndex(tab);
    }
    const auto answer = m_ctx.prompts().question(
        QStringLiteral("The text in [") + doc->caption() + QStringLiteral("] has changed.\n\rDo you want to save the changes?"),
        kTitle, Prompts::Buttons::YesNoCancel, Prompts::Icon::Exclamation, Prompts::Answer::Yes);
    switch (answer) {
    case Prompts::Answer::Yes: {
        // The window only closes once its text is safely written.
        const QString path = doc->isUntitled() ? saveDialog(QStringLiteral("untitled.html")) : doc->caption();
        return !path.isEmpty() && saveDocument(doc, path);
    }
    case Prompts::Answer::No: return true;
    default: return false;
    }
}

// Releases the document's slot and recovery copy, then either removes its tab and activates the
// document in tab 0, or, when no other document is left, hides the tool area and keeps the last
// tab for the next document to reuse.
void MainWindow::documentClosed(EditorDocument *doc)
{
    const int slot = doc->slot();
    // Saved or given up: either way its recovery copy has done its work.
    m_recovery->forget(doc);
    m_ctx.slotTable.release(slot);
    // The window is going away; stop counting it as open right now.
    doc->setProperty("closing", true);
    const QList<EditorDocument *> left = [&] {
        QList<EditorDocument *> l;
        for (EditorDocument *d : documents())
            if (d != doc)
                l << d;
        return l;
    }();
    if (!left.isEmpty()) {
        {
            FlagGuard g(m_ctx.programmaticChange);
            const int tab = tabOfSlot(slot);
            if (tab >= 0)
                m_tabs->removeTab(tab);
            // Tab 0 is always selected after a removal, whichever tab was closed.
            m_tabs->setCurrentIndex(0);
        }
        if (EditorDocument *first = documentOfSlot(m_tabs->tabData(0).toInt()))
            m_mdi->setActiveSubWindow(subOf(first));
    } else {
        refreshRecentMenus();
        m_toolArea->hide();
    }
    // Menus switch once the window is really gone.
    QTimer::singleShot(0, this, [this] { updateMenus(); });
    if (left.isEmpty()) {
        m_mainFileMenu->menuAction()->setVisible(true);
        for (QMenu *m : m_documentMenus)
            m->menuAction()->setVisible(false);
    }
}

// Marks the slot dirty on every user edit; the tooltip check changes the tab icon only on the
// first edit after a save.
void MainWindow::documentModified(EditorDocument *doc)
{
    const int slot = doc->slot();
    m_ctx.slotTable[slot].dirty = true;
    if (!m_ctx.config.SaveIndicators)
        return;
    const int tab = tabOfSlot(slot);
    if (tab >= 0 && m_tabs->tabToolTip(tab) != QLatin1String("Modified"))
        setTabImage(tab, true);
}

// Ignored while the program itself is moving tabs, and for -1, which QTabBar reports when it has
// no current tab.
void MainWindow::tabClicked(int index)
{
    if (m_ctx.programmaticChange || index < 0)
        return;
    if (EditorDocument *d = documentOfSlot(m_tabs->tabData(index).toInt()))
        m_mdi->setActiveSubWindow(subOf(d));
}

// Every activation checks the document's file on disk; the matching tab is then selected with
// programmaticChange set, so tabClicked does not activate the window a second time.
void MainWindow::subWindowActivated(QMdiSubWindow *w)
{
    EditorDocument *d = docOf(w);
    if (!d)
        return;
    d->checkDisk();
    FlagGuard g(m_ctx.programmaticChange);
    const int tab = tabOfSlot(d->slot());
    if (tab >= 0)
        m_tabs->setCurrentIndex(tab);
}

// Only existing files not yet watched are added; QFileSystemWatcher cannot watch a path that does
// not exist.
void MainWindow::watchFile(const QString &path)
{
    if (!m_watcher->files().contains(path) && QFileInfo::exists(path))
        m_watcher->addPath(path);
}

// Matches by exact caption, which holds the same native absolute path that was handed to
// watchFile.
void MainWindow::fileChangedOnDisk(const QString &path)
{
    // A file replaced by renaming drops out of the watcher: watch the new one.
    m_watcher->removePath(path);
    watchFile(path);
    for (EditorDocument *d : documents())
        if (!d->isUntitled() && d->caption() == path)
            d->checkDisk();
}

// Runs when the application becomes active: checks every document and adds back any watch that was
// lost, such as after a file was replaced by renaming.
void MainWindow::checkDocumentsOnDisk()
{
    for (EditorDocument *d : documents()) {
        d->checkDisk();
        if (!d->isUntitled())
            watchFile(d->caption());
    }
}

// Returns false while the file is still being read, when the user declines to drop unsaved
// changes, or when a direct read fails; for large files it returns true as soon as the background
// read starts, and the result arrives through loadFinished.
bool MainWindow::reloadDocument(EditorDocument *doc)
{
    const QString path = doc->caption();
    if (doc->isLoading())
        return false; // its file is being read already
    if (m_ctx.slotTable[doc->slot()].dirty) {
        const auto answer = m_ctx.prompts().question(
            QStringLiteral("Reload [") + path + QStringLiteral("] from disk and lose the changes made here?"), kTitle,
            Prompts::Buttons::YesNo, Prompts::Icon::Exclamation, Prompts::Answer::No);
        if (answer != Prompts::Answer::Yes)
            return false;
    }
    // The steps shared by both paths once the file's text is in: watch again, drop the recovery
    // copy, mark clean and show the saved icon.
    auto reloaded = [this, doc, path] {
        watchFile(path);
        m_recovery->forget(doc);
        m_ctx.slotTable[doc->slot()].dirty = false;
        if (m_ctx.config.SaveIndicators) {
            FlagGuard g(m_ctx.programmaticChange);
            setTabImage(tabOfSlot(doc->slot()), false);
        }
    };
    const QFileInfo info(path);
    if (info.isFile() && info.size() > EditorDocument::BackgroundLoadBytes) {
        // Read in the background as when it was opened; the text here stays
        // (read-only) until the file's has come in, and stays if it cannot.
        connect(
            doc, &EditorDocument::loadFinished, this,
            [this, path, reloaded](EditorDocument *, bool ok, const QString &error) {
                // On failure the document keeps its current text and dirty state; an empty error
                // shows no message.
                if (ok)
                    reloaded();
                else if (!error.isEmpty())
                    m_ctx.prompts().message(QStringLiteral("Can't open file: ") + path, kTitle);
            },
            Qt::SingleShotConnection);
        doc->loadFileInBackground(path);
        return true;
    }
    DocumentFile::Loaded loaded;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = DocumentFile::read(path, &loaded);
    if (ok) {
        doc->loadText(loaded.text, loaded.format);
        loaded = {};
        // DiskState is refreshed only after a successful read, so a failed reload leaves the old
        // record for later checks.
        doc->setDiskState(DiskState::read(path));
    }
    QGuiApplication::restoreOverrideCursor();
    if (!ok) {
        m_ctx.prompts().message(QStringLiteral("Can't open file: ") + path, kTitle);
        return false;
    }
    reloaded();
    return true;
}

// Recreates a document from recovered text: an empty path gives an untitled document in a new
// slot, and a given path gets its recorded DiskState and a watch. The result is left dirty, with
// the modified icon, and is checked against the file on disk straight away.
EditorDocument *MainWindow::restoreDocument(const QString &path, const QByteArray &utf8, const TextFormat &format,
                                            const DiskState &disk)
{
    const int n = m_ctx.slotTable.allocate();
    const QString caption = path.isEmpty() ? QStringLiteral("Untitled:%1").arg(n) : path;
    EditorDocument *doc = createDocument(n, caption);
    if (utf8.size() > EditorDocument::BackgroundLoadBytes)
        doc->loadTextInBackground(utf8, format); // RecoveryController waits for it
    else
        doc->loadText(utf8, format);
    if (!path.isEmpty()) {
        doc->setDiskState(disk);
        watchFile(path);
    }
    showDocumentTab(doc, path.isEmpty() ? caption : QFileInfo(path).fileName());
    m_mdi->setActiveSubWindow(subOf(doc));
    // Its changes are not in any file: it stays modified until saved.
    m_ctx.slotTable[n].dirty = true;
    if (m_ctx.config.SaveIndicators) {
        FlagGuard g(m_ctx.programmaticChange);
        setTabImage(tabOfSlot(n), true);
    }
    doc->checkDisk();
    return doc;
}

// Every document is asked first and a Cancel anywhere keeps them all open; then the tool windows
// are asked. Only after both does each sub-window close, with m_closing set so no document is
// asked a second time.
void MainWindow::closeEvent(QCloseEvent *e)
{
    // Every document is asked first; a Cancel anywhere keeps them all open.
    for (EditorDocument *d : documents()) {
        if (!closeQuery(d)) {
            e->ignore();
            return;
        }
    }
    // Then every tool window with unsaved work of its own.
    if (!m_ctx.runCloseQueries()) {
        e->ignore();
        return;
    }
    m_closing = true;
    for (EditorDocument *d : documents())
        if (QMdiSubWindow *s = subOf(d))
            s->close();
    m_closing = false;
    if (m_help)
        m_help->close();
    e->accept();
    // Emitted only when the close is accepted.
    emit closed();
}

// Index 0 is the separator, so the captions come from entries 1 onwards that are visible; only the
// main menu's copy is read, since refreshRecentMenus fills both menus alike.
QStringList MainWindow::recentCaptions() const
{
    QStringList out;
    for (int k = 1; k < m_mainRecent.size(); ++k)
        if (m_mainRecent[k]->isVisible())
            out << m_mainRecent[k]->data().toString();
    return out;
}

void MainWindow::addRecentFile(const QString &path)
{
    RecentFiles(m_ctx.settings()).add(path, recentCaptions());
    refreshRecentMenus();
}

// Fills both recent menus from the stored list, showing the separator and one entry per path up to
// the menu's size. With two paths, entries 1 and 2 read "&1 path" and "&2 path". An empty list
// returns at once and leaves the menus as they were.
void MainWindow::refreshRecentMenus()
{
    const QStringList list = RecentFiles(m_ctx.settings()).entries();
    if (list.isEmpty())
        return;
    for (QList<QAction *> *menu : {&m_mainRecent, &m_documentRecent}) {
        (*menu)[0]->setVisible(true);
        for (int k = 1; k <= list.size() && k < menu->size(); ++k) {
            QAction *a = (*menu)[k];
            a->setText(QStringLiteral("&%1 %2").arg(k).arg(escapeAmpersands(list[k - 1])));
            a->setData(list[k - 1]);
            a->setVisible(true);
        }
    }
}

// Cancel returns silently; any other result that is not Accepted, or a failed print, ends in one
// error message.
void MainWindow::print()
{
    EditorDocument *doc = activeDocument();
    if (!doc)
        return;
    QsciPrinter printer;
    const bool hasSelection = doc->buffer().selectionLength() > 0;
    QString error;
    const auto r = m_ctx.prompts().print(printer, hasSelection, &error);
    if (r == Prompts::PrintResult::Cancelled)
        return;
    bool ok = r == Prompts::PrintResult::Accepted;
    if (ok) {
        QsciScintilla *ed = doc->editor();
        // -1 for both lines prints the whole document; a selection is turned into its first and
        // last line numbers only when the dialog asked to print the selection.
        int fromLine = -1;
        int toLine = -1;
        if (hasSelection && static_cast<QPrinter &>(printer).printRange() == QPrinter::Selection) {
            int c = 0;
            ed->lineIndexFromPosition(static_cast<int>(doc->buffer().selectionStart()), &fromLine, &c);
            ed->lineIndexFromPosition(static_cast<int>(doc->buffer().selectionEnd()), &toLine, &c);
        }
        ok = printer.printRange(ed, fromLine, toLine);
        if (!ok)
            error = QStringLiteral("The document could not be printed.");
    }
    if (!ok)
        m_ctx.prompts().message(QStringLiteral("Sorry: Error 482: ") + error, kTitle);
}

// Saves the chosen font to the configuration and applies it to the active document, putting the
// caret back where it was afterwards.
void MainWindow::editingFont()
{
    EditorDocument *doc = activeDocument();
    if (!doc)
        return;
    const auto caret = doc->buffer().caret();
    ConfigRecord &c = m_ctx.config;
    QFont current(c.EditorFontName, c.EditorFontSize);
    current.setBold(c.EditorFontBold);
    current.setItalic(c.EditorFontItalic);
    const auto f = m_ctx.prompts().font(current);
    if (!f)
        return;
    c.EditorFontName = f->family();
    // Rounded and clamped to fit int16_t: 10.5 points rounds to 11, and 0.4 points would round to
    // 0 and becomes 1.
    c.EditorFontSize = static_cast<int16_t>(qBound(1, qRound(f->pointSizeF()), 32767));
    c.EditorFontBold = f->bold();
    c.EditorFontItalic = f->italic();
    m_ctx.saveConfig();
    doc->applyEditorFont();
    doc->buffer().setCaret(caret);
}

// Does nothing when nothing is selected; otherwise the selected text goes to the clipboard before
// it is removed.
void MainWindow::cut()
{
    EditorDocument *doc = activeDocument();
    if (!doc || doc->buffer().selectionLength() == 0)
        return;
    QGuiApplication::clipboard()->setText(doc->buffer().selectedText());
    doc->buffer().selectionReplace(QString());
}

void MainWindow::copy()
{
    EditorDocument *doc = activeDocument();
    if (!doc || doc->buffer().selectionLength() == 0)
        return;
    QGuiApplication::clipboard()->setText(doc->buffer().selectedText());
}

void MainWindow::paste()
{
    EditorDocument *doc = activeDocument();
    if (!doc)
        return;
    const QString t = QGuiApplication::clipboard()->text();
    if (!t.isEmpty())
        doc->buffer().selectionReplace(t);
}

// Removes the selection if there is one; otherwise removes the single character after the caret.
// Nothing happens when the caret is at the end of the text.
void MainWindow::deleteSelection()
{
    EditorDocument *doc = activeDocument();
    if (!doc)
        return;
    ScintillaBuffer &b = doc->buffer();
    if (b.caret() >= b.length())
        return;
    if (b.selectionLength() > 0) {
        b.selectionReplace(QString());
        return;
    }
    const auto at = b.caret();
    // Scintilla positions count bytes, so SCI_POSITIONAFTER steps over a whole multi-byte
    // character instead of one byte.
    const auto next = doc->editor()->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, static_cast<unsigned long>(at));
    b.setSelection(at, next);
    b.selectionReplace(QString());
}

void MainWindow::selectAll()
{
    if (EditorDocument *doc = activeDocument())
        doc->buffer().setSelection(0, doc->buffer().length());
}

void MainWindow::insertTimeDate()
{
    // Inserted in place of the selection, in the system locale's short date and time format.
    if (EditorDocument *doc = activeDocument())
        doc->buffer().selectionReplace(QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

// Starts the companion program detached from this one; a copy that is not installed and keeps its
// data apart from the program folder passes that folder on with --home.
void MainWindow::runOrvanta()
{
    const DataLocations &at = m_ctx.locations();
    const QString program = at.programPath(QStringLiteral("orvanta"));
    // A program given one folder for everything (--home) hands it on.
    QStringList args;
    if (!at.isInstalled() && at.dataDir() != at.programDir())
        args << QStringLiteral("--home") << at.dataDir();
    // The message appears both when the file is not executable and when starting it fails.
    if (!QFileInfo(program).isExecutable() || !QProcess::startDetached(program, args))
        m_ctx.prompts().message(
            QStringLiteral("Failed to open Orvanta.  Make sure the Orvanta file is in the Pexora directory."), kTitle);
}

void MainWindow::showAbout()
{
    // Reuses the About window found by its object name, so repeated requests raise one window
    // instead of making another.
    auto *about = findChild<AboutWindow *>(QStringLiteral("program_info"));
    if (!about)
        about = new AboutWindow(this);
    about->show();
    about->raise();
    about->activateWindow();
}

// Created on first use and kept for the window's life, with its pages read from the help folder
// under the program's directory.
void MainWindow::showHelp(int context)
{
    if (!m_help)
        m_help = new HelpWindow(m_ctx.appDir() + QStringLiteral("/help"));
    m_help->showContext(context);
}

// Searches every descendant, menu items included, and returns the first match; the window-list
// entries all share one name.
QAction *MainWindow::action(const QString &name) const { return findChild<QAction *>(name); }

// Returns false without acting when no action has that name or it is disabled, as the placeholder
// items are.
bool MainWindow::triggerNamed(const QString &name)
{
    QAction *a = findChild<QAction *>(name);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}
