/*
 * Edits the colours and background image of the active document's BODY tag. Each of the five rows
 * pairs an editable colour-name box with a swatch. Text in the box is passed to the swatch, and a
 * colour picked through the swatch is written back into the box as text. On construction, the
 * values of an existing BODY tag fill the boxes. OK hands values() to BodyTag::apply and keeps the
 * dialog open with a message when there is no BODY tag.
 */
#include "generators/PageInfoDialog.h"

#include "core/AppContext.h"
#include "core/PathHelpers.h"
#include "markup/FileReference.h"
#include "widgets/ColourSwatch.h"
#include "widgets/DialogButtons.h"
#include "widgets/PictureButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The sixteen names offered in every colour box. Any other text can still be typed, because the
// boxes are editable.
const QStringList colourNames = {"Aqua", "Black", "Blue",   "Fuchsia", "Gray",   "Green", "Lime",  "Maroon",
                                 "Navy", "Olive", "Purple", "Red",     "Silver", "Teal",  "White", "Yellow"};

} // namespace

PageInfoDialog::PageInfoDialog(AppContext &ctx, BufferSource buffer, QWidget *parent)
    : GeneratorDialog(ctx, std::move(buffer), QStringLiteral("page_info"), QStringLiteral("Page Information"), parent)
{
    auto *lay = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    const struct {
        const char *box, *swatch, *label;
    } rows[] = {{"bg_combo", "bg_colour", "Background Colour"},
                {"link_combo", "l_colour", "Link Colour"},
                {"visited_combo", "vl_colour", "Visited Link Colour"},
                {"active_combo", "al_colour", "Active Link Colour"},
                {"text_combo", "text_colour", "Text Colour"}};
    // Box and swatch of row i are kept at index i, so values(), setValues() and clearColours() all
    // address them in the order of rows.
    for (int i = 0; i < 5; ++i) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(rows[i].box));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr); // the text stays as typed
        box->addItems(colourNames);
        // No item chosen, so a new box starts empty rather than showing the first name.
        box->setCurrentIndex(-1);
        box->setMinimumWidth(160);
        auto *swatch = new ColourSwatch(this);
        swatch->setObjectName(QString::fromLatin1(rows[i].swatch));
        swatch->setFixedSize(44, 22);
        swatch->setToolTip(QStringLiteral("Click box to select colour"));
        swatch->setAccessibleName(QString::fromLatin1(rows[i].label) + QStringLiteral(" sample"));
        grid->addWidget(label(QString::fromLatin1(rows[i].label), box), i, 0);
        grid->addWidget(box, i, 1);
        grid->addWidget(swatch, i, 2);
        m_box[i] = box;
        m_swatch[i] = swatch;
        // Each lambda captures its own row's swatch, so an edit in one box updates only the swatch
        // beside it.
        connect(box, &QComboBox::currentTextChanged, swatch, [swatch](const QString &t) { followText(swatch, t); });
        connect(swatch, &ColourSwatch::clicked, this,
                [this, box, swatch] { chooseColour(swatch, [box](const QString &t) { box->setEditText(t); }); });
    }
    auto *hint = new QLabel(QStringLiteral("Click box to select colour"), this);
    grid->addWidget(hint, 5, 1, 1, 2);

    m_image = lineEdit("bg_image");
    m_image->setMinimumWidth(240);
    auto *open = new PictureButton(PictureButton::Open, this);
    open->setObjectName(QStringLiteral("imgOpen"));
    open->setToolTip(QStringLiteral("Choose the background image file"));
    open->setAccessibleName(open->toolTip());
    auto *url = new PictureButton(PictureButton::Link, this);
    url->setObjectName(QStringLiteral("imgURL"));
    url->setToolTip(QStringLiteral("Build the background image's address"));
    url->setAccessibleName(url->toolTip());
    auto *imageRow = new QHBoxLayout;
    imageRow->addWidget(m_image, 1);
    imageRow->addWidget(open);
    imageRow->addWidget(url);
    grid->addWidget(label(QStringLiteral("Background Image"), m_image), 6, 0);
    grid->addLayout(imageRow, 6, 1, 1, 2);
    connect(open, &QAbstractButton::clicked, this, &PageInfoDialog::chooseImage);
    connect(url, &QAbstractButton::clicked, this, &PageInfoDialog::chooseLink);

    auto *clear = new QPushButton(QStringLiteral("Clear Colours"), this);
    clear->setObjectName(QStringLiteral("Command3"));
    auto *clearRow = new QHBoxLayout;
    clearRow->addWidget(clear);
    clearRow->addStretch(1);
    lay->addLayout(clearRow);
    connect(clear, &QPushButton::clicked, this, &PageInfoDialog::clearColours);

    addDialogButtons(this, lay, m_ctx, 72, QStringLiteral("Command2"), QStringLiteral("Command4"),
                     QStringLiteral("Command1"));
    lay->setSizeConstraint(QLayout::SetFixedSize);
    // The dialog is deleted after it closes, so any pointer to it goes stale then.
    setAttribute(Qt::WA_DeleteOnClose);

    // The values of the document's BODY tag, when there is one.
    if (EditorBuffer *b = m_buffer ? m_buffer() : nullptr)
        if (const auto loc = BodyTag::find(*b))
            setValues(BodyTag::read(loc->text));
}

