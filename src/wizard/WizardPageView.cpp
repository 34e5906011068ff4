#include "wizard/WizardPageView.h"

#include "core/AppContext.h"
#include "core/ColourCodec.h"
#include "core/PathHelpers.h"
#include "wizard/SelecterButton.h"
#include "wizard/WizardSession.h"
#include "widgets/AccessibleNames.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {
QString indexed(const char *name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }
} // namespace

WizardPageView::WizardPageView(AppContext &ctx, WizardSession &session, QWidget *host)
    : QObject(host)
    , m_ctx(ctx)
    , m_session(session)
    , m_host(host)
{
}

void WizardPageView::place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(left + m_origin.x(), top + m_origin.y(), qMax(0, width), qMax(0, height));
    m_controls << w;
    w->show();
}

void WizardPageView::show()
{
    WizardPage *page = m_session.page();
    if (!page)
        return;
    for (int i = 0; i < page->checkBoxes.size(); ++i) {
        const CheckBoxObject &o = page->checkBoxes[i];
        QString caption = o.caption;
        auto *c = new QCheckBox(caption.replace(QLatin1Char('&'), QStringLiteral("&&")), m_host);
        c->setObjectName(indexed("real_checkbox", i + 1));
        c->setChecked(o.checked == 1);
        place(c, o.left, o.top, o.width, c->sizeHint().height());
        connect(c, &QCheckBox::toggled, this, [this, i](bool on) { m_session.setChecked(i, on); });
    }
    for (int i = 0; i < page->selecters.size(); ++i) {
        const FileSelecterObject &o = page->selecters[i];
        auto *b = new SelecterButton(SelecterButton::Folder, m_host);
        b->setObjectName(indexed("real_selecter", i + 1));
        b->setToolTip(QStringLiteral("Choose a file"));
        b->setAccessibleName(QStringLiteral("Choose a file"));
        place(b, o.left, o.top, SelecterButton::Width, SelecterButton::Height);
        connect(b, &QAbstractButton::clicked, this, [this, i] { chooseFile(i); });
    }
    for (int i = 0; i < page->colours.size(); ++i) {
        const ColourSelecterObject &o = page->colours[i];
        auto *b = new SelecterButton(SelecterButton::ColourWheel, m_host);
        b->setObjectName(indexed("real_colwheel", i + 1));
        b->setToolTip(QStringLiteral("Choose a colour"));
        b->setAccessibleName(QStringLiteral("Choose a colour"));
        place(b, o.left, o.top, SelecterButton::Width, SelecterButton::Height);
        connect(b, &QAbstractButton::clicked, this, [this, i] { chooseColour(i); });
    }
    for (int i = 0; i < page->images.size(); ++i) {
        const ImageObject &o = page->images[i];
        auto *l = new QLabel(m_host);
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
        auto *l = new QLabel(m_host);
        l->setObjectName(indexed("real_label", i + 1));
        l->setTextFormat(Qt::PlainText); // an ampersand shows as it is
        l->setText(o.text);
        // As tall as its text needs at its width (a long text wraps).
        l->setWordWrap(true);
        const int h = o.width > 0 ? l->heightForWidth(o.width) : -1;
        place(l, o.left, o.top, o.width, qMax(h, l->fontMetrics().height()));
    }
    QList<std::pair<QWidget *, QString>> byValue;
    m_textBoxes.clear();
    for (int i = 0; i < page->textBoxes.size(); ++i) {
        const TextBoxObject &o = page->textBoxes[i];
        auto *t = new QLineEdit(o.currentText, m_host);
        t->setObjectName(indexed("real_tbox", i + 1));
        t->setCursorPosition(0);
        place(t, o.left, o.top, o.width, t->sizeHint().height());
        connect(t, &QLineEdit::textChanged, this, [this, i](const QString &text) { m_session.setText(i, text); });
        m_textBoxes << t;
        byValue.append({t, o.name});
    }
    for (int i = 0; i < page->lists.size(); ++i) {
        const ListBoxObject &o = page->lists[i];
        auto *l = new QListWidget(m_host);
        l->setObjectName(indexed("real_listbox", i + 1));
        l->addItems(o.items);
        l->setCurrentRow(o.selectedIndex);
        place(l, o.left, o.top, o.width, o.height);
        connect(l, &QListWidget::currentRowChanged, this, [this, i](int row) { m_session.selectItem(i, row); });
        byValue.append({l, o.name});
    }
    // The page's controls come after its window was first shown: they are
    // named here, by the page's label beside them (as the window's own
    // controls are), else by the wizard's name for their value.
    AccessibleNames::nameControls(m_host->window());
    for (const auto &[w, name] : std::as_const(byValue))
        if (AccessibleNames::announced(w).isEmpty())
            w->setAccessibleName(name);
}

void WizardPageView::clear()
{
    // Never called from a page control's own signal, so they can go at once.
    qDeleteAll(m_controls);
    m_controls.clear();
    m_textBoxes.clear();
}

void WizardPageView::fillLinked(const QString &link, const QString &text)
{
    for (int i : m_session.fillLinked(link, text)) {
        if (i < m_textBoxes.size()) {
            const QSignalBlocker block(m_textBoxes[i]);
            m_textBoxes[i]->setText(text);
        }
    }
}

void WizardPageView::chooseFile(int selecter)
{
    WizardPage *page = m_session.page();
    if (!page || selecter < 0 || selecter >= page->selecters.size())
        return;
    Prompts::FileRequest req;
    req.title = QStringLiteral("Open");
    // The first file is looked for beside the document (where the page
    // will find it by its bare name), the next ones where the last was.
    req.directory = m_chosenFolder;
    if (req.directory.isEmpty() && m_startFolder)
        req.directory = m_startFolder();
    if (req.directory.isEmpty())
        req.directory = m_ctx.currentDir;
    req.filter = WizardSession::filterOf(page->selecters[selecter]);
    const std::optional<QString> path = m_ctx.prompts().openFile(req);
    if (!path)
        return;
    m_chosenFolder = m_ctx.currentDir = QFileInfo(*path).absolutePath();
    const QString name = PathHelpers::afterLast(QDir::toNativeSeparators(*path), QDir::separator());
    // The page is looked up again: the dialog ran an event loop.
    if ((page = m_session.page()) && selecter < page->selecters.size())
        fillLinked(page->selecters[selecter].link, name);
}

void WizardPageView::chooseColour(int colour)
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

