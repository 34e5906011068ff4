/*
 * Provides the designer's main window: a fixed 640×441 surface with a palette of placer controls,
 * page buttons, and one Qt widget for each object on the designer's current page. The widgets only
 * mirror WizardDesigner. Each page command first deletes them in leavePage, lets the designer act,
 * then rebuilds them in showPage. The window filters mouse events on placers and items. Dropping a
 * placer on the page creates an object and opens its dialog, dragging an item moves it, and a
 * double-click edits it. In test mode a WizardPageView is shown instead. The HTML, files-to-copy
 * and about dialogs write straight into the designer's script.
 */
#include "authoring/WizardCreator.h"

#include "core/AppContext.h"
#include "widgets/WindowPlacement.h"
#include "wizard/SelecterButton.h"
#include "wizard/WizardFileNames.h"
#include "wizard/WizardPageView.h"
#include "wizard/WizardText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace {

// These are dynamic property names. A placer carries its kind in kPlacer. An item widget carries
// its kind in kItem and its index in kIndex. ownerOf tells the two apart by these properties.
const char *kPlacer = "orvantaPlacer";
const char *kItem = "orvantaItem";
const char *kIndex = "orvantaIndex";

// The surface's fixed size. It is also the bound that drags are clamped to.
constexpr int kWidth = 640;
constexpr int kHeight = 441;

// The area under the menu bar, with the frame of the PageArea.
class Surface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Outlines the PageArea rectangle. An item let go outside it is put back where it was.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(PageArea::Left, PageArea::Top, PageArea::Right, PageArea::Top);
        p.drawLine(PageArea::Left, PageArea::Bottom, PageArea::Right, PageArea::Bottom);
        p.drawLine(PageArea::Left, PageArea::Top, PageArea::Left, PageArea::Bottom);
        p.drawLine(PageArea::Right, PageArea::Top, PageArea::Right, PageArea::Bottom);
    }
};

// autoDefault is off, so Enter does not press these buttons. Dialogs pass an empty rect and let
// their layout place the button.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QRect &r)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setGeometry(r);
    return b;
}

// For example, indexed("x_item", 3) gives "x_item(3)".
QString indexed(const QString &name, int i) { return QStringLiteral("%1(%2)").arg(name).arg(i); }

void greyBox(QLineEdit *e)
{
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, QColor(0xc0, 0xc0, 0xc0));
    // Greyed, not gone: the style's disabled text is about as light as the
    // box itself.
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x60, 0x60, 0x60));
    e->setPalette(pal);
}

// The width a line edit gives its text (what its frame and margins leave).
int textRoom(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = QRect(QPoint(0, 0), e->size());
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins m = e->textMargins();
    return r.width() - m.left() - m.right() - 2 * 2; // the line edit's own 2 pixels each side
}

// The width a check box gives its caption.
int textRoom(const QCheckBox *c)
{
    QStyleOptionButton opt;
    opt.initFrom(c);
    opt.rect = QRect(QPoint(0, 0), c->size());
    // Two pixels less than the style's contents rectangle.
    return c->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, c).width() - 2;
}

// The width that `text` takes in font f, with a pixel for the cursor and
// the glyphs' overhang at either end (as a line edit counts it).
int textWidth(const QFont &f, const QString &text)
{
    const QFontMetrics fm(f);
    // Example: an advance of 60, minLeftBearing −1 and minRightBearing 0 give 60 + 1 + 1 + 0 = 62.
    // Positive bearings add nothing.
    return fm.horizontalAdvance(text) + 1 + qMax(0, -fm.minLeftBearing()) + qMax(0, -fm.minRightBearing());
}

// Shrinks the widget's font until `text` fits into textRoom(widget), so
// that a placer of fixed size shows its whole caption.
template <typename W>
void fitText(W *w, const QString &text)
{
    QFont f = w->font();
    // Steps down 0.5 pt at a time and stops at 6 pt, even if the text still does not fit there. A
    // 9 pt font needing 7.5 pt takes three steps.
    while (textWidth(f, text) > textRoom(w) && f.pointSizeF() > 6.0) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        w->setFont(f);
    }
}

// Shows an image's picture in its design item, as the player shows it:
// shrunk into the box when it is larger; empty when it cannot be read.
void showPicture(QLabel *l, const QString &folder, const ImageObject &o)
{
    QImage img;
    const QString path = WizardFileNames::imagePath(folder, o.file);
    if (!path.isEmpty()) {
        QImageReader reader(path);
        // Honours orientation data stored in the image.
        reader.setAutoTransform(true);
        img = reader.read();
    }
    if (img.isNull()) {
        l->setPixmap(QPixmap());
        return;
    }
    // A zero or negative width or height counts as 1, so the box is never empty.
    const QSize box(qMax(1, int(o.width)), qMax(1, int(o.height)));
    QPixmap pm = QPixmap::fromImage(img);
    // Only shrinks, keeping the aspect ratio. For example, 200×100 into a 100×80 box becomes
    // 100×50. Smaller pictures keep their size.
    if (pm.width() > box.width() || pm.height() > box.height())
        pm = pm.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    l->setPixmap(pm);
}

