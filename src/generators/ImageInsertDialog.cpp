/*
 * Runs the image insertion dialog, a form of address boxes, number boxes, alignment buttons and
 * two previews that writes an image tag into the active buffer. On opening it reads back an
 * existing tag, either from a non-empty selection or from the text around the caret. It fills the
 * form through setFields and remembers the tag's text and position. On OK, accept normalises the
 * number boxes. If tagStillThere finds the read tag unchanged, ImageTag::edit rewrites just that
 * tag; otherwise the built tag replaces the selection or is inserted after it. Previews load only
 * local files, which addressPath resolves.
 */
#include "generators/ImageInsertDialog.h"
#include "core/DialogStart.h"

#include "core/AppContext.h"
#include "core/PathHelpers.h"
#include "markup/FileReference.h"
#include "editor/EditorBuffer.h"
#include "imaging/Image.h"
#include "imaging/ImageView.h"
#include "widgets/DialogButtons.h"
#include "widgets/NumberBox.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shown on the thumbnail-picker path of choose when the picked file fails to load or its file
// information cannot be read.
const char *const TroubleText = "Had trouble with the image.  Please check it before using it on your web page.";

// An editable drop-down box that reports losing the focus.
class AddressBox : public QComboBox {
public:
    // Called after the base focus-out handling; while it is unset, losing the focus does nothing
    // more.
    std::function<void()> left;
    explicit AddressBox(QWidget *parent) : QComboBox(parent)
    {
        setEditable(true);
        // NoInsert keeps typed addresses out of the drop-down list.
        setInsertPolicy(QComboBox::NoInsert);
    }

protected:
    void focusOutEvent(QFocusEvent *e) override
    {
        QComboBox::focusOutEvent(e);
        if (left)
            left();
    }
};

// Places a label in column 0 and a narrow number box in column 1 of the given grid row, then hands
// the box to checkNumberOnLeave.
QLineEdit *numberBox(QWidget *parent, const char *name, const QString &label, QGridLayout *grid, int row)
{
    auto *l = new QLabel(label, parent);
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaximumWidth(70);
    l->setBuddy(box);
    grid->addWidget(l, row, 0);
    grid->addWidget(box, row, 1);
    checkNumberOnLeave(box);
    return box;
}

} // namespace

