/*
 * Shows one loaded picture in a scroll area beside a details panel, and runs the image editor's
 * menus, dialogs and text placement. Most menu commands run a dialog that fills an EditStep;
 * apply() runs it with applyStep on a copy of the picture, and change() records the old picture in
 * m_history before showing the result, so each edit can be undone. m_loaded gates every picture
 * command, and m_modified drives the title's star and the save prompts. Text is previewed as a
 * painted overlay on left clicks and drags, and drawn into the picture on a right click. Closing
 * the window and ending the program both go through queryClose, the latter through a close query
 * registered with the context.
 */
#include "imaging/ImageEditorWindow.h"

#include "core/AppContext.h"
#include "imaging/ImageView.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace ImageEdits;

namespace {
const QString Title = QStringLiteral("Image Editor");
// Passed to the context's help callback by the Help button.
constexpr int HelpContext = 96;

// Any format other than the three listed shows as "Unknown".
QString formatName(Image::Format f)
{
    switch (f) {
    case Image::Format::Gif: return QStringLiteral("GIF");
    case Image::Format::Bmp: return QStringLiteral("BMP");
    case Image::Format::Jpeg: return QStringLiteral("JPEG");
    default: return QStringLiteral("Unknown");
    }
}
} // namespace

ImageEditorWindow::ImageEditorWindow(AppContext &ctx, QWidget *parent)
    : QMainWindow(parent, Qt::Window)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("image_editor"));
    setWindowTitle(Title);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    auto *side = new QVBoxLayout;
    auto *details = new QGroupBox(QStringLiteral("Image Details"), central);
    auto *form = new QFormLayout(details);
    // Each value label gets an object name so it can be found by name, and is mouse-selectable so
    // the details can be copied; the caption is its buddy.
    auto addDetail = [&](const QString &caption, const QString &name, const QString &initial) {
        auto *value = new QLabel(initial, details);
        value->setObjectName(name);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *label = new QLabel(caption, details);
        label->setBuddy(value);
        form->addRow(label, value);
        return value;
    };
    // "No file..." stays until showFileDetails replaces it after the first successful load.
    m_fileName = addDetail(QStringLiteral("File"), QStringLiteral("ie_filename"), QStringLiteral("No file..."));
    m_size = addDetail(QStringLiteral("Size"), QStringLiteral("ie_size"), QString());
    m_width = addDetail(QStringLiteral("Width"), QStringLiteral("ie_width"), QString());
    m_height = addDetail(QStringLiteral("Height"), QStringLiteral("ie_height"), QString());
    m_colours = addDetail(QStringLiteral("Colours"), QStringLiteral("ie_colours"), QString());
    m_format = addDetail(QStringLiteral("Format"), QStringLiteral("ie_format"), QString());
    m_fileName->setMinimumWidth(120);
    side->addWidget(details);
    auto *text = new QPushButton(QStringLiteral("Create Text..."), central);
    text->setObjectName(QStringLiteral("Command1"));
    auto *help = new QPushButton(QStringLiteral("Help"), central);
    help->setObjectName(QStringLiteral("Command2"));
    side->addWidget(text);
    side->addWidget(help);
    side->addStretch(1);
    row->addLayout(side);

    // The view starts at 1x1; imageChanged later fixes it to the picture's size, and the scroll
    // area takes it over through setWidget.
    m_view = new ImageView;
    m_view->setObjectName(QStringLiteral("image_to_edit"));
    m_view->setAccessibleName(QStringLiteral("Image"));
    m_view->setFixedSize(1, 1);
    m_scroll = new QScrollArea(central);
    m_scroll->setObjectName(QStringLiteral("image_scroller"));
    m_scroll->setAccessibleName(QStringLiteral("Image"));
    m_scroll->setWidget(m_view);
    // Not resizable, so the view keeps the picture's exact size and the scroll area shows scroll
    // bars for large pictures.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(m_scroll, 1);
    setCentralWidget(central);

    // Must run before updateState below, which reads m_save, m_saveAs, m_undo and m_redo.
    buildMenus();
    connect(text, &QPushButton::clicked, this, &ImageEditorWindow::createText);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpContext);
    });
    // Clicks only matter in text mode with a picture: the left button moves the text preview, the
    // right button draws the text into the picture.
    connect(m_view, &ImageView::pressed, this, [this](QPoint pos, Qt::MouseButton button) {
        if (!m_textMode || !m_loaded)
            return;
        if (button == Qt::LeftButton)
            showTextAt(pos);
        else if (button == Qt::RightButton)
            placeText();
    });
    // Dragging with the left button keeps moving the preview with the pointer.
    connect(m_view, &ImageView::moved, this, [this](QPoint pos, Qt::MouseButtons buttons) {
        if (m_textMode && m_loaded && (buttons & Qt::LeftButton))
            showTextAt(pos);
    });
    // Draws the pending text over the view without touching the picture, so it can be moved freely
    // before being placed.
    m_view->setOverlay([this](QPainter &p) {
        if (!m_textShown || !m_textEntry || m_view->image().isNull())
            return;
        // The text box runs from the clicked point to the bottom-right pixel: a point of (10,20)
        // in a 100x50 picture gives a box from (10,20) to (99,49).
        const QRect area(m_textPoint, QPoint(m_view->image().width() - 1, m_view->image().height() - 1));
        p.setClipRect(QRect(QPoint(0, 0), QSize(m_view->image().width(), m_view->image().height())));
        paintText(p, area, m_textEntry->align(), m_textEntry->drawingFont(), m_textEntry->colour(), m_textEntry->text());
    });
    // The program asks this query before ending; queryExit's answer decides whether the end goes
    // on. The destructor removes it again.
    m_closeQuery = m_ctx.addCloseQuery([this] { return queryExit(); });
    updateState();
    resize(760, 520);
}

