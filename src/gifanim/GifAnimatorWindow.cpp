/*
 * Edits one GifAnimation held in m_anim. Buttons load, insert, cut, copy, paste and delete frames;
 * the detail fields and combos write straight into the current frame or the animation; save writes
 * through GifWriter. refresh rebuilds every widget from m_anim, and showFrame shows frame
 * m_current in three preview slots. Both set m_filling while filling widgets, so change handlers
 * ignore those updates. m_modified marks unsaved edits, which maybeSave asks about before a load,
 * on close and from the program's close query.
 */
#include "gifanim/GifAnimatorWindow.h"

#include "core/AppContext.h"
#include "gifanim/GifImport.h"
#include "gifanim/GifPaletteDialog.h"
#include "gifanim/GifWriter.h"
#include "imaging/ImageView.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char *const Title = "GIF Animator";
const char *const NoImagesText = "No images.  Please load image or GIF animation.";
const char *const PictureFilter = "All pictures (*.gif;*.png;*.jpg;*.jpeg;*.bmp)|*.gif;*.png;*.jpg;*.jpeg;*.bmp|"
                                  "GIF files (*.gif)|*.gif|PNG files (*.png)|*.png|"
                                  "JPEG files (*.jpg;*.jpeg)|*.jpg;*.jpeg|BMP files (*.bmp)|*.bmp";

QLineEdit *numberBox(QWidget *parent, const char *name)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    b->setMaximumWidth(70);
    return b;
}

} // namespace

