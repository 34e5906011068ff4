#include "wizard/WizardPlayer.h"

#include "core/AppContext.h"
#include "core/ColourCodec.h"
#include "widgets/Icons.h"
#include "editor/DocumentHost.h"
#include "core/PathHelpers.h"
#include "widgets/WindowPlacement.h"
#include "editor/EditorDocument.h"
#include "wizard/SelecterButton.h"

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
    setFixedSize(640, 440);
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
    m_list->setGeometry(22, 8, 104, 356);
    // Long file names are shortened in the middle; the tool tip has them whole.
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->installEventFilter(this);

    m_ok = makeButton(this, "view_result", QStringLiteral("OK"), QRect(8, 376, 113, 25));
    m_cancel = makeButton(this, "cancel_insert", QStringLiteral("Cancel"), QRect(8, 408, 113, 25));
    m_previous = makeButton(this, "go_previouspage", QStringLiteral("<< Previous"), QRect(128, 408, 105, 25));
    m_next = makeButton(this, "go_nextpage", QStringLiteral("Next >>"), QRect(528, 408, 105, 25));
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

void WizardPlayer::place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(left + PageArea::Left, top + PageArea::Top, qMax(0, width), qMax(0, height));
    m_pageControls << w;
    w->show();
}

void WizardPlayer::showCurrentPage()
{
    WizardPage *page = m_session.page();
    if (!page)
        return;
    for (int i = 0; i < page->checkBoxes.size(); ++i) {
        const CheckBoxObject &o = page->checkBoxes[i];
        QString caption = o.caption;
        auto *c = new QCheckBox(caption.replace(QLatin1Char('&'), QStringLiteral("&&")), this);
        c->setObjectName(indexed("real_checkbox", i + 1));
        c->setChecked(o.checked == 1);
        place(c, o.left, o.top, o.width, c->sizeHint().height());
        connect(c, &QCheckBox::toggled, this, [this, i](bool on) { m_session.setChecked(i, on); });
    }
    for (int i = 0; i < page->selecters.size(); ++i) {
        const FileSelecterObject &o = page->selecters[i];
        auto *b = new SelecterButton(SelecterButton::Folder, this);
        b->setObjectName(indexed("real_selecter", i + 1));
        place(b, o.left, o.top, SelecterButton::Width, SelecterButton::Height);
        connect(b, &QAbstractButton::clicked, this, [this, i] { chooseFile(i); });
    }
    for (int i = 0; i < page->colours.size(); ++i) {
        const ColourSelecterObject &o = page->colours[i];
        auto *b = new SelecterButton(SelecterButton::ColourWheel, this);
        b->setObjectName(indexed("real_colwheel", i + 1));
        place(b, o.left, o.top, SelecterButton::Width, SelecterButton::Height);
        connect(b, &QAbstractButton::clicked, this, [this, i] { chooseColour(i); });
    }
    for (int i = 0; i < page->images.size(); ++i) {
        const ImageObject &o = page->images[i];
        auto *l = new QLabel(this);
        l->setObjectName(indexed("real_image", i + 1));
        l->setAlignment(Qt::AlignCenter);
        // A picture that cannot be read (missing, refused name, not an
        // image) leaves the image empty; the rest of the page still shows.
        const QString path = m_session.imagePath(o);
        if (!path.isEmpty()) {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QImage img = reader.read();
            if (!img.isNull()) {
                const QSize box(qMax(1, int(o.width)), qMax(1, int(o.height)));
                QPixmap pm = QPixmap::fromImage(img);
                if (pm.width() > box.width() || pm.height() > box.height())
                    pm = pm.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                l->setPixmap(pm);
            }
        }
        place(l, o.left, o.top, o.width, o.height);
    }
    for (int i = 0; i < page->labels.size(); ++i) {
        const LabelObject &o = page->labels[i];
        auto *l = new QLabel(this);
        l->setObjectName(indexed("real_label", i + 1));
        l->setTextFormat(Qt::PlainText); // an ampersand shows as it is
        l->setText(o.text);
        // As tall as its text needs at its width (a long text wraps).
        l->setWordWrap(true);
        const int h = o.width > 0 ? l->heightForWidth(o.width) : -1;
        place(l, o.left, o.top, o.width, qMax(h, l->fontMetrics().height()));
    }
    m_textBoxes.clear();
    for (int i = 0; i < page->textBoxes.size(); ++i) {
        const TextBoxObject &o = page->textBoxes[i];
        auto *t = new QLineEdit(o.currentText, this);
        t->setObjectName(indexed("real_tbox", i + 1));
        t->setCursorPosition(0);
        place(t, o.left, o.top, o.width, t->sizeHint().height());
        connect(t, &QLineEdit::textChanged, this, [this, i](const QString &text) { m_session.setText(i, text); });
        m_textBoxes << t;
    }
    for (int i = 0; i < page->lists.size(); ++i) {
        const ListBoxObject &o = page->lists[i];
        auto *l = new QListWidget(this);
        l->setObjectName(indexed("real_listbox", i + 1));
        l->addItems(o.items);
        l->setCurrentRow(o.selectedIndex);
        place(l, o.left, o.top, o.width, o.height);
        connect(l, &QListWidget::currentRowChanged, this, [this, i](int row) { m_session.selectItem(i, row); });
    }
}

