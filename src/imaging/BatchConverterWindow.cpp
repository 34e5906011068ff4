/*
 * Builds the batch converter dialog: a source folder with its file list, format, JPEG quality,
 * dithering and prefix controls, a preview, a destination folder, and a status row. start collects
 * the listed files, checks the prefix, and asks before overwriting originals. It then runs a
 * BatchConversion on a QThread. The worker posts file names, progress and the final summary back
 * to the window as queued calls guarded by a QPointer. finishedRun joins and deletes the thread,
 * refreshes the list and reports. m_stopFlag is shared with the worker; closing during a run sets
 * it along with m_closeAfterRun, so the window closes once finishedRun arrives.
 */
#include "imaging/BatchConverterWindow.h"

#include "core/AppContext.h"
#include "widgets/FolderLists.h"
#include "imaging/ImageEdits.h"
#include "imaging/ImageView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QThread>
#include <QVBoxLayout>

namespace {
const QString Title = QStringLiteral("Pexora Batch Converter");
}

BatchConverterWindow::BatchConverterWindow(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("batch_converter"));
    setWindowTitle(QStringLiteral("Pexora Batch Converter"));
    // The window is deleted when closed; openBatchConverter holds it through a QPointer, so the
    // next open builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    outer->addLayout(top, 1);

    auto *source = new QGroupBox(QStringLiteral("Source"), this);
    auto *sl = new QVBoxLayout(source);
    m_source = new FolderLists(ctx, source, QStringLiteral("source_drive"), QStringLiteral("source_dirlist"));
    m_files = new QListWidget(source);
    m_files->setObjectName(QStringLiteral("source_filelist"));
    m_files->setAccessibleName(QStringLiteral("Source files"));
    sl->addWidget(m_source->drives());
    sl->addWidget(m_source->folders(), 1);
    sl->addWidget(m_files, 1);
    top->addWidget(source, 1);

    auto *middle = new QVBoxLayout;
    top->addLayout(middle);
    auto *format = new QGroupBox(QStringLiteral("Convert to"), this);
    auto *fl = new QVBoxLayout(format);
    m_jpeg = new QRadioButton(QStringLiteral("JPEG (24 bit)"), format);
    m_jpeg->setObjectName(QStringLiteral("format_jpeg"));
    m_gif = new QRadioButton(QStringLiteral("GIF (256 colour)"), format);
    m_gif->setObjectName(QStringLiteral("format_gif"));
    m_bmp = new QRadioButton(QStringLiteral("BMP (24 bit)"), format);
    m_bmp->setObjectName(QStringLiteral("format_bmp"));
    m_jpeg->setChecked(true);
    fl->addWidget(m_jpeg);
    fl->addWidget(m_gif);
    fl->addWidget(m_bmp);
    middle->addWidget(format);

    auto *quality = new QGroupBox(QStringLiteral("JPEG Compression"), this);
    auto *ql = new QHBoxLayout(quality);
    m_quality = new QSlider(Qt::Horizontal, quality);
    m_quality->setObjectName(QStringLiteral("jpeg_scroller"));
    m_quality->setAccessibleName(QStringLiteral("JPEG Compression"));
    // The slider starts at 30, the same as the Options default quality.
    m_quality->setRange(2, 100);
    m_quality->setValue(30);
    m_qualityText = new QLabel(QStringLiteral("30"), quality);
    m_qualityText->setObjectName(QStringLiteral("compression_indicator"));
    m_qualityText->setMinimumWidth(28);
    ql->addWidget(m_quality, 1);
    ql->addWidget(m_qualityText);
    // Keeps the number beside the slider in step with it.
    connect(m_quality, &QSlider::valueChanged, m_qualityText, [this](int v) { m_qualityText->setNum(v); });
    middle->addWidget(quality);

    auto *ditherLabel = new QLabel(QStringLiteral("&Dithering Method"), this);
    m_dither = new QComboBox(this);
    m_dither->setObjectName(QStringLiteral("dither_method"));
    // The row index of these names is cast to Image::Dither in options(), so their order must
    // match that enumeration.
    m_dither->addItems(ImageEdits::ditherMethodNames());
    ditherLabel->setBuddy(m_dither);
    middle->addWidget(ditherLabel);
    middle->addWidget(m_dither);

    auto *prefixLabel = new QLabel(QStringLiteral("&Add to front of name"), this);
    // Both folder lists start at the same folder, so this non-empty default prefix keeps a first
    // run from writing over the sources.
    m_prefix = new QLineEdit(QStringLiteral("PXA"), this);
    m_prefix->setObjectName(QStringLiteral("append_info"));
    prefixLabel->setBuddy(m_prefix);
    middle->addWidget(prefixLabel);
    middle->addWidget(m_prefix);

    // The preview (a clicked source file) sits in a sunken frame.
    auto *previewFrame = new QFrame(this);
    previewFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *previewLayout = new QVBoxLayout(previewFrame);
    previewLayout->setContentsMargins(2, 2, 2, 2);
    m_preview = new ImageView(previewFrame);
    m_preview->setObjectName(QStringLiteral("preview_picture"));
    m_preview->setAccessibleName(QStringLiteral("Preview"));
    // A fixed size, so loading differently sized pictures does not change the layout.
    m_preview->setFixedSize(180, 135);
    m_preview->setFitted(true);
    previewLayout->addWidget(m_preview);
    middle->addSpacing(6);
    middle->addWidget(previewFrame, 0, Qt::AlignHCenter);
    middle->addStretch(1);

    auto *dest = new QGroupBox(QStringLiteral("Destination directory"), this);
    auto *dl = new QVBoxLayout(dest);
    m_dest = new FolderLists(ctx, dest, QStringLiteral("dest_drive"), QStringLiteral("dest_dirlist"));
    dl->addWidget(m_dest->drives());
    dl->addWidget(m_dest->folders(), 1);
    top->addWidget(dest, 1);

    auto *status = new QHBoxLayout;
    auto *currentLabel = new QLabel(QStringLiteral("Currently processing:"), this);
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("current_file"));
    m_current->setMinimumWidth(200);
    currentLabel->setBuddy(m_current);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    m_progress->setValue(0);
    status->addWidget(currentLabel);
    status->addWidget(m_current, 1);
    status->addWidget(m_progress, 1);
    outer->addLayout(status);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_go = new QPushButton(QStringLiteral("Go do it"), this);
    m_go->setObjectName(QStringLiteral("Command1"));
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("cmdStop"));
    m_stop->setEnabled(false);
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("Command3"));
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    m_exit->setObjectName(QStringLiteral("Command2"));
    for (QPushButton *b : {m_go, m_stop, help, m_exit}) {
        // With auto-default off, pressing Enter in the prefix field does not press "Go do it".
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    connect(m_go, &QPushButton::clicked, this, &BatchConverterWindow::start);
    connect(m_stop, &QPushButton::clicked, this, &BatchConverterWindow::stop);
    connect(help, &QPushButton::clicked, this, [this] {
        // Help is shown only when the context provides a handler.
        if (m_ctx.showHelp)
            m_ctx.showHelp(97);
    });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::close);
    // A new source folder refills the list, and selecting a name previews it.
    connect(m_source, &FolderLists::folderChanged, this, &BatchConverterWindow::fillFiles);
    connect(m_files, &QListWidget::currentTextChanged, this, &BatchConverterWindow::showPreview);

    // Falls back to the home folder when the context's current folder is not an existing
    // directory.
    QString start = QFileInfo(ctx.currentDir).isDir() ? ctx.currentDir : QDir::homePath();
    m_source->setPath(start);
    m_dest->setPath(start);
    resize(760, 440);
}

