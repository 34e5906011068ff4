/*
 * Two modal picture pickers that leave the chosen file's full path in ctx.imageResult, or clear it
 * on cancel, and remember its folder in the settings when OK picks a file. In the thumbnail picker
 * the folder lists call setFolder, which reads the folder's matching files. The scroll bar's value
 * is the index of the first file shown, and fillSlots turns it into twelve name labels and
 * thumbnail requests. Each request is tagged with a page number so replies for an older page are
 * dropped. The tiled picker instead lists the files and redraws its preview whenever the current
 * item changes, and installImagePickers exposes both through the context as blocking calls.
 */
#include "imaging/ImagePickers.h"

#include "core/AppContext.h"
#include "widgets/FolderLists.h"
#include "imaging/ImageView.h"
#include "imaging/ThumbnailLoader.h"
#include "widgets/WindowPlacement.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The size of each thumbnail slot; the thumbnail requests, the placeholder and the name labels'
// width all use it, so changing it resizes the whole grid.
const QSize SlotSize(103, 87);

// Falls back in order: the remembered ImageDir if it still names a folder, then ctx.currentDir,
// then the home folder, so a folder that no longer exists never becomes the starting path.
QString startFolder(AppContext &ctx)
{
    if (!ctx.config.ImageDir.isEmpty() && QFileInfo(ctx.config.ImageDir).isDir())
        return ctx.config.ImageDir;
    if (QFileInfo(ctx.currentDir).isDir())
        return ctx.currentDir;
    return QDir::homePath();
}

// Adds a separator only when the folder lacks a trailing slash, so a root such as "/" gives
// "/name" rather than "//name".
QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The remembered picture folder: the next picker (or picture dialog) starts there.
void rememberFolder(AppContext &ctx, const QString &folder)
{
    // Writes the settings only when the folder actually changes, so repeated picks from one folder
    // don't save each time.
    if (folder.isEmpty() || ctx.config.ImageDir == folder)
        return;
    ctx.config.ImageDir = folder;
    ctx.saveConfig();
}

// Drawn for a file whose thumbnail failed: a light grey slot with a red cross roughly centred in
// the 103 by 87 area.
QImage placeholder()
{
    QImage img(SlotSize, QImage::Format_RGB32);
    img.fill(QColor(240, 240, 240));
    QPainter p(&img);
    p.setPen(QPen(QColor(190, 30, 30), 3));
    p.drawLine(36, 28, 66, 58);
    p.drawLine(66, 28, 36, 58);
    return img;
}

// Help and Cancel are not auto-default so Enter presses OK. The help lambda keeps a reference to
// ctx, which must therefore outlive the dialog; helpContext selects the help topic, and nothing
// happens when no help handler is installed.
void addOkCancel(QDialog *d, QBoxLayout *layout, AppContext &ctx, int helpContext)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), d);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), d);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *help = new QPushButton(QStringLiteral("Help"), d);
    help->setObjectName(QStringLiteral("cmdHelp"));
    help->setAutoDefault(false);
    cancel->setAutoDefault(false);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    layout->addWidget(help);
    QObject::connect(help, &QPushButton::clicked, d, [&ctx, helpContext] {
        if (ctx.showHelp)
            ctx.showHelp(helpContext);
    });
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}

} // namespace

// Both pickers list only files matching these patterns; the tiler reuses this list.
const QStringList &ImageLoaderDialog::patterns()
{
    static const QStringList p{QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                               QStringLiteral("*.gif")};
    return p;
}