void WizardPlayer::leavePage()
{
    // Never called from a page control's own signal, so they can go at once.
    qDeleteAll(m_pageControls);
    m_pageControls.clear();
    m_textBoxes.clear();
}

void WizardPlayer::fillLinked(const QString &link, const QString &text)
{
    for (int i : m_session.fillLinked(link, text)) {
        if (i < m_textBoxes.size()) {
            const QSignalBlocker block(m_textBoxes[i]);
            m_textBoxes[i]->setText(text);
        }
    }
}

void WizardPlayer::chooseFile(int selecter)
{
    WizardPage *page = m_session.page();
    if (!page || selecter < 0 || selecter >= page->selecters.size())
        return;
    Prompts::FileRequest req;
    req.title = QStringLiteral("Open");
    req.directory = m_ctx.currentDir;
    req.filter = WizardSession::filterOf(page->selecters[selecter]);
    const std::optional<QString> path = m_ctx.prompts().openFile(req);
    if (!path)
        return;
    m_ctx.currentDir = QFileInfo(*path).absolutePath();
    const QString name = PathHelpers::afterLast(QDir::toNativeSeparators(*path), QDir::separator());
    // The page is looked up again: the dialog ran an event loop.
    if ((page = m_session.page()) && selecter < page->selecters.size())
        fillLinked(page->selecters[selecter].link, name);
}

void WizardPlayer::chooseColour(int colour)
{
    WizardPage *page = m_session.page();
    if (!page || colour < 0 || colour >= page->colours.size())
        return;
    const QString link = page->colours[colour].link;
    // The dialog starts on the colour already in the linked box, if any.
    QColor initial(Qt::white);
    for (const TextBoxObject &t : std::as_const(page->textBoxes)) {
        if (t.name == link && QColor::isValidColorName(t.currentText) && t.currentText.startsWith(u'#')) {
            initial = QColor::fromString(t.currentText);
            break;
        }
    }
    const std::optional<QColor> c = m_ctx.prompts().colour(initial);
    if (!c)
        return;
    fillLinked(link, ColourCodec::htmlOf(*c));
}

void WizardPlayer::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    // The four lines that frame the PageArea.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(PageArea::Left, PageArea::Top, PageArea::Right, PageArea::Top);
    p.drawLine(PageArea::Left, PageArea::Bottom, PageArea::Right, PageArea::Bottom);
    p.drawLine(PageArea::Left, PageArea::Top, PageArea::Left, PageArea::Bottom);
    p.drawLine(PageArea::Right, PageArea::Top, PageArea::Right, PageArea::Bottom);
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
