/*
 * Lets the user draw rectangles over a loaded picture, keeps each as a named, linked button in a
 * list, and on OK writes them with the picture into the active editor buffer. The view reports
 * mouse events in image pixels to pressed, moved and released. These share the drawing state
 * (m_armed, m_drawing, m_band) and the edge-drag state (m_picked, m_edge, m_drag). The list's
 * current row, handled in selectionChanged, decides which button is highlighted and which may have
 * its edges dragged. Repaints go through updateOutlines, which touches only frame strips, and
 * paintOverlay draws frames and the rubber band in widget pixels.
 */
#include "imagemap/ImageMapWindow.h"
#include "core/DialogStart.h"

#include "core/AppContext.h"
#include "core/PathHelpers.h"
#include "markup/FileReference.h"
#include "editor/EditorBuffer.h"
#include "imaging/Image.h"
#include "imaging/ImageView.h"
#include "widgets/Controls.h"
#include "widgets/DialogButtons.h"
#include "widgets/Icons.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace {

using Controls::label;

const QString kTitle = QStringLiteral("Image Map Creator");
const QString kPictureFilter = QStringLiteral(
    "Pictures (*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.pcx;*.tga;*.tif;*.tiff)|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.pcx;*.tga;"
    "*.tif;*.tiff|All Files (*.*)|*.*");
const QString kAnyFilter = QStringLiteral("All Files (*.*)|*.*");

// Makes an edit owned by parent through Qt's parent-child ownership, carrying the given object
// name.
QLineEdit *lineBox(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Coordinate boxes are read-only: they only show the rectangle set by the mouse, through
// showCoords and setCoordTexts.
QLineEdit *coordBox(const char *name, QWidget *parent)
{
    QLineEdit *e = lineBox(name, parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(60);
    return e;
}

// The question asked when buttons lie outside a new picture of the given
// size: how many wholly, how many partly, and what Yes does to them.
QString overhangQuestion(int outside, int partly, QSize size)
{
    // Builds the subject of the sentence with the right number, e.g. n=1 gives "1 button lies
    // wholly ", n=3 gives "3 buttons lie wholly ".
    auto lie = [](int n, const QString &how) {
        return (n == 1 ? QStringLiteral("1 button lies ") : QStringLiteral("%1 buttons lie ").arg(n)) + how;
    };
    const QString where =
        QStringLiteral("outside the new picture (%1 x %2 pixels).\n").arg(size.width()).arg(size.height());
    // E.g. outside=2, partly=1 gives "2 buttons lie wholly and 1 partly outside the new picture (W
    // x H pixels).", then asks to remove and trim.
    if (outside > 0 && partly > 0)
        return lie(outside, QStringLiteral("wholly and %1 partly ").arg(partly)) + where
               + QStringLiteral("Remove the buttons wholly outside it and trim those partly outside to its edges?");
    if (outside > 0)
        return lie(outside, QStringLiteral("wholly ")) + where
               + (outside == 1 ? QStringLiteral("Remove it?") : QStringLiteral("Remove them?"));
    // With no button wholly outside, the question is about trimming alone.
    return lie(partly, QStringLiteral("partly ")) + where
           + (partly == 1 ? QStringLiteral("Trim it to its edges?") : QStringLiteral("Trim them to its edges?"));
}

// Pushing the pointer back works only where the platform lets programs
// move it.
bool canMovePointer()
{
    // Wayland does not let programs place the pointer, and the offscreen and minimal platforms
    // have no real pointer to move.
    const QString pf = QGuiApplication::platformName();
    return !(pf.startsWith(QLatin1String("wayland")) || pf == QLatin1String("offscreen")
             || pf == QLatin1String("minimal"));
}

} // namespace

// A top-level, non-modal window with its own title bar and close button, so the editor stays
// usable while it is open.
ImageMapWindow::ImageMapWindow(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx),
      m_activeBuffer(std::move(activeBuffer))
{
    setObjectName(QStringLiteral("button_overlay_design"));
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(Icons::globe(32)));
    setModal(false);
    buildUi();
    // Starts with no selection: the per-button controls are disabled and the coordinate boxes
    // empty.
    selectionChanged(-1);
    // Quitting the application asks about discarding only while this window is shown. The lambda
    // holds this, so the destructor must unregister it.
    m_closeQuery = m_ctx.addCloseQuery([this] { return !isVisible() || confirmDiscard(); });
}

