/*
 * Builds the Animator dialog and keeps its frame data in step with the widgets. m_frames, m_sounds
 * and m_decoded are parallel lists indexed by m_current - 1. m_current counts from 1 and may stand
 * one past the last frame, as the slot where the next image is appended. Each change to the lists
 * runs updateLists, which refills the hidden list widgets and counters, then showFrame, which
 * decodes a frame's picture on first display and caches it. Loading and saving go through
 * AnimationFile, the OK path through buildAnimation and block, and every file choice through pick,
 * which also stores the last folder used in the configuration.
 */
#include "applets/AnimatorDialog.h"
#include "core/DialogStart.h"

#include "applets/AnimationBuild.h"
#include "applets/AnimationFile.h"
#include "core/AppContext.h"
#include "core/PathHelpers.h"
#include "imaging/ImageView.h"
#include "widgets/DialogButtons.h"
#include "widgets/NumberBox.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowPlacement.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace Applets {

namespace {

// Sets the object name and returns the same widget, so creating and naming fit in one expression.
template <typename W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Rewrites a folder box through normaliseFolder when it loses focus, and also on Return or Enter
// when onEnter is set. It is parented to the box, so it is deleted together with it.
class FolderBoxFilter : public QObject {
public:
    FolderBoxFilter(QLineEdit *box, bool onEnter) : QObject(box), m_box(box), m_enter(onEnter)
    {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        bool run = e->type() == QEvent::FocusOut;
        if (m_enter && e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            // With onEnter set, a key press triggers the rewrite only for Return or Enter; any
            // other key leaves run false.
            run = k == Qt::Key_Return || k == Qt::Key_Enter;
        }
        if (run)
            m_box->setText(normaliseFolder(m_box->text()));
        // Returns false so the box still receives the event after the rewrite.
        return false;
    }

private:
    QLineEdit *m_box;
    bool m_enter;
};

// Filters are written as description|pattern pairs; one entry can hold several patterns separated
// by ';'.
const QString kImageFilter = QStringLiteral(
    "GIF Files|*.gif|Bitmap Files|*.bmp|TARGA Files|*.tga|Icon Files|*.ico|PCX Files|*.pcx|TIF Files|*.tif|"
    "MetaFiles|*.wmf|PNG Files|*.png|JPEG Files|*.jpg;*.jpeg");
const QString kSoundFilter = QStringLiteral("Audio Files|*.au");
const QString kAnimFilter = QStringLiteral("Animation files|*.fam");

} // namespace

