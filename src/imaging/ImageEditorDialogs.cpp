/*
 * Builds the image editor's modal dialogs from Qt widgets: saving type, emboss direction, colour
 * conversion, image and canvas resizing, rotation, drop shadow, text entry and button bevelling.
 * Each dialog gathers the user's choices and exposes them through accessors such as step(),
 * format() or previewImage(), which the caller reads after the dialog closes. The dialogs that
 * preview an edit keep a scaled-down copy of the picture and run the same edit functions on that
 * copy. The anonymous helpers build the shared pieces: named sliders, fixed-width value labels,
 * framed preview views and colour boxes, and they centre each dialog over its parent's window. The
 * two resize dialogs check sizes in accept() and stay open while sizeProblem reports a problem.
 */
#include "imaging/ImageEditorDialogs.h"

#include "core/AppContext.h"
#include "imaging/ImageView.h"
#include "widgets/DialogButtons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

using namespace ImageEdits;

namespace {

// Builds a named slider with an accessible name. It sets the range before the value because
// QSlider clamps the value into its current range, which starts as 0 to 99; a depth of 1000 set
// first would become 99.
QSlider *slider(QWidget *parent, const QString &name, const QString &accessible, int lo, int hi, int value,
                Qt::Orientation o = Qt::Horizontal)
{
    auto *s = new QSlider(o, parent);
    s->setObjectName(name);
    s->setAccessibleName(accessible);
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

QLabel *valueLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // The label is made wide enough for "0000%", so it does not resize the layout as its text
    // changes, for example from "5" to "100%".
    l->setMinimumWidth(QFontMetrics(l->font()).horizontalAdvance(QStringLiteral("0000%")));
    return l;
}

// Builds a preview view of a fixed size with the object name given. Callers wrap it with frame()
// before adding it to a layout.
ImageView *framedPreview(QWidget *parent, const QString &name, QSize size)
{
    auto *v = new ImageView(parent);
    v->setObjectName(name);
    v->setAccessibleName(QStringLiteral("Preview"));
    v->setFixedSize(size);
    v->setFitted(true);
    v->setAutoFillBackground(true);
    return v;
}

// Puts the inner widget in a sunken styled panel with 2-pixel margins. The panel is returned, and
// it is the panel that goes into layouts.
QWidget *frame(QWidget *inner, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Sunken);
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(inner);
    return f;
}