ImageMapWindow::~ImageMapWindow() { m_ctx.removeCloseQuery(m_closeQuery); }

void ImageMapWindow::buildUi()
{
    m_draw = new QPushButton(QStringLiteral("Draw Button"), this);
    m_draw->setObjectName(QStringLiteral("create_rect"));
    m_draw->setAutoDefault(false);
    m_caption = lineBox("imc_caption", this);
    m_imageName = lineBox("imc_imagename", this);
    m_openPicture = Controls::pictureButton(PictureButton::Open, "imgOpenone", QStringLiteral("Choose picture..."), this);

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("imc_image_area"));
    m_area->setAccessibleName(QStringLiteral("Image"));
    m_area->setFrameShape(QFrame::StyledPanel);
    m_area->setFrameShadow(QFrame::Sunken);
    m_area->setMinimumSize(433, 281);
    m_area->setWidgetResizable(true);
    m_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Created without a parent; the scroll area takes ownership when it is set as its widget.
    m_view = new ImageView;
    m_view->setObjectName(QStringLiteral("imc_image"));
    m_view->setAccessibleName(QStringLiteral("Picture"));
    m_view->setMouseTracking(true);
    m_view->setWheelZoom(true);
    // The view calls back into paintOverlay to draw the frames above the picture.
    m_view->setOverlay([this](QPainter &p) { paintOverlay(p); });
    m_area->setWidget(m_view);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("imc_list"));
    m_list->setFixedWidth(150);
    m_delete = new QPushButton(QStringLiteral("Delete button"), this);
    m_delete->setObjectName(QStringLiteral("imc_delete"));
    m_delete->setAutoDefault(false);

    m_left = coordBox("imc_left", this);
    m_top = coordBox("imc_top", this);
    // These two boxes show the rectangle's right and bottom edges, as showCoords fills them.
    m_right = coordBox("imc_width", this);
    m_bottom = coordBox("imc_height", this);
    m_name = lineBox("button_name", this);
    m_link = lineBox("button_url", this);
    m_openLink = Controls::pictureButton(PictureButton::Open, "imgOpentwo", QStringLiteral("Choose a file as the link..."), this);
    m_buildLink = Controls::pictureButton(PictureButton::Link, "imgURL", QStringLiteral("Build a link..."), this);

    // Top rows: Draw Button, map name, picture.
    auto *top = new QGridLayout;
    top->addWidget(m_draw, 0, 0);
    top->addWidget(label(QStringLiteral("&Map Name"), m_caption, this), 0, 1, Qt::AlignRight);
    top->addWidget(m_caption, 0, 2, 1, 2);
    top->addWidget(label(QStringLiteral("&Image"), m_imageName, this), 1, 1, Qt::AlignRight);
    top->addWidget(m_imageName, 1, 2);
    top->addWidget(m_openPicture, 1, 3);
    top->setColumnStretch(2, 1);

    // The picture and the button list beside it.
    auto *side = new QVBoxLayout;
    side->addWidget(label(QStringLiteral("B&uttons"), m_list, this));
    side->addWidget(m_list, 1);
    side->addWidget(m_delete);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_area, 1);
    middle->addLayout(side);

    // The coordinates in one row under their heading, then name and link.
    auto *coords = new QHBoxLayout;
    // Each box gets a label with the box as buddy, all four in one row.
    const std::pair<const char *, QLineEdit *> boxes[] = {
        {"Left", m_left}, {"Top", m_top}, {"Right", m_right}, {"Bottom", m_bottom}};
    for (const auto &[text, box] : boxes) {
        coords->addWidget(label(QString::fromLatin1(text), box, this));
        coords->addWidget(box);
    }
    coords->addStretch(1);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Button co-ords:"), this), 0, 0);
    fields->addLayout(coords, 0, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("Button &name"), m_name, this), 1, 0);
    fields->addWidget(m_name, 1, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("Button &Link"), m_link, this), 2, 0);
    fields->addWidget(m_link, 2, 1);
    fields->addWidget(m_openLink, 2, 2);
    fields->addWidget(m_buildLink, 2, 3);
    fields->setColumnStretch(1, 1);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(middle, 1);
    outer->addLayout(fields);
    addDialogButtons(this, outer, m_ctx, HelpContext, QStringLiteral("Command3"), QStringLiteral("Command2"),
                     QStringLiteral("Command1"));
    setMinimumSize(559, 431);
    // Grows the window only when the layout needs more than the minimum.
    resize(minimumSize().expandedTo(sizeHint()));

    // Arming makes the next left press on the picture start a rubber band. The crosshair shows the
    // window is armed until a release disarms it.
    connect(m_draw, &QPushButton::clicked, this, [this] {
        m_armed = true;
        m_view->setCursor(Qt::CrossCursor);
    });
    connect(m_openPicture, &QAbstractButton::clicked, this, [this] { chooseFile(true); });
    connect(m_openLink, &QAbstractButton::clicked, this, [this] { chooseFile(false); });
    connect(m_buildLink, &QAbstractButton::clicked, this, [this] {
        const QString link = m_ctx.pickLink(this);
        if (!link.isEmpty())
            setLink(link);
    });
    connect(m_view, &ImageView::pressed, this, &ImageMapWindow::pressed);
    connect(m_view, &ImageView::moved, this, &ImageMapWindow::moved);
    connect(m_view, &ImageView::released, this, &ImageMapWindow::released);
    connect(m_view, &ImageView::zoomChanged, this, [this] { pictureResized(); });
    connect(m_list, &QListWidget::currentRowChanged, this, &ImageMapWindow::selectionChanged);
    connect(m_delete, &QPushButton::clicked, this, &ImageMapWindow::deleteButton);
    // QLineEdit::textEdited fires only on user edits. The name goes both into the model and into
    // the list entry so the two stay alike.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int row = m_list->currentRow();
        if (m_ctx.programmaticChange || !m_buttons.valid(row))
            return;
        m_buttons.at(row).name = text;
        m_list->item(row)->setText(text);
    });
    // Only the model keeps the link; the list shows names alone.
    connect(m_link, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int row = m_list->currentRow();
        if (!m_ctx.programmaticChange && m_buttons.valid(row))
            m_buttons.at(row).link = text;
    });
}