AnimatorDialog::AnimatorDialog(AppContext &ctx, TargetProvider target, QWidget *parent)
    : AppletDialog(ctx, Applet::Animator, std::move(target), parent)
{
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;

    // Left: sizes, delay, background, folders.
    auto *g = new QGridLayout;
    int r = 0;
    m_width = numberBox(QStringLiteral("width_box"), QStringLiteral("200"), QStringLiteral("0"));
    m_height = numberBox(QStringLiteral("height_box"), QStringLiteral("200"), QStringLiteral("0"));
    m_delay = numberBox(QStringLiteral("anim_delay"), QStringLiteral("200"), QStringLiteral("0"));
    g->addWidget(label(QStringLiteral("Width"), m_width), r, 0);
    g->addWidget(m_width, r, 1);
    g->addWidget(label(QStringLiteral("Height"), m_height), r, 2);
    g->addWidget(m_height, r++, 3);
    g->addWidget(label(QStringLiteral("Default Delay (milliseconds)"), m_delay), r, 0, 1, 3);
    g->addWidget(m_delay, r++, 3);

    // Adds a label, the box and an open button on row r, then advances r. It returns the button so
    // its click can be connected further down.
    auto fileRow = [&](QLineEdit *box, const QString &text, const QString &buttonName, const QString &tip) {
        auto *open = named(new PictureButton(PictureButton::Open, this), buttonName);
        open->setToolTip(tip);
        open->setAccessibleName(tip);
        g->addWidget(label(text, box), r, 0);
        auto *h = new QHBoxLayout;
        h->addWidget(box, 1);
        h->addWidget(open);
        g->addLayout(h, r++, 1, 1, 3);
        return open;
    };
    m_backSound = named(new QLineEdit(this), QStringLiteral("back_snd"));
    m_backImage = named(new QLineEdit(this), QStringLiteral("back_image"));
    m_backSound->setMinimumWidth(220);
    auto *pickSound = fileRow(m_backSound, QStringLiteral("Background Sound"), QStringLiteral("imgOpenone"),
                              QStringLiteral("Choose the background sound"));
    auto *pickBack = fileRow(m_backImage, QStringLiteral("Background Image"), QStringLiteral("imgOpentwo"),
                             QStringLiteral("Choose the background image"));
    m_dir = named(new QLineEdit(this), QStringLiteral("anim_dir"));
    auto *pickDir = fileRow(m_dir, QStringLiteral("Work directory"), QStringLiteral("imgOpenthree"),
                            QStringLiteral("Choose the work directory"));
    // The default subfolders end with '/', the form that normaliseFolder produces.
    m_imageDir = named(new QLineEdit(QStringLiteral("gifs/"), this), QStringLiteral("anim_imagedir"));
    m_soundDir = named(new QLineEdit(QStringLiteral("sounds/"), this), QStringLiteral("anim_sounddir"));
    auto *makeImg = named(new QPushButton(QStringLiteral("Make Directory"), this), QStringLiteral("crea_image"));
    auto *makeSnd = named(new QPushButton(QStringLiteral("Make Directory"), this), QStringLiteral("crea_snd"));
    makeImg->setAccessibleName(QStringLiteral("Make image directory"));
    makeSnd->setAccessibleName(QStringLiteral("Make sound directory"));
    g->addWidget(label(QStringLiteral("Image subdirectory"), m_imageDir), r, 0);
    g->addWidget(m_imageDir, r, 1, 1, 2);
    g->addWidget(makeImg, r++, 3);
    g->addWidget(label(QStringLiteral("Sound subdirectory"), m_soundDir), r, 0);
    g->addWidget(m_soundDir, r, 1, 1, 2);
    g->addWidget(makeSnd, r++, 3);
    m_preview = named(new ImageView(this), QStringLiteral("preview_picture"));
    m_preview->setFixedSize(160, 120);
    m_preview->setFitted(true);
    m_preview->setAccessibleName(QStringLiteral("Background image"));
    g->addWidget(m_preview, r++, 1, 1, 3, Qt::AlignLeft);
    top->addLayout(g);

    // Right: the frames.
    auto *frames = new QGroupBox(QStringLiteral("Frames"), this);
    auto *fg = new QGridLayout(frames);
    m_image = named(new ImageView(frames), QStringLiteral("anim_image"));
    m_image->setFixedSize(200, 160);
    m_image->setFitted(true);
    m_image->setAccessibleName(QStringLiteral("Current frame"));
    fg->addWidget(m_image, 0, 0, 1, 4, Qt::AlignHCenter);
    m_frameBox = named(new QLineEdit(QStringLiteral("1"), frames), QStringLiteral("anim_frame"));
    // Only displays the current frame number; it is never enabled for typing.
    m_frameBox->setEnabled(false);
    m_frameBox->setMaximumWidth(60);
    m_total = named(new QLabel(QStringLiteral("0"), frames), QStringLiteral("anim_total"));
    fg->addWidget(label(QStringLiteral("Current Frame"), m_frameBox), 1, 0);
    fg->addWidget(m_frameBox, 1, 1);
    auto *totalLabel = new QLabel(QStringLiteral("Total Frames"), frames);
    totalLabel->setBuddy(m_total);
    m_total->setAccessibleName(QStringLiteral("Total Frames"));
    fg->addWidget(totalLabel, 1, 2);
    fg->addWidget(m_total, 1, 3);
    auto button = [&](const char *name, const char *text) {
        auto *b = named(new QPushButton(QString::fromLatin1(text), frames), QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    auto *back = button("anim_bck", "Previous Frame");
    auto *fwd = button("anim_fwd", "Next Frame");
    auto *del = button("anim_delete", "Delete Frame");
    auto *addImage = button("anim_addimage", "Add Image...");
    auto *addSound = button("anim_addsound", "Add Sound...");
    auto *playB = button("anim_play", "Play");
    auto *stopB = button("anim_stop", "Stop");
    auto *save = button("anim_save", "Save Anim...");
    auto *load = button("anim_load", "Load Anim...");
    fg->addWidget(back, 2, 0, 1, 2);
    fg->addWidget(fwd, 2, 2, 1, 2);
    fg->addWidget(addImage, 3, 0, 1, 2);
    fg->addWidget(del, 3, 2, 1, 2);
    m_soundName = named(new QLineEdit(frames), QStringLiteral("anim_sndname"));
    m_soundName->setAccessibleName(QStringLiteral("Sound of the current frame"));
    fg->addWidget(addSound, 4, 0, 1, 2);
    fg->addWidget(m_soundName, 4, 2, 1, 2);
    fg->addWidget(playB, 5, 0, 1, 2);
    fg->addWidget(stopB, 5, 2, 1, 2);
    fg->addWidget(load, 6, 0, 1, 2);
    fg->addWidget(save, 6, 2, 1, 2);
    // These hidden lists mirror m_frames and m_sounds. m_list's current row follows m_current, and
    // a row change there selects a frame.
    m_list = named(new QListWidget(frames), QStringLiteral("anim_list"));
    m_soundList = named(new QListWidget(frames), QStringLiteral("anim_sndlist"));
    m_list->hide();
    m_soundList->hide();
    top->addWidget(frames);
    lay->addLayout(top);

    // The Build button stays hidden; the build runs from beforeInsert or from a direct
    // buildAnimation call.
    auto *build = named(new QPushButton(QStringLiteral("Build"), this), QStringLiteral("anim_build"));
    build->hide();
    m_timer = named(new QTimer(this), QStringLiteral("Timer1"));

    new FolderBoxFilter(m_dir, true);
    new FolderBoxFilter(m_imageDir, true);
    // The sound subfolder box is normalised only when it loses focus, not on Enter.
    new FolderBoxFilter(m_soundDir, false);
    connect(m_backImage, &QLineEdit::editingFinished, this, &AnimatorDialog::loadBackground);
    // Any typed edit is reverted to the text showSound last set, so the box shows a frame's sound
    // but cannot be edited by typing.
    connect(m_soundName, &QLineEdit::textEdited, this, [this] { m_soundName->setText(m_soundShown); });
    connect(back, &QPushButton::clicked, this, &AnimatorDialog::previousFrame);
    connect(fwd, &QPushButton::clicked, this, &AnimatorDialog::nextFrame);
    connect(del, &QPushButton::clicked, this, &AnimatorDialog::deleteFrame);
    connect(addImage, &QPushButton::clicked, this, &AnimatorDialog::addImage);
    connect(addSound, &QPushButton::clicked, this, &AnimatorDialog::addSound);
    connect(playB, &QPushButton::clicked, this, &AnimatorDialog::play);
    connect(stopB, &QPushButton::clicked, this, &AnimatorDialog::stop);
    connect(save, &QPushButton::clicked, this, &AnimatorDialog::saveAnimation);
    connect(load, &QPushButton::clicked, this, &AnimatorDialog::loadAnimation);
    connect(makeImg, &QPushButton::clicked, this, [this] { makeDirectory(false); });
    connect(makeSnd, &QPushButton::clicked, this, [this] { makeDirectory(true); });
    connect(build, &QPushButton::clicked, this, &AnimatorDialog::buildAnimation);
    connect(m_timer, &QTimer::timeout, this, &AnimatorDialog::playTick);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row + 1 != m_current test skips rows that already match, so a sync coming from
        // showFrame does not redraw the frame a second time.
        if (row >= 0 && row < m_frames.size() && row + 1 != m_current) {
            m_current = row + 1;
            showFrame();
        }
    });
    connect(pickSound, &PictureButton::clicked, this, [this] {
        if (auto p = pick(QStringLiteral("Load Sound File"), kSoundFilter, &m_ctx.config.SoundDir, false))
            m_backSound->setText(*p);
    });
    connect(pickBack, &PictureButton::clicked, this, [this] {
        // Choosing a background file refreshes the preview at once; a typed path refreshes it on
        // editingFinished.
        if (auto p = pick(QStringLiteral("Load Graphic File"), kImageFilter, &m_ctx.config.AnimationDir, false)) {
            m_backImage->setText(*p);
            loadBackground();
        }
    });
    connect(pickDir, &PictureButton::clicked, this, [this] {
        const QString d = m_ctx.pickDirectory(this);
        if (!d.isEmpty())
            m_dir->setText(normaliseFolder(d));
    });

    // Without a target provider the default Target is used. Its document folder gives the starting
    // work directory; when that is empty, the application's applet work folder with a trailing '/'
    // is used instead.
    const AppletInsert::Target t = m_target ? m_target() : AppletInsert::Target();
    const QString folder = AppletInsert::documentFolder(t);
    m_dir->setText(folder.isEmpty() ? QDir::fromNativeSeparators(m_ctx.locations().appletWorkFolder()) + QStringLiteral("/")
                                   : folder);

    finish(lay, QStringLiteral("Command4"), QStringLiteral("Command1"), QStringLiteral("Command5"), false);
}

