#include "editor/EditorDocument.h"

#include "core/AppContext.h"
#include "editor/DocumentFile.h"
#include "editor/EditorAccessible.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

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
{
    installEditorAccessibility();
    setObjectName(QStringLiteral("frmNotePad"));
    m_editor->setObjectName(QStringLiteral("Text1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_bar);
    lay->addWidget(m_editor);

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
    m_editor->installEventFilter(this);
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

EditorDocument::~EditorDocument() = default;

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
    const bool wrap = !m_ctx.config.NoWordWrap && m_buffer.length() <= LargeDocumentBytes;
    m_editor->setWrapMode(wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

void EditorDocument::loadInitialText()
{
    const QString tpl = m_ctx.config.TemplatePath;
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
    if (utf8.size() > LargeDocumentBytes)
        m_editor->setWrapMode(QsciScintilla::WrapNone); // before the text goes in
    m_buffer.load(utf8.constData(), utf8.size());
    applyWrapMode();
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
    emit closed(this);
}

bool EditorDocument::eventFilter(QObject *o, QEvent *e)
{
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