// ---------------------------------------------------------------------------
// Picture

bool ImageMapWindow::loadPicture(const QString &path)
{
    Image image;
    // The override cursor must be restored before the message, or the wait cursor would stay
    // during the prompt.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = image.load(path);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        m_ctx.prompts().message(QStringLiteral("The picture %1 could not be loaded.").arg(QDir::toNativeSeparators(path)),
                                kTitle, Prompts::Icon::Exclamation);
        return false;
    }
    // Reached only after a successful load, so a failed load leaves the shown picture and the
    // buttons untouched.
    setPicture(image);
    return true;
}

void ImageMapWindow::setPicture(const Image &image)
{
    // A band or drag in progress was clamped to the old picture size, so it is dropped before the
    // picture changes.
    cancelDrag();
    m_view->setImage(image);
    pictureResized();
    // Asked after the new picture is in the view, so the user sees it behind the question.
    offerToFitButtons();
}

void ImageMapWindow::offerToFitButtons()
{
    // Areas beyond the picture are dead in the page (and partly beyond, too
    // large); the user decides, seeing the new picture behind the question.
    const QSize size = m_view->image().qimage().size();
    const MapButtonList::Overhang over = m_buttons.overhang(size);
    if (over.isEmpty())
        return;
    if (m_ctx.prompts().question(overhangQuestion(int(over.outside.size()), int(over.partly.size()), size), kTitle,
                                 Prompts::Buttons::YesNo, Prompts::Icon::Question, Prompts::Answer::No)
        != Prompts::Answer::Yes)
        return;
    // fitTo's result is indexed by old row and gives the row that button now has. A selection
    // outside that range ends with no selection.
    const int selected = m_list->currentRow();
    const QList<int> moved = m_buttons.fitTo(size);
    const int row = selected >= 0 && selected < moved.size() ? moved.at(selected) : -1;
    {
        // Without the blocker, clearing and refilling would emit currentRowChanged at each step
        // and run selectionChanged against rows half rebuilt. It is called once below instead.
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (const MapButton &b : m_buttons.buttons())
            m_list->addItem(b.name);
        m_list->setCurrentRow(row);
    }
    // Old indices may no longer match, so pick, edge and highlight are reset. With m_highlighted
    // at -1, selectionChanged frames the new row again.
    m_picked = -1;
    m_edge = MapEdge::None;
    m_highlighted = -1;
    selectionChanged(row);
    // Buttons may have been removed or trimmed anywhere, so the whole view is repainted, not just
    // outlines.
    m_view->update();
}