GifAnimatorWindow::GifAnimatorWindow(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("gif_animator"));
    setWindowTitle(QLatin1String(Title));
    setAttribute(Qt::WA_DeleteOnClose);

    // The left column holds the previews, the scroller and the two groups; the right column holds
    // the buttons.
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 1);

    // The previous, current and next frame, each framed under its caption.
    auto *previews = new QHBoxLayout;
    static const char *const slotNames[3] = {"Previous image", "Current image", "Next image"};
    for (int i = 0; i < 3; ++i) {
        auto *col = new QVBoxLayout;
        m_captions[i] = new QLabel(this);
        m_captions[i]->setObjectName(QStringLiteral("preview_caption(%1)").arg(i));
        m_captions[i]->setAlignment(Qt::AlignHCenter);
        auto *frame = new QFrame(this);
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        auto *fl = new QVBoxLayout(frame);
        fl->setContentsMargins(2, 2, 2, 2);
        m_views[i] = new ImageView(frame);
        m_views[i]->setObjectName(QStringLiteral("preview_gif(%1)").arg(i));
        m_views[i]->setAccessibleName(QLatin1String(slotNames[i]));
        m_views[i]->setFitted(true);
        // The current slot is 200×150 and its neighbours 150×112. showPreviewSlot and framePicture
        // size the picture from the view's fixed size.
        m_views[i]->setFixedSize(i == 1 ? 200 : 150, i == 1 ? 150 : 112);
        fl->addWidget(m_views[i]);
        col->addWidget(m_captions[i]);
        col->addWidget(frame, 0, Qt::AlignHCenter);
        previews->addLayout(col);
        previews->setAlignment(col, Qt::AlignTop);
    }
    left->addLayout(previews);

    auto *scrollRow = new QHBoxLayout;
    m_scroller = new QScrollBar(Qt::Horizontal, this);
    m_scroller->setObjectName(QStringLiteral("image_scroller"));
    m_scroller->setAccessibleName(QStringLiteral("Current image"));
    // Scroller values are 1-based frame numbers. refresh sets the range to 1..n, and with no
    // frames it stays 1..1.
    m_scroller->setRange(1, 1);
    m_scroller->setPageStep(1);
    auto *countLabel = new QLabel(QStringLiteral("Images:"), this);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("image_count"));
    m_count->setMinimumWidth(70);
    countLabel->setBuddy(m_count);
    scrollRow->addWidget(m_scroller, 1);
    scrollRow->addWidget(countLabel);
    scrollRow->addWidget(m_count);
    left->addLayout(scrollRow);

    auto *groups = new QHBoxLayout;
    left->addLayout(groups);

    auto *details = new QGroupBox(QStringLiteral("Current Image Details"), this);
    auto *dl = new QFormLayout(details);
    m_width = numberBox(details, "display_width");
    m_height = numberBox(details, "display_height");
    // Width and height are shown only. No handler writes them back, because they belong with the
    // frame's stored LZW data.
    m_width->setReadOnly(true);
    m_height->setReadOnly(true);
    m_top = numberBox(details, "display_top");
    m_left = numberBox(details, "display_left");
    m_delay = numberBox(details, "display_delay");
    dl->addRow(QStringLiteral("Width:"), m_width);
    dl->addRow(QStringLiteral("Height:"), m_height);
    dl->addRow(QStringLiteral("&Top:"), m_top);
    dl->addRow(QStringLiteral("&Left:"), m_left);
    dl->addRow(QStringLiteral("&Delay (1/100 s):"), m_delay);
    m_interlaced = new QCheckBox(QStringLiteral("Interlaced?"), details);
    m_interlaced->setObjectName(QStringLiteral("display_interlaced"));
    m_interlaced->setEnabled(false);
    dl->addRow(QString(), m_interlaced);
    m_disposal = new QComboBox(details);
    m_disposal->setObjectName(QStringLiteral("display_disposal"));
    m_disposal->addItems({QStringLiteral("No disposal specified."), QStringLiteral("Keep image."),
                          QStringLiteral("Restore to background colour."), QStringLiteral("Restore to previous.")});
    m_disposal->setCurrentIndex(0);
    dl->addRow(QStringLiteral("Disposal &Method:"), m_disposal);
    groups->addWidget(details);

    auto *anim = new QGroupBox(QStringLiteral("Animation"), this);
    auto *al = new QFormLayout(anim);
    m_header = new QLineEdit(anim);
    m_header->setObjectName(QStringLiteral("Text1"));
    m_header->setAccessibleName(QStringLiteral("GIF Header"));
    // Hidden, but refresh still fills them with the header and application id.
    m_header->setVisible(false);
    m_appId = new QLineEdit(anim);
    m_appId->setObjectName(QStringLiteral("Text4"));
    m_appId->setAccessibleName(QStringLiteral("Application"));
    m_appId->setVisible(false);
    m_screenW = numberBox(anim, "Text2");
    m_screenH = numberBox(anim, "Text3");
    al->addRow(QStringLiteral("&Width:"), m_screenW);
    al->addRow(QStringLiteral("&Height:"), m_screenH);
    m_colours = new QLabel(anim);
    m_colours->setObjectName(QStringLiteral("colour_count"));
    al->addRow(QStringLiteral("Colours:"), m_colours);
    // How often browsers show the animation: the NETSCAPE2.0 loop count
    // (Number of times n is loop count n - 1; Once is no loop block).
    auto *plays = new QHBoxLayout;
    m_loopMode = new QComboBox(anim);
    m_loopMode->setObjectName(QStringLiteral("loop_mode"));
    m_loopMode->setAccessibleName(QStringLiteral("Plays"));
    m_loopMode->addItems({QStringLiteral("Forever"), QStringLiteral("Once"), QStringLiteral("Number of times:")});
    m_loopTimes = new QSpinBox(anim);
    m_loopTimes->setObjectName(QStringLiteral("loop_times"));
    m_loopTimes->setAccessibleName(QStringLiteral("Number of times"));
    // Starts at 2 because 1 is "Once" and 0 is "Forever".
    m_loopTimes->setRange(2, GifAnimation::MaxPlays);
    plays->addWidget(m_loopMode);
    plays->addWidget(m_loopTimes);
    plays->addStretch(1);
    auto *playsLabel = new QLabel(QStringLiteral("&Plays:"), anim);
    al->addRow(playsLabel, plays);
    auto *tr = new QHBoxLayout;
    m_transparent = new QCheckBox(QStringLiteral("Transparent?"), anim);
    m_transparent->setObjectName(QStringLiteral("transparent_flag"));
    m_swatch = new QLabel(anim);
    m_swatch->setObjectName(QStringLiteral("transparent_colour"));
    m_swatch->setAccessibleName(QStringLiteral("Transparent colour"));
    m_swatch->setFixedSize(32, 18);
    m_swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_swatch->setAutoFillBackground(true);
    tr->addWidget(m_transparent);
    tr->addWidget(m_swatch);
    tr->addStretch(1);
    al->addRow(tr);
    m_comment = new QPlainTextEdit(anim);
    m_comment->setObjectName(QStringLiteral("comment"));
    m_comment->setTabChangesFocus(true);
    m_comment->setMaximumHeight(70);
    al->addRow(QStringLiteral("&Comment:"), m_comment);
    groups->addWidget(anim, 1);
    // Links each form label to its field so the & shortcuts focus it. Spanning rows have no label
    // and are skipped. The plays row's field is a layout, which has no widget, so its buddy is set
    // separately below.
    for (auto *form : {dl, al})
        for (int r = 0; r < form->rowCount(); ++r)
            if (auto *l = qobject_cast<QLabel *>(form->itemAt(r, QFormLayout::LabelRole)
                                                     ? form->itemAt(r, QFormLayout::LabelRole)->widget()
                                                     : nullptr))
                l->setBuddy(form->itemAt(r, QFormLayout::FieldRole)->widget());
    playsLabel->setBuddy(m_loopMode);

    auto *buttons = new QVBoxLayout;
    outer->addLayout(buttons);
    auto button = [this, buttons](const char *text, const char *name) {
        auto *b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(name));
        // Without auto-default, pressing Return in a number field commits through returnPressed
        // instead of pressing a focused button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_loadAnim = button("Load GIF Anim", "Command2");
    m_loadImage = button("Load image...", "load_frame");
    buttons->addSpacing(8);
    m_delete = button("Delete Image", "delete_frame");
    m_cut = button("Cut Image", "cut_frame");
    m_copy = button("Copy Image", "copy_frame");
    m_paste = button("Paste Image", "paste_frame");
    buttons->addSpacing(8);
    m_save = button("Save GIF Anim", "save_gifanim");
    m_start = button("Preview", "start_preview");
    m_stop = button("Stop Preview", "preview_stop");
    m_stop->setVisible(false);
    m_palette = button("Palette/Transparency", "Command5");
    buttons->addStretch(1);
    QPushButton *help = button("Help", "Command3");
    m_cancel = button("Cancel", "Command4");

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("preview_timer"));

    connect(m_loadAnim, &QPushButton::clicked, this, &GifAnimatorWindow::loadAnimationClicked);
    connect(m_loadImage, &QPushButton::clicked, this, &GifAnimatorWindow::loadImageClicked);
    connect(m_delete, &QPushButton::clicked, this, &GifAnimatorWindow::deleteFrame);
    connect(m_cut, &QPushButton::clicked, this, &GifAnimatorWindow::cutFrame);
    connect(m_copy, &QPushButton::clicked, this, &GifAnimatorWindow::copyFrame);
    connect(m_paste, &QPushButton::clicked, this, &GifAnimatorWindow::pasteFrame);
    connect(m_save, &QPushButton::clicked, this, &GifAnimatorWindow::save);
    connect(m_start, &QPushButton::clicked, this, &GifAnimatorWindow::startPreview);
    connect(m_stop, &QPushButton::clicked, this, &GifAnimatorWindow::stopPreview);
    connect(m_palette, &QPushButton::clicked, this, &GifAnimatorWindow::openPalette);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(GifAnimatorHelp);
    });
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_timer, &QTimer::timeout, this, &GifAnimatorWindow::previewTick);
    // The value is 1-based, so frame index v - 1. It is ignored while m_filling, so setValue in
    // refresh and showFrame does not recurse.
    connect(m_scroller, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_filling)
            showFrame(v - 1);
    });
    // Transparency is switched on every frame, not just the current one. With no frames the box
    // simply unchecks.
    connect(m_transparent, &QCheckBox::clicked, this, [this](bool on) {
        if (m_anim.frames.isEmpty()) {
            m_transparent->setChecked(false);
            return;
        }
        for (GifFrame &f : m_anim.frames)
            f.transparent = on;
        setModified();
        showSwatch();
    });
    // activated fires only for user choices. The index 0..3 is stored as the disposal value.
    connect(m_disposal, &QComboBox::activated, this, [this](int i) {
        if (m_current < 0 || i < 0)
            return;
        m_anim.frames[m_current].disposal = quint8(i);
        setModified();
    });
    connect(m_loopMode, &QComboBox::activated, this, &GifAnimatorWindow::playsChosen);
    // valueChanged also fires from showPlays' setValue; playsChosen returns early in that case
    // because m_filling is set.
    connect(m_loopTimes, &QSpinBox::valueChanged, this, &GifAnimatorWindow::playsChosen);
    // setPlainText in refresh also emits textChanged; the m_filling guard keeps that from counting
    // as an edit.
    connect(m_comment, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling)
            return;
        m_anim.setCommentText(m_comment->toPlainText());
        setModified();
    });
    // These fields commit on focus-out through eventFilter, or on Return.
    for (QLineEdit *b : {m_top, m_left, m_delay, m_screenW, m_screenH}) {
        b->installEventFilter(this);
        connect(b, &QLineEdit::returnPressed, this, [this, b] { fieldLeft(b); });
    }

    left->addStretch(1);

    // Lets the program's own close ask about an unsaved animation. The destructor removes the
    // query again.
    m_closeQuery = m_ctx.addCloseQuery([this] { return maybeSave(); });
    refresh();
    m_loadAnim->setFocus();
    resize(sizeHint().expandedTo(QSize(820, 0)));
    centreOnScreen(this);
}