// The widget a mouse event belongs to: a placer or item itself, or the
// viewport of a list.
QWidget *ownerOf(QObject *o, const char *property)
{
    // Looks at o and its direct parent only. That reaches a list from its viewport without
    // climbing to the surface.
    for (int i = 0; o && i < 2; ++i, o = o->parent()) {
        if (o->property(property).isValid())
            return qobject_cast<QWidget *>(o);
    }
    return nullptr;
}

void watch(QWidget *w, QObject *filter)
{
    // A scroll area gets its mouse events on the viewport, so the filter goes there too.
    w->installEventFilter(filter);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        area->viewport()->installEventFilter(filter);
}

} // namespace

// ------------------------------------------------------------- creator

WizardCreator::WizardCreator(AppContext &ctx, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_designer(ctx.prompts())
{
    setObjectName(QStringLiteral("wizard_creator"));
    // File dialogs start in the working directory recorded in ctx.
    m_designer.directory = ctx.currentDir;
    m_surface = new Surface(this);
    m_surface->setObjectName(QStringLiteral("PageSurface"));
    m_surface->setFixedSize(kWidth, kHeight);
    setCentralWidget(m_surface);
    buildMenus();
    buildPalette();

    // Captions are measured in the surface's font, so the designer lays them out as they appear
    // here.
    const QFont labelFont = m_surface->font();
    m_designer.setCaptionWidth(
        [labelFont](const QString &caption) { return QFontMetrics(labelFont).horizontalAdvance(caption); });

    // Geometry is in surface coordinates, below the palette frame.
    auto *files = makeButton(m_surface, "Command1", QStringLiteral("Files to copy..."), QRect(8, 280, 113, 25));
    auto *html = makeButton(m_surface, "Command5", QStringLiteral("HTML to insert..."), QRect(8, 312, 113, 25));
    auto *add = makeButton(m_surface, "add_a_page", QStringLiteral("Add New Page"), QRect(8, 344, 113, 25));
    auto *del = makeButton(m_surface, "delete_a_page", QStringLiteral("Delete Page"), QRect(8, 376, 113, 25));
    m_viewResult = makeButton(m_surface, "view_result", QStringLiteral("View result"), QRect(8, 408, 113, 25));
    m_previous = makeButton(m_surface, "go_previouspage", QStringLiteral("<< Previous"), QRect(128, 408, 105, 25));
    m_next = makeButton(m_surface, "go_nextpage", QStringLiteral("Next >>"), QRect(528, 408, 105, 25));
    // These four are disabled in test mode by updateControls.
    m_designButtons = {files, html, add, del};
    connect(files, &QPushButton::clicked, this, [this] { showFilesToCopy(); });
    connect(html, &QPushButton::clicked, this, [this] { showHtmlInsertion(); });
    connect(add, &QPushButton::clicked, this, [this] { addPage(); });
    connect(del, &QPushButton::clicked, this, [this] { deletePage(); });
    connect(m_viewResult, &QPushButton::clicked, this, [this] { viewResult(); });
    connect(m_previous, &QPushButton::clicked, this, [this] { previousPage(); });
    connect(m_next, &QPushButton::clicked, this, [this] { nextPage(); });

    // One template control per design item and live control, kept away.
    const QStringList templates{"label_item", "tbox_item", "checkbox_item", "listbox_item", "image_item",
                                "selecter_item", "colwheel_item", "real_label", "real_tbox", "real_checkbox",
                                "real_listbox", "real_image", "real_selecter", "real_colwheel"};
    for (const QString &t : templates) {
        auto *w = new QWidget(m_surface);
        w->setObjectName(t);
        w->setGeometry(-1000, -1000, 10, 10);
        w->hide();
    }

    // The live view draws the designer's test session. showPage shows it only in test mode.
    m_live = new WizardPageView(ctx, m_designer.testSession(), m_surface);
    // Run after the menu bar and surface exist, so the window fits both and cannot be resized.
    setFixedSize(sizeHint());
    centreOnScreen(this);
    showPage();
    updateControls();
    updateTitle();
}

WizardCreator::~WizardCreator()
{
    if (m_html)
        delete m_html;
}

void WizardCreator::buildMenus()
{
    // slot is generic, so each menu entry can pass its own lambda.
    auto entry = [this](QMenu *menu, const char *name, const QString &text, auto slot) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    entry(file, "mnuFNew", QStringLiteral("&New"), [this] { newWizard(); });
    entry(file, "mnuFOpen", QStringLiteral("&Open..."), [this] { open(); });
    entry(file, "mnuFTest", QStringLiteral("&Test Pexscript..."), [this] { test(); });
    entry(file, "mnuFSave", QStringLiteral("&Save"), [this] { save(); });
    entry(file, "mnuFSaveAs", QStringLiteral("Save &As..."), [this] { saveAs(); });
    file->addSeparator();
    entry(file, "mnuFQuit", QStringLiteral("&Quit"), [this] { close(); });
    // Each name here must match one given to entry above, since findChild's result is used
    // unchecked.
    const std::pair<const char *, QKeySequence> keys[] = {
        {"mnuFNew", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"mnuFOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mnuFSave", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"mnuFSaveAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"mnuFQuit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto &[name, key] : keys)
        findChild<QAction *>(QString::fromLatin1(name))->setShortcut(key);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    // showHelp may be unset, in which case the entry does nothing.
    entry(help, "mnuHHelp", QStringLiteral("&Help..."), [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(OrvantaHelp::Contents);
    });
    help->addSeparator();
    entry(help, "mnuHAbout", QStringLiteral("&About ") + OrvantaTexts::Title, [this] { showAbout(); });
}

// The palette slot of each placer in surface coordinates. A placer is moved back here after every
// drag. An out-of-range kind gives (0, 0).
QPoint WizardCreator::home(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Label: return {16, 40};
    case ObjectKind::TextBox: return {16, 72};
    case ObjectKind::CheckBox: return {16, 104};
    case ObjectKind::List: return {16, 136};
    case ObjectKind::Image: return {16, 192};
    case ObjectKind::FileSelecter: return {32, 240};
    case ObjectKind::ColourSelecter: return {72, 240};
    }
    return {};
}

void WizardCreator::buildPalette()
{
    auto *frame = new QFrame(m_surface);
    frame->setObjectName(QStringLiteral("ObjectPalette"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(8, 8, 113, 264);
    auto *heading = new QLabel(QStringLiteral("Script Objects"), frame);
    QFont f = heading->font();
    f.setUnderline(true);
    heading->setFont(f);
    heading->setGeometry(0, 6, 113, 18);
    heading->setAlignment(Qt::AlignHCenter);

    auto *label = new QLineEdit(QStringLiteral("Label"), m_surface);
    label->setReadOnly(true);
    greyBox(label);
    auto *tbox = new QLineEdit(QStringLiteral("Text Entry Box"), m_surface);
    tbox->setReadOnly(true);
    auto *check = new QCheckBox(QStringLiteral("Check box"), m_surface);
    auto *list = new QListWidget(m_surface);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *image = new QLabel(m_surface);
    image->setFrameShape(QFrame::Box);
    image->setAlignment(Qt::AlignCenter);
    auto *selecter = new SelecterButton(SelecterButton::Folder, m_surface);
    auto *colwheel = new SelecterButton(SelecterButton::ColourWheel, m_surface);
    // Row k describes ObjectKind k, because the loop below uses k both as the row and as the kind.
    const struct {
        QWidget *w;
        const char *name;
        QSize size;
        const char *tip;
    } placers[] = {
        {label, "label_placer", {89, 19}, "Drag onto the page to place a label"},
        {tbox, "tbox_placer", {89, 19}, "Drag onto the page to place a text box"},
        {check, "checkbox_placer", {81, 17}, "Drag onto the page to place a check box"},
        {list, "listbox_placer", {89, 43}, "Drag onto the page to place a list"},
        {image, "image_placer", {89, 41}, "Drag onto the page to place an image"},
        {selecter, "selecter_placer", {23, 22}, "Drag onto the page to place a file selecter"},
        {colwheel, "colwheel_placer", {23, 22}, "Drag onto the page to place a colour selecter"},
    };
    for (int k = 0; k < ObjectKindCount; ++k) {
        QWidget *w = placers[k].w;
        w->setObjectName(QString::fromLatin1(placers[k].name));
        w->setGeometry(QRect(home(ObjectKind(k)), placers[k].size));
        // Placers are only drag sources and never take keyboard focus. A list's viewport is
        // covered as well.
        w->setFocusPolicy(Qt::NoFocus);
        w->setToolTip(QString::fromLatin1(placers[k].tip));
        w->setAccessibleName(QString::fromLatin1(placers[k].tip));
        // This mark lets eventFilter recognise the widget as a placer.
        w->setProperty(kPlacer, k);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            area->viewport()->setFocusPolicy(Qt::NoFocus);
        watch(w, this);
        m_placers[k] = w;
    }
    // The placers keep their sizes; their captions fit in whole, all three
    // in the one font that the longest needs.
    fitText(label, label->text());
    fitText(tbox, tbox->text());
    fitText(check, check->text());
    // Example: the label fits at 8 pt and the text box needs 7 pt, so all three get 7 pt.
    QFont common = label->font();
    for (QWidget *w : {static_cast<QWidget *>(tbox), static_cast<QWidget *>(check)})
        if (w->font().pointSizeF() < common.pointSizeF())
            common = w->font();
    for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(tbox), static_cast<QWidget *>(check)})
        w->setFont(common);
    // Put back at the start after the font change, so the front of the caption shows.
    label->setCursorPosition(0);
    tbox->setCursorPosition(0);
}

QWidget *WizardCreator::item(ObjectKind kind, int index) const
{
    const QList<QWidget *> &list = m_items[int(kind)];
    // An out-of-range index gives null.
    return index >= 0 && index < list.size() ? list[index] : nullptr;
}

QWidget *WizardCreator::makeItem(ObjectKind kind, int i)
{
    // Builds the widget for object i of kind from the current page's data.
    WizardPage &p = m_designer.page();
    QWidget *w = nullptr;
    switch (kind) {
    case ObjectKind::Label: {
        auto *e = new QLineEdit(p.labels[i].text, m_surface);
        greyBox(e);
        // textEdited fires only on user typing, so updateItem's setText does not write back here.
        // The bound check covers a page that changed before the widget was deleted.
        connect(e, &QLineEdit::textEdited, this, [this, i](const QString &t) {
            if (i < m_designer.page().labels.size())
                m_designer.page().labels[i].text = t;
            updateTitle();
            refreshHtml();
        });
        w = e;
        break;
    }
    case ObjectKind::TextBox: {
        auto *e = new QLineEdit(p.textBoxes[i].contents, m_surface);
        connect(e, &QLineEdit::textEdited, this, [this, i](const QString &t) {
            if (i < m_designer.page().textBoxes.size()) {
                TextBoxObject &o = m_designer.page().textBoxes[i];
                // Typing sets both the stored contents and the current text.
                o.contents = o.currentText = t;
            }
            updateTitle();
        });
        w = e;
        break;
    }
    case ObjectKind::CheckBox: {
        QString caption = p.checkBoxes[i].caption;
        // Ampersands are doubled so they show literally instead of making a shortcut. For example,
        // "Salt & pepper" becomes "Salt && pepper".
        w = new QCheckBox(caption.replace(QLatin1Char('&'), QStringLiteral("&&")), m_surface);
        break;
    }
    case ObjectKind::List: {
        auto *l = new QListWidget(m_surface);
        l->addItems(p.lists[i].items);
        w = l;
        break;
    }
    case ObjectKind::Image: {
        auto *l = new QLabel(m_surface);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        showPicture(l, m_designer.imageFolder(), p.images[i]);
        w = l;
        break;
    }
    case ObjectKind::FileSelecter: w = new SelecterButton(SelecterButton::Folder, m_surface); break;
    case ObjectKind::ColourSelecter: w = new SelecterButton(SelecterButton::ColourWheel, m_surface); break;
    }
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setCursorPosition(0); // the start of a long text shows
    // The numbering is one-based: object 0 of a kind gets the suffix "(1)". triggerNamed finds
    // items by these names.
    w->setObjectName(indexed(WizardDesigner::kindName(kind) + QStringLiteral("_item"), i + 1));
    w->setProperty(kItem, int(kind));
    w->setProperty(kIndex, i);
    // The designer decides the rectangle, so a moved or resized object shows where it is stored.
    w->setGeometry(m_designer.itemRect(kind, i));
    watch(w, this);
    w->show();
    return w;
}

void WizardCreator::makeItems(ObjectKind kind)
{
    // Rebuilds every widget of one kind, for cases where the count or indices may have changed.
    QList<QWidget *> &list = m_items[int(kind)];
    qDeleteAll(list);
    list.clear();
    const int n = m_designer.count(kind);
    for (int i = 0; i < n; ++i)
        list << makeItem(kind, i);
}

// Refreshes one existing widget in place. Selecters have no content, so only their geometry
// changes.
void WizardCreator::updateItem(ObjectKind kind, int i)
{
    QWidget *w = item(kind, i);
    if (!w || i >= m_designer.count(kind))
        return;
    const WizardPage &p = m_designer.page();
    switch (kind) {
    case ObjectKind::Label: static_cast<QLineEdit *>(w)->setText(p.labels[i].text); break;
    case ObjectKind::TextBox: static_cast<QLineEdit *>(w)->setText(p.textBoxes[i].contents); break;
    case ObjectKind::CheckBox: {
        QString caption = p.checkBoxes[i].caption;
        static_cast<QCheckBox *>(w)->setText(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        break;
    }
    case ObjectKind::List: {
        auto *l = static_cast<QListWidget *>(w);
        l->clear();
        l->addItems(p.lists[i].items);
        break;
    }
    case ObjectKind::Image: showPicture(static_cast<QLabel *>(w), m_designer.imageFolder(), p.images[i]); break;
    default: break;
    }
    w->setGeometry(m_designer.itemRect(kind, i));
}

void WizardCreator::showPage()
{
    if (m_designer.mode() == WizardDesigner::Mode::Test) {
        m_live->show();
        return;
    }
    // Later siblings stack above earlier ones in Qt, so this order leaves lists on top and check
    // boxes at the bottom.
    for (ObjectKind k : {ObjectKind::CheckBox, ObjectKind::FileSelecter, ObjectKind::ColourSelecter,
                         ObjectKind::Image, ObjectKind::Label, ObjectKind::TextBox, ObjectKind::List})
        makeItems(k);
}

void WizardCreator::leavePage()
{
    // Reset first, so the drag never points at a widget about to be deleted.
    m_drag = Drag();
    for (QList<QWidget *> &list : m_items) {
        qDeleteAll(list);
        list.clear();
    }
    m_live->clear();
}

void WizardCreator::updateControls()
{
    const bool design = m_designer.mode() == WizardDesigner::Mode::Design;
    for (QWidget *w : m_placers)
        w->setEnabled(design);
    for (QWidget *w : std::as_const(m_designButtons))
        w->setEnabled(design);
    // View result only makes sense in a test run.
    m_viewResult->setVisible(!design);
    m_next->setVisible(m_designer.nextVisible());
    m_previous->setVisible(m_designer.previousVisible());
}

void WizardCreator::refreshHtml()
{
    // Only if the HTML dialog has been opened at least once.
    if (m_html)
        m_html->refresh();
}

void WizardCreator::updateTitle()
{
    setWindowTitle(OrvantaTexts::windowTitle(m_designer.displayName()));
    setWindowModified(m_designer.isModified());
}

// Every command leaves the page before the designer changes it and shows
// what is current afterwards.
#define ORVANTA_PAGE_COMMAND(call)                                                                                   \
    leavePage();                                                                                                       \
    call;                                                                                                              \
    showPage();                                                                                                        \
    updateControls();                                                                                                  \
    refreshHtml();                                                                                                     \
    updateTitle()

// Each page command runs leavePage, the designer call, then a rebuild of the page, controls, HTML
// list and title.
void WizardCreator::newWizard() { ORVANTA_PAGE_COMMAND(m_designer.newWizard()); }

void WizardCreator::open()
{
    ORVANTA_PAGE_COMMAND(m_designer.open());
    // The file dialog may have moved the designer's directory. The context follows it.
    m_ctx.currentDir = m_designer.directory;
}

void WizardCreator::openFile(const QString &path)
{
    // Asks about unsaved changes before the page is torn down. Refusing leaves everything as it
    // is.
    if (!m_designer.mayClose())
        return;
    ORVANTA_PAGE_COMMAND(m_designer.openFile(path));
}

void WizardCreator::test()
{
    ORVANTA_PAGE_COMMAND(m_designer.test());
    m_ctx.currentDir = m_designer.directory;
}

void WizardCreator::testFile(const QString &path)
{
    if (!m_designer.mayClose())
        return;
    ORVANTA_PAGE_COMMAND(m_designer.testFile(path));
}

void WizardCreator::save()
{
    // Saving leaves the page as it is, so only the title and its modified mark are updated.
    m_designer.save();
    updateTitle();
}

void WizardCreator::saveAs()
{
    m_designer.saveAs();
    updateTitle();
}

void WizardCreator::addPage() { ORVANTA_PAGE_COMMAND(m_designer.addPage()); }

void WizardCreator::deletePage()
{
    // The page stays on show while the designer says why it cannot go or
    // asks whether its objects may go with it.
    if (!m_designer.deletePage())
        return;
    // Torn down only after the designer has deleted the page.
    leavePage();
    showPage();
    updateControls();
    refreshHtml();
    updateTitle();
}

void WizardCreator::nextPage() { ORVANTA_PAGE_COMMAND(m_designer.next()); }

void WizardCreator::previousPage() { ORVANTA_PAGE_COMMAND(m_designer.previous()); }

#undef ORVANTA_PAGE_COMMAND

void WizardCreator::viewResult()
{
    // A no-op outside test mode, where the button is hidden anyway.
    if (m_designer.mode() != WizardDesigner::Mode::Test)
        return;
    m_ctx.prompts().message(m_designer.testSession().result(), OrvantaTexts::Title);
}

void WizardCreator::showHtmlInsertion()
{
    // Made once and then kept. Each showing refreshes it from the script.
    if (!m_html) {
        m_html = new HtmlInsertion(m_ctx, m_designer, this);
        // Editing the template marks the wizard modified, and the title shows that.
        connect(m_html, &HtmlInsertion::templateEdited, this, [this] { updateTitle(); });
    }
    m_html->refresh();
    m_html->show();
    m_html->raise();
    m_html->activateWindow();
}

void WizardCreator::showFilesToCopy()
{
    // Modal. The title is updated whatever the outcome, since OK stores the list.
    FilesToCopy dlg(m_ctx, m_designer, this);
    dlg.exec();
    updateTitle();
}

void WizardCreator::showAbout()
{
    auto *about = new OrvantaAbout(this);
    // Each about window deletes itself on close.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

void WizardCreator::editObject(ObjectKind kind, int index, bool isNew)
{
    // Ignored in test mode or for an index the designer does not hold.
    if (m_designer.mode() != WizardDesigner::Mode::Design || index < 0 || index >= m_designer.count(kind))
        return;
    std::unique_ptr<ObjectDialog> dlg(ObjectDialog::create(m_ctx, m_designer, kind, index, isNew, this));
    // When onDialog is set, the dialog is shown without a modal loop and handed to it. A dialog
    // left open is then cancelled.
    if (onDialog) {
        dlg->show();
        onDialog(*dlg);
        if (dlg->isVisible())
            dlg->cancel();
    } else {
        dlg->exec();
    }
    switch (dlg->outcome()) {
    case ObjectDialog::Outcome::Stored: updateItem(kind, index); break;
    case ObjectDialog::Outcome::Cancelled:
        // The widget for a new object was added by dropPlacer, so the whole kind is rebuilt to
        // match what the page now holds.
        if (isNew)
            makeItems(kind);
        else
            updateItem(kind, index);
        break;
    // Removing shifts the indices after it, so every widget of that kind is rebuilt.
    case ObjectDialog::Outcome::Removed: makeItems(kind); break;
    }
    refreshHtml();
    updateTitle();
}

// The dialog may remove the item whose mouse event asked for it, so it opens
// once that event is done with.
void WizardCreator::editLater(ObjectKind kind, int index)
{
    // Queued, so it runs after the filter has returned from the event.
    QMetaObject::invokeMethod(this, [this, kind, index] { editObject(kind, index); }, Qt::QueuedConnection);
}

void WizardCreator::dropPlacer(ObjectKind kind, QPoint pos)
{
    // pos is in surface coordinates. A negative result means nothing was placed.
    const int index = m_designer.place(kind, pos.x(), pos.y());
    if (index < 0)
        return;
    m_items[int(kind)] << makeItem(kind, index);
    editObject(kind, index, true);
}

bool WizardCreator::triggerNamed(const QString &name)
{
    // Checked in order: menu actions, then page items, then visible surface buttons. A hidden
    // button such as Previous on the first page gives false.
    for (QAction *a : findChildren<QAction *>(name)) {
        a->trigger();
        return true;
    }
    for (int k = 0; k < ObjectKindCount; ++k) {
        for (int i = 0; i < m_items[k].size(); ++i) {
            if (m_items[k][i]->objectName() == name) {
                editObject(ObjectKind(k), i);
                return true;
            }
        }
    }
    if (auto *b = m_surface->findChild<QAbstractButton *>(name); b && b->isVisible()) {
        b->click();
        return true;
    }
    return false;
}

void WizardCreator::closeEvent(QCloseEvent *e)
{
    // mayClose may ask about saving. Declining keeps the window open and emits nothing.
    if (!m_designer.mayClose()) {
        e->ignore();
        return;
    }
    if (m_html)
        m_html->close();
    e->accept();
    emit closed();
}

void WizardCreator::keyPressEvent(QKeyEvent *e)
{
    // Help opens on the test-run page or the creator page, depending on the mode.
    if (e->matches(QKeySequence::HelpContents)) {
        if (m_ctx.showHelp)
            m_ctx.showHelp(m_designer.mode() == WizardDesigner::Mode::Test ? OrvantaHelp::TestRun
                                                                             : OrvantaHelp::Creator);
        return;
    }
    QMainWindow::keyPressEvent(e);
}

bool WizardCreator::eventFilter(QObject *o, QEvent *e)
{
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease
        && t != QEvent::MouseButtonDblClick)
        return QMainWindow::eventFilter(o, e);
    auto *me = static_cast<QMouseEvent *>(e);
    const QPoint global = me->globalPosition().toPoint();
    // A placer is looked for first. A widget with both marks counts as a placer.
    QWidget *placer = ownerOf(o, kPlacer);
    QWidget *itemWidget = placer ? nullptr : ownerOf(o, kItem);
    if (!placer && !itemWidget)
        return QMainWindow::eventFilter(o, e);
    const ObjectKind kind = ObjectKind((placer ? placer : itemWidget)->property(placer ? kPlacer : kItem).toInt());
    const int index = itemWidget ? itemWidget->property(kIndex).toInt() : -1;
    // Label and text box items are edited by typing: they move with Ctrl held.
    const bool typed = kind == ObjectKind::Label || kind == ObjectKind::TextBox;

    switch (t) {
    // Check boxes are edited on a plain click instead, so their double-click is not used.
    case QEvent::MouseButtonDblClick:
        if (itemWidget && kind != ObjectKind::CheckBox) {
            m_drag = Drag();
            editLater(kind, index);
            return true;
        }
        // Placers swallow their mouse events. Items let unused ones through, such as list
        // selection.
        return placer != nullptr;
    case QEvent::MouseButtonPress:
        if (me->button() != Qt::LeftButton)
            return placer != nullptr;
        // Disabled placers in test mode swallow the press, so no drag starts.
        if (placer && !placer->isEnabled())
            return true;
        // Without Ctrl, the line edit gets the click for its cursor and typing.
        if (itemWidget && typed && !(me->modifiers() & Qt::ControlModifier))
            return false;
        m_drag = Drag();
        m_drag.widget = placer ? placer : itemWidget;
        m_drag.placer = placer != nullptr;
        m_drag.kind = kind;
        m_drag.index = index;
        // Example: a press at global (500, 300) on a widget whose top-left is at (480, 290) gives
        // a grab of (20, 10).
        m_drag.grab = global - m_drag.widget->mapToGlobal(QPoint(0, 0));
        m_drag.start = m_drag.widget->pos();
        // Raised so the dragged widget shows above the page items.
        m_drag.widget->raise();
        return true;
    case QEvent::MouseMove: {
        if (!m_drag.widget || (m_drag.widget != placer && m_drag.widget != itemWidget))
            return placer != nullptr;
        // Kept inside the window, as a moved child control is.
        QPoint to = m_surface->mapFromGlobal(global) - m_drag.grab;
        // Example: an 89-pixel-wide widget can go from x = 0 to 640 − 89 = 551.
        to.setX(qBound(0, to.x(), kWidth - m_drag.widget->width()));
        to.setY(qBound(0, to.y(), kHeight - m_drag.widget->height()));
        // A move of more than 2 pixels (Manhattan distance) starts the drag, so a click's jitter
        // does not move anything. Once set, moved stays set until release.
        if ((to - m_drag.start).manhattanLength() > 2)
            m_drag.moved = true;
        if (m_drag.moved)
            m_drag.widget->move(to);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_drag.widget || (m_drag.widget != placer && m_drag.widget != itemWidget))
            return placer != nullptr;
        // Copied and cleared before acting, because dropPlacer and editLater lead to dialogs that
        // may rebuild the widgets.
        const Drag d = m_drag;
        m_drag = Drag();
        const QPoint at = d.widget->pos();
        if (d.placer) {
            // A placer always returns to its slot. It places an object only if it was really
            // dragged.
            d.widget->move(home(d.kind));
            if (d.moved)
                dropPlacer(d.kind, at);
            return true;
        }
        if (!d.moved) {
            // The press was consumed and the box was not toggled, so a plain click on a check box
            // opens its dialog.
            if (d.kind == ObjectKind::CheckBox)
                editLater(d.kind, d.index);
            return true;
        }
        // The designer stores page-relative coordinates, so the PageArea offset is taken off. A
        // drop outside the page puts the widget back.
        if (WizardDesigner::isOnPage(at.x(), at.y()))
            m_designer.moveObject(d.kind, d.index, at.x() - PageArea::Left, at.y() - PageArea::Top);
        else
            d.widget->move(d.start);
        updateTitle();
        return true;
    }
    default: break;
    }
    return QMainWindow::eventFilter(o, e);
}

// ------------------------------------------------------- html insertion

HtmlInsertion::HtmlInsertion(AppContext &ctx, WizardDesigner &designer, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_designer(designer)
{
    setObjectName(QStringLiteral("html_insertion"));
    setWindowTitle(QStringLiteral("HTML Code to Insert"));
    // Modeless, so the page can be worked on while the template is open.
    setModal(false);
    auto *grid = new QGridLayout(this);
    auto *namesLabel = new QLabel(QStringLiteral("Available objects"), this);
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("selection_list"));
    namesLabel->setBuddy(m_names);
    auto *textLabel = new QLabel(QStringLiteral("HTML Code to insert into document"), this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("html_text"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textLabel->setBuddy(m_text);
    auto *load = makeButton(this, "load_html", QStringLiteral("Load HTML..."), {});
    auto *ok = makeButton(this, "Command2", QStringLiteral("OK"), {});
    auto *cancel = makeButton(this, "Command1", QStringLiteral("Cancel"), {});
    grid->addWidget(namesLabel, 0, 0);
    grid->addWidget(m_names, 1, 0);
    grid->addWidget(textLabel, 0, 1);
    grid->addWidget(m_text, 1, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(load);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    grid->addLayout(row, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    m_names->setMaximumWidth(160);
    resize(600, 360);
    connect(m_names, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *it) { insertMarker(m_names->row(it)); });
    // Each change is written straight into the script's template unless m_refreshing is true.
    // While m_refreshing is true, the text is being filled from the script.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (m_refreshing)
            return;
        m_designer.script().htmlTemplate = m_text->toPlainText();
        emit templateEdited();
    });
    connect(load, &QPushButton::clicked, this, [this] { loadHtml(); });
    // Edits reach the script as they are typed, so both buttons only close the window.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    centreOnScreen(this);
}

void HtmlInsertion::refresh()
{
    const QStringList names = m_designer.markerNames();
    QStringList shown;
    for (int i = 0; i < m_names->count(); ++i)
        shown << m_names->item(i)->text();
    // The list is rebuilt only when the names differ, so the selection survives a refresh.
    if (shown != names) {
        m_names->clear();
        m_names->addItems(names);
    }
    const QString &templ = m_designer.script().htmlTemplate;
    // setPlainText clears the undo history and cursor, so the text is replaced only when the
    // script's template differs.
    if (m_text->toPlainText() != templ) {
        FlagGuard g(m_refreshing);
        m_text->setPlainText(templ);
    }
}

void HtmlInsertion::insertMarker(int row)
{
    if (row < 0 || row >= m_names->count())
        return;
    // The chosen name goes in at the cursor with a "%" appended. For example, a name "X" inserts
    // "X%".
    m_text->insertPlainText(m_names->item(row)->text() + QStringLiteral("%"));
    m_text->setFocus();
}

void HtmlInsertion::loadHtml()
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Open");
    req.directory = m_designer.directory;
    // The filter uses the |-separated form that prompts().openFile takes.
    req.filter = QStringLiteral("HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*");
    const std::optional<QString> path = m_ctx.prompts().openFile(req);
    if (!path)
        return;
    m_designer.directory = QFileInfo(*path).absolutePath();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QFile f(*path);
    // A directory counts as not opened, whatever open() returned.
    const bool opened = f.open(QIODevice::ReadOnly) && !QFileInfo(*path).isDir();
    const QByteArray bytes = opened ? f.readAll() : QByteArray();
    QApplication::restoreOverrideCursor();
    if (!opened) {
        m_ctx.prompts().message(OrvantaTexts::cannotOpen(QDir::toNativeSeparators(*path)), OrvantaTexts::Title);
        return;
    }
    // This is not done under the refresh guard, so the textChanged handler stores the loaded text
    // as the template.
    m_text->setPlainText(WizardText::decode(bytes));
}

void HtmlInsertion::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::HelpContents)) {
        if (m_ctx.showHelp)
            m_ctx.showHelp(OrvantaHelp::HtmlInsertion);
        return;
    }
    QDialog::keyPressEvent(e);
}