void ImageMapWindow::pictureResized()
{
    // The view fills the scroll area and grows with the picture; points
    // beside the picture clamp to its edge.
    m_view->setMinimumSize(m_view->image().isNull() ? QSize() : m_view->sizeHint());
    m_view->update();
}

void ImageMapWindow::chooseFile(bool picture)
{
    Prompts::FileRequest req;
    // One file dialog serves both the picture and a link file; both start in the remembered
    // folder.
    req.title = picture ? QStringLiteral("Choose Picture") : QStringLiteral("Choose a File as the Link");
    req.directory = m_ctx.config.ImageDir;
    req.filter = picture ? kPictureFilter : kAnyFilter;
    const std::optional<QString> path = m_ctx.prompts().openFile(req);
    if (!path || path->isEmpty())
        return;
    // The reference is a full or relative path, depending on the FullPathReferences setting.
    const QString ref = FileReference::make(*path, m_ctx.config.FullPathReferences);
    if (picture) {
        // The picture name box changes only when the load worked.
        if (loadPicture(*path))
            m_imageName->setText(ref);
    } else {
        setLink(ref);
    }
    // The chosen folder is remembered even when the picture fails to load.
    m_ctx.config.ImageDir = QDir::toNativeSeparators(QFileInfo(*path).absolutePath());
    m_ctx.currentDir = dialogHomeDir(m_ctx);
    m_ctx.saveConfig();
}

void ImageMapWindow::setLink(const QString &link)
{
    const int row = m_list->currentRow();
    // Does nothing without a selected button, since the link belongs to one.
    if (!m_buttons.valid(row))
        return;
    m_buttons.at(row).link = link;
    // The box is filled while programmaticChange is raised, which the edit handlers check before
    // writing back into a button.
    FlagGuard guard(m_ctx.programmaticChange);
    m_link->setText(link);
}

// ---------------------------------------------------------------------------
// Mouse