GifAnimatorWindow::~GifAnimatorWindow() { m_ctx.removeCloseQuery(m_closeQuery); }

void GifAnimatorWindow::showMessage(const QString &text)
{
    m_ctx.prompts().message(text, QLatin1String(Title), Prompts::Icon::Exclamation);
}

void GifAnimatorWindow::showReadResult(const GifReader::Result &r)
{
    const QString text = r.message();
    if (!text.isEmpty())
        showMessage(text);
}

// --- loading ---------------------------------------------------------------

void GifAnimatorWindow::loadAnimationClicked()
{
    // Loading replaces the animation, so unsaved changes are asked about first.
    if (!maybeSave())
        return;
    Prompts::FileRequest req;
    req.title = QStringLiteral("Load GIF Anim");
    req.directory = m_ctx.currentDir;
    const auto path = m_ctx.prompts().openFile(req);
    if (!path)
        return;
    m_ctx.currentDir = QFileInfo(*path).absolutePath();
    loadAnimation(*path);
}

bool GifAnimatorWindow::loadAnimation(const QString &path)
{
    stopPreview();
    const GifReader::Result r = GifReader::readFile(path, m_anim, GifReader::Mode::Replace);
    showReadResult(r);
    // A partial read that still produced frames keeps them and counts as unmodified. Only a full
    // Ok read returns true.
    if (r.status == GifReader::Status::Ok || r.framesRead > 0) {
        m_current = m_anim.frames.isEmpty() ? -1 : 0;
        m_modified = false;
    }
    refresh();
    return r.status == GifReader::Status::Ok;
}