ImageInsertDialog::ImageInsertDialog(AppContext &ctx, BufferSource activeBuffer, std::function<QString()> documentFolder,
                                     QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_activeBuffer(std::move(activeBuffer))
    , m_documentFolder(std::move(documentFolder))
{
    setObjectName(QStringLiteral("imageinsert"));
    setWindowTitle(QStringLiteral("Image Insertion"));
    // The dialog deletes itself when closed, so no pointer to it should be kept after that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    outer->addLayout(top);

    // Left column: format, addresses, alternate text.
    auto *left = new QVBoxLayout;
    top->addLayout(left, 1);
    auto *format = new QGroupBox(QStringLiteral("Format"), this);
    auto *fl = new QHBoxLayout(format);
    m_image = new QRadioButton(QStringLiteral("Image"), format);
    m_image->setObjectName(QStringLiteral("format_image"));
    m_figure = new QRadioButton(QStringLiteral("Figure"), format);
    m_figure->setObjectName(QStringLiteral("format_figure"));
    fl->addWidget(m_image);
    fl->addWidget(m_figure);
    fl->addStretch(1);
    left->addWidget(format);

    // Builds one labelled address row: the editable box, written back through the reference, plus
    // a file-picker button and an address-builder button, which are returned for connecting.
    auto addressRow = [&](const QString &label, const char *boxName, const char *openName, const char *urlName,
                          AddressBox *&box) {
        auto *l = new QLabel(label, this);
        box = new AddressBox(this);
        box->setObjectName(QLatin1String(boxName));
        l->setBuddy(box);
        auto *open = new PictureButton(PictureButton::Open, this);
        open->setObjectName(QLatin1String(openName));
        open->setToolTip(QStringLiteral("Choose a picture file"));
        open->setAccessibleName(QStringLiteral("Choose a picture file"));
        auto *url = new PictureButton(PictureButton::Link, this);
        url->setObjectName(QLatin1String(urlName));
        url->setToolTip(QStringLiteral("Build an address"));
        url->setAccessibleName(QStringLiteral("Build an address"));
        left->addWidget(l);
        auto *row = new QHBoxLayout;
        box->setMinimumWidth(200); // room for a file name
        row->addWidget(box, 1);
        row->addWidget(open);
        row->addWidget(url);
        left->addLayout(row);
        return std::pair{open, url};
    };
    AddressBox *src = nullptr, *low = nullptr;
    auto [open1, url1] = addressRow(QStringLiteral("&Image"), "previewload", "imgOpenone", "imgURLone", src);
    auto [open2, url2] = addressRow(QStringLiteral("&Low Res Image"), "load_lowres", "imgOpentwo", "imgURLtwo", low);
    m_src = src;
    m_lowsrc = low;
    auto *altLabel = new QLabel(QStringLiteral("&Alternate Image Description"), this);
    m_alt = new QLineEdit(this);
    m_alt->setObjectName(QStringLiteral("enteralt"));
    altLabel->setBuddy(m_alt);
    left->addWidget(altLabel);
    left->addWidget(m_alt);

    auto *units = new QGroupBox(QStringLiteral("Units"), this);
    auto *ul = new QHBoxLayout(units);
    auto *pixels = new QRadioButton(QStringLiteral("Pixels"), units);
    pixels->setObjectName(QStringLiteral("units_pixels"));
    pixels->setChecked(true);
    auto *points = new QRadioButton(QStringLiteral("1/2 Point"), units);
    points->setObjectName(QStringLiteral("units_points"));
    ul->addWidget(pixels);
    ul->addWidget(points);
    ul->addStretch(1);
    left->addWidget(units);
    left->addStretch(1);

    // Middle column: sizes, alignment.
    auto *middle = new QVBoxLayout;
    top->addLayout(middle);
    auto *size = new QGroupBox(QStringLiteral("Size"), this);
    auto *sg = new QGridLayout(size);
    m_width = numberBox(size, "image_width", QStringLiteral("&Width"), sg, 0);
    m_height = numberBox(size, "image_height", QStringLiteral("&Height"), sg, 1);
    middle->addWidget(size);
    auto *dist = new QGroupBox(QStringLiteral("Distance from nearest text"), this);
    auto *dg = new QGridLayout(dist);
    m_hspace = numberBox(dist, "image_horiz", QStringLiteral("Hori&zontal"), dg, 0);
    m_vspace = numberBox(dist, "image_vert", QStringLiteral("&Vertical"), dg, 1);
    middle->addWidget(dist);
    auto *bg = new QGridLayout;
    m_border = numberBox(this, "image_border_width", QStringLiteral("Width of picture &border"), bg, 0);
    middle->addLayout(bg);
    m_ismap = new QCheckBox(QStringLiteral("Is&map"), this);
    m_ismap->setObjectName(QStringLiteral("ismap"));
    middle->addWidget(m_ismap);
    auto *align = new QGroupBox(QStringLiteral("Image Alignment"), this);
    auto *ag = new QGridLayout(align);
    const char *alignNames[] = {"align_bottom", "align_middle", "align_top", "align_left", "align_right", "align_absmiddle"};
    const char *alignTexts[] = {"Bottom", "Middle", "Top", "Left", "Right", "Abs. Middle"};
    // The buttons fill a grid two per row, with index i at row i / 2 and column i % 2, so "Left"
    // (3) sits at row 1, column 1. The index order must match ImageTag::Align, because fields()
    // and setFields convert between the two by number.
    for (int i = 0; i < 6; ++i) {
        m_align[i] = new QRadioButton(QLatin1String(alignTexts[i]), align);
        m_align[i]->setObjectName(QLatin1String(alignNames[i]));
        ag->addWidget(m_align[i], i / 2, i % 2);
    }
    middle->addWidget(align);
    middle->addStretch(1);

    // Right column: the two previews.
    auto *right = new QVBoxLayout;
    top->addLayout(right);
    // Creates one titled group holding a fixed-size view, and reuses the title as the view's
    // accessible name.
    auto previewBox = [&](const QString &title, const char *name, ImageView *&view) {
        auto *g = new QGroupBox(title, this);
        auto *l = new QVBoxLayout(g);
        view = new ImageView(g);
        view->setObjectName(QLatin1String(name));
        view->setAccessibleName(title);
        view->setFixedSize(160, 120);
        view->setFitted(true);
        l->addWidget(view);
        right->addWidget(g);
    };
    previewBox(QStringLiteral("Image"), "preview_picture", m_preview);
    previewBox(QStringLiteral("Lowres Image"), "lowres_picture", m_lowPreview);
    right->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    outer->addLayout(buttons);
    const DialogButtons b = addDialogButtons(this, buttons, ctx, 42, QStringLiteral("image_ok"),
                                             QStringLiteral("Command6"), QStringLiteral("Command7"));
    Q_UNUSED(b);

    connect(open1, &QAbstractButton::clicked, this, &ImageInsertDialog::chooseImage);
    connect(open2, &QAbstractButton::clicked, this, &ImageInsertDialog::chooseLowRes);
    // An empty result from pickLink leaves the address box as it was.
    connect(url1, &QAbstractButton::clicked, this, [this] {
        const QString link = m_ctx.pickLink(this);
        if (!link.isEmpty())
            m_src->setEditText(link);
    });
    connect(url2, &QAbstractButton::clicked, this, [this] {
        const QString link = m_ctx.pickLink(this);
        if (!link.isEmpty())
            m_lowsrc->setEditText(link);
    });
    // The main image is previewed only when its box loses the focus, so typing a path does not
    // load a file at every keystroke. Empty text is skipped.
    src->left = [this] {
        if (!m_src->currentText().isEmpty())
            previewAddress(m_src->currentText(), m_preview);
    };
    // The low-resolution box previews on every text change, including text set by setFields or
    // choose.
    connect(m_lowsrc, &QComboBox::editTextChanged, this, [this](const QString &t) {
        if (!t.isEmpty())
            previewAddress(t, m_lowPreview);
    });

    // Start values, then the read-back in edit mode.
    m_image->setChecked(true);
    // These are the start values before any read-back: the Image format and bottom alignment.
    // setFields may change both.
    m_align[0]->setChecked(true);
    // The buffer is looked up once here and again in accept, so OK may meet a different document;
    // tagStillThere guards the in-place edit against that.
    EditorBuffer *buffer = m_activeBuffer ? m_activeBuffer() : nullptr;
    // With DontEditSelection set, neither branch runs and the form keeps its start values.
    if (buffer && !m_ctx.config.DontEditSelection && buffer->selectionLength() > 0) {
        m_editMode = true;
        m_readText = buffer->selectedText();
        // The tag is searched for within the selected text. m_read.start and m_read.end index into
        // m_readText, and m_tagText is the slice between them.
        m_read = ImageTag::read(m_readText);
        if (m_read.found) {
            m_tagText = m_readText.mid(m_read.start, m_read.end - m_read.start);
            setFields(m_read.fields);
        }
    } else if (buffer && !m_ctx.config.DontEditSelection) {
        // The caret inside an image tag: the text around it, far enough for
        // any tag a page holds.
        constexpr EditorBuffer::Pos Reach = 1 << 16;
        const EditorBuffer::Pos caret = buffer->caret();
        // Positions are UTF-8 byte offsets, as the utf8Length conversions below show. The window
        // reaches up to 65536 on each side of the caret, clamped at 0 and at the buffer's length,
        // and both ends pass through charStart before text is read.
        const EditorBuffer::Pos from = buffer->charStart(qMax<EditorBuffer::Pos>(0, caret - Reach));
        const EditorBuffer::Pos to = qMin(buffer->length(), caret + Reach);
        const QString before = buffer->text(from, caret);
        // before.size() is the caret's index within around, which readAt uses to find a tag that
        // contains it.
        const QString around = before + buffer->text(caret, buffer->charStart(to));
        const ImageTag::ReadBack r = ImageTag::readAt(around, before.size());
        if (r.found) {
            // r.start and r.end index the QString around, so byte offsets are rebuilt from the
            // UTF-8 length of the text before them. For example, ten ASCII characters followed by
            // "é" put the tag 12 bytes after from.
            m_caretTagFrom = from + EditorBuffer::utf8Length(around.left(r.start));
            m_caretTagTo = m_caretTagFrom + EditorBuffer::utf8Length(around.mid(r.start, r.end - r.start));
            m_tagText = around.mid(r.start, r.end - r.start);
            m_read = r;
            setFields(r.fields);
        }
    }
}

bool ImageInsertDialog::tagStillThere(EditorBuffer &buffer) const
{
    // An empty m_tagText means no tag was read, so there is nothing to edit in place.
    if (m_tagText.isEmpty())
        return false;
    // A non-negative m_caretTagFrom marks a tag found around the caret. That tag still counts only
    // if the same bytes sit at the recorded range, and the range's end is checked against the
    // length before reading.
    if (m_caretTagFrom >= 0)
        return m_caretTagTo <= buffer.length()
               && buffer.utf8(m_caretTagFrom, m_caretTagTo) == m_tagText.toUtf8();
    // For a selected tag, the whole selection must still equal the text that was read at opening.
    return m_editMode && m_read.found && buffer.selectionLength() > 0 && buffer.selectedText() == m_readText;
}

ImageTag::Fields ImageInsertDialog::fields() const
{
    ImageTag::Fields f;
    f.figure = m_figure->isChecked();
    f.src = m_src->currentText();
    f.lowsrc = m_lowsrc->currentText();
    f.alt = m_alt->text();
    f.width = m_width->text();
    f.height = m_height->text();
    f.hspace = m_hspace->text();
    f.vspace = m_vspace->text();
    f.border = m_border->text();
    // Only one button in the group can be checked, and its index becomes the align value.
    for (int i = 0; i < 6; ++i)
        if (m_align[i]->isChecked())
            f.align = ImageTag::Align(i);
    f.ismap = m_ismap->isChecked();
    return f;
}

void ImageInsertDialog::setFields(const ImageTag::Fields &f)
{
    (f.figure ? m_figure : m_image)->setChecked(true);
    // Setting the main address does not preview it, because that box previews only when it loses
    // the focus.
    m_src->setEditText(f.src);
    m_lowsrc->setEditText(f.lowsrc); // previews by its change rule
    m_alt->setText(f.alt);
    m_width->setText(f.width);
    m_height->setText(f.height);
    m_hspace->setText(f.hspace);
    m_vspace->setText(f.vspace);
    m_border->setText(f.border);
    m_align[int(f.align)]->setChecked(true);
    m_ismap->setChecked(f.ismap);
}

QString ImageInsertDialog::addressPath(const QString &address) const
{
    // File references are turned into paths by FileReference::toPath.
    if (FileReference::isFileReference(address))
        return FileReference::toPath(address);
    // Other schemes (http:, ftp:, ...) are never fetched.
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon > 1 && !address.left(colon).contains(QLatin1Char('/')))
        return {};
    if (QDir::isAbsolutePath(address))
        return address;
    // A relative address needs the document's folder; without one, no path is made and nothing is
    // previewed.
    const QString folder = m_documentFolder ? m_documentFolder() : QString();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(address);
}