// --------------------------------------------------------- files to copy

FilesToCopy::FilesToCopy(AppContext &ctx, WizardDesigner &designer, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_designer(designer)
{
    setObjectName(QStringLiteral("files_to_copy"));
    setWindowTitle(QStringLiteral("Files to copy..."));
    // Modal. The script's list changes only when OK is pressed, and Cancel leaves it as it was.
    setModal(true);
    auto *grid = new QGridLayout(this);
    auto *text = new QLabel(QStringLiteral("Please select the files to copy to the user's directory:"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("file_list"));
    m_list->addItems(designer.script().filesToCopy);
    text->setBuddy(m_list);
    auto *add = makeButton(this, "add_file", QStringLiteral("Add"), {});
    m_remove = makeButton(this, "remove_file", QStringLiteral("Remove"), {});
    auto *ok = makeButton(this, "files_ok", QStringLiteral("OK"), {});
    auto *cancel = makeButton(this, "files_cancel", QStringLiteral("Cancel"), {});
    ok->setDefault(true);
    m_remove->setEnabled(false);
    grid->addWidget(text, 0, 0, 1, 2);
    grid->addWidget(m_list, 1, 0, 4, 1);
    grid->addWidget(add, 1, 1);
    grid->addWidget(m_remove, 2, 1);
    grid->addWidget(ok, 3, 1, Qt::AlignBottom);
    grid->addWidget(cancel, 4, 1);
    connect(add, &QPushButton::clicked, this, [this] { addFile(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeFile(); });
    connect(ok, &QPushButton::clicked, this, [this] { this->ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Remove is enabled only while a row is current.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_remove->setEnabled(row >= 0); });
    resize(420, 260);
    centreOnScreen(this);
}

void FilesToCopy::addFile()
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Open");
    req.directory = m_designer.directory;
    req.filter = QStringLiteral("All Files (*.*)|*.*");
    const std::optional<QString> path = m_ctx.prompts().openFile(req);
    if (!path)
        return;
    m_designer.directory = QFileInfo(*path).absolutePath();
    // Only the file name is kept, not its folder.
    m_list->addItem(QFileInfo(*path).fileName());
}

void FilesToCopy::removeFile()
{
    const int row = m_list->currentRow();
    if (row >= 0)
        delete m_list->takeItem(row);
    // After a removal the current row moves to a neighbour, or to −1 once the list is empty.
    m_remove->setEnabled(m_list->currentRow() >= 0);
}

void FilesToCopy::ok()
{
    QStringList files;
    for (int i = 0; i < m_list->count(); ++i)
        files << m_list->item(i)->text();
    m_designer.script().filesToCopy = files;
    accept();
}

void FilesToCopy::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::HelpContents)) {
        if (m_ctx.showHelp)
            m_ctx.showHelp(OrvantaHelp::FilesToCopy);
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------- about

OrvantaAbout::OrvantaAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("about_window"));
    setWindowTitle(QStringLiteral("About Pexora Orvanta"));
    setModal(false);
    auto *v = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Pexora Orvanta v1.03"), this);
    QFont f = title->font();
    f.setPointSize(12);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    auto *line = new QLabel(QStringLiteral("Complete Orvanta for Pexora HTML Editor"), this);
    line->setAlignment(Qt::AlignCenter);
    auto *maker = new QLabel(QStringLiteral("Made by the Pexora developers.\nLays out wizards for the Pexora Wizard "
                                            "Player and tries them out."),
                             this);
    auto *ok = makeButton(this, "about_ok", QStringLiteral("OK"), {});
    ok->setDefault(true);
    v->addWidget(title);
    v->addWidget(line);
    v->addSpacing(8);
    v->addWidget(maker);
    v->addWidget(ok, 0, Qt::AlignCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    // The dialog is sized to its contents and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    centreOnScreen(this);
}