ImageLoaderDialog::ImageLoaderDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("image_loader"));
    setWindowTitle(QStringLiteral("Load image"));
    setModal(true);
    // Cleared at once so a caller reading imageResult after exec never sees an earlier pick.
    m_ctx.imageResult.clear();
    // The loader is parented to the dialog and works from the thumbnail cache kept in the context
    // state.
    m_loader = new ThumbnailLoader(ctx.state<ThumbnailCache>(), this);
    connect(m_loader, &ThumbnailLoader::loaded, this, &ImageLoaderDialog::thumbnailLoaded);

    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_folders = new FolderLists(ctx, this, QStringLiteral("il_drive"), QStringLiteral("il_dirlist"));
    auto *folderLabel = new QLabel(QStringLiteral("&Folder:"), this);
    folderLabel->setBuddy(m_folders->folders());
    left->addWidget(m_folders->drives());
    left->addWidget(folderLabel);
    left->addWidget(m_folders->folders(), 1);
    m_folders->folders()->setMinimumWidth(170);
    outer->addLayout(left);

    auto *middle = new QVBoxLayout;
    auto *gridHost = new QWidget(this);
    m_grid = gridHost;
    gridHost->setObjectName(QStringLiteral("il_slots"));
    auto *grid = new QGridLayout(gridHost);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    // Slot i sits at column i % 4 on grid row (i / 4) * 2 with its name on the row below; slot 5,
    // for example, is at row 2, column 1 and its name at row 3. Each child gets the event filter
    // so the wheel anywhere over the grid scrolls the pictures.
    for (int i = 0; i < Slots; ++i) {
        auto *v = new ImageView(gridHost);
        v->setObjectName(QStringLiteral("il_preview(%1)").arg(i));
        v->setAccessibleName(QStringLiteral("Picture %1").arg(i + 1));
        v->setFixedSize(SlotSize);
        v->setFitted(true);
        v->setCursor(Qt::PointingHandCursor);
        auto *name = new QLabel(gridHost);
        name->setObjectName(QStringLiteral("il_filename(%1)").arg(i));
        name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        name->setFixedWidth(SlotSize.width());
        grid->addWidget(v, (i / 4) * 2, i % 4, Qt::AlignCenter);
        grid->addWidget(name, (i / 4) * 2 + 1, i % 4);
        m_slots[i] = v;
        m_names[i] = name;
        v->installEventFilter(this);
        name->installEventFilter(this);
        connect(v, &ImageView::clicked, this, [this, i] { chooseSlot(i); });
        // A double-click both chooses the slot and accepts, so done sees the new choice.
        connect(v, &ImageView::doubleClicked, this, [this, i] {
            chooseSlot(i);
            accept();
        });
    }
    // The selection frame is a child of the grid host laid over the slots rather than part of the
    // layout; placeFrame moves it by hand, and it lets clicks pass through to the preview beneath.
    m_frame = new QFrame(gridHost);
    m_frame->setObjectName(QStringLiteral("selection_box"));
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setLineWidth(2);
    m_frame->setStyleSheet(QStringLiteral("QFrame#selection_box { border: 2px solid palette(highlight); background: transparent; }"));
    m_frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    gridHost->installEventFilter(this);
    middle->addWidget(gridHost);
    m_trouble = new QLabel(this);
    m_trouble->setObjectName(QStringLiteral("load_trouble"));
    m_trouble->setWordWrap(true);
    middle->addWidget(m_trouble);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    addOkCancel(this, buttons, ctx, 1700);
    middle->addLayout(buttons);
    outer->addLayout(middle, 1);

    m_scroller = new QScrollBar(Qt::Vertical, this);
    m_scroller->setObjectName(QStringLiteral("imageloader_scroller"));
    m_scroller->setAccessibleName(QStringLiteral("Scroll pictures"));
    // One step is one row of four and a page is all twelve slots, matching the grid above.
    m_scroller->setSingleStep(4);
    m_scroller->setPageStep(12);
    m_scroller->installEventFilter(this);
    outer->addWidget(m_scroller);

    // The scroll value is the index of the first file shown, so any change of it refills all
    // twelve slots.
    connect(m_scroller, &QScrollBar::valueChanged, this, [this](int v) {
        m_first = v;
        fillSlots();
    });
    connect(m_folders, &FolderLists::folderChanged, this, &ImageLoaderDialog::setFolder);
    // Setting the path emits folderChanged, which reaches setFolder and fills the first page.
    m_folders->setPath(startFolder(ctx));
}

ImageLoaderDialog::~ImageLoaderDialog() = default;

QString ImageLoaderDialog::folder() const { return m_folders->path(); }

void ImageLoaderDialog::setFolder(const QString &folder)
{
    // FolderLists holds the path: a folder set from outside goes through it, and the files are
    // read only once the two agree.
    if (folder != m_folders->path()) {
        m_folders->setPath(folder); // comes back here through folderChanged
        return;
    }
    m_files = FolderLists::files(folder, patterns());
    m_first = 0;
    m_chosen = 0;
    {
        // Blocked so resetting the scroll bar doesn't fill the slots once more before the call
        // below does.
        const QSignalBlocker block(m_scroller);
        // Twelve or fewer files fit on one page, so the bar cannot move; otherwise any file can be
        // scrolled to the top, e.g. 20 files give range 0..19 and value 19 shows only the last
        // file in the first slot.
        m_scroller->setMaximum(m_files.size() < 13 ? 0 : int(m_files.size()) - 1);
        m_scroller->setValue(0);
    }
    fillSlots();
}