bool ImageInsertDialog::previewAddress(const QString &address, ImageView *view)
{
    const QString path = addressPath(address);
    // Returns false, leaving the view's picture as it was, when no local path results or the file
    // does not load.
    if (path.isEmpty())
        return false;
    Image img;
    if (!img.load(path))
        return false;
    view->setImage(img);
    return true;
}

void ImageInsertDialog::chooseImage() { choose(false); }
void ImageInsertDialog::chooseLowRes() { choose(true); }

void ImageInsertDialog::choose(bool lowRes)
{
    QComboBox *box = lowRes ? m_lowsrc : m_src;
    ImageView *view = lowRes ? m_lowPreview : m_preview;
    // With UseThumbnails set, the context's image picker is used and failures are reported.
    // Otherwise a file dialog is opened, and a picture that fails to load is passed over without a
    // message.
    if (m_ctx.config.UseThumbnails) {
        const QString path = m_ctx.pickImage(this);
        if (path.isEmpty())
            return;
        const QString ref = FileReference::make(path, m_ctx.config.FullPathReferences);
        Image img;
        // The low-resolution image needs no sizes, so its file information is not read and is
        // taken as ok.
        const ImageFileInfo info = lowRes ? ImageFileInfo{true} : imageFileInfo(path);
        if (!img.load(path) || !info.ok) {
            m_ctx.prompts().message(QString::fromLatin1(TroubleText), QStringLiteral("Pexora"));
            return;
        }
        view->setImage(img);
        box->setEditText(ref);
        // Only the main image fills the width and height boxes, taken from the file's own size.
        if (!lowRes) {
            m_width->setText(QString::number(info.width));
            m_height->setText(QString::number(info.height));
        }
        // This path returns before ImageDir is updated, so the thumbnail picker leaves the
        // remembered folder alone.
        return;
    }
    // The request's title names which address is being chosen, and the dialog starts in the
    // remembered ImageDir.
    Prompts::FileRequest req;
    req.title = lowRes ? QStringLiteral("Low Res Image") : QStringLiteral("Image");
    req.directory = m_ctx.config.ImageDir;
    req.filter = QStringLiteral("Images (*.gif;*.jpg;*.jpeg;*.bmp;*.png)|*.gif;*.jpg;*.jpeg;*.bmp;*.png|All Files (*.*)|*.*");
    const std::optional<QString> chosen = m_ctx.prompts().openFile(req);
    // A cancelled dialog gives no value and an empty path is treated the same; neither changes
    // anything.
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;
    const QString ref = FileReference::make(path, m_ctx.config.FullPathReferences);
    Image img;
    if (img.load(path)) {
        view->setImage(img);
        box->setEditText(ref);
        if (!lowRes) {
            const ImageFileInfo info = imageFileInfo(path);
            if (info.ok) {
                m_width->setText(QString::number(info.width));
                m_height->setText(QString::number(info.height));
            }
        }
    }
    // The chosen file's folder is remembered and saved even when the picture failed to load.
    m_ctx.config.ImageDir = QFileInfo(path).absolutePath();
    m_ctx.currentDir = dialogHomeDir(m_ctx);
    m_ctx.saveConfig();
}