// A copy of the picture no larger than box, for fast previews.
Image scaledCopy(const Image &src, QSize box, double *scale = nullptr)
{
    if (src.isNull())
        return {};
    // The factor is the smallest of 1 and the two box-to-source ratios, so a picture is never
    // enlarged. For example, 400x300 into a 95x79 box gives min(1, 0.2375, 0.263) = 0.2375, which
    // yields a 95x71 copy.
    const double f = std::min({1.0, double(box.width()) / src.width(), double(box.height()) / src.height()});
    if (scale)
        *scale = f;
    // A picture that already fits is returned as it is, and scale reports 1.
    if (f >= 1.0)
        return src;
    // The std::max(1, ...) keeps each side at least one pixel. A 1000x2 picture scaled by 0.095
    // would otherwise get a height of 0.
    return Image(src.toRgb().scaled(std::max(1, int(src.width() * f)), std::max(1, int(src.height() * f)),
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// A box that shows a colour (black marks the chosen place).
void paintBox(QPushButton *b, const QColor &c)
{
    // The colour goes into a style sheet through QColor::name(), which gives #rrggbb, so any alpha
    // in c is dropped.
    b->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid palette(mid);").arg(c.name()));
}

// adjustSize runs first so that rect() holds the laid-out size. The dialog's centre is then placed
// on the centre of the parent's top-level window. A dialog with no parent is not moved.
void centre(QDialog *d)
{
    d->adjustSize();
    if (QWidget *p = d->parentWidget())
        d->move(p->window()->geometry().center() - d->rect().center());
}

} // namespace

// ---- Save As ---------------------------------------------------------------

SaveTypeDialog::SaveTypeDialog(AppContext &ctx, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("image_editor_savetype"));
    setWindowTitle(QStringLiteral("Save As..."));
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *fmt = new QGroupBox(QStringLiteral("Format"), this);
    auto *fl = new QVBoxLayout(fmt);
    m_jpeg = new QRadioButton(QStringLiteral("JPEG"), fmt);
    m_jpeg->setObjectName(QStringLiteral("format_jpeg"));
    m_gif = new QRadioButton(QStringLiteral("GIF"), fmt);
    m_gif->setObjectName(QStringLiteral("format_gif"));
    m_bmp = new QRadioButton(QStringLiteral("BMP"), fmt);
    m_bmp->setObjectName(QStringLiteral("format_bmp"));
    for (QRadioButton *b : {m_jpeg, m_gif, m_bmp})
        fl->addWidget(b);
    auto *depth = new QGroupBox(QStringLiteral("Colour depth"), this);
    auto *dl = new QVBoxLayout(depth);
    m_24 = new QRadioButton(QStringLiteral("24 bit (16mill)"), depth);
    m_24->setObjectName(QStringLiteral("depth_24"));
    m_8 = new QRadioButton(QStringLiteral("8 bit (256)"), depth);
    m_8->setObjectName(QStringLiteral("depth_8"));
    m_4 = new QRadioButton(QStringLiteral("4 bit (16)"), depth);
    m_4->setObjectName(QStringLiteral("depth_4"));
    for (QRadioButton *b : {m_24, m_8, m_4})
        dl->addWidget(b);
    row->addWidget(fmt);
    row->addWidget(depth);
    outer->addLayout(row);
    auto *q = new QGroupBox(QStringLiteral("JPEG Compression"), this);
    auto *ql = new QHBoxLayout(q);
    // The quality slider runs from 5 to 100 and starts at 75, the same range and default as
    // --quality in ImageEditArgs.
    m_quality = slider(q, QStringLiteral("jpeg_scroller"), QStringLiteral("JPEG Compression"), 5, 100, 75);
    m_qualityText = valueLabel(q, QStringLiteral("compression_indicator"), QStringLiteral("75"));
    ql->addWidget(m_quality, 1);
    ql->addWidget(m_qualityText);
    // The number beside the slider follows it through QLabel::setNum.
    connect(m_quality, &QSlider::valueChanged, m_qualityText, qOverload<int>(&QLabel::setNum));
    outer->addWidget(q);
    addDialogButtons(this, outer, ctx, 96, QStringLiteral("ok_button"), QStringLiteral("help_button"),
                     QStringLiteral("cancel_button"));
    // These use clicked rather than toggled. choose() checks buttons itself, and setChecked does
    // not emit clicked, so no call loops back into choose().
    connect(m_jpeg, &QRadioButton::clicked, this, [this] { choose(Image::Format::Jpeg); });
    connect(m_gif, &QRadioButton::clicked, this, [this] { choose(Image::Format::Gif); });
    connect(m_bmp, &QRadioButton::clicked, this, [this] { choose(Image::Format::Bmp); });
    // 24-bit is checked before choose(Jpeg) runs, and choose() also forces 24-bit for JPEG.
    m_24->setChecked(true);
    choose(Image::Format::Jpeg);
    centre(this);
}

// Keeps the format and the depth pairings consistent. JPEG allows 24 and 8 bits and is set to 24.
// GIF allows only 8 bits and is set to 8. BMP allows all three depths and keeps the current one.
// Quality is enabled only for JPEG. The forced checks mean no disabled depth stays selected; for
// example, BMP at 4 bits switched to GIF becomes 8 bits. The format and depth buttons sit in
// separate group boxes, so each set is exclusive on its own.
void SaveTypeDialog::choose(Image::Format f)
{
    (f == Image::Format::Jpeg ? m_jpeg : f == Image::Format::Gif ? m_gif : m_bmp)->setChecked(true);
    const bool jpeg = f == Image::Format::Jpeg, gif = f == Image::Format::Gif;
    m_quality->setEnabled(jpeg);
    m_24->setEnabled(!gif);
    m_8->setEnabled(true);
    m_4->setEnabled(f == Image::Format::Bmp);
    if (jpeg)
        m_24->setChecked(true);
    if (gif)
        m_8->setChecked(true);
}

Image::Format SaveTypeDialog::format() const
{
    // When neither GIF nor BMP is checked, the result is JPEG.
    return m_gif->isChecked() ? Image::Format::Gif : m_bmp->isChecked() ? Image::Format::Bmp : Image::Format::Jpeg;
}

// Returns 4 or 8 when that button is checked, otherwise 24.
int SaveTypeDialog::bits() const { return m_4->isChecked() ? 4 : m_8->isChecked() ? 8 : 24; }
int SaveTypeDialog::quality() const { return m_quality->value(); }

// ---- Direction of filter ---------------------------------------------------

FilterDirectionDialog::FilterDirectionDialog(AppContext &ctx, const Image &source, const EmbossSettings &settings,
                                             QWidget *parent)
    : QDialog(parent)
    , m_source(scaledCopy(source, QSize(95, 79)))
    , m_settings(settings)
{
    setObjectName(QStringLiteral("filter_direction"));
    setWindowTitle(QStringLiteral("Direction of filter"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(QStringLiteral("Please select direction of filter"), this));
    auto *row = new QHBoxLayout;
    auto *grid = new QGridLayout;
    // Compass layout: NW N NE / W . E / SW S SE.
    static const char *names[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    // Index i is both the button id and the direction value: names run clockwise from N (0) to NW
    // (7), and cells gives each one's row and column in the 3x3 grid. The button whose index
    // equals the starting direction is checked.
    static const int cells[8][2] = {{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}};
    auto *dirs = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        auto *b = new QPushButton(QLatin1String(names[i]), this);
        b->setObjectName(QStringLiteral("direction_%1").arg(QLatin1String(names[i])));
        b->setCheckable(true);
        b->setChecked(i == m_settings.direction);
        b->setFixedWidth(40);
        dirs->addButton(b, i);
        grid->addWidget(b, cells[i][0], cells[i][1]);
    }
    // A click stores the button's id as the direction, then refreshes the preview only in
    // real-time mode.
    connect(dirs, &QButtonGroup::idClicked, this, [this](int id) {
        m_settings.direction = id;
        changed();
    });
    row->addLayout(grid);
    auto *depthBox = new QVBoxLayout;
    auto *depthLabel = new QLabel(QStringLiteral("Depth"), this);
    // The depth slider runs vertically from 1 to 1000. Inverted appearance flips which end holds
    // the minimum.
    m_depth = slider(this, QStringLiteral("depth_scroller"), QStringLiteral("Depth"), 1, 1000, m_settings.depth, Qt::Vertical);
    m_depth->setPageStep(20);
    m_depth->setInvertedAppearance(true);
    depthLabel->setBuddy(m_depth);
    m_depthText = valueLabel(this, QStringLiteral("depth_value"), QString::number(m_settings.depth));
    depthBox->addWidget(depthLabel);
    depthBox->addWidget(m_depth, 1, Qt::AlignHCenter);
    depthBox->addWidget(m_depthText);
    row->addLayout(depthBox);
    auto *pv = new QVBoxLayout;
    m_preview = framedPreview(this, QStringLiteral("preview_picture"), QSize(95, 79));
    pv->addWidget(frame(m_preview, this));
    auto *previewButton = new QPushButton(QStringLiteral("Preview"), this);
    previewButton->setObjectName(QStringLiteral("preview_button"));
    m_realtime = new QCheckBox(QStringLiteral("Real time preview"), this);
    m_realtime->setObjectName(QStringLiteral("realtime_preview"));
    pv->addWidget(previewButton);
    pv->addWidget(m_realtime);
    pv->addStretch(1);
    row->addLayout(pv);
    outer->addLayout(row);
    connect(m_depth, &QSlider::valueChanged, this, [this](int v) {
        m_settings.depth = v;
        m_depthText->setNum(v);
        changed();
    });
    connect(previewButton, &QPushButton::clicked, this, &FilterDirectionDialog::preview);
    // Clicking the check box itself calls preview(), so ticking or unticking it draws the preview
    // once.
    connect(m_realtime, &QCheckBox::clicked, this, &FilterDirectionDialog::preview);
    addDialogButtons(this, outer, ctx, 92, QStringLiteral("ok_button"), QStringLiteral("help_button"),
                     QStringLiteral("cancel_button"));
    centre(this);
}

// Moving a control redraws only while "Real time preview" is ticked. Otherwise the preview waits
// for the Preview button.
void FilterDirectionDialog::changed()
{
    if (m_realtime->isChecked())
        preview();
}

// The emboss is applied to a local Image taken from m_source, not to m_source itself, so each
// preview starts from the scaled source rather than from the last result. Until the first preview,
// the view holds only what framedPreview set up.
void FilterDirectionDialog::preview()
{
    Image p = m_source;
    p.emboss(m_settings.direction, m_settings.depth);
    m_preview->setImage(p);
}

// Returns whatever image the preview view last received, which is the scaled-down picture, not the
// full-size one.
const Image &FilterDirectionDialog::previewImage() const { return m_preview->image(); }

// ---- Colour Conversion -----------------------------------------------------

ColourConvertDialog::ColourConvertDialog(AppContext &ctx, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("image_editor_colourconvert"));
    setWindowTitle(QStringLiteral("Colour Conversion"));
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *to = new QGroupBox(QStringLiteral("Convert to"), this);
    auto *tl = new QVBoxLayout(to);
    m_bits = new QButtonGroup(this);
    // Each button's id is its bit count, so m_bits->checkedId() gives the depth directly, for
    // example 8 for "8bit - 256 colours". 24 bits is checked at the start.
    const std::pair<int, const char *> depths[] = {{24, "24bit - 16 million colours"}, {16, "16bit - 65 thousand colours"},
                                                   {8, "8bit - 256 colours"},          {4, "4bit - 16 colours"},
                                                   {1, "1bit - 2 colours"}};
    for (const auto &[bits, text] : depths) {
        auto *b = new QRadioButton(QLatin1String(text), to);
        b->setObjectName(QStringLiteral("bits_%1").arg(bits));
        b->setChecked(bits == 24);
        m_bits->addButton(b, bits);
        tl->addWidget(b);
    }
    auto *pal = new QGroupBox(QStringLiteral("Palette Options"), this);
    auto *pl = new QVBoxLayout(pal);
    m_palette = new QButtonGroup(this);
    // The palette buttons use int(Image::Palette) as their ids, so step() can cast checkedId()
    // back. Optimised is checked at the start.
    const std::pair<Image::Palette, const char *> palettes[] = {{Image::Palette::Current, "Current palette"},
                                                                {Image::Palette::Optimised, "Optimized palette"},
                                                                {Image::Palette::System, "Include Windows palette"}};
    // Object names matched by position to the palettes array through i.
    const char *palNames[] = {"palette_current", "palette_optimized", "palette_windows"};
    int i = 0;
    for (const auto &[p, text] : palettes) {
        auto *b = new QRadioButton(QLatin1String(text), pal);
        b->setObjectName(QLatin1String(palNames[i++]));
        b->setChecked(p == Image::Palette::Optimised);
        m_palette->addButton(b, int(p));
        pl->addWidget(b);
    }
    // "No palette" joins the same exclusive group under the id of Image::Palette::None. It is kept
    // in m_none so that update() can tell it apart from the others.
    m_none = new QRadioButton(QStringLiteral("No palette"), pal);
    m_none->setObjectName(QStringLiteral("palette_none"));
    m_palette->addButton(m_none, int(Image::Palette::None));
    pl->addWidget(m_none);
    row->addWidget(to);
    row->addWidget(pal);
    outer->addLayout(row);
    auto *dl = new QLabel(QStringLiteral("&Dithering Method"), this);
    m_dither = new QComboBox(this);
    m_dither->setObjectName(QStringLiteral("dither_method"));
    m_dither->addItems(ditherMethodNames());
    dl->setBuddy(m_dither);
    outer->addWidget(dl);
    outer->addWidget(m_dither);
    // Only a click on a depth re-runs update(); palette clicks need no cross-checks.
    connect(m_bits, &QButtonGroup::idClicked, this, &ColourConvertDialog::update);
    addDialogButtons(this, outer, ctx, 93, QStringLiteral("ok_button"), QStringLiteral("help_button"),
                     QStringLiteral("cancel_button"));
    // At 24 bits this call selects "No palette" and disables the other palette buttons and the
    // dithering list before the dialog is shown.
    update();
    centre(this);
}

// For 16 and 24 bits only "No palette" is enabled, and it is selected. For 8, 4 and 1 bits it is
// disabled and the other three are enabled. Moving from a deep depth to a shallow one while "No
// palette" is selected switches the choice to Optimised, so a disabled button never stays checked.
// Dithering is offered only for the shallow depths.
void ColourConvertDialog::update()
{
    // 16 and 24 bits have no palette: the only choice is none.
    const bool deep = m_bits->checkedId() >= 16;
    for (QAbstractButton *b : m_palette->buttons())
        b->setEnabled(deep == (b == m_none));
    if (deep)
        m_none->setChecked(true);
    else if (m_none->isChecked())
        m_palette->button(int(Image::Palette::Optimised))->setChecked(true);
    m_dither->setEnabled(!deep);
}

EditStep ColourConvertDialog::step() const
{
    EditStep s;
    s.kind = EditStep::Colour;
    // n holds a single value, the bit count.
    s.n = {m_bits->checkedId()};
    s.palette = Image::Palette(m_palette->checkedId());
    // The combo row is cast straight to Image::Dither, so the order of ditherMethodNames() must
    // match the enum. Deep conversions always carry Dither::None, whatever the disabled combo
    // shows.
    s.dither = m_bits->checkedId() >= 16 ? Image::Dither::None : Image::Dither(m_dither->currentIndex());
    return s;
}

// ---- Resize image ----------------------------------------------------------

ResizeImageDialog::ResizeImageDialog(AppContext &ctx, int w, int h, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_w(w)
    , m_h(h)
{
    setObjectName(QStringLiteral("image_editor_resizeimage"));
    setWindowTitle(QStringLiteral("Resize image"));
    auto *outer = new QVBoxLayout(this);
    auto *size = new QGroupBox(QStringLiteral("New size"), this);
    auto *g = new QGridLayout(size);
    auto *wl = new QLabel(QStringLiteral("&Width"), size);
    m_width = new QLineEdit(QString::number(w), size);
    m_width->setObjectName(QStringLiteral("new_width"));
    wl->setBuddy(m_width);
    // Percentage sliders run from 1 to 200 and start at 100, both relative to the original m_w and
    // m_h.
    m_wSlider = slider(size, QStringLiteral("width_scroller"), QStringLiteral("Width percentage"), 1, 200, 100);
    m_wText = valueLabel(size, QStringLiteral("width_percent"), QStringLiteral("100%"));
    auto *hl = new QLabel(QStringLiteral("&Height"), size);
    m_height = new QLineEdit(QString::number(h), size);
    m_height->setObjectName(QStringLiteral("new_height"));
    hl->setBuddy(m_height);
    m_hSlider = slider(size, QStringLiteral("height_scroller"), QStringLiteral("Height percentage"), 1, 200, 100);
    m_hText = valueLabel(size, QStringLiteral("height_percent"), QStringLiteral("100%"));
    g->addWidget(wl, 0, 0);
    g->addWidget(m_width, 0, 1);
    g->addWidget(m_wSlider, 0, 2);
    g->addWidget(m_wText, 0, 3);
    g->addWidget(hl, 1, 0);
    g->addWidget(m_height, 1, 1);
    g->addWidget(m_hSlider, 1, 2);
    g->addWidget(m_hText, 1, 3);
    g->setColumnStretch(2, 1);
    outer->addWidget(size);
    auto *row = new QHBoxLayout;
    m_keep = new QCheckBox(QStringLiteral("Keep Aspect"), this);
    m_keep->setObjectName(QStringLiteral("keep_aspect"));
    m_keep->setChecked(true);
    row->addWidget(m_keep);
    row->addStretch(1);
    const std::pair<const char *, double> factors[] = {{"x4", 4}, {"x2", 2}, {"1/2", 0.5}, {"1/4", 0.25}};
    const char *names[] = {"times_4", "times_2", "times_half", "times_quarter"};
    int i = 0;
    for (const auto &[text, f] : factors) {
        auto *b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(names[i++]));
        // The factor is copied to a plain variable for the capture, because lambdas cannot capture
        // structured bindings before C++20.
        const double factor = f;
        connect(b, &QPushButton::clicked, this, [this, factor] { times(factor); });
        row->addWidget(b);
    }
    outer->addLayout(row);
    connect(m_wSlider, &QSlider::valueChanged, this, &ResizeImageDialog::widthSlider);
    // Typing one side brings the other along while Keep Aspect is ticked.
    connect(m_width, &QLineEdit::textEdited, this, [this](const QString &t) { typed(t, m_w, m_h, m_height); });
    // textEdited fires only on the user's typing, not on setText, so the field updates made here
    // and in the slider handlers do not trigger typed() again.
    connect(m_height, &QLineEdit::textEdited, this, [this](const QString &t) { typed(t, m_h, m_w, m_width); });
    connect(m_hSlider, &QSlider::valueChanged, this, &ResizeImageDialog::heightSlider);
    addDialogButtons(this, outer, ctx, 95, QStringLiteral("ok_button"), QStringLiteral("help_button"),
                     QStringLiteral("cancel_button"));
    centre(this);
}

// Always updates its own percentage text. When Keep Aspect drives the height slider, setValue
// re-enters heightSlider through valueChanged. The m_following flag makes that call stop after its
// text, so the height field gets heightForPercent and not a width-based value. For example, with
// Keep Aspect on, moving width to 50 sets the width field to widthForPercent(m_w, 50), the height
// slider to 50 and the height field to heightForPercent(m_h, 50).
void ResizeImageDialog::widthSlider(int p)
{
    m_wText->setText(QStringLiteral("%1%").arg(p));
    if (m_following)
        return;
    m_width->setText(QString::number(widthForPercent(m_w, p)));
    if (m_keep->isChecked()) {
        m_following = true;
        m_hSlider->setValue(p);
        m_hText->setText(QStringLiteral("%1%").arg(p));
        m_height->setText(QString::number(heightForPercent(m_h, p)));
        m_following = false;
    }
}

// Mirrors widthSlider, except that the followed width comes from widthFollowingHeight rather than
// widthForPercent.
void ResizeImageDialog::heightSlider(int p)
{
    m_hText->setText(QStringLiteral("%1%").arg(p));
    if (m_following)
        return;
    m_height->setText(QString::number(heightForPercent(m_h, p)));
    if (m_keep->isChecked()) {
        m_following = true;
        m_wSlider->setValue(p);
        m_wText->setText(QStringLiteral("%1%").arg(p));
        m_width->setText(QString::number(widthFollowingHeight(m_w, p)));
        m_following = false;
    }
}

// Both fields are set from the original sizes, whatever Keep Aspect says, and the sliders do not
// move. Because m_w and m_h never change, pressing x2 twice leaves the same text both times.
void ResizeImageDialog::times(double f)
{
    m_width->setText(QString::number(scaledSide(m_w, f)));
    m_height->setText(QString::number(scaledSide(m_h, f)));
}

// side is the edited field's original size and otherSide the other field's. Text that does not
// parse, or that is not finite, not above zero or above MaxSide, such as "abc" or "0", leaves the
// other field alone. Fractions such as "12.5" are accepted and passed on to sideKeepingAspect.
void ResizeImageDialog::typed(const QString &text, int side, int otherSide, QLineEdit *other)
{
    if (!m_keep->isChecked())
        return;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v) && v > 0 && v <= MaxSide)
        other->setText(QString::number(sideKeepingAspect(v, side, otherSide)));
}