void ImageLoaderDialog::fillSlots()
{
    // The new page number tags every request below, and cancelling the pending ones stops work on
    // pictures no longer shown; replies already on their way are dropped by the tag check in
    // thumbnailLoaded.
    ++m_page;
    m_loader->cancelPending();
    m_trouble->clear();
    const int limitKb = m_ctx.config.ThumbnailLimitKb;
    for (int i = 0; i < Slots; ++i) {
        const int n = m_first + i;
        m_slots[i]->clearImage();
        if (n >= m_files.size()) {
            m_names[i]->clear();
            m_slots[i]->setToolTip({});
            continue;
        }
        const QString path = joinPath(folder(), m_files[n]);
        m_names[i]->setText(m_names[i]->fontMetrics().elidedText(m_files[n], Qt::ElideMiddle, SlotSize.width()));
        m_slots[i]->setToolTip(m_files[n]);
        // Files at or above the size limit get no request, so their slot stays blank with only the
        // name. The size is truncated to whole kilobytes, so a limit of 500 lets a file of 511999
        // bytes through but not one of 512000.
        if (QFileInfo(path).size() / 1024 < limitKb)
            m_loader->request(m_page, i, path, SlotSize);
    }
    // The frame follows the chosen file, so it hides when that file scrolls off the page.
    placeFrame();
}

void ImageLoaderDialog::thumbnailLoaded(quint64 tag, int slot, const QString &path, const QImage &image,
                                        const QString &)
{
    // A reply for an earlier page, or with a slot out of range, is ignored, since the slots now
    // show other files.
    if (tag != m_page || slot < 0 || slot >= Slots)
        return;
    if (image.isNull()) {
        m_slots[slot]->setImage(placeholder());
        // Only the last failure's path is shown; fillSlots clears the line for each new page.
        m_trouble->setText(QStringLiteral("Having trouble loading ") + path);
        return;
    }
    m_slots[slot]->setImage(image);
}

void ImageLoaderDialog::chooseSlot(int slot)
{
    // The choice is kept as a file index, not a slot, so it survives scrolling; a click on an
    // empty slot past the end gives an index that placeFrame and done both treat as no choice.
    m_chosen = m_first + slot;
    placeFrame();
}

void ImageLoaderDialog::placeFrame()
{
    const int slot = m_chosen - m_first;
    if (slot < 0 || slot >= Slots || m_chosen >= m_files.size()) {
        m_frame->hide();
        return;
    }
    // Three pixels of margin around the slot keep the two-pixel border outside the picture; raise
    // keeps it above the slot widgets.
    m_frame->setGeometry(m_slots[slot]->geometry().adjusted(-3, -3, 3, 3));
    m_frame->show();
    m_frame->raise();
}

void ImageLoaderDialog::done(int r)
{
    // An accept with no valid choice, such as in an empty folder, clears the result just as Cancel
    // does.
    if (r == Accepted && m_chosen >= 0 && m_chosen < m_files.size()) {
        m_ctx.imageResult = joinPath(folder(), m_files[m_chosen]);
        rememberFolder(m_ctx, folder());
    } else {
        m_ctx.imageResult.clear();
    }
    QDialog::done(r);
}

void ImageLoaderDialog::scrollByWheel(int angleDelta)
{
    // A notch is 120; finer wheels and touch pads send parts of one.
    m_wheelRest += angleDelta;
    // Integer division truncates toward zero, so the remainder keeps the sign of the motion: 60
    // and then 60 make one notch with rest 0, while -150 makes one notch down and leaves -30 for
    // the next event. A positive delta lowers the first index by one row per notch.
    const int notches = m_wheelRest / 120;
    m_wheelRest -= notches * 120;
    if (notches != 0)
        m_scroller->setValue(m_scroller->value() - notches * m_scroller->singleStep());
}