void GifAnimatorWindow::loadImageClicked()
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Load image");
    req.directory = m_ctx.currentDir;
    req.filter = QLatin1String(PictureFilter);
    const auto path = m_ctx.prompts().openFile(req);
    if (!path)
        return;
    m_ctx.currentDir = QFileInfo(*path).absolutePath();
    insertFile(*path);
}

// Inserts in front of the current frame, or at 0 when there is none.
bool GifAnimatorWindow::insertFile(const QString &path) { return insertAt(path, std::max(m_current, 0)); }

bool GifAnimatorWindow::appendFile(const QString &path) { return insertAt(path, int(m_anim.frames.size())); }

bool GifAnimatorWindow::insertAt(const QString &path, int position)
{
    const GifReader::Result r = GifImport::insertFile(path, m_anim, position);
    showReadResult(r);
    // Even a read that fails may add frames, and those mark the animation modified. m_current
    // keeps its index, which now holds the first inserted frame.
    if (r.framesRead > 0) {
        setModified();
        if (m_current < 0)
            m_current = 0;
    }
    refresh();
    return r.status == GifReader::Status::Ok;
}

// Clamped to the same 0..32000 the delay field accepts.
void GifAnimatorWindow::setAllDelays(int delay)
{
    for (GifFrame &f : m_anim.frames)
        f.delay = quint16(std::clamp(delay, 0, 32000));
    setModified();
    refresh();
}

