#include "editor/EditorDocument.h"

#include "core/AppContext.h"
#include "editor/DocumentFile.h"
#include "editor/DocumentLoader.h"
#include "editor/EditorAccessible.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

using SB = QsciScintillaBase;

namespace {

// Scintilla wraps the lines not shown yet on an idle timer owned by its core
// (QsciScintillaQt, a QObject that QsciScintillaBase keeps private). An
// explicit instantiation may name a private member; this one yields the
// pointer to it.
template <typename Tag, typename Tag::type Member>
struct PrivateMember {
    friend typename Tag::type memberOf(Tag) { return Member; }
};
struct SciCore {
    using type = QsciScintillaQt *QsciScintillaBase::*;
    friend type memberOf(SciCore);
};
template struct PrivateMember<SciCore, &QsciScintillaBase::sci>;

QObject *scintillaCore(QsciScintillaBase *editor)
{
    QsciScintillaQt *core = editor->*memberOf(SciCore{});
    if (!core)
        return nullptr;
    // QsciScintillaQt derives from QObject first, so its address is the
    // QObject's; its class name confirms it.
    auto *obj = reinterpret_cast<QObject *>(core);
    return qstrcmp(obj->metaObject()->className(), "QsciScintillaQt") == 0 ? obj : nullptr;
}

} // namespace

EditorDocument::EditorDocument(AppContext &ctx, int slot, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_slot(slot)
    , m_editor(new QsciScintilla(this))
    , m_buffer(m_editor)
    , m_bar(new QFrame(this))
    , m_barText(new QLabel(m_bar))
    , m_reload(new QPushButton(QStringLiteral("Reload"), m_bar))
    , m_keepMine(new QPushButton(QStringLiteral("Keep mine"), m_bar))
    , m_loadBar(new QFrame(this))
    , m_loadText(new QLabel(m_loadBar))
    , m_loadProgress(new QProgressBar(m_loadBar))
    , m_cancelLoad(new QPushButton(QStringLiteral("Cancel"), m_loadBar))
{
    installEditorAccessibility();
    setObjectName(QStringLiteral("frmNotePad"));
    m_editor->setObjectName(QStringLiteral("Text1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_loadBar);
    lay->addWidget(m_bar);
    lay->addWidget(m_editor);

    // The loading bar: shown while a large file is read in the background.
    m_loadBar->setObjectName(QStringLiteral("picLoading"));
    m_loadText->setObjectName(QStringLiteral("lblLoading"));
    m_loadProgress->setObjectName(QStringLiteral("prgLoading"));
    m_cancelLoad->setObjectName(QStringLiteral("cmdCancelLoad"));
    m_loadBar->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    {
        auto *row = new QHBoxLayout(m_loadBar);
        row->setContentsMargins(8, 4, 8, 4);
        row->addWidget(m_loadText);
        row->addWidget(m_loadProgress, 1);
        row->addWidget(m_cancelLoad);
        m_loadProgress->setRange(0, 100);
        m_loadProgress->setAccessibleName(QStringLiteral("Loading progress"));
        m_loadBar->setAccessibleName(QStringLiteral("Loading"));
    }
    m_loadBar->hide();
    connect(m_cancelLoad, &QPushButton::clicked, this, &EditorDocument::cancelLoading);

    // The changed-on-disk bar: a strip above the text, never a modal box,
    // so the user can look at both versions before deciding.
    m_bar->setObjectName(QStringLiteral("picDiskBar"));
    m_barText->setObjectName(QStringLiteral("lblDiskChange"));
    m_reload->setObjectName(QStringLiteral("cmdReload"));
    m_keepMine->setObjectName(QStringLiteral("cmdKeepMine"));
    m_bar->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    m_bar->setAutoFillBackground(true);
    {
        QPalette pal = m_bar->palette();
        pal.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc2));
        pal.setColor(QPalette::WindowText, Qt::black);
        m_bar->setPalette(pal);
        auto *row = new QHBoxLayout(m_bar);
        row->setContentsMargins(8, 4, 8, 4);
        row->addWidget(m_barText, 1);
        row->addWidget(m_reload);
        row->addWidget(m_keepMine);
        m_bar->setAccessibleName(QStringLiteral("File changed on disk"));
    }
    m_bar->hide();
    connect(m_reload, &QPushButton::clicked, this, [this] { emit reloadRequested(this); });
    connect(m_keepMine, &QPushButton::clicked, this, [this] {
        // The change stays known (m_seen): the bar does not come back for it,
        // and the next Save asks before overwriting it.
        m_bar->hide();
        m_shownChange = DocumentGuard::DiskChange::None;
        m_editor->setFocus();
    });

    m_editor->setUtf8(true);
    m_editor->setMarginWidth(1, 0);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0UL, 4L);
    m_editor->setFrameStyle(QFrame::NoFrame);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1UL);
    // Keep the layout of every line on screen, not just the caret's: painting
    // and wrapping them again is then cheap.
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SB::SC_CACHE_PAGE));
    // QScintilla shows annotations (we have none). While they show, Scintilla
    // lays out every inserted line with word wrap on, and every line of a
    // document put in whole: the whole text measured before it is shown.
    m_editor->SendScintilla(SB::SCI_ANNOTATIONSETVISIBLE, static_cast<unsigned long>(SB::ANNOTATION_HIDDEN));
    m_editor->installEventFilter(this);
    watchIdleTimer();
    setFormat(m_format);

    // The editor reports leaving its save point on the first change after a
    // load or save (and again after an undo back to it and a new change).
    connect(m_editor, &QsciScintilla::modificationChanged, this, [this](bool modified) {
        if (modified && !m_ctx.programmaticChange)
            emit userModified(this);
    });

    // Scintilla reports content changes with its UI update even while its
    // modification notifications are off (see ScintillaBuffer).
    connect(m_editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if ((updated & QsciScintillaBase::SC_UPDATE_CONTENT) && !m_ctx.programmaticChange)
            emit contentChanged(this);
    });

    FlagGuard g(m_ctx.programmaticChange);
    applyEditorFont();
    applyWrapMode();
}