bool ImageLoaderDialog::eventFilter(QObject *watched, QEvent *e)
{
    // The wheel over a preview, a name, the space between them or the
    // scroll bar (whose own handling would move three rows).
    if (e->type() == QEvent::Wheel) {
        scrollByWheel(static_cast<QWheelEvent *>(e)->angleDelta().y());
        // Consumed for every watched object, so neither the scroll bar nor a parent handles it
        // again.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void ImageLoaderDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The slots have their final geometry only once the dialog is laid out and shown, so the frame
    // is placed again here.
    placeFrame();
    centreOnScreen(this);
}

ImageTilerDialog::ImageTilerDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("image_tiler"));
    setWindowTitle(QStringLiteral("Load image to tile"));
    setModal(true);
    m_ctx.imageResult.clear();
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_folders = new FolderLists(ctx, this, QStringLiteral("tile_drive"), QStringLiteral("tile_dirlist"));
    left->addWidget(m_folders->drives());
    left->addWidget(m_folders->folders(), 1);
    auto *filesLabel = new QLabel(QStringLiteral("&Pictures:"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("tile_filelist"));
    filesLabel->setBuddy(m_list);
    left->addWidget(filesLabel);
    left->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    addOkCancel(this, buttons, ctx, 1701);
    left->addLayout(buttons);
    outer->addLayout(left);
    // The preview sits in a sunken frame, black until a picture is chosen.
    auto *previewFrame = new QFrame(this);
    previewFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *previewLayout = new QVBoxLayout(previewFrame);
    previewLayout->setContentsMargins(1, 1, 1, 1);
    m_preview = new ImageView(previewFrame);
    m_preview->setObjectName(QStringLiteral("Lead1"));
    m_preview->setAccessibleName(QStringLiteral("Tiled preview"));
    m_preview->setFixedSize(400, 300);
    // The black palette with auto-fill paints the view's background wherever no picture is drawn.
    QPalette black = m_preview->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_preview->setPalette(black);
    m_preview->setAutoFillBackground(true);
    previewLayout->addWidget(m_preview);
    outer->addWidget(previewFrame, 0, Qt::AlignTop);
    m_folders->folders()->setMinimumWidth(180);

    connect(m_folders, &FolderLists::folderChanged, this, &ImageTilerDialog::setFolder);
    // An empty name comes when the list has no current item, such as right after it is cleared,
    // and is skipped.
    connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString &name) {
        if (!name.isEmpty())
            showTiled(name);
    });
    m_folders->setPath(startFolder(ctx));
}

QString ImageTilerDialog::folder() const { return m_folders->path(); }

void ImageTilerDialog::setFolder(const QString &folder)
{
    if (folder != m_folders->path()) {
        m_folders->setPath(folder);
        return;
    }
    m_list->clear();
    // The preview is cleared so it never shows a picture from the previous folder.
    m_list->addItems(FolderLists::files(folder, ImageLoaderDialog::patterns()));
    m_preview->clearImage();
}

bool ImageTilerDialog::showTiled(const QString &fileName)
{
    Image tile;
    // A file that won't load leaves the preview as it was and returns false.
    if (!tile.load(joinPath(folder(), fileName)))
        return false;
    // The view's own picture is drawn into in place, so automatic repaint stays off until all
    // tiles are in, and turning it back on converts and repaints once. Every return after this
    // point has to turn it back on, as the create failure below does.
    m_preview->setAutoRepaint(false);
    Image &shown = m_preview->image();
    const QSize area = m_preview->size();
    // The canvas takes the preview's size, 400 by 300, and starts black in 24 bits.
    if (!shown.create(area.width(), area.height(), 24, Qt::black)) {
        m_preview->setAutoRepaint(true);
        return false;
    }
    // Tiles start at the top-left corner and step by the tile size; a 64 by 64 tile, for example,
    // is placed at x 0, 64 .. 384 and y 0, 64 .. 256, the last column and row reaching past the
    // edge.
    for (int y = 0; y < area.height(); y += tile.height())
        for (int x = 0; x < area.width(); x += tile.width())
            shown.combine(x, y, tile.width(), tile.height(), tile, 0, 0);
    m_preview->setAutoRepaint(true);
    return true;
}

void ImageTilerDialog::done(int r)
{
    // The choice is whatever item is current, even if its preview failed to load.
    QListWidgetItem *item = m_list->currentItem();
    if (r == Accepted && item) {
        m_ctx.imageResult = joinPath(folder(), item->text());
        rememberFolder(m_ctx, folder());
    } else {
        m_ctx.imageResult.clear();
    }
    QDialog::done(r);
}

void ImageTilerDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    centreOnScreen(this);
}

void installImagePickers(AppContext &ctx)
{
    // Each call builds a fresh dialog on the stack and blocks in exec; the caller reads
    // ctx.imageResult afterwards.
    ctx.showImageLoader = [&ctx](QWidget *parent) {
        ImageLoaderDialog d(ctx, parent);
        d.exec();
    };
    ctx.showImageTiler = [&ctx](QWidget *parent) {
        ImageTilerDialog d(ctx, parent);
        d.exec();
    };
}