void ImageMapWindow::pressed(QPoint at, Qt::MouseButton button)
{
    // Only left presses on a loaded picture do anything; the other mouse buttons are ignored.
    if (button != Qt::LeftButton || m_view->image().isNull())
        return;
    // Points beside the picture are pulled to its nearest edge.
    const QPoint p = clampToPicture(at, m_view->image().qimage().size());
    // Cleared at each mouse step, so lastUpdate reports only what this step repaints.
    m_lastUpdate = QRegion();
    // m_edge is set while hovering by moved. Without a hovered edge of a valid picked button, the
    // press picks whatever button lies under the point.
    if (m_edge == MapEdge::None || !m_buttons.valid(m_picked)) {
        const int old = m_picked;
        m_picked = m_buttons.buttonAt(p);
        m_edge = MapEdge::None;
        if (m_picked >= 0) {
            m_view->setCursor(Qt::SizeAllCursor);
            // m_picked is set before the row changes. selectionChanged then sees row == m_picked
            // and keeps the pick instead of clearing it.
            m_list->setCurrentRow(m_picked);
            showCoords(m_buttons.at(m_picked).rect());
        } else if (!m_armed) {
            m_view->setCursor(Qt::ArrowCursor);
        }
        // Repaints the old and new frames only when the pick changed.
        if (old != m_picked) {
            if (m_buttons.valid(old))
                updateOutlines({m_buttons.at(old).rect()});
            if (m_picked >= 0)
                updateOutlines({m_buttons.at(m_picked).rect()});
        }
    } else {
        // Pressing on a hovered edge starts an edge drag. The boxes are saved for Escape, and Draw
        // is disarmed so release does not add a button.
        m_coordsBefore = coordTexts();
        m_armed = false;
        m_drag = EdgeDrag(m_buttons.at(m_picked), m_edge, m_view->image().qimage().size());
        return;
    }
    // An armed press starts a band even when it also picked a button under the point.
    if (m_armed) {
        m_coordsBefore = coordTexts();
        m_drawing = true;
        m_start = p;
        m_band = QRect();
    }
}

void ImageMapWindow::moved(QPoint at, Qt::MouseButtons held)
{
    if (m_view->image().isNull())
        return;
    const QPoint p = clampToPicture(at, m_view->image().qimage().size());
    m_lastUpdate = QRegion();
    if (held & Qt::LeftButton) {
        if (m_drawing) {
            const QRect old = m_band;
            // The band is normalised whatever way the pointer goes, e.g. start (50,40) and pointer
            // (20,60) give corners (20,40) and (50,60).
            m_band = QRect(QPoint(std::min(m_start.x(), p.x()), std::min(m_start.y(), p.y())),
                           QPoint(std::max(m_start.x(), p.x()), std::max(m_start.y(), p.y())));
            // The old band is repainted too, so its pixels are cleared.
            updateOutlines({old, m_band});
            showCoords(m_band);
        } else if (m_drag.active()) {
            const QRect old = m_drag.rect();
            const QRect now = m_drag.moveTo(p);
            if (now != old) {
                updateOutlines({old, now});
                showCoords(now);
            }
            // When the drag is held at a limit, the pointer is pushed back to that limit so it
            // stays on the edge being dragged.
            if (m_drag.stopped() && canMovePointer())
                QCursor::setPos(m_view->mapToGlobal(m_view->widgetPoint(m_drag.limitPoint())));
        }
        return;
    }
    // Hover only looks for edges with no button held, a picked button and no drag running.
    if (held != Qt::NoButton || !m_buttons.valid(m_picked) || m_drag.active())
        return;
    // Hovering over the picked button: which edge would a press grab?
    const int zone = std::max(1, int(std::ceil(EdgeZone / m_view->zoom())));
    const EdgeHit hit = hitEdge(m_buttons.at(m_picked), p, zone);
    m_edge = hit.edge;
    // When hit reports inside it supplies the edge cursor; otherwise the cursor is the crosshair
    // while armed, else the arrow.
    m_view->setCursor(hit.inside ? hit.cursor : m_armed ? Qt::CrossCursor : Qt::ArrowCursor);
}

void ImageMapWindow::released(QPoint at, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || m_view->image().isNull())
        return;
    const QPoint p = clampToPicture(at, m_view->image().qimage().size());
    m_lastUpdate = QRegion();
    m_view->setCursor(Qt::ArrowCursor);
    // The band is cleared and its outline repainted before addButton, which then paints the new
    // button's frame.
    if (m_drawing) {
        const QRect band = m_band;
        m_band = QRect();
        updateOutlines({band});
        addButton(m_start, p);
    } else if (m_drag.active()) {
        const QRect old = m_drag.rect();
        m_drag.moveTo(p);
        m_drag.apply(m_buttons.at(m_picked));
        m_drag = EdgeDrag();
        updateOutlines({old, m_buttons.at(m_picked).rect()});
        showCoords(m_buttons.at(m_picked).rect());
    }
    // Every release disarms, so Draw Button serves one drawing.
    m_armed = false;
    m_drawing = false;
    m_edge = MapEdge::None;
}