// Width and height are parsed as doubles. -1 stands for text that does not parse as a number, and
// accept() passes it on to sizeProblem with the rest.
EditStep ResizeImageDialog::step() const
{
    EditStep s;
    s.kind = EditStep::Resize;
    bool ok = false;
    s.w = m_width->text().trimmed().toDouble(&ok);
    if (!ok)
        s.w = -1;
    s.h = m_height->text().trimmed().toDouble(&ok);
    if (!ok)
        s.h = -1;
    return s;
}

// The OK path runs through here. When sizeProblem returns text, it is shown as a message and the
// dialog stays open. Only an empty problem closes it as accepted, so the caller's step() has
// passed the check.
void ResizeImageDialog::accept()
{
    const EditStep s = step();
    const QString problem = sizeProblem(s.w, s.h);
    if (!problem.isEmpty()) {
        m_ctx.prompts().message(problem, windowTitle(), Prompts::Icon::Exclamation);
        return;
    }
    QDialog::accept();
}

// ---- Resize canvas ---------------------------------------------------------

ResizeCanvasDialog::ResizeCanvasDialog(AppContext &ctx, int w, int h, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_colour(defaultBackColour())
{
    setObjectName(QStringLiteral("image_editor_resizecanvas"));
    setWindowTitle(QStringLiteral("Resize canvas"));
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *size = new QGroupBox(QStringLiteral("New canvas size"), this);
    auto *sg = new QGridLayout(size);
    auto *wl = new QLabel(QStringLiteral("&Width"), size);
    m_width = new QLineEdit(QString::number(w), size);
    m_width->setObjectName(QStringLiteral("new_width"));
    wl->setBuddy(m_width);
    auto *hl = new QLabel(QStringLiteral("&Height"), size);
    m_height = new QLineEdit(QString::number(h), size);
    m_height->setObjectName(QStringLiteral("new_height"));
    hl->setBuddy(m_height);
    sg->addWidget(wl, 0, 0);
    sg->addWidget(m_width, 0, 1);
    sg->addWidget(hl, 1, 0);
    sg->addWidget(m_height, 1, 1);
    auto *bl = new QLabel(QStringLiteral("&Backcolour"), size);
    m_back = new QPushButton(size);
    m_back->setObjectName(QStringLiteral("backcolour"));
    m_back->setFixedSize(40, 22);
    bl->setBuddy(m_back);
    paintBox(m_back, m_colour);
    sg->addWidget(bl, 2, 0);
    sg->addWidget(m_back, 2, 1, Qt::AlignLeft);
    row->addWidget(size);
    auto *place = new QGroupBox(QStringLiteral("Place original image"), this);
    auto *pg = new QGridLayout(place);
    pg->setSpacing(2);
    // The nine placement boxes form a 3x3 grid, with box i at row i/3 and column i%3, so 4 is the
    // centre. Names and tooltips come from canvasPlaceNames by the same index.
    for (int i = 0; i < 9; ++i) {
        m_boxes[i] = new QPushButton(place);
        m_boxes[i]->setObjectName(QStringLiteral("place_box(%1)").arg(i));
        m_boxes[i]->setAccessibleName(canvasPlaceNames()[i]);
        m_boxes[i]->setToolTip(canvasPlaceNames()[i]);
        m_boxes[i]->setFixedSize(24, 24);
        pg->addWidget(m_boxes[i], i / 3, i % 3);
        connect(m_boxes[i], &QPushButton::clicked, this, [this, i] { placeAt(i); });
    }
    row->addWidget(place);
    outer->addLayout(row);
    connect(m_back, &QPushButton::clicked, this, [this] {
        // The colour prompt returns nothing on cancel, and then the colour and its box stay as
        // they were.
        if (auto c = m_ctx.prompts().colour(m_colour, QStringLiteral("Backcolour"))) {
            m_colour = *c;
            paintBox(m_back, m_colour);
        }
    });
    addDialogButtons(this, outer, ctx, 94, QStringLiteral("ok_button"), QStringLiteral("help_button"),
                     QStringLiteral("cancel_button"));
    // Starts with the original picture centred, which also paints all nine boxes for the first
    // time.
    placeAt(4);
    centre(this);
}

// The index is clamped to 0–8, so 9 becomes 8. The chosen box is painted black and the others
// white.
void ResizeCanvasDialog::placeAt(int box)
{
    m_box = std::clamp(box, 0, 8);
    for (int i = 0; i < 9; ++i)
        paintBox(m_boxes[i], i == m_box ? Qt::black : Qt::white);
}

EditStep ResizeCanvasDialog::step() const
{
    EditStep s;
    s.kind = EditStep::Canvas;
    bool ok = false;
    s.w = m_width->text().trimmed().toDouble(&ok);
    if (!ok)
        s.w = -1;
    s.h = m_height->text().trimmed().toDouble(&ok);
    if (!ok)
        s.h = -1;
    // n holds the placement box index, and colour the background for the added area.
    s.n = {m_box};
    s.colour = m_colour;
    return s;
}

void ResizeCanvasDialog::accept()
{
    const EditStep s = step();
    const QString problem = sizeProblem(s.w, s.h);
    if (!problem.isEmpty()) {
        m_ctx.prompts().message(problem, windowTitle(), Prompts::Icon::Exclamation);
        return;
    }
    QDialog::accept();
}

// ---- Rotate ----------------------------------------------------------------

RotateDialog::RotateDialog(AppContext &ctx, const Image &source, QWidget *parent)
    : QDialog(parent)
    , m_small(scaledCopy(source, QSize(200, 150)))
{
    setObjectName(QStringLiteral("image_editor_rotate"));
    setWindowTitle(QStringLiteral("Rotate"));
    auto *outer = new QVBoxLayout(this);
    m_preview = framedPreview(this, QStringLiteral("preview_picture"), QSize(200, 150));
    outer->addWidget(frame(m_preview, this), 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("-180"), this));
    // The slider runs from 0 to 360 and starts at 180, so angle() maps it to −180…180 and starts
    // at 0.
    m_slider = slider(this, QStringLiteral("angle_scroller"), QStringLiteral("Angle"), 0, 360, 180);
    row->addWidget(m_slider, 1);
    row->addWidget(new QLabel(QStringLiteral("180"), this));
    outer->addLayout(row);
    auto *al = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Angle:"), this);
    m_angle = valueLabel(this, QStringLiteral("current_angle"), QStringLiteral("0"));
    label->setBuddy(m_slider);
    al->addStretch(1);
    al->addWidget(label);
    al->addWidget(m_angle);
    al->addStretch(1);
    outer->addLayout(al);
    connect(m_slider, &QSlider::valueChanged, this, &RotateDialog::changed);
    addDialogButtons(this, outer, ctx, 96, QStringLiteral("ok_button"), QStringLiteral("help_button"),
                     QStringLiteral("cancel_button"));
    // The dialog opens on the unturned scaled copy.
    m_preview->setImage(m_small);
    centre(this);
}