EditorDocument::~EditorDocument()
{
    // The worker stops and is waited for before its document goes.
    delete m_loader;
    if (m_pendingDoc)
        static_cast<ScintillaLoader *>(m_pendingDoc)->Release();
}

QString EditorDocument::defaultPage()
{
    return QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE> Document Title</TITLE>\r\n</HEAD>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>");
}

void EditorDocument::setFormat(const TextFormat &f)
{
    m_format = f;
    m_buffer.setLineEnd(f.lineEnd);
}

void EditorDocument::applyEditorFont()
{
    const ConfigRecord &c = m_ctx.config;
    QFont f(c.EditorFontName, c.EditorFontSize > 0 ? c.EditorFontSize : 10);
    f.setBold(c.EditorFontBold);
    f.setItalic(c.EditorFontItalic);
    m_editor->setFont(f);
}

void EditorDocument::applyWrapMode()
{
    m_editor->setWrapMode(m_ctx.config.NoWordWrap ? QsciScintilla::WrapNone : QsciScintilla::WrapWord);
    // QScintilla keeps the layout of every line while wrapping: memory for
    // each line, and every repaint (each caret blink) walks all of them.
    // The lines on screen are enough.
    m_editor->SendScintilla(SB::SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SB::SC_CACHE_PAGE));
    resumeIdleWrapping();
}

bool EditorDocument::wrapsWholeDocument() const { return m_buffer.length() <= FullWrapBytes; }

void EditorDocument::watchIdleTimer()
{
    // Scintilla wraps what it paints first, then the rest of the document
    // on its idle timer, laying out every line: seconds of work for a few
    // megabytes. The timer is made on first use; catch it as it is added.
    if (QObject *core = scintillaCore(m_editor)) {
        core->installEventFilter(this);
        for (QObject *child : core->children())
            child->installEventFilter(this);
    }
}

void EditorDocument::resumeIdleWrapping()
{
    if (m_idleHeld && m_idleTimer && wrapsWholeDocument()) {
        m_idleHeld = false;
        m_idleTimer->start(0);
    }
}

void EditorDocument::loadInitialText()
{
    const QString tpl = m_ctx.config.TemplatePath;
    if (!tpl.isEmpty() && QFileInfo(tpl).isFile() && QFileInfo(tpl).size() > BackgroundLoadBytes) {
        m_loadPath = tpl;
        startLoading(LoadKind::Template, QFileInfo(tpl).fileName(), QFileInfo(tpl).size(),
                     [&](DocumentLoader::Sink sink) { return new DocumentLoader(tpl, std::move(sink), this); });
        return;
    }
    if (!tpl.isEmpty()) {
        DocumentFile::Loaded loaded;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = DocumentFile::read(tpl, &loaded);
        QGuiApplication::restoreOverrideCursor();
        if (!ok) {
            m_ctx.prompts().message(QStringLiteral("Can't open template file: ") + tpl, QStringLiteral("Pexora"));
            return;
        }
        TextFormat f = loaded.format;
        f.encoding = TextFormat::Encoding::Utf8; // new documents are UTF-8
        f.bom = false;
        loadText(loaded.text, f);
        return;
    }
    TextFormat f;
    loadText(defaultPage().toUtf8(), f);
    m_buffer.setCaret(DefaultPageCaret);
}