int ImageMapWindow::addButton(QPoint a, QPoint b)
{
    const QSize size = m_view->image().qimage().size();
    // Clamped here as well, since callers may pass any points.
    const int index = m_buttons.add(clampToPicture(a, size), clampToPicture(b, size));
    m_list->addItem(m_buttons.at(index).name);
    // Selecting the new row runs selectionChanged, which fills the name and link boxes and frames
    // the button as selected.
    m_list->setCurrentRow(index);
    updateOutlines({m_buttons.at(index).rect()});
    showCoords(m_buttons.at(index).rect());
    return index;
}

void ImageMapWindow::cancelDrag()
{
    // Read before the flags below are cleared, because dragInProgress reads them.
    const bool inProgress = dragInProgress();
    if (m_drawing)
        updateOutlines({m_band});
    if (m_drag.active())
        updateOutlines({m_drag.rect(), m_buttons.at(m_picked).rect()});
    m_armed = false;
    m_drawing = false;
    m_band = QRect();
    m_drag = EdgeDrag();
    m_edge = MapEdge::None;
    m_view->setCursor(Qt::ArrowCursor);
    // The boxes show again what they showed before the press.
    if (inProgress)
        setCoordTexts(m_coordsBefore);
}

void ImageMapWindow::updateOutlines(std::initializer_list<QRect> rects)
{
    QRegion region;
    for (const QRect &r : rects) {
        // A null rectangle, such as an empty band, has no outline to repaint.
        if (r.isNull())
            continue;
        const QRect w = m_view->widgetRect(r);
        // Each border gets a strip 2m+1 pixels across, centred on it. With FrameReach 3, m is 4,
        // so a widget rect at (10,20) 100 wide gives a top strip at (6,16), 108 by 9.
        const int m = FrameReach + 1;
        region += QRect(w.left() - m, w.top() - m, w.width() + 2 * m, 2 * m + 1);
        region += QRect(w.left() - m, w.bottom() - m, w.width() + 2 * m, 2 * m + 1);
        region += QRect(w.left() - m, w.top() - m, 2 * m + 1, w.height() + 2 * m);
        region += QRect(w.right() - m, w.top() - m, 2 * m + 1, w.height() + 2 * m);
    }
    // Collects across the calls of one mouse step; lastUpdate reports the sum.
    m_lastUpdate += region;
    m_view->update(region);
}