int RotateDialog::angle() const { return m_slider->value() - 180; }

// Each move relabels the angle and turns a fresh local Image taken from m_small, so turns do not
// add up. For example, slider value 225 shows 45.
void RotateDialog::changed(int)
{
    m_angle->setNum(angle());
    Image p = m_small;
    // Grown to hold the whole turned picture; the preview scales it to fit.
    p.rotate(angle() * 100, true, Qt::black);
    m_preview->setImage(p);
}

const Image &RotateDialog::previewImage() const { return m_preview->image(); }

// ---- Dropshadow Creator ----------------------------------------------------

DropShadowDialog::DropShadowDialog(AppContext &ctx, const Image &source, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_small(scaledCopy(source, QSize(220, 160), &m_scale))
    , m_colour(defaultBackColour())
{
    setObjectName(QStringLiteral("image_editor_dropshadow"));
    setWindowTitle(QStringLiteral("Dropshadow Creator"));
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *sliders = new QGroupBox(QStringLiteral("Shadow"), this);
    auto *g = new QGridLayout(sliders);
    // Builds one labelled slider row. The accessible name is the caption without its '&' mnemonic
    // marker. Each slider updates its number, and it redraws only through sliderMoved, that is,
    // only in real-time mode.
    auto addSlider = [&](int r, const QString &caption, const QString &name, const QString &valueName, int lo, int hi,
                         int value, QSlider *&s, QLabel *&text) {
        auto *l = new QLabel(caption, sliders);
        s = slider(sliders, name, QString(caption).remove(QLatin1Char('&')), lo, hi, value);
        text = valueLabel(sliders, valueName, QString::number(value));
        l->setBuddy(s);
        g->addWidget(l, r, 0);
        g->addWidget(s, r, 1);
        g->addWidget(text, r, 2);
        connect(s, &QSlider::valueChanged, text, qOverload<int>(&QLabel::setNum));
        connect(s, &QSlider::valueChanged, this, &DropShadowDialog::sliderMoved);
    };
    addSlider(0, QStringLiteral("Apparent &depth"), QStringLiteral("depth_scroller"), QStringLiteral("depth_value"), 1, 20,
              5, m_depth, m_depthText);
    addSlider(1, QStringLiteral("Shadow &brightness"), QStringLiteral("brightness_scroller"),
              QStringLiteral("brightness_value"), 1, 1000, 1, m_brightness, m_brightnessText);
    m_brightness->setSingleStep(50);
    m_brightness->setPageStep(50);
    addSlider(2, QStringLiteral("&Softness"), QStringLiteral("softness_scroller"), QStringLiteral("softness_value"), 1, 30,
              10, m_softness, m_softnessText);
    g->setColumnStretch(1, 1);
    left->addWidget(sliders);
    auto *opts = new QHBoxLayout;
    auto *dir = new QGroupBox(QStringLiteral("Direction of shadow"), this);
    auto *dg = new QGridLayout(dir);
    // The four direction buttons fill a 2x2 grid clockwise from the top left: 0 top-left, 1
    // top-right, 2 bottom-right, 3 bottom-left. They are named by cornerNames in the same order.
    static const int cells[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        m_dirs[i] = new QPushButton(dir);
        m_dirs[i]->setObjectName(QStringLiteral("shadow_direction(%1)").arg(i));
        m_dirs[i]->setAccessibleName(cornerNames()[i]);
        m_dirs[i]->setToolTip(cornerNames()[i]);
        m_dirs[i]->setFixedSize(24, 24);
        dg->addWidget(m_dirs[i], cells[i][0], cells[i][1]);
        // A direction click always redraws the preview, unlike the sliders, which redraw only in
        // real-time mode.
        connect(m_dirs[i], &QPushButton::clicked, this, [this, i] {
            setDirection(i);
            compute();
        });
    }
    opts->addWidget(dir);
    auto *back = new QGroupBox(QStringLiteral("Backcolour"), this);
    auto *bl = new QVBoxLayout(back);
    m_back = new QPushButton(back);
    m_back->setObjectName(QStringLiteral("backcolour"));
    m_back->setAccessibleName(QStringLiteral("Backcolour"));
    m_back->setFixedSize(48, 24);
    bl->addWidget(m_back);
    opts->addWidget(back);
    left->addLayout(opts);
    m_realtime = new QCheckBox(QStringLiteral("Realtime preview"), this);
    m_realtime->setObjectName(QStringLiteral("realtime_preview"));
    left->addWidget(m_realtime);
    auto *buttons = new QHBoxLayout;
    auto *preview = new QPushButton(QStringLiteral("Preview"), this);
    preview->setObjectName(QStringLiteral("preview_button"));
    auto *defaults = new QPushButton(QStringLiteral("Default"), this);
    defaults->setObjectName(QStringLiteral("default_button"));
    buttons->addWidget(preview);
    buttons->addWidget(defaults);
    buttons->addStretch(1);
    left->addLayout(buttons);
    row->addLayout(left, 1);
    m_preview = framedPreview(this, QStringLiteral("preview_picture"), QSize(240, 180));
    row->addWidget(frame(m_preview, this), 0, Qt::AlignTop);
    outer->addLayout(row);
    // The preview is redrawn even when the colour prompt is cancelled.
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (auto c = m_ctx.prompts().colour(m_colour, QStringLiteral("Backcolour"))) {
            m_colour = *c;
            paintBox(m_back, m_colour);
        }
        compute();
    });
    connect(preview, &QPushButton::clicked, this, &DropShadowDialog::compute);
    connect(defaults, &QPushButton::clicked, this, &DropShadowDialog::setDefaults);
    connect(m_realtime, &QCheckBox::clicked, this, &DropShadowDialog::compute);
    addDialogButtons(this, outer, ctx, 91, QStringLiteral("ok_button"), QStringLiteral("help_button"),
                     QStringLiteral("cancel_button"));
    paintBox(m_back, m_colour);
    // Bottom-right (2) is the starting direction. The first compute() fills the preview before the
    // dialog is shown.
    setDirection(2);
    compute();
    centre(this);
}