// Box order here matches the pointers in setValues(): background, link, visited, active, text,
// then the image box.
BodyColours PageInfoDialog::values() const
{
    return {m_box[0]->currentText(), m_box[1]->currentText(), m_box[2]->currentText(),
            m_box[3]->currentText(), m_box[4]->currentText(), m_image->text()};
}

void PageInfoDialog::setValues(const BodyColours &v)
{
    // Setting the edit text emits currentTextChanged, so each swatch follows the value read back
    // as well.
    const QString *texts[] = {&v.bgcolor, &v.link, &v.vlink, &v.alink, &v.text};
    for (int i = 0; i < 5; ++i)
        m_box[i]->setEditText(*texts[i]);
    m_image->setText(v.background);
}

void PageInfoDialog::clearColours()
{
    for (int i = 0; i < 5; ++i) {
        // The index is reset to -1 and then the text is emptied, so neither a chosen name nor
        // typed text stays behind. The swatch is cleared directly too.
        m_box[i]->setCurrentIndex(-1);
        m_box[i]->setEditText(QString());
        m_swatch[i]->clearColour();
    }
}

void PageInfoDialog::chooseImage()
{
    QString path;
    // The tile picker is used only when the configuration asks for it and the context offers one.
    // Otherwise a file dialog opens in the current folder.
    if (m_ctx.config.UseImageTiler && m_ctx.showImageTiler) {
        path = m_ctx.pickTile(this);
        // Nothing chosen, or a folder: the box keeps its image.
        if (path.isEmpty() || PathHelpers::dirExists(path))
            return;
    } else {
        Prompts::FileRequest req;
        req.title = QStringLiteral("Background Image");
        req.directory = m_ctx.currentDir;
        req.filter = QStringLiteral("Images (*.gif;*.jpg;*.jpeg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|"
                                    "All Files (*.*)|*.*");
        const std::optional<QString> chosen = m_ctx.prompts().openFile(req);
        // An empty optional or an empty path means nothing was chosen, and the box keeps its text.
        if (!chosen || chosen->isEmpty())
            return;
        path = *chosen;
    }
    // Whether the reference holds the full path follows the FullPathReferences setting.
    m_image->setText(FileReference::make(path, m_ctx.config.FullPathReferences));
}

void PageInfoDialog::chooseLink()
{
    const QString link = m_ctx.pickLink(this);
    // An empty result leaves the current image text in place.
    if (!link.isEmpty())
        m_image->setText(link);
}

void PageInfoDialog::accept()
{
    EditorBuffer *b = m_buffer ? m_buffer() : nullptr;
    // With no active document there is nothing to write to, so OK only closes.
    if (!b) {
        QDialog::accept();
        return;
    }
    // On failure the dialog stays open after the message, so the values entered are kept.
    if (!BodyTag::apply(*b, values())) {
        m_ctx.prompts().message(QStringLiteral("This document has no BODY tag, so nothing was changed."),
                                windowTitle());
        return;
    }
    QDialog::accept();
}
