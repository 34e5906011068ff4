#include "wizard/WizardPlayer.h"

#include "core/AppContext.h"
#include "core/ColourCodec.h"
#include "widgets/Icons.h"
#include "editor/DocumentHost.h"
#include "core/PathHelpers.h"
#include "widgets/WindowPlacement.h"
#include "editor/EditorDocument.h"
#include "wizard/SelecterButton.h"
#include "wizard/WizardPageView.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>

namespace {

constexpr int kHelpContext = 1300;

// The player of a running program (at most one).
struct WizardPlayerState {
    QPointer<WizardPlayer> open;
};

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setGeometry(geometry);
    return b;
}

QString indexed(const char *name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

// The list's usual width, which the page area at x = 128 leaves it.
constexpr int kListWidth = 104;

// The width at which the list shows every installed wizard's name whole
// (with room for its scroll bar when the longest category needs one), at
// least the usual width and at most a third of the screen.
int listWidthFor(QListWidget *list, const QString &appDir)
{
    int rows = 0;
    for (const QString &category : WizardCatalogue::categories()) {
        const QList<WizardCatalogue::Entry> entries = WizardCatalogue::list(appDir, category);
        rows = qMax(rows, int(entries.size()));
        for (const WizardCatalogue::Entry &e : entries)
            list->addItem(e.fileName);
    }
    int needed = list->count() > 0 ? list->sizeHintForColumn(0) : 0;
    const int rowHeight = list->count() > 0 ? list->sizeHintForRow(0) : 0;
    list->clear();
    needed += 2 * list->frameWidth();
    if (rows * rowHeight > 356 - 2 * list->frameWidth())
        needed += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    int most = 400;
    if (const QScreen *screen = list->screen())
        most = qMax(kListWidth, screen->availableGeometry().width() / 3);
    return qBound(kListWidth, needed, most);
}

} // namespace

WizardPlayer::WizardPlayer(AppContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("wizard_player"));
    setWindowTitle(QStringLiteral("Pexora Wizard Player"));
    setWindowIcon(QIcon(Icons::globe(64)));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setSizeGripEnabled(false);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("current_tab"));
    m_tabs->setShape(QTabBar::RoundedWest);
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setUsesScrollButtons(false);
    QFont small = m_tabs->font();
    small.setPointSizeF(qMax(6.0, small.pointSizeF() - 1));
    m_tabs->setFont(small);
    for (const QString &caption : WizardCatalogue::tabCaptions())
        m_tabs->addTab(caption);
    m_tabs->setGeometry(0, 8, 22, 356);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("wizard_list"));
    m_list->setAccessibleName(QStringLiteral("Wizards"));
    // The list is as wide as the longest name installed needs, and the
    // window grows by what it needs beyond its usual 104 pixels: the page
    // area and its buttons move right by as much. Names longer than a
    // third of a screen are shortened in the middle; the tool tip has them
    // whole.
    const int listWidth = listWidthFor(m_list, m_ctx.appDir());
    const int dx = listWidth - kListWidth;
    setFixedSize(640 + dx, 440);
    m_list->setGeometry(22, 8, listWidth, 356);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->installEventFilter(this);

    m_ok = makeButton(this, "view_result", QStringLiteral("OK"), QRect(8, 376, 113, 25));
    m_cancel = makeButton(this, "cancel_insert", QStringLiteral("Cancel"), QRect(8, 408, 113, 25));
    m_previous = makeButton(this, "go_previouspage", QStringLiteral("<< Previous"), QRect(128 + dx, 408, 105, 25));
    m_next = makeButton(this, "go_nextpage", QStringLiteral("Next >>"), QRect(528 + dx, 408, 105, 25));
    m_previous->hide();
    m_next->hide();

    // One template control of each kind, kept outside the visible area.
    const QPoint away(-1000, -1000);
    auto templ = [&](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        w->move(away);
        w->hide();
    };
    templ(new QLabel(this), "real_label");
    templ(new QLineEdit(this), "real_tbox");
    templ(new QCheckBox(this), "real_checkbox");
    templ(new QListWidget(this), "real_listbox");
    templ(new QLabel(this), "real_image");
    templ(new SelecterButton(SelecterButton::Folder, this), "real_selecter");
    templ(new SelecterButton(SelecterButton::ColourWheel, this), "real_colwheel");

    m_view = new WizardPageView(m_ctx, m_session, this);
    m_view->setOrigin(QPoint(PageArea::Left + dx, PageArea::Top));
    // A file selecter's open dialog starts in the folder of the document
    // that the HTML goes into (where the page finds the file by its name).
    m_view->setStartFolder([this]() -> QString {
        const std::optional<WizardTarget> t = m_target ? m_target() : std::nullopt;
        if (!t || t->untitled || t->path.isEmpty())
            return {};
        return QFileInfo(t->path).absolutePath();
    });

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { showCategory(tab); });
    // A click on the tab already shown lists its folder again.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int tab) {
        if (tab == m_tabs->currentIndex())
            showCategory(tab);
    });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { loadEntry(m_list->row(item)); });
    connect(m_ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_next, &QPushButton::clicked, this, [this] { nextPage(); });
    connect(m_previous, &QPushButton::clicked, this, [this] { previousPage(); });

    centreOnScreen(this);
    showCategory(0);
}

