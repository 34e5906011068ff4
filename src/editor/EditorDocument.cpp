#include "editor/EditorDocument.h"

#include "core/AppContext.h"
#include "editor/DocumentFile.h"
#include "editor/EditorAccessible.h"

#include <QApplication>
#include <QCloseEvent>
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
{
    installEditorAccessibility();
    setObjectName(QStringLiteral("frmNotePad"));
    m_editor->setObjectName(QStringLiteral("Text1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_editor);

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
    if (o == m_editor && e->type() == QEvent::KeyPress)
        emit keyPressed(this);
    return QWidget::eventFilter(o, e);
}