void ImageMapWindow::paintOverlay(QPainter &p) const
{
    // Drawn in widget pixels, so lines keep their width at every zoom. A
    // frame is made of rings of pixels around the screen rectangle of an
    // area: ring 0 is its border pixels, ring 1 the pixels just outside.
    // A dark and a light ring side by side show on any picture.
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The clip is the region being repainted; frames wholly outside it are skipped, and with no
    // clip all are drawn.
    const QRect clip = p.hasClipping() ? p.clipBoundingRect().toAlignedRect() : QRect();
    auto visible = [&clip](const QRect &w) {
        // Grown by FrameReach since the rings reach that far out of the area.
        return clip.isNull() || clip.intersects(w.adjusted(-FrameReach, -FrameReach, FrameReach, FrameReach));
    };
    // Ring d is four 1-pixel lines on the border of w grown by d. E.g. w at (10,10) 5x5 with d=1
    // gives lines at x 9 and 15, y 9 and 15.
    auto ring = [&p](const QRect &w, int d, const QColor &colour) {
        const QRect o = w.adjusted(-d, -d, d, d);
        p.fillRect(QRect(o.left(), o.top(), o.width(), 1), colour);
        p.fillRect(QRect(o.left(), o.bottom(), o.width(), 1), colour);
        p.fillRect(QRect(o.left(), o.top(), 1, o.height()), colour);
        p.fillRect(QRect(o.right(), o.top(), 1, o.height()), colour);
    };
    const QColor dark(Qt::black);
    const QColor light(Qt::white);
    const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    // m_highlighted may point past a button list that has shrunk, so it is checked first.
    const int highlighted = m_buttons.valid(m_highlighted) ? m_highlighted : -1;
    for (int i = 0; i < m_buttons.count(); ++i) {
        // The dragged button is shown by the band instead, and the highlighted one is drawn last,
        // on top.
        if ((i == m_picked && m_drag.active()) || i == highlighted)
            continue;
        const QRect w = m_view->widgetRect(m_buttons.at(i).rect());
        if (!visible(w))
            continue;
        ring(w, 0, dark);
        ring(w, 1, light);
    }
    // The selected button on top of the others, thicker, in the colour of
    // the selected entry in the list.
    if (highlighted >= 0 && !(highlighted == m_picked && m_drag.active())) {
        const QRect w = m_view->widgetRect(m_buttons.at(highlighted).rect());
        if (visible(w)) {
            ring(w, 0, dark);
            ring(w, 1, highlight);
            ring(w, 2, highlight);
            ring(w, 3, light);
        }
    }
    // The rubber band: black dashes over white on the border pixels.
    const QRect band = m_drag.active() ? m_drag.rect() : m_drawing ? m_band : QRect();
    if (!band.isNull()) {
        const QRect w = m_view->widgetRect(band);
        ring(w, 0, light);
        p.setPen(QPen(dark, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // A 1-pixel stroked QRect covers one pixel more than its size, so width and height are cut
        // by one to keep the dashes on ring 0.
        p.drawRect(QRect(w.left(), w.top(), w.width() - 1, w.height() - 1));
    }
    p.restore();
}

void ImageMapWindow::showCoords(const QRect &r)
{
    // Right and bottom are QRect's inclusive edges, e.g. a rect at (10,20) of size 30x40 shows 10,
    // 20, 39, 59.
    setCoordTexts({QString::number(r.left()), QString::number(r.top()), QString::number(r.right()),
                   QString::number(r.bottom())});
}

QStringList ImageMapWindow::coordTexts() const
{
    return {m_left->text(), m_top->text(), m_right->text(), m_bottom->text()};
}

void ImageMapWindow::setCoordTexts(const QStringList &texts)
{
    QLineEdit *const boxes[] = {m_left, m_top, m_right, m_bottom};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setText(texts.value(i));
}

// ---------------------------------------------------------------------------
// Button list

void ImageMapWindow::selectionChanged(int row)
{
    const bool on = m_buttons.valid(row);
    // Delete and the button fields work only with a valid selected row.
    m_delete->setEnabled(on);
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_link, m_openLink, m_buildLink})
        w->setEnabled(on);
    // The boxes are filled while programmaticChange is raised, so the edit handlers do not write
    // them back into a button.
    FlagGuard guard(m_ctx.programmaticChange);
    m_name->setText(on ? m_buttons.at(row).name : QString());
    m_link->setText(on ? m_buttons.at(row).link : QString());
    // During a band or drag the boxes follow the live rectangle, and a list change must not
    // overwrite them.
    if (!dragInProgress()) {
        if (on)
            showCoords(m_buttons.at(row).rect());
        else
            setCoordTexts({});
    }
    // Only the selected button can be picked for an edge drag, so the
    // edges that answer the pointer are those of the button framed.
    if (row != m_picked && !m_drag.active()) {
        // The cursor is reset only if a button was picked and no band is being drawn.
        if (m_picked >= 0 && !m_drawing)
            m_view->setCursor(m_armed ? Qt::CrossCursor : Qt::ArrowCursor);
        m_picked = -1;
        m_edge = MapEdge::None;
    }
    // Moving the highlight repaints the old and the new frame.
    if (row != m_highlighted) {
        if (m_buttons.valid(m_highlighted))
            updateOutlines({m_buttons.at(m_highlighted).rect()});
        m_highlighted = on ? row : -1;
        if (on)
            updateOutlines({m_buttons.at(row).rect()});
    }
}