WizardPlayer::~WizardPlayer() = default;

const QList<QWidget *> &WizardPlayer::pageControls() const { return m_view->controls(); }

void WizardPlayer::showCategory(int tab)
{
    if (tab < 0 || tab >= WizardCatalogue::categories().size())
        return;
    if (m_tabs->currentIndex() != tab) {
        m_tabs->setCurrentIndex(tab); // comes back here through currentChanged
        return;
    }
    m_list->clear();
    m_entries = WizardCatalogue::list(m_ctx.appDir(), WizardCatalogue::categories()[tab]);
    for (const WizardCatalogue::Entry &e : std::as_const(m_entries)) {
        auto *item = new QListWidgetItem(e.fileName, m_list);
        item->setToolTip(e.fileName);
    }
}

void WizardPlayer::loadEntry(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    leavePage();
    m_session.clear();
    updateButtons();
    if (m_session.load(m_entries[row].path, m_ctx.prompts()))
        showCurrentPage();
    updateButtons();
}

void WizardPlayer::nextPage()
{
    if (!m_session.nextVisible())
        return;
    leavePage();
    m_session.next();
    showCurrentPage();
    updateButtons();
}

void WizardPlayer::previousPage()
{
    if (!m_session.previousVisible())
        return;
    leavePage();
    m_session.previous();
    showCurrentPage();
    updateButtons();
}

void WizardPlayer::ok()
{
    std::optional<WizardTarget> target = m_target ? m_target() : std::nullopt;
    if (m_session.finish(target, m_ctx.prompts()))
        close();
}

void WizardPlayer::updateButtons()
{
    m_next->setVisible(m_session.nextVisible());
    m_previous->setVisible(m_session.previousVisible());
    m_ok->show();
}

void WizardPlayer::showCurrentPage() { m_view->show(); }

void WizardPlayer::leavePage() { m_view->clear(); }

void WizardPlayer::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    // The four lines that frame the PageArea.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    const int left = m_view->origin().x(), top = m_view->origin().y();
    const int right = left + PageArea::Right - PageArea::Left, bottom = top + PageArea::Bottom - PageArea::Top;
    p.drawLine(left, top, right, top);
    p.drawLine(left, bottom, right, bottom);
    p.drawLine(left, top, left, bottom);
    p.drawLine(right, top, right, bottom);
}

void WizardPlayer::keyPressEvent(QKeyEvent *e)
{
    // F1 (unless a control used it) opens the player's help page.
    if (e->matches(QKeySequence::HelpContents)) {
        if (m_ctx.showHelp)
            m_ctx.showHelp(kHelpContext);
        return;
    }
    QDialog::keyPressEvent(e);
}

bool WizardPlayer::eventFilter(QObject *o, QEvent *e)
{
    // Enter on the list loads the wizard under the cursor, like a click.
    if (o == m_list && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            loadEntry(m_list->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

WizardPlayer *openWizardPlayer(DocumentHost &main)
{
    AppContext &ctx = main.context();
    WizardPlayerState &state = ctx.state<WizardPlayerState>();
    if (state.open) {
        state.open->raise();
        state.open->activateWindow();
        return state.open;
    }
    auto *player = new WizardPlayer(ctx, &main);
    QPointer<DocumentHost> owner(&main);
    player->setTargetProvider([owner]() -> std::optional<WizardTarget> {
        EditorDocument *doc = owner ? owner->activeDocument() : nullptr;
        if (!doc)
            return std::nullopt;
        WizardTarget t;
        t.buffer = &doc->buffer();
        t.path = doc->caption();
        t.untitled = doc->isUntitled();
        return t;
    });
    state.open = player;
    player->show();
    return player;
}