void DropShadowDialog::setDirection(int d)
{
    m_direction = d;
    for (int i = 0; i < 4; ++i)
        paintBox(m_dirs[i], i == d ? Qt::black : Qt::white);
}

void DropShadowDialog::sliderMoved()
{
    if (m_realtime->isChecked())
        compute();
}

// Depth and softness are multiplied by m_scale and rounded half away from zero, with at least 1.
// At a scale of 0.25, depth 5 becomes lround(1.25) = 1 and softness 10 becomes lround(2.5) = 3.
// Brightness is passed unscaled.
void DropShadowDialog::compute()
{
    // The preview runs on the scaled copy with depth and softness scaled alike.
    auto scaled = [this](int v) { return std::max(1, int(std::lround(v * m_scale))); };
    m_preview->setImage(dropShadow(m_small, scaled(m_depth->value()), m_brightness->value(),
                                   scaled(m_softness->value()), m_direction, m_colour));
}

// Real time is unticked first so that the three setValue calls below do not each redraw through
// sliderMoved. A single compute() follows at the end.
void DropShadowDialog::setDefaults()
{
    m_realtime->setChecked(false);
    m_depth->setValue(5);
    m_brightness->setValue(1);
    m_softness->setValue(10);
    m_colour = defaultBackColour();
    paintBox(m_back, m_colour);
    setDirection(2);
    compute();
}