ImageEditorWindow::~ImageEditorWindow() { m_ctx.removeCloseQuery(m_closeQuery); }

void ImageEditorWindow::buildMenus()
{
    // Names each action so action() and triggerNamed() can find it, and sets a shortcut only when
    // one is given.
    auto add = [this](QMenu *menu, const QString &name, const QString &caption, auto slot,
                      const QKeySequence &key = {}) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    add(file, QStringLiteral("mnuLoad"), QStringLiteral("Load..."), [this] { load(); }, QKeySequence::Open);
    m_save = add(file, QStringLiteral("mnuSave"), QStringLiteral("Save"), [this] { save(); }, QKeySequence::Save);
    m_saveAs = add(file, QStringLiteral("mnuSaveAs"), QStringLiteral("Save As..."), [this] { saveAs(); });
    file->addSeparator();
    add(file, QStringLiteral("mnuClose"), QStringLiteral("Close"), [this] { close(); });

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    m_undo = add(edit, QStringLiteral("mnuUndo"), QStringLiteral("Undo"), [this] { undo(); }, QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo = add(edit, QStringLiteral("mnuRedo"), QStringLiteral("Redo"), [this] { redo(); }, QKeySequence(Qt::CTRL | Qt::Key_Y));

    // Builds a step that needs no values besides its kind.
    auto stepOf = [](EditStep::Kind k) {
        EditStep s;
        s.kind = k;
        return s;
    };
    QMenu *img = menuBar()->addMenu(QStringLiteral("&Image"));
    img->setObjectName(QStringLiteral("mnuImage"));
    // Every action added to m_operations is enabled only while a picture is loaded (see
    // updateState).
    m_operations << add(img, QStringLiteral("mnuFlipHorizontal"), QStringLiteral("Flip Horizontal"),
                        [this, stepOf] { if (m_loaded) apply(stepOf(EditStep::FlipHorizontal)); });
    m_operations << add(img, QStringLiteral("mnuFlipVertical"), QStringLiteral("Flip Vertical"),
                        [this, stepOf] { if (m_loaded) apply(stepOf(EditStep::FlipVertical)); });
    // The callback returns false when the dialog is cancelled, so operation() applies nothing and
    // the history stays unchanged.
    m_operations << add(img, QStringLiteral("mnuRotate"), QStringLiteral("Rotate..."), [this] {
        operation([this](EditStep &s) {
            RotateDialog d(m_ctx, image(), this);
            if (runDialog(d) != QDialog::Accepted)
                return false;
            s.kind = EditStep::Rotate;
            // A rotation carries its one value, the angle, in n.
            s.n = {d.angle()};
            return true;
        });
    });
    m_operations << add(img, QStringLiteral("mnuResizeImage"), QStringLiteral("Resize Image..."), [this] {
        operation([this](EditStep &s) {
            ResizeImageDialog d(m_ctx, image().width(), image().height(), this);
            if (runDialog(d) != QDialog::Accepted)
                return false;
            s = d.step();
            return true;
        });
    });
    m_operations << add(img, QStringLiteral("mnuResizeCanvas"), QStringLiteral("Resize canvas..."), [this] {
        operation([this](EditStep &s) {
            ResizeCanvasDialog d(m_ctx, image().width(), image().height(), this);
            if (runDialog(d) != QDialog::Accepted)
                return false;
            s = d.step();
            return true;
        });
    });
    m_operations << add(img, QStringLiteral("mnuColourConversion"), QStringLiteral("Colour Conversion..."), [this] {
        operation([this](EditStep &s) {
            ColourConvertDialog d(m_ctx, this);
            if (runDialog(d) != QDialog::Accepted)
                return false;
            s = d.step();
            return true;
        });
    });

    QMenu *effects = menuBar()->addMenu(QStringLiteral("E&ffects"));
    effects->setObjectName(QStringLiteral("mnuEffects"));
    m_operations << add(effects, QStringLiteral("mnuEmboss"), QStringLiteral("Emboss"), [this] { emboss(); });

    QMenu *special = menuBar()->addMenu(QStringLiteral("&Special Effects"));
    special->setObjectName(QStringLiteral("mnuspecial"));
    // The button creator hands back a finished picture rather than a step, so it goes straight to
    // change(), which still records the old picture for undo.
    m_operations << add(special, QStringLiteral("mnuButtonCreator"), QStringLiteral("Button Creator..."), [this] {
        if (!m_loaded)
            return;
        ButtonCreatorDialog d(m_ctx, image(), this);
        if (runDialog(d) == QDialog::Accepted)
            change(d.result());
    });
    m_operations << add(special, QStringLiteral("mnuDropShadow"), QStringLiteral("Drop Shadow..."), [this] {
        operation([this](EditStep &s) {
            DropShadowDialog d(m_ctx, image(), this);
            if (runDialog(d) != QDialog::Accepted)
                return false;
            s = d.step();
            return true;
        });
    });
}

// Returns null when no action has that object name.
QAction *ImageEditorWindow::action(const QString &name) const { return findChild<QAction *>(name); }

// A disabled action is refused with false; otherwise an action is tried first, then a button with
// that name, and false means neither exists.
bool ImageEditorWindow::triggerNamed(const QString &name)
{
    if (QAction *a = action(name)) {
        if (!a->isEnabled())
            return false;
        a->trigger();
        return true;
    }
    if (auto *b = findChild<QAbstractButton *>(name)) {
        b->click();
        return true;
    }
    return false;
}

// Every dialog in this window is run modally through this one call.
int ImageEditorWindow::runDialog(QDialog &d) { return d.exec(); }

// The view holds the current picture; there is no other copy of it.
const Image &ImageEditorWindow::image() const { return m_view->image(); }

// With a file loaded the title reads, for example, "Image Editor - cat.bmp *" while changes are
// unsaved.
void ImageEditorWindow::updateState()
{
    for (QAction *a : m_operations)
        a->setEnabled(m_loaded);
    m_save->setEnabled(m_loaded);
    m_saveAs->setEnabled(m_loaded);
    m_undo->setEnabled(m_history.canUndo());
    m_redo->setEnabled(m_history.canRedo());
    // Command1 is the Create Text button, which needs a picture too.
    if (auto *b = findChild<QPushButton *>(QStringLiteral("Command1")))
        b->setEnabled(m_loaded);
    setWindowTitle(m_file.isEmpty() ? Title
                                    : Title + QStringLiteral(" - ") + QFileInfo(m_file).fileName()
                                          + (m_modified ? QStringLiteral(" *") : QString()));
}

// Must follow every replacement of the view's picture, so the view's size, the details and the
// menu states match it.
void ImageEditorWindow::imageChanged()
{
    const Image &img = image();
    // A null picture keeps the 1x1 size set in the constructor.
    m_view->setFixedSize(img.isNull() ? QSize(1, 1) : QSize(img.width(), img.height()));
    // Any change of the picture ends the text shown on the screen only.
    m_textShown = false;
    m_view->update();
    showPictureDetails();
    updateState();
}

// Size and format are read from the file on disk, not from the picture in memory.
void ImageEditorWindow::showFileDetails()
{
    const QFileInfo fi(m_file);
    m_fileName->setText(fi.fileName());
    m_size->setText(QString::number(fi.size()));
    m_format->setText(formatName(imageFileInfo(m_file).format));
}

void ImageEditorWindow::showPictureDetails()
{
    // The picture as it is now, after rotating, resizing or converting.
    const Image &img = image();
    if (!m_loaded || img.isNull())
        return;
    m_width->setText(QString::number(img.width()));
    m_height->setText(QString::number(img.height()));
    // Transparency is no colour: 32-bit pictures have as many as 24-bit ones.
    m_colours->setText(QString::number(qint64(1) << std::min(img.bits(), 24)));
}

void ImageEditorWindow::load()
{
    // Unsaved changes are offered for saving first; Cancel, or a failed save, stops the load.
    if (!queryClose())
        return;
    QString path;
    if (m_ctx.config.UseThumbnails) {
        // An empty path from the picker means nothing was chosen and nothing is loaded.
        path = m_ctx.pickImage(this);
    } else {
        Prompts::FileRequest req;
        req.title = QStringLiteral("Load");
        req.directory = m_ctx.config.ImageDir.isEmpty() ? m_ctx.currentDir : m_ctx.config.ImageDir;
        // Pairs of caption and patterns separated by "|".
        req.filter = QStringLiteral("Pictures (*.jpg;*.jpeg;*.gif;*.bmp;*.png;*.tga;*.pcx;*.ico;*.tif)|"
                                    "*.jpg;*.jpeg;*.gif;*.bmp;*.png;*.tga;*.pcx;*.ico;*.tif;*.tiff|All Files (*.*)|*.*");
        const auto chosen = m_ctx.prompts().openFile(req);
        if (!chosen)
            return;
        path = *chosen;
        // The folder is remembered only when the load succeeds.
        if (loadFile(path)) {
            m_ctx.config.ImageDir = QFileInfo(path).absolutePath();
            m_ctx.saveConfig();
        }
        return;
    }
    if (!path.isEmpty())
        loadFile(path);
}

bool ImageEditorWindow::loadFile(const QString &path)
{
    // Loading into a local picture first means a failed load leaves the current picture, file and
    // history as they were.
    Image img;
    if (!img.load(path)) {
        m_ctx.prompts().message(QStringLiteral("Having trouble loading ") + path, Title, Prompts::Icon::Exclamation);
        return false;
    }
    m_file = QFileInfo(path).absoluteFilePath();
    m_fileFormat = imageFileInfo(path).format;
    // Undo history belongs to the previous picture, so it is dropped, as is the text point, which
    // may lie outside the new picture.
    m_history.clear();
    m_loaded = true;
    m_modified = false;
    m_hasTextPoint = false;
    m_view->setImage(img);
    showFileDetails();
    imageChanged();
    return true;
}

bool ImageEditorWindow::save()
{
    if (!m_loaded)
        return false;
    // Files that cannot be written back in their own format go through Save As instead.
    if (!savableInPlace(m_file, m_fileFormat))
        return saveAs();
    // Written at the depth saveDepth picks for this format and picture, with quality 75.
    if (!image().save(m_file, m_fileFormat, saveDepth(m_fileFormat, image()), 75)) {
        m_ctx.prompts().message(QStringLiteral("Error while saving ") + m_file, Title, Prompts::Icon::Exclamation);
        return false;
    }
    m_modified = false;
    showFileDetails();
    updateState();
    return true;
}

bool ImageEditorWindow::saveAs()
{
    if (!m_loaded)
        return false;
    // The type, depth and quality are chosen before the file name, so the file dialog can offer
    // only that type.
    SaveTypeDialog d(m_ctx, this);
    if (runDialog(d) != QDialog::Accepted)
        return false;
    Prompts::FileRequest req;
    req.title = QStringLiteral("Save As");
    req.directory = m_file.isEmpty() ? m_ctx.currentDir : QFileInfo(m_file).absolutePath();
    req.overwritePrompt = true;
    // The type chosen above is the dialog's one filter; saveAsTo adds its suffix.
    req.filter = d.format() == Image::Format::Jpeg ? QStringLiteral("JPEG files (*.jpg)|*.jpg")
        : d.format() == Image::Format::Gif         ? QStringLiteral("GIF files (*.gif)|*.gif")
                                                   : QStringLiteral("BMP files (*.bmp)|*.bmp");
    const auto chosen = m_ctx.prompts().saveFile(req);
    if (!chosen)
        return false;
    return saveAsTo(*chosen, d.format(), d.bits(), d.quality());
}

bool ImageEditorWindow::saveAsTo(const QString &chosenPath, Image::Format format, int bits, int quality)
{
    // The file dialog's overwrite prompt covered the name typed, not a name changed by the added
    // suffix, so that name is asked about here, defaulting to No.
    const QString target = withExtension(chosenPath, format);
    if (target != chosenPath && QFileInfo::exists(target)) {
        const auto answer = m_ctx.prompts().question(
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(target), QStringLiteral("Save As"),
            Prompts::Buttons::YesNo, Prompts::Icon::Exclamation, Prompts::Answer::No);
        if (answer != Prompts::Answer::Yes)
            return false;
    }
    // Quality only matters for JPEG; other formats are passed 75.
    if (!image().save(target, format, bits, format == Image::Format::Jpeg ? quality : 75)) {
        m_ctx.prompts().message(QStringLiteral("Error while saving ") + target, Title, Prompts::Icon::Exclamation);
        return false;
    }
    m_modified = false;
    updateState();
    return true;
}

// The callback runs the dialog and fills the step; the step is applied only when it returns true.
void ImageEditorWindow::operation(const std::function<bool(EditStep &)> &dialog)
{
    if (!m_loaded)
        return;
    EditStep s;
    if (dialog(s))
        apply(s);
}

bool ImageEditorWindow::apply(const EditStep &step)
{
    // Undo and Redo steps are routed to the history; the result tells whether there was anything
    // to undo or redo.
    if (step.kind == EditStep::Undo || step.kind == EditStep::Redo) {
        const bool can = step.kind == EditStep::Undo ? m_history.canUndo() : m_history.canRedo();
        step.kind == EditStep::Undo ? undo() : redo();
        return can;
    }
    if (!m_loaded)
        return false;
    // The step works on a copy, so a failing step leaves the picture and its history unchanged and
    // only shows applyStep's message.
    Image out = image();
    QString error;
    if (!applyStep(out, step, &error)) {
        m_ctx.prompts().message(error, Title, Prompts::Icon::Exclamation);
        return false;
    }
    change(out);
    return true;
}

void ImageEditorWindow::change(const Image &result)
{
    // The old picture is recorded before it is replaced, so Undo brings it back.
    m_history.record(image());
    m_view->setImage(result);
    m_modified = true;
    imageChanged();
}

void ImageEditorWindow::undo()
{
    Image cur = image();
    // The history swaps the given picture for the earlier one; false means there is nothing to
    // undo and the picture stays.
    if (!m_history.undo(cur))
        return;
    m_view->setImage(cur);
    m_modified = true;
    imageChanged();
}

void ImageEditorWindow::redo()
{
    Image cur = image();
    if (!m_history.redo(cur))
        return;
    m_view->setImage(cur);
    m_modified = true;
    imageChanged();
}

void ImageEditorWindow::emboss()
{
    if (!m_loaded)
        return;
    // Direction and depth start from the last accepted values (direction 0, depth 500 at first)
    // and are kept only when OK is pressed.
    FilterDirectionDialog d(m_ctx, image(), m_emboss, this);
    if (runDialog(d) != QDialog::Accepted)
        return;
    m_emboss = d.settings();
    EditStep s;
    s.kind = EditStep::Emboss;
    // Emboss takes two values in n: direction first, then depth.
    s.n = {m_emboss.direction, m_emboss.depth};
    apply(s);
}

TextEntryDialog *ImageEditorWindow::textEntry()
{
    // Made once and parented to the window; it is only hidden afterwards, so its text, font and
    // colour stay for the next use.
    if (!m_textEntry)
        m_textEntry = new TextEntryDialog(m_ctx, this);
    return m_textEntry;
}

void ImageEditorWindow::createText()
{
    if (!m_loaded)
        return;
    // Text mode stays on whatever the dialog's answer; the repaint afterwards lets the overlay
    // pick up the new text and font.
    m_textMode = true;
    runDialog(*textEntry());
    m_textEntry->hide();
    m_view->update();
}

void ImageEditorWindow::showTextAt(const QPoint &imagePos)
{
    if (!m_textMode)
        return;
    m_textPoint = imagePos;
    m_textShown = true;
    m_hasTextPoint = true;
    m_view->update();
}

void ImageEditorWindow::placeText()
{
    // A right click before any left click has no point to draw at.
    if (!m_textMode || !m_hasTextPoint || !m_textEntry || m_textEntry->text().isEmpty())
        return;
    Image out = image();
    QString error;
    // Drawn with the same point, alignment, font and colour as the overlay, so the placed text
    // matches the preview.
    if (!drawText(out, m_textPoint, m_textEntry->align(), m_textEntry->drawingFont(), m_textEntry->colour(),
                  m_textEntry->text(), &error)) {
        m_ctx.prompts().message(error, Title, Prompts::Icon::Exclamation);
        return;
    }
    change(out);
}

bool ImageEditorWindow::queryClose()
{
    if (!m_modified)
        return true;
    const QString name = QFileInfo(m_file).fileName();
    const auto answer = m_ctx.prompts().question(
        QStringLiteral("The image in %1 has changed.\nDo you want to save the changes?").arg(name), Title,
        Prompts::Buttons::YesNoCancel, Prompts::Icon::Question, Prompts::Answer::Cancel);
    // A failed or cancelled save answers false, so the caller stops too.
    if (answer == Prompts::Answer::Yes)
        return save();
    // No lets the caller go on; the picture keeps its unsaved mark until
    // another one replaces it or the window closes.
    return answer == Prompts::Answer::No;
}

bool ImageEditorWindow::queryExit()
{
    // Cancel, or a failed save, stops the program ending.
    if (!queryClose())
        return false;
    if (m_modified) {
        // Answered No: the picture is given up with its window, so neither
        // the window's own close nor a later Close can ask again or lose it
        // unasked (when another window stops the program ending).
        m_givenUp = true;
        close();
    }
    return true;
}

void ImageEditorWindow::closeEvent(QCloseEvent *e)
{
    // After queryExit has given the picture up, the window closes without asking a second time.
    if (!m_givenUp && !queryClose()) {
        e->ignore();
        return;
    }
    // The text dialog is a child window that would otherwise stay open after the window closes.
    if (m_textEntry)
        m_textEntry->hide();
    e->accept();
}

ImageEditorWindow *openImageEditor(AppContext &ctx, QWidget *parent)
{
    // One editor window is kept per context; a later call shows and raises the same window instead
    // of making another.
    auto &state = ctx.state<ImageEditorState>();
    if (!state.window)
        state.window = new ImageEditorWindow(ctx, parent);
    state.window->show();
    state.window->raise();
    state.window->activateWindow();
    return state.window;
}