void AnimatorDialog::opened()
{
    // m_warned limits the unsaved-document warning to the first opening of this dialog.
    if (m_warned)
        return;
    m_warned = true;
    const AppletInsert::Target t = m_target ? m_target() : AppletInsert::Target();
    // Warns only when there is a buffer whose path is empty, that is, a document never saved.
    if (t.buffer && t.path.isEmpty())
        m_ctx.prompts().message(
            QStringLiteral("Since your HTML file has no working directory, it may not preview correctly under a "
                           "browser.  Try saving you file before adding an animation."),
            windowTitle(), Prompts::Icon::Information);
}

std::optional<QString> AnimatorDialog::pick(const QString &title, const QString &filter, QString *remembered,
                                            bool save)
{
    Prompts::FileRequest req;
    req.title = title;
    req.filter = filter;
    // Starts in the folder remembered for this kind of file, or in the current folder when none is
    // stored.
    req.directory = remembered->isEmpty() ? m_ctx.currentDir : *remembered;
    req.overwritePrompt = save;
    std::optional<QString> path = save ? m_ctx.prompts().saveFile(req) : m_ctx.prompts().openFile(req);
    // A path that is blank after trimming is treated as a cancel.
    if (path)
        *path = path->trimmed();
    // The remembered folder becomes the chosen file's folder, or the current folder on cancel.
    // Either way, currentDir is then reset and the configuration saved.
    if (path && !path->isEmpty())
        *remembered = QFileInfo(*path).absolutePath();
    else
        *remembered = m_ctx.currentDir;
    m_ctx.currentDir = dialogHomeDir(m_ctx);
    m_ctx.saveConfig();
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

AnimatorSettings AnimatorDialog::settings() const
{
    AnimatorSettings s;
    s.width = m_width->text();
    s.height = m_height->text();
    s.delay = m_delay->text();
    s.backSound = m_backSound->text();
    s.backImage = m_backImage->text();
    s.imageDir = m_imageDir->text();
    s.soundDir = m_soundDir->text();
    s.frames = m_frames;
    s.sounds = m_sounds;
    return s;
}

void AnimatorDialog::showSound(const QString &text)
{
    m_soundShown = text;
    m_soundName->setText(text);
}

void AnimatorDialog::clearFrame(const QString &soundText)
{
    m_image->clearImage();
    showSound(soundText);
}

void AnimatorDialog::showFrame()
{
    m_frameBox->setText(QString::number(m_current));
    const int i = m_current - 1;
    // m_current may stand one past the end, after nextFrame on the last frame. The view then shows
    // no picture and the sound text None.
    if (i < 0 || i >= m_frames.size()) {
        clearFrame(QStringLiteral("None"));
        return;
    }
    // A reference into the cache, so a newly made image stays stored for the next display.
    std::shared_ptr<Image> &img = m_decoded[i];
    if (!img) {
        // A picture that fails to load still leaves a non-null cache entry holding a null image,
        // so it is never loaded again. m_decodes counts load attempts.
        img = std::make_shared<Image>();
        img->load(m_frames[i]);
        ++m_decodes;
    }
    if (img->isNull())
        m_image->clearImage();
    else
        m_image->setImage(*img);
    showSound(m_sounds[i]);
    // The lists are moved under a signal blocker so the row-change handler does not call back into
    // showFrame.
    if (m_list->currentRow() != i) {
        const QSignalBlocker b(m_list);
        m_list->setCurrentRow(i);
        m_soundList->setCurrentRow(i);
    }
}

void AnimatorDialog::updateLists()
{
    // m_list's signals are blocked while it is cleared and refilled, since clearing would
    // otherwise report row changes; m_soundList has no handler to block.
    const QSignalBlocker b(m_list);
    m_list->clear();
    m_list->addItems(m_frames);
    m_soundList->clear();
    m_soundList->addItems(m_sounds);
    // When m_current is the slot past the end, no row is selected.
    if (m_current - 1 < m_frames.size()) {
        m_list->setCurrentRow(m_current - 1);
        m_soundList->setCurrentRow(m_current - 1);
    }
    m_total->setText(QString::number(m_frames.size()));
    m_frameBox->setText(QString::number(m_current));
}

void AnimatorDialog::addImage()
{
    const std::optional<QString> path =
        pick(QStringLiteral("Load Graphic File"), kImageFilter, &m_ctx.config.AnimationDir, false);
    if (!path)
        return;
    // With no frames, m_current is forced back to 1, so the first image always lands at index 0.
    if (m_frames.isEmpty())
        m_current = 1;
    // Inserts before the current frame, or appends from the slot past the end. E.g. with 3 frames
    // and m_current 4, at is 3 and the new picture becomes frame 4.
    const int at = qBound(0, m_current - 1, int(m_frames.size()));
    m_frames.insert(at, *path);
    m_sounds.insert(at, noSound());
    // The new frame starts with noSound and an empty cache slot, which keeps the three lists the
    // same length.
    m_decoded.insert(at, nullptr);
    m_current = at + 1;
    updateLists();
    showFrame();
}

void AnimatorDialog::addSound()
{
    // The slot past the end cannot take a sound. The check is repeated after the file prompt
    // returns.
    if (m_frames.size() < m_current)
        return;
    const std::optional<QString> path =
        pick(QStringLiteral("Load Sound File"), kSoundFilter, &m_ctx.config.SoundDir, false);
    if (!path || m_frames.size() < m_current)
        return;
    m_sounds[m_current - 1] = *path;
    updateLists();
    showSound(*path);
}

void AnimatorDialog::nextFrame()
{
    // Moves at most to size + 1, the empty slot where addImage appends.
    if (m_frames.size() >= m_current)
        ++m_current;
    showFrame();
}

void AnimatorDialog::previousFrame()
{
    if (m_current > 1)
        --m_current;
    // With no frames, only the number box is updated and the picture is left alone.
    if (!m_frames.isEmpty())
        showFrame();
    else
        m_frameBox->setText(QString::number(m_current));
}

void AnimatorDialog::deleteFrame()
{
    const int i = m_current - 1;
    if (i >= 0 && i < m_frames.size()) {
        m_frames.removeAt(i);
        m_sounds.removeAt(i);
        m_decoded.removeAt(i);
    }
    updateLists();
    // After removal, the next frame has moved into index i and is shown under the same number,
    // since m_current is unchanged. When the last frame was removed, the view is cleared with an
    // empty sound text.
    if (i < m_frames.size())
        showFrame();
    else
        clearFrame(QString());
}

void AnimatorDialog::play()
{
    // The delay box gives the interval in milliseconds. Text that is not a number gives 0, which
    // is raised to 1.
    m_timer->setInterval(qMax(1, m_delay->text().trimmed().toInt()));
    m_timer->start();
}

void AnimatorDialog::stop() { m_timer->stop(); }

void AnimatorDialog::playTick()
{
    if (m_frames.isEmpty())
        return;
    // Wraps back to frame 1 from the last frame, and also from the slot past the end.
    m_current = m_current >= m_frames.size() ? 1 : m_current + 1;
    showFrame();
}

void AnimatorDialog::saveAnimation()
{
    const std::optional<QString> path =
        pick(QStringLiteral("Save animation"), kAnimFilter, &m_ctx.config.AnimationAltDir, true);
    if (!path)
        return;
    AnimationFile f;
    f.width = m_width->text();
    f.height = m_height->text();
    f.delay = m_delay->text();
    f.backSound = m_backSound->text();
    f.backImage = m_backImage->text();
    f.frames = m_frames;
    f.sounds = m_sounds;
    QString error;
    // save refuses values that hold line breaks and writes through QSaveFile; either failure is
    // shown as its message.
    if (!f.save(*path, &error))
        m_ctx.prompts().message(error, windowTitle(), Prompts::Icon::Exclamation);
}

void AnimatorDialog::loadAnimation()
{
    const std::optional<QString> path =
        pick(QStringLiteral("Load Animation File"), kAnimFilter, &m_ctx.config.AnimationAltDir, false);
    if (!path)
        return;
    AnimationFile f;
    AnimationFile::ReadResult result;
    QString error;
    if (!AnimationFile::load(*path, &f, &result, &error)) {
        m_ctx.prompts().message(error, windowTitle(), Prompts::Icon::Exclamation);
        return;
    }
    m_width->setText(f.width);
    m_height->setText(f.height);
    m_delay->setText(f.delay);
    m_backSound->setText(f.backSound);
    m_backImage->setText(f.backImage);
    m_frames = f.frames;
    m_sounds = f.sounds;
    // The cache is reset to one empty slot per loaded frame, so no picture from the previous list
    // is shown.
    m_decoded = QList<std::shared_ptr<Image>>(m_frames.size());
    m_current = 1;
    updateLists();
    if (!m_frames.isEmpty())
        showFrame();
    else
        clearFrame(QString());
    // An incomplete file keeps what it held; its problem is shown only after those frames are on
    // screen.
    if (!result.problem.isEmpty())
        m_ctx.prompts().message(result.problem, windowTitle(), Prompts::Icon::Exclamation);
}

void AnimatorDialog::makeDirectory(bool sounds)
{
    const QString dir = m_dir->text();
    const QString sub = sounds ? m_soundDir->text() : m_imageDir->text();
    // E.g. work directory "C:/site" and subfolder "gifs/" give the target "C:/site/gifs/".
    const QString target = AnimationBuild::withSeparator(dir) + sub;
    if (!PathHelpers::dirExists(dir)) {
        m_ctx.prompts().message(QStringLiteral("The work directory you specified is invalid.  Please reselect."),
                                QStringLiteral("Directory error"), Prompts::Icon::Exclamation);
        return;
    }
    // An entry that already exists is reported as already created, and nothing is made.
    if (QFileInfo::exists(target)) {
        m_ctx.prompts().message((sounds ? QStringLiteral("Sound directory already created: ")
                                        : QStringLiteral("Image directory already created: ")) +
                                    target,
                                QStringLiteral("Directory created"), Prompts::Icon::Information);
        return;
    }
    // An empty subfolder name is refused. QDir::mkdir creates one level only, which works here
    // because the work directory was checked to exist above.
    if (sub.isEmpty() || !QDir(dir).mkdir(sub)) {
        m_ctx.prompts().message(QStringLiteral("The directory could not be created: ") + target,
                                QStringLiteral("Directory error"), Prompts::Icon::Exclamation);
        return;
    }
    m_ctx.prompts().message((sounds ? QStringLiteral("Sound directory created: ")
                                    : QStringLiteral("Image directory created: ")) +
                                target,
                            QStringLiteral("Directory created"), Prompts::Icon::Information);
}

bool AnimatorDialog::buildAnimation()
{
    const QString problem = AnimationBuild::run(settings(), m_dir->text());
    if (problem.isEmpty())
        return true;
    // The message goes to the java_error window, shown under the dialog's parent widget.
    JavaErrorWindow::report(m_ctx, parentWidget(), problem);
    return false;
}

void AnimatorDialog::applyDefaults()
{
    // Only empty boxes get the applet's default size; typed values are kept.
    if (m_width->text().isEmpty())
        m_width->setText(m_info.defaultWidth);
    if (m_height->text().isEmpty())
        m_height->setText(m_info.defaultHeight);
}

bool AnimatorDialog::beforeInsert()
{
    // Build problems are reported; the block goes in all the same.
    buildAnimation();
    return true;
}

std::optional<QString> AnimatorDialog::block()
{
    // Playback stops before the block is built from the current settings. animatorBlock returns
    // nothing when there are frames but no image subfolder.
    m_timer->stop();
    return animatorBlock(settings());
}

void AnimatorDialog::loadBackground()
{
    Image img;
    // An empty path and a file that will not load both clear the preview.
    if (!m_backImage->text().isEmpty() && img.load(m_backImage->text()))
        m_preview->setImage(img);
    else
        m_preview->clearImage();
}

} // namespace Applets