// n carries depth, brightness, softness and direction in that order, at the full-size values shown
// on the sliders, not the scaled ones used by the preview.
EditStep DropShadowDialog::step() const
{
    EditStep s;
    s.kind = EditStep::Shadow;
    s.n = {m_depth->value(), m_brightness->value(), m_softness->value(), m_direction};
    s.colour = m_colour;
    return s;
}

const Image &DropShadowDialog::previewImage() const { return m_preview->image(); }

// ---- Text Entry ------------------------------------------------------------

TextEntryDialog::TextEntryDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_font(QStringLiteral("DejaVu Sans"), 12)
{
    setObjectName(QStringLiteral("image_editor_textentry"));
    setWindowTitle(QStringLiteral("Text Entry"));
    auto *outer = new QVBoxLayout(this);
    auto *tl = new QLabel(QStringLiteral("&Text to place"), this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("text_to_place"));
    // Tab moves focus to the next control instead of inserting a tab character into the text.
    m_text->setTabChangesFocus(true);
    tl->setBuddy(m_text);
    outer->addWidget(tl);
    outer->addWidget(m_text, 1);
    auto *row = new QHBoxLayout;
    auto *al = new QGroupBox(QStringLiteral("Alignment"), this);
    auto *all = new QHBoxLayout(al);
    m_left = new QRadioButton(QStringLiteral("Left"), al);
    m_left->setObjectName(QStringLiteral("align_left"));
    m_center = new QRadioButton(QStringLiteral("Center"), al);
    m_center->setObjectName(QStringLiteral("align_center"));
    m_right = new QRadioButton(QStringLiteral("Right"), al);
    m_right->setObjectName(QStringLiteral("align_right"));
    m_left->setChecked(true);
    for (QRadioButton *b : {m_left, m_center, m_right})
        all->addWidget(b);
    row->addWidget(al);
    auto *fv = new QVBoxLayout;
    auto *fontButton = new QPushButton(QStringLiteral("Font..."), this);
    fontButton->setObjectName(QStringLiteral("font_button"));
    auto *colourButton = new QPushButton(QStringLiteral("Colour..."), this);
    colourButton->setObjectName(QStringLiteral("colour_button"));
    fv->addWidget(fontButton);
    fv->addWidget(colourButton);
    row->addLayout(fv);
    outer->addLayout(row);
    m_fontText = new QLabel(this);
    m_fontText->setObjectName(QStringLiteral("font_sample"));
    outer->addWidget(m_fontText);
    connect(fontButton, &QPushButton::clicked, this, [this] {
        if (auto f = m_ctx.prompts().font(m_font))
            setChosenFont(*f);
    });
    connect(colourButton, &QPushButton::clicked, this, [this] {
        if (auto c = m_ctx.prompts().colour(m_colour, QStringLiteral("Text colour"))) {
            m_colour = *c;
            showChoice();
        }
    });
    addDialogButtons(this, outer, ctx, 96, QStringLiteral("ok_button"), QStringLiteral("help_button"),
                     QStringLiteral("cancel_button"));
    showChoice();
    // This dialog gets a fixed starting size instead of centre().
    resize(380, 260);
}