// Marks modified only when the number of showings changes. showPlays then brings the combo and
// spin box in line.
void GifAnimatorWindow::setPlays(int plays)
{
    if (plays != m_anim.plays()) {
        m_anim.setPlays(plays);
        setModified();
    }
    showPlays();
}

// --- frames ----------------------------------------------------------------

void GifAnimatorWindow::deleteFrame()
{
    if (m_current < 0)
        return;
    // Deleting the last frame moves the current index back one. Deleting the only frame leaves -1.
    m_anim.frames.removeAt(m_current);
    if (m_current >= m_anim.frames.size())
        m_current = int(m_anim.frames.size()) - 1;
    setModified();
    refresh();
}

void GifAnimatorWindow::copyFrame()
{
    if (m_current < 0)
        return;
    // The clip keeps the global table as it was at copy time. After loading an animation with a
    // different table, insertFrame gives the pasted frame that old table as its own.
    m_clip = Clip{m_anim.frames[m_current], m_anim.globalPalette};
    updateEnabling();
}

// Both steps return early when there is no current frame.
void GifAnimatorWindow::cutFrame()
{
    copyFrame();
    deleteFrame();
}

void GifAnimatorWindow::pasteFrame()
{
    if (!m_clip)
        return;
    // The pasted frame goes in front of the current one, or at 0, and becomes current.
    const int at = std::max(m_current, 0);
    m_anim.insertFrame(at, m_clip->frame, m_clip->palette);
    m_current = at;
    setModified();
    refresh();
}

// --- showing ---------------------------------------------------------------

void GifAnimatorWindow::refresh()
{
    const int n = int(m_anim.frames.size());
    if (n == 0)
        m_current = -1;
    else
        m_current = std::clamp(m_current, 0, n - 1);
    {
        // The rollback restores m_filling's previous value at the end of this block, so a caller
        // that already set it keeps it set.
        QScopedValueRollback<bool> g(m_filling, true);
        m_scroller->setRange(1, std::max(n, 1));
        m_scroller->setValue(m_current + 1);
        m_colours->setNum(m_anim.colourCount());
        m_header->setText(QString::fromLatin1(m_anim.version));
        m_appId->setText(QString::fromLatin1(m_anim.applicationId));
        m_screenW->setText(QString::number(m_anim.screenWidth));
        m_screenH->setText(QString::number(m_anim.screenHeight));
        // The text is replaced only when it differs, because setPlainText resets the editor's
        // cursor and undo history.
        if (m_comment->toPlainText() != m_anim.commentText())
            m_comment->setPlainText(m_anim.commentText());
        showPlays();
    }
    showFrame(m_current);
    updateEnabling();
}

// The index is clamped into range. The slots show frames current - 1, current and current + 1, and
// a slot past either end stays empty.
void GifAnimatorWindow::showFrame(int index)
{
    const int n = int(m_anim.frames.size());
    QScopedValueRollback<bool> g(m_filling, true);
    if (n == 0) {
        m_current = -1;
        for (int s = 0; s < 3; ++s)
            showPreviewSlot(s, -1);
        for (QLineEdit *b : {m_width, m_height, m_top, m_left, m_delay})
            b->clear();
        m_interlaced->setChecked(false);
        m_transparent->setChecked(false);
        m_disposal->setCurrentIndex(0);
        m_count->setText(QStringLiteral("0"));
        showSwatch();
        return;
    }
    m_current = std::clamp(index, 0, n - 1);
    m_scroller->setValue(m_current + 1);
    for (int s = 0; s < 3; ++s)
        showPreviewSlot(s, m_current - 1 + s);
    const GifFrame &f = m_anim.frames[m_current];
    m_width->setText(QString::number(f.width));
    m_height->setText(QString::number(f.height));
    m_top->setText(QString::number(f.top));
    m_left->setText(QString::number(f.left));
    m_delay->setText(QString::number(f.delay));
    m_interlaced->setChecked(f.interlaced);
    // Disposal values 4 to 7 leave the combo with no selection, while the stored value is kept.
    m_disposal->setCurrentIndex(f.disposal < 4 ? f.disposal : -1);
    m_transparent->setChecked(f.transparent);
    m_count->setText(QStringLiteral("%1 of %2").arg(m_current + 1).arg(n));
    showSwatch();
}