BatchConverterWindow::~BatchConverterWindow()
{
    // The worker reads m_stopFlag through a pointer, so the destructor stops it and waits before
    // the member goes away.
    m_stopFlag = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void BatchConverterWindow::setSourceFolder(const QString &folder) { m_source->setPath(folder); }
void BatchConverterWindow::setDestFolder(const QString &folder) { m_dest->setPath(folder); }

void BatchConverterWindow::fillFiles()
{
    m_files->clear();
    QDir d(m_source->path());
    // Unlike folderSources, every file is listed; the run skips unknown names because options()
    // sets onlyKnownNames.
    QStringList names = d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    m_files->addItems(names);
}

void BatchConverterWindow::showPreview(const QString &name)
{
    // The list reports an empty name when it is cleared.
    if (name.isEmpty())
        return;
    Image img;
    // A picture that fails to load leaves the previous preview in place.
    if (img.load(QDir(m_source->path()).filePath(name)))
        m_preview->setImage(img);
}

BatchConversion::Options BatchConverterWindow::options() const
{
    BatchConversion::Options o;
    o.destDir = m_dest->path();
    o.prefix = m_prefix->text();
    // JPEG is chosen whenever neither GIF nor BMP is checked.
    o.format = m_gif->isChecked() ? Image::Format::Gif : m_bmp->isChecked() ? Image::Format::Bmp : Image::Format::Jpeg;
    // GIF gets 8 bits and the rest get 24, so from this window BMP is never reduced and JPEG is
    // always in colour.
    o.bits = m_gif->isChecked() ? 8 : 24;
    o.quality = m_quality->value();
    // Clamping turns the -1 of an empty combo box into 0.
    o.dither = Image::Dither(std::clamp(m_dither->currentIndex(), 0, 7));
    o.onlyKnownNames = true;
    return o;
}

// Between the worker's return and finishedRun, m_thread is set but not running.
bool BatchConverterWindow::running() const { return m_thread && m_thread->isRunning(); }

void BatchConverterWindow::setRunning(bool on)
{
    m_go->setEnabled(!on);
    m_stop->setEnabled(on);
}

bool BatchConverterWindow::start()
{
    // m_thread stays set until finishedRun, so a second start is refused even after the worker has
    // returned but before its report has arrived.
    if (m_thread)
        return false;
    const QString problem = BatchConversion::prefixProblem(m_prefix->text());
    if (!problem.isEmpty()) {
        m_ctx.prompts().message(problem, Title);
        return false;
    }
    // The list is taken now, so the run's own outputs are not converted again.
    QStringList sources;
    const QDir dir(m_source->path());
    for (int i = 0; i < m_files->count(); ++i)
        sources.append(dir.filePath(m_files->item(i)->text()));
    // Converting into the source folder without a prefix writes over the
    // pictures themselves: only when the user says so.
    const qsizetype replaced = BatchConversion(options()).replacedOriginals(sources).size();
    if (replaced > 0) {
        const QString text = replaced == 1 ? QStringLiteral("1 picture would replace its original.")
                                           : QStringLiteral("%1 pictures would replace their originals.").arg(replaced);
        // No is the default answer, so pressing Enter cancels.
        if (m_ctx.prompts().question(text, Title, Prompts::Buttons::YesNo, Prompts::Icon::Exclamation,
                                     Prompts::Answer::No)
            != Prompts::Answer::Yes)
            return false;
    }
    m_stopFlag = false;
    // The maximum is at least 1, because a 0..0 range makes the bar show a busy indicator instead
    // of progress.
    m_progress->setRange(0, std::max<int>(1, int(sources.size())));
    m_progress->setValue(0);
    setRunning(true);
    // self turns null when the window is destroyed, and each posted call checks it before touching
    // a widget.
    QPointer<BatchConverterWindow> self(this);
    // The worker gets copies of the options and the list, so changing the controls mid-run does
    // not affect it.
    const BatchConversion::Options opts = options();
    // Inside the worker, this serves only as the context object for invokeMethod and as the owner
    // of m_stopFlag; widgets are reached only from the posted calls.
    m_thread = QThread::create([self, opts, sources, this] {
        BatchConversion batch(opts);
        const BatchConversion::Summary s = batch.run(
            sources,
            [self, this](int, int, const QString &src) {
                const QString name = QFileInfo(src).fileName();
                // The window lives in the GUI thread, so the lambda is queued and runs there, not
                // on the worker.
                QMetaObject::invokeMethod(this, [self, name] {
                    if (self)
                        self->m_current->setText(name);
                });
            },
            [self, this](int n, int, const BatchConversion::Outcome &) {
                // n counts from 1 and is sent after each file, so the bar reaches the total
                // exactly when the last file ends.
                QMetaObject::invokeMethod(this, [self, n] {
                    if (self)
                        self->m_progress->setValue(n);
                });
            },
            &m_stopFlag);
        // The summary is copied into the posted call because s goes away when the worker returns.
        QMetaObject::invokeMethod(this, [self, s] {
            if (self)
                self->finishedRun(s);
        });
    });
    m_thread->start();
    return true;
}

void BatchConverterWindow::finishedRun(const BatchConversion::Summary &s)
{
    if (m_thread) {
        // This call is the worker's last action, so the wait only joins a thread that is already
        // returning.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    setRunning(false);
    m_current->clear();
    // The run may have made files in the source folder: show them.
    const QString chosen = m_files->currentItem() ? m_files->currentItem()->text() : QString();
    fillFiles();
    const QList<QListWidgetItem *> again = m_files->findItems(chosen, Qt::MatchExactly);
    if (!chosen.isEmpty() && !again.isEmpty())
        m_files->setCurrentItem(again.first());
    QString text = s.text();
    for (const BatchConversion::Outcome &o : s.failures)
        text += QStringLiteral("\n") + QFileInfo(o.source).fileName() + QStringLiteral(": ") + o.error;
    // m_closeAfterRun is set when the user closed the window during the run: it closes instead of
    // showing the summary.
    if (!m_closeAfterRun)
        m_ctx.prompts().message(text, Title);
    else
        close();
}

void BatchConverterWindow::waitForRun()
{
    if (m_thread)
        m_thread->wait();
    // Delivers the worker's queued calls, including the one that runs finishedRun.
    QCoreApplication::sendPostedEvents(this);
    QCoreApplication::processEvents();
}

void BatchConverterWindow::stop() { m_stopFlag = true; }

void BatchConverterWindow::closeEvent(QCloseEvent *e)
{
    // Closing during a run goes through reject, and this close is refused until the run ends.
    if (running()) {
        reject();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape, Exit and the close box all come here (closeEvent passes on to
// reject): a running conversion stops after its current file, and the
// window closes when it has.
void BatchConverterWindow::reject()
{
    if (running()) {
        // Only asks the worker to stop; finishedRun closes the window when the report arrives.
        m_stopFlag = true;
        m_closeAfterRun = true;
        return;
    }
    QDialog::reject();
}

BatchConverterWindow *openBatchConverter(AppContext &ctx, QWidget *parent)
{
    // One state per context; the QPointer is null once the window has been deleted, and a new one
    // is then created.
    BatchConverterState &state = ctx.state<BatchConverterState>();
    if (!state.window)
        state.window = new BatchConverterWindow(ctx, parent);
    // An existing window is brought to the front instead of a second one being opened.
    state.window->show();
    state.window->raise();
    state.window->activateWindow();
    return state.window;
}