void TextEntryDialog::setChosenFont(const QFont &f)
{
    m_font = f;
    showChoice();
}

// The editor shows the chosen font capped at 14 pt, and at 12 pt when the font has no point size
// (pointSizeF() is −1 for pixel-sized fonts). The label below reports the real size, so a 36 pt
// choice shows at 14 pt in the editor while the label reads 36. The text colour is applied through
// the editor's palette.
void TextEntryDialog::showChoice()
{
    QFont shown = m_font;
    shown.setPointSizeF(std::min(m_font.pointSizeF() > 0 ? m_font.pointSizeF() : 12.0, 14.0));
    m_text->setFont(shown);
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::Text, m_colour);
    m_text->setPalette(pal);
    m_fontText->setText(QStringLiteral("%1, %2 pt, %3").arg(m_font.family()).arg(m_font.pointSizeF()).arg(m_colour.name()));
}

QString TextEntryDialog::text() const { return m_text->toPlainText(); }

TextAlign TextEntryDialog::align() const
{
    return m_center->isChecked() ? TextAlign::Center : m_right->isChecked() ? TextAlign::Right : TextAlign::Left;
}

// Uses the full point size, again falling back to 12 pt, and passes on only the family and the
// bold, italic, underline and strike-out flags.
QFont TextEntryDialog::drawingFont() const
{
    const double pt = m_font.pointSizeF() > 0 ? m_font.pointSizeF() : 12.0;
    return textFont(m_font.family(), pt, m_font.bold(), m_font.italic(), m_font.underline(), m_font.strikeOut());
}

// ---- Button Creator --------------------------------------------------------