void EditorDocument::loadText(const QByteArray &utf8, const TextFormat &format)
{
    FlagGuard g(m_ctx.programmaticChange);
    setFormat(format);
    m_buffer.load(utf8.constData(), utf8.size());
    applyWrapMode();
}

void EditorDocument::loadFileInBackground(const QString &path)
{
    const qint64 size = qMax<qint64>(0, QFileInfo(path).size());
    startLoading(LoadKind::File, QFileInfo(path).fileName(), size,
                 [&](DocumentLoader::Sink sink) { return new DocumentLoader(path, std::move(sink), this); });
}

void EditorDocument::loadTextInBackground(const QByteArray &utf8, const TextFormat &format)
{
    m_loadFormat = format;
    setFormat(format); // the document's own, while its text comes in
    const QString shown = isUntitled() ? caption() : QFileInfo(caption()).fileName();
    startLoading(LoadKind::Text, shown, utf8.size(),
                 [&](DocumentLoader::Sink sink) { return new DocumentLoader(utf8, std::move(sink), this); });
}

void EditorDocument::startLoading(LoadKind kind, const QString &shownName, qint64 size,
                                  const std::function<DocumentLoader *(DocumentLoader::Sink)> &make)
{
    cancelLoading();
    delete m_loader;
    m_loader = nullptr;
    if (m_pendingDoc) {
        static_cast<ScintillaLoader *>(m_pendingDoc)->Release();
        m_pendingDoc = nullptr;
    }
    m_loadKind = kind;
    // Room for the text and a little more, so the first edits do not
    // reallocate the whole buffer (decoding Windows-1252 may grow it).
    const qint64 room = size + qMin<qint64>(size / 8, 64 << 20) + (64 << 10);
    m_loadText->setText(QStringLiteral("Loading ") + shownName + QStringLiteral("..."));
    m_loadProgress->setValue(0);
    m_loadBar->show();
    m_editor->SendScintilla(SB::SCI_SETREADONLY, 1UL);
    // The document is made on the worker too: allocating (and clearing) the
    // room for 100 MB takes most of a second. Scintilla's direct function
    // makes it without the editor's widget; the new document belongs to no
    // editor until finishLoading adopts it. m_pendingDoc is read here only
    // once the worker has finished or was waited for.
    using Direct = intptr_t (*)(intptr_t, unsigned int, uintptr_t, intptr_t);
    const auto direct = reinterpret_cast<Direct>(m_editor->SendScintillaPtrResult(SB::SCI_GETDIRECTFUNCTION));
    const auto self = reinterpret_cast<intptr_t>(m_editor->SendScintillaPtrResult(SB::SCI_GETDIRECTPOINTER));
    if (!direct || !self) // made here then
        m_pendingDoc = reinterpret_cast<void *>(
            m_editor->SendScintilla(SB::SCI_CREATELOADER, static_cast<unsigned long>(room), 0L));
    m_loader = make([this, direct, self, room](const char *data, qsizetype len) {
        if (!m_pendingDoc)
            m_pendingDoc = reinterpret_cast<void *>(direct(self, SB::SCI_CREATELOADER, uintptr_t(room), 0));
        auto *l = static_cast<ScintillaLoader *>(m_pendingDoc);
        return l && l->AddData(data, len) == 0;
    });
    connect(m_loader, &DocumentLoader::progress, m_loadProgress, &QProgressBar::setValue);
    connect(m_loader, &DocumentLoader::finished, this, &EditorDocument::finishLoading);
    m_loader->start();
}

bool EditorDocument::isLoading() const { return m_loader && m_loader->isRunning(); }

void EditorDocument::cancelLoading()
{
    if (m_loader)
        m_loader->cancel();
}