void GifAnimatorWindow::showPreviewSlot(int slot, int frame)
{
    ImageView *v = m_views[slot];
    if (frame < 0 || frame >= m_anim.frames.size()) {
        v->clearImage();
        m_captions[slot]->clear();
        return;
    }
    m_captions[slot]->setText(QString::number(frame + 1));
    const QSize area = v->size();
    const QImage picture = framePicture(m_anim, frame, area);
    if (picture.isNull()) {
        v->clearImage();
        return;
    }
    // Centred in its box, scaled down (never up) to fit.
    QSize s = picture.size();
    if (s.width() > area.width() || s.height() > area.height())
        s = s.scaled(area, Qt::KeepAspectRatio);
    v->setViewRect(QRect(QPoint((area.width() - s.width()) / 2, (area.height() - s.height()) / 2), s));
    v->setImage(picture);
}

// Draws frame i alone at its left and top offsets on a logical-screen-sized canvas over a
// checkerboard; earlier frames and disposal are not composed. Returns a null image for an index
// out of range, a canvas too large, or data that does not decode.
QImage GifAnimatorWindow::framePicture(const GifAnimation &anim, int i, QSize area)
{
    if (i < 0 || i >= anim.frames.size())
        return {};
    const GifFrame &f = anim.frames[i];
    // A screen of 0 (as typed) still shows the frame.
    const int w = anim.screenWidth ? anim.screenWidth : f.left + f.width;
    const int h = anim.screenHeight ? anim.screenHeight : f.top + f.height;
    // A screen past the allocation limit shows an empty slot.
    if (w < 1 || h < 1 || qint64(w) * h * 4 > PreviewLimitBytes)
        return {};
    Image frame;
    // GifWriter::framePictureBytes supplies the frame as GIF bytes, which Image decodes.
    if (!frame.loadData(GifWriter::framePictureBytes(anim, i)))
        return {};
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    // Squares of about 6 pixels as shown.
    double scale = 1.0;
    if (area.width() > 0 && area.height() > 0 && (w > area.width() || h > area.height()))
        scale = std::min(double(area.width()) / w, double(area.height()) / h);
    // The cell size makes squares about 6 pixels as shown. A 600×300 screen in a 200×150 view has
    // scale 1/3, giving 18-pixel cells that appear 6 pixels wide; a screen that fits has scale 1
    // and 6-pixel cells.
    const int cell = std::max(1, int(std::lround(6.0 / scale)));
    out.fill(CheckLight);
    QPainter p(&out);
    // Odd rows of cells start one cell in, and the step is two cells, which forms the
    // checkerboard.
    for (int y = 0; y < h; y += cell)
        for (int x = ((y / cell) % 2) * cell; x < w; x += 2 * cell)
            p.fillRect(x, y, cell, cell, QColor::fromRgba(CheckDark));
    p.drawImage(f.left, f.top, frame.qimage());
    p.end();
    return out;
}

// Shows the palette colour at the frame's transparent index. An index past the end of the table,
// or no frame at all, shows the window background. The tooltip gives the colour's name.
void GifAnimatorWindow::showSwatch()
{
    QColor c = palette().color(QPalette::Window);
    if (m_current >= 0) {
        const GifFrame &f = m_anim.frames[m_current];
        const QByteArray pal = m_anim.paletteOf(m_current);
        const int i = f.transparentIndex;
        if (3 * i + 2 < pal.size())
            c = QColor(quint8(pal[3 * i]), quint8(pal[3 * i + 1]), quint8(pal[3 * i + 2]));
    }
    QPalette p = m_swatch->palette();
    p.setColor(QPalette::Window, c);
    m_swatch->setPalette(p);
    m_swatch->setToolTip(c.name());
}

void GifAnimatorWindow::showPlays()
{
    const int plays = m_anim.plays();
    QScopedValueRollback<bool> g(m_filling, true);
    // 0 maps to Forever and 1 to Once. Any other count selects "Number of times:" and its spin
    // value; otherwise the spin box keeps its last value.
    m_loopMode->setCurrentIndex(plays == 0 ? 0 : plays == 1 ? 1 : 2);
    if (plays > 1)
        m_loopTimes->setValue(plays);
    m_loopTimes->setEnabled(plays > 1);
}