namespace {

// A small lamp, lit (pressed) or dark (raised), on a bevelled square.
QIcon lampIcon(bool down)
{
    // Draws on a transparent 22x22 pixmap. The lit glow is painted first so that the bulb, base
    // and foot lines land on top of it.
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor glass = down ? QColor(255, 230, 90) : QColor(200, 200, 200);
    if (down) {
        QRadialGradient glow(11, 9, 10);
        glow.setColorAt(0, QColor(255, 255, 200, 220));
        glow.setColorAt(1, QColor(255, 255, 200, 0));
        p.setBrush(glow);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(11, 9), 10, 10);
    }
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(glass);
    p.drawEllipse(QRectF(6, 3, 10, 11));
    p.setBrush(QColor(120, 120, 120));
    p.drawRect(QRectF(8, 14, 6, 4));
    p.drawLine(QPointF(9, 19), QPointF(13, 19));
    return QIcon(pm);
}

} // namespace

ButtonCreatorDialog::ButtonCreatorDialog(AppContext &ctx, const Image &source, QWidget *parent)
    : QDialog(parent)
    , m_source(source)
{
    setObjectName(QStringLiteral("button_creator"));
    setWindowTitle(QStringLiteral("Button Creator"));
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *picture = new QGridLayout;
    picture->setSpacing(0);
    m_view = framedPreview(this, QStringLiteral("Lead1"), QSize(337, 140));
    m_view->setAccessibleName(QStringLiteral("Button picture"));
    // The four lamps take the outer corners of a 3x3 grid around the picture in cell (1,1),
    // clockwise from the top left, matching cornerNames.
    static const int cells[4][2] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    for (int i = 0; i < 4; ++i) {
        const QString where = QStringLiteral("Light from the ") + cornerNames()[i].toLower();
        m_lamps[i] = new QPushButton(this);
        m_lamps[i]->setObjectName(QStringLiteral("imglight(%1)").arg(i));
        m_lamps[i]->setToolTip(where);
        m_lamps[i]->setAccessibleName(where);
        m_lamps[i]->setIconSize(QSize(22, 22));
        m_lamps[i]->setFixedSize(28, 28);
        m_lamps[i]->setFlat(true);
        picture->addWidget(m_lamps[i], cells[i][0], cells[i][1]);
        // Lamp i selects corner i + 1, so corners run 1–4 while lamp indices run 0–3.
        connect(m_lamps[i], &QPushButton::clicked, this, [this, i] { chooseCorner(i + 1); });
    }
    picture->addWidget(frame(m_view, this), 1, 1);
    left->addLayout(picture);
    auto *previewRow = new QHBoxLayout;
    m_realtime = new QCheckBox(QStringLiteral("Realtime Preview"), this);
    m_realtime->setObjectName(QStringLiteral("realtime_preview"));
    auto *preview = new QPushButton(QStringLiteral("Preview"), this);
    preview->setObjectName(QStringLiteral("Command3"));
    previewRow->addStretch(1);
    previewRow->addWidget(m_realtime);
    previewRow->addWidget(preview);
    previewRow->addStretch(1);
    left->addLayout(previewRow);
    left->addStretch(1);
    outer->addLayout(left);
    auto *right = new QVBoxLayout;
    auto *edge = new QGroupBox(QStringLiteral("Edge Width"), this);
    auto *el = new QHBoxLayout(edge);
    // The edge-width slider starts at 1 and has its upper limit set by bevelMaxWidth from the
    // source's width and height.
    m_width = slider(edge, QStringLiteral("edge_width_scroller"), QStringLiteral("Edge Width"), 1,
                     bevelMaxWidth(source.width(), source.height()), 1);
    m_widthText = valueLabel(edge, QStringLiteral("edge_width_label"), QStringLiteral("1"));
    el->addWidget(m_width, 1);
    el->addWidget(m_widthText);
    right->addWidget(edge);
    auto *type = new QGroupBox(QStringLiteral("Edge Type"), this);
    auto *tl = new QVBoxLayout(type);
    m_straight = new QRadioButton(QStringLiteral("Straight"), type);
    m_straight->setObjectName(QStringLiteral("Option2"));
    m_straight->setChecked(true);
    m_ramp = new QRadioButton(QStringLiteral("Soft Ramp"), type);
    m_ramp->setObjectName(QStringLiteral("soft_ramp"));
    tl->addWidget(m_straight);
    tl->addWidget(m_ramp);
    right->addWidget(type);
    right->addStretch(1);
    addDialogButtons(this, right, ctx, 90, QStringLiteral("Command2"), QStringLiteral("Command11"),
                     QStringLiteral("Command1"));
    // The narrow column holds the OK / Cancel / Help row one above the other.
    if (auto *box = findChild<QDialogButtonBox *>())
        box->setOrientation(Qt::Vertical);
    outer->addLayout(right, 1);
    // Width, edge-type and real-time clicks all go through changed(), which redraws only in
    // real-time mode. The Preview button always draws.
    connect(m_width, &QSlider::valueChanged, this, &ButtonCreatorDialog::changed);
    connect(m_straight, &QRadioButton::clicked, this, &ButtonCreatorDialog::changed);
    connect(m_ramp, &QRadioButton::clicked, this, &ButtonCreatorDialog::changed);
    connect(m_realtime, &QCheckBox::clicked, this, &ButtonCreatorDialog::changed);
    connect(preview, &QPushButton::clicked, this, &ButtonCreatorDialog::draw);
    setFixedSize(630, 296);
    for (int i = 0; i < 4; ++i)
        m_lamps[i]->setIcon(lampIcon(i == 0));
    // Draws once so that the bevelled picture is visible when the dialog opens.
    draw();
    centre(this);
}

// Choosing the corner already in use returns early, without relighting or redrawing. Otherwise the
// chosen lamp is lit, the others are darkened, and changed() decides whether to redraw.
void ButtonCreatorDialog::chooseCorner(int corner)
{
    if (corner == m_corner)
        return;
    m_corner = corner;
    for (int i = 0; i < 4; ++i)
        m_lamps[i]->setIcon(lampIcon(i == corner - 1));
    changed();
}

// The width number is refreshed on every change, even when real time is off and no redraw follows.
void ButtonCreatorDialog::changed()
{
    m_widthText->setNum(m_width->value());
    if (m_realtime->isChecked())
        draw();
}

// Bevels m_source with the current corner, width and edge type. The result is stored in m_result
// as well as shown in the view.
void ButtonCreatorDialog::draw()
{
    m_result = bevel(m_source, m_corner, m_width->value(), m_ramp->isChecked());
    m_view->setImage(m_result);
}