void EditorDocument::finishLoading(bool ok)
{
    DocumentLoader *loader = m_loader;
    m_loader = nullptr;
    loader->deleteLater();
    auto *sciLoader = static_cast<ScintillaLoader *>(m_pendingDoc);
    m_pendingDoc = nullptr;
    if (ok && !sciLoader && !loader->cancelled()) // an empty text: nothing was handed over
        sciLoader = reinterpret_cast<ScintillaLoader *>(m_editor->SendScintilla(SB::SCI_CREATELOADER, 0UL, 0L));
    m_loadBar->hide();
    // A cancel that came after the worker's last piece still counts.
    if (!ok || !sciLoader || loader->cancelled()) {
        if (sciLoader)
            sciLoader->Release();
        m_editor->SendScintilla(SB::SCI_SETREADONLY, 0UL);
        QString error;
        if (!loader->cancelled())
            error = loader->error().isEmpty() ? QStringLiteral("Not enough memory") : loader->error();
        if (m_loadKind == LoadKind::Template && !error.isEmpty())
            m_ctx.prompts().message(QStringLiteral("Can't open template file: ") + m_loadPath, QStringLiteral("Pexora"));
        emit loadFinished(this, false, error);
        return;
    }
    {
        FlagGuard g(m_ctx.programmaticChange);
        m_buffer.adoptDocument(sciLoader->ConvertToDocument());
        TextFormat f = loader->format();
        if (m_loadKind == LoadKind::Template) {
            f.encoding = TextFormat::Encoding::Utf8; // new documents are UTF-8
            f.bom = false;
        } else if (m_loadKind == LoadKind::Text) {
            f = m_loadFormat;
        }
        setFormat(f);
        applyWrapMode();
    }
    if (m_loadKind == LoadKind::File)
        setDiskState(loader->disk());
    emit loadFinished(this, true, QString());
}

void EditorDocument::setDiskState(const DiskState &s)
{
    m_disk = s;
    m_diskKnown = true;
    m_seen = {};
    m_seenValid = false;
    m_shownChange = DocumentGuard::DiskChange::None;
    m_bar->hide();
}

DocumentGuard::DiskChange EditorDocument::checkDisk()
{
    if (isUntitled() || !m_diskKnown)
        return DocumentGuard::DiskChange::None;
    DiskState now;
    const auto change = DocumentGuard::check(caption(), m_disk, &now);
    if (change == DocumentGuard::DiskChange::None) {
        // Back to what we know (e.g. another program undid its change).
        m_seen = {};
        m_seenValid = false;
        m_shownChange = change;
        m_bar->hide();
        return change;
    }
    // Each change shows the bar once; "Keep mine" hides it until the file
    // changes again.
    if (m_seenValid && m_seen.exists == now.exists && (!now.exists || m_seen.sameStat(now)))
        return change;
    m_seen = now;
    m_seenValid = true;
    m_shownChange = change;
    if (change == DocumentGuard::DiskChange::Missing) {
        m_barText->setText(QStringLiteral("This file was deleted or moved by another program. Save writes it anew."));
        m_reload->hide();
    } else {
        m_barText->setText(QStringLiteral("This file was changed by another program."));
        m_reload->show();
    }
    m_bar->show();
    return change;
}

void EditorDocument::closeEvent(QCloseEvent *e)
{
    if (closeQuery && !closeQuery(this)) {
        e->ignore();
        return;
    }
    e->accept();
    cancelLoading();
    emit closed(this);
}

bool EditorDocument::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_editor) {
        // Scintilla's core and its timers (see watchIdleTimer).
        if (e->type() == QEvent::ChildAdded) {
            static_cast<QChildEvent *>(e)->child()->installEventFilter(this);
        } else if (e->type() == QEvent::Timer) {
            auto *timer = qobject_cast<QTimer *>(o);
            if (timer && timer->interval() == 0 && !wrapsWholeDocument()) {
                // The idle timer (it runs with no interval). Lines on screen
                // are wrapped as they are painted; hold the rest.
                timer->stop();
                m_idleTimer = timer;
                m_idleHeld = true;
                return true;
            }
        }
        return QWidget::eventFilter(o, e);
    }
    if (o == m_editor && e->type() == QEvent::KeyPress) {
        emit keyPressed(this);
        // Keys that may edit the text (the change itself follows): typing,
        // deleting, and the Ctrl shortcuts (paste, cut, undo ...).
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool edits = !k->text().isEmpty() || (k->modifiers() & Qt::ControlModifier) ||
                           k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete;
        if (edits && !m_ctx.programmaticChange)
            emit contentChanged(this);
    }
    return QWidget::eventFilter(o, e);
}