void ImageInsertDialog::accept()
{
    // Enter reaches OK without the focused box losing the focus; boxes never
    // entered stay empty and write nothing. A value read back from the tag
    // and left alone (say a width of "50%") stays as it was.
    const ImageTag::Fields readBack = m_read.found ? m_read.fields : ImageTag::Fields{};
    // Pointers into readBack pair each number box with the value read for it; without a read tag
    // these values are all empty.
    const std::pair<QLineEdit *, const QString *> boxes[] = {{m_width, &readBack.width},
                                                            {m_height, &readBack.height},
                                                            {m_hspace, &readBack.hspace},
                                                            {m_vspace, &readBack.vspace},
                                                            {m_border, &readBack.border}};
    // A box goes through numberOr unless it still holds exactly what was read back, so with no
    // read tag every box is normalised.
    for (const auto &[box, was] : boxes)
        if (!m_read.found || box->text() != *was)
            box->setText(numberOr(box->text(), QStringLiteral("0"), EmptyText::Stays));
    const QString tag = ImageTag::build(fields());
    EditorBuffer *buffer = m_activeBuffer ? m_activeBuffer() : nullptr;
    if (buffer) {
        // Whether a non-empty selection may be overwritten is decided before the in-place check
        // and is used only when that check fails.
        const bool replace = !m_ctx.config.DontEditSelection && buffer->selectionLength() > 0;
        if (tagStillThere(*buffer)) {
            // Only what changed in the image tag is written; the rest of the
            // tag and of the selection stays.
            EditorBuffer::Pos from = m_caretTagFrom, to = m_caretTagTo;
            // A tag read from the selection has no stored range. Its range is rebuilt from the
            // selection start plus the UTF-8 length of the selected text before the tag's start
            // and before its end.
            if (from < 0) {
                const EditorBuffer::Pos base = buffer->selectionStart();
                from = base + EditorBuffer::utf8Length(m_readText.left(m_read.start));
                to = base + EditorBuffer::utf8Length(m_readText.left(m_read.end));
            }
            const QString edited = ImageTag::edit(m_tagText, fields());
            // Nothing is written when the edit changes nothing, which leaves the buffer and its
            // selection untouched.
            if (edited != m_tagText) {
                buffer->setSelection(from, to);
                buffer->selectionReplace(edited);
            }
        } else if (replace) {
            buffer->selectionReplace(tag);
        } else {
            // The caret moves to the selection's end first, so a selection kept under
            // DontEditSelection stays in place and the tag follows it.
            buffer->setCaret(buffer->selectionEnd());
            buffer->selectionInsert(tag);
        }
    }
    // Without an active buffer the dialog closes and writes nothing.
    QDialog::accept();
}

void ImageInsertDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Unlike the element dialogs, this dialog is centred on every show.
    centreOnScreen(this);
}