void GifAnimatorWindow::playsChosen()
{
    if (m_filling)
        return;
    const int mode = m_loopMode->currentIndex();
    // Choosing "Number of times:" uses the spin box's current value, which is always at least 2.
    const int plays = mode == 0 ? 0 : mode == 1 ? 1 : m_loopTimes->value();
    m_loopTimes->setEnabled(mode == 2);
    if (plays == m_anim.plays())
        return;
    m_anim.setPlays(plays);
    setModified();
}

void GifAnimatorWindow::updateEnabling()
{
    const bool any = !m_anim.frames.isEmpty();
    for (QPushButton *b : {m_delete, m_cut, m_copy, m_save})
        b->setEnabled(any);
    // Paste stays enabled once anything has been copied, including after another animation is
    // loaded.
    m_paste->setEnabled(m_clip.has_value());
}

// --- values ----------------------------------------------------------------

bool GifAnimatorWindow::eventFilter(QObject *o, QEvent *e)
{
    auto *box = qobject_cast<QLineEdit *>(o);
    // Remembers the text on focus-in so fieldLeft can restore it. An empty text is not remembered,
    // so the last non-empty one survives.
    if (box && e->type() == QEvent::FocusIn && !box->text().isEmpty())
        m_remembered = box->text();
    else if (box && e->type() == QEvent::FocusOut)
        fieldLeft(box);
    return QDialog::eventFilter(o, e);
}

void GifAnimatorWindow::fieldLeft(QLineEdit *box)
{
    const bool screen = box == m_screenW || box == m_screenH;
    // With no current frame, the frame fields are cleared, while the screen fields stay editable.
    if (!screen && m_current < 0) {
        box->clear();
        return;
    }
    bool ok = false;
    const int v = box->text().trimmed().toInt(&ok);
    // Text such as "abc" or "40000" is replaced by the remembered value and nothing is stored.
    if (!ok || v < 0 || v > 32000) {
        box->setText(m_remembered);
        return;
    }
    const auto value = quint16(v);
    if (box == m_screenW || box == m_screenH) {
        quint16 &field = box == m_screenW ? m_anim.screenWidth : m_anim.screenHeight;
        if (field == value)
            return;
        field = value;
        setModified();
        // The preview canvas takes the screen size, so the slots are redrawn.
        showFrame(m_current);
        return;
    }
    GifFrame &f = m_anim.frames[m_current];
    quint16 &field = box == m_top ? f.top : box == m_left ? f.left : f.delay;
    m_remembered = box->text();
    if (field == value)
        return;
    field = value;
    setModified();
    // The frame moves in the slots at once.
    if (box != m_delay)
        showFrame(m_current);
}

// --- palette ---------------------------------------------------------------