void ImageMapWindow::deleteButton()
{
    const int row = m_list->currentRow();
    // Beeps when no button is selected.
    if (!m_buttons.valid(row)) {
        m_ctx.prompts().beep();
        return;
    }
    const QRect gone = m_buttons.at(row).rect();
    // A drag refers to the picked button, so it is cancelled before that button goes. A later
    // picked button moves down one row with the removal.
    if (row == m_picked) {
        cancelDrag();
        m_picked = -1;
    } else if (row < m_picked) {
        --m_picked;
    }
    m_highlighted = -1; // its frame goes with it
    // The model loses the row before the list does. Any selection signal from takeItem then finds
    // both already alike.
    m_buttons.remove(row);
    // takeItem only detaches the entry, so it is deleted here.
    delete m_list->takeItem(row);
    updateOutlines({gone});
    // Refreshes the fields and highlight for whatever row the list selects now.
    selectionChanged(m_list->currentRow());
}

// ---------------------------------------------------------------------------
// OK, Cancel, keys

void ImageMapWindow::accept()
{
    // With no buttons, OK just closes and inserts nothing.
    if (m_buttons.isEmpty()) {
        QDialog::accept();
        return;
    }
    // The IMG finds its MAP through USEMAP="#name": an empty name binds
    // nothing, and a name with blanks in it is no valid target.
    const QString name = m_caption->text();
    // An empty result means the name is empty or only blanks.
    if (ImageMapWriter::withoutBlanks(name).isEmpty()) {
        m_ctx.prompts().message(QStringLiteral("Please give the map a name."), kTitle, Prompts::Icon::Exclamation);
        m_caption->setFocus();
        return;
    }
    if (ImageMapWriter::hasBlanks(name)) {
        const QString fixed = ImageMapWriter::withoutBlanks(name);
        // No keeps the window open with focus on the name, so the user can edit it.
        if (m_ctx.prompts().question(
                QStringLiteral("A map name may not contain blanks: the picture finds its map by this name.\n"
                               "Use \"%1\" instead of \"%2\"?")
                    .arg(fixed, name),
                kTitle, Prompts::Buttons::YesNo, Prompts::Icon::Question)
            != Prompts::Answer::Yes) {
            m_caption->setFocus();
            return;
        }
        m_caption->setText(fixed);
    }
    // The buffer is asked for only now, so the document active at OK receives the map.
    EditorBuffer *buffer = m_activeBuffer ? m_activeBuffer() : nullptr;
    if (!buffer) {
        m_ctx.prompts().message(QStringLiteral("There is no document to put the image map in."), kTitle,
                                Prompts::Icon::Exclamation);
        return;
    }
    // The map text goes in at the buffer's selection, and the window closes only after that.
    buffer->selectionInsert(ImageMapWriter::write(m_imageName->text(), m_caption->text(), m_buttons.buttons()));
    QDialog::accept();
}

bool ImageMapWindow::confirmDiscard()
{
    // With nothing drawn there is nothing to lose, so no question is asked.
    if (m_buttons.isEmpty())
        return true;
    return m_ctx.prompts().question(QStringLiteral("Discard the image map you have drawn?"), kTitle,
                                    Prompts::Buttons::YesNo, Prompts::Icon::Question, Prompts::Answer::No)
           == Prompts::Answer::Yes;
}

void ImageMapWindow::reject()
{
    // Cancel during a band or drag only ends it; a second Cancel closes.
    if (dragInProgress()) {
        cancelDrag();
        return;
    }
    if (confirmDiscard())
        QDialog::reject();
}

void ImageMapWindow::keyPressEvent(QKeyEvent *e)
{
    // Escape during a band or drag is consumed here, so the dialog does not take it as Cancel.
    if (e->key() == Qt::Key_Escape && dragInProgress()) {
        cancelDrag();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ImageMapWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centred only on the first show; later shows keep where the user put the window.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
}