void GifAnimatorWindow::openPalette()
{
    if (m_anim.frames.isEmpty()) {
        showMessage(QLatin1String(NoImagesText));
        return;
    }
    // The current frame's colours: its own table, else the global one.
    const int frame = m_current;
    // Choosing "local" makes the chosen index apply to this frame alone. That holds for a frame
    // with its own table, or when there is no global table.
    const bool local = m_anim.frames[frame].hasLocalPalette() || !m_anim.hasGlobalPalette();
    auto *d = new GifPaletteDialog(m_ctx, m_anim.paletteOf(frame), m_anim.frames[frame].transparentIndex, this);
    if (m_anim.frames[frame].hasLocalPalette())
        d->setWindowTitle(QStringLiteral("GIF Local Palette"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &QDialog::accepted, this, [this, d, frame, local] {
        // Skipped when the dialog reports no click, or when the captured index is past the end of
        // the frames.
        if (!d->clicked() || frame >= m_anim.frames.size())
            return;
        const auto index = quint8(d->chosenIndex());
        // A frame's own table is its alone; the global one is shared by
        // every frame without a table of its own.
        if (local) {
            m_anim.frames[frame].transparentIndex = index;
        } else {
            for (GifFrame &f : m_anim.frames)
                if (!f.hasLocalPalette())
                    f.transparentIndex = index;
        }
        setModified();
        showFrame(m_current);
    });
    d->open();
}

// --- preview ---------------------------------------------------------------

bool GifAnimatorWindow::previewing() const { return m_timer->isActive(); }

void GifAnimatorWindow::startPreview()
{
    m_start->setVisible(false);
    m_stop->setVisible(true);
    // The first step comes after 20 ms; previewTick then sets each following interval.
    m_timer->start(20);
}

void GifAnimatorWindow::stopPreview()
{
    m_timer->stop();
    m_stop->setVisible(false);
    m_start->setVisible(true);
}

void GifAnimatorWindow::previewTick()
{
    const int n = int(m_anim.frames.size());
    if (n == 0)
        return;
    // Wraps from the last frame back to the first.
    showFrame((m_current + 1) % n);
    // Delays count hundredths of a second; 0 and 1 play at 100 ms, as browsers do.
    const int delay = m_anim.frames[m_current].delay;
    // The interval is the delay of the frame just shown; a delay of 5 gives 50 ms.
    m_timer->setInterval(delay <= 1 ? 100 : delay * 10);
}

// --- saving and closing ----------------------------------------------------

bool GifAnimatorWindow::save()
{
    if (m_anim.frames.isEmpty()) {
        showMessage(QLatin1String(NoImagesText));
        return false;
    }
    Prompts::FileRequest req;
    req.title = QStringLiteral("Save GIF Anim");
    req.directory = m_ctx.currentDir;
    req.filter = QStringLiteral("GIF files (*.gif)|*.gif");
    QString chosenFilter;
    req.selectedFilter = &chosenFilter;
    const auto chosen = m_ctx.prompts().saveFile(req);
    if (!chosen)
        return false;
    // The path receives the suffix of the chosen filter through Prompts::withFilterSuffix.
    const std::optional<QString> path = Prompts::withFilterSuffix(*chosen, chosenFilter);
    m_ctx.currentDir = QFileInfo(*path).absolutePath();
    if (QFileInfo::exists(*path)) {
        const auto answer = m_ctx.prompts().question(
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(*path).fileName()),
            QLatin1String(Title), Prompts::Buttons::YesNo, Prompts::Icon::Exclamation, Prompts::Answer::No);
        if (answer != Prompts::Answer::Yes)
            return false;
    }
    if (!GifWriter::saveFile(m_anim, *path)) {
        showMessage(QLatin1String(GifWriter::SaveErrorText));
        return false;
    }
    // Only a successful write clears the modified mark.
    m_modified = false;
    return true;
}

bool GifAnimatorWindow::maybeSave()
{
    // An animation without frames never prompts, even when marked modified.
    if (!m_modified || m_anim.frames.isEmpty())
        return true;
    const auto answer = m_ctx.prompts().question(
        QStringLiteral("The GIF animation has changed.\nDo you want to save the changes?"), QLatin1String(Title),
        Prompts::Buttons::YesNoCancel, Prompts::Icon::Exclamation, Prompts::Answer::Yes);
    switch (answer) {
    // If the file dialog is cancelled or the write fails, save returns false and the load or close
    // that asked is abandoned.
    case Prompts::Answer::Yes: return save();
    case Prompts::Answer::No:
        // The changes are given up: closing after the program's own close
        // query does not ask again.
        m_modified = false;
        return true;
    default: return false;
    }
}

void GifAnimatorWindow::closeEvent(QCloseEvent *e)
{
    if (!maybeSave()) {
        e->ignore();
        return;
    }
    stopPreview();
    m_modified = false; // answered: the main window does not ask again
    e->accept();
}

void GifAnimatorWindow::reject()
{
    // Esc stops the preview; otherwise it closes like Cancel.
    if (previewing())
        stopPreview();
    else
        close();
}

GifAnimatorWindow *openGifAnimator(AppContext &ctx, QWidget *parent)
{
    // One window per AppContext, kept in GifAnimatorState. Opening again raises and activates that
    // window instead of creating another.
    auto &state = ctx.state<GifAnimatorState>();
    if (!state.window)
        state.window = new GifAnimatorWindow(ctx, parent);
    state.window->show();
    state.window->raise();
    state.window->activateWindow();
    return state.window;
}
