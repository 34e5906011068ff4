/*
 * Three small non-modal dialogs wrap the active document's selection in anchor markup, and a scan
 * lists the anchor names already in the text. Each dialog receives a BufferSource callback and
 * calls it only when it edits, so the edit lands in whichever document is current then; a null
 * result makes the edit do nothing. LinkChooser is the entry point. Its four buttons open the tag
 * dialog, open a fresh jump dialog filled by anchorList, ask for a local file, or ask the context
 * for a remote address. Each path that inserts wraps the selection in an opening A tag and "</A>".
 */
#include "editor/LinkDialogs.h"

#include "core/AppContext.h"
#include "widgets/DialogButtons.h"
#include "core/PathHelpers.h"
#include "markup/FileReference.h"
#include "widgets/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Scans the whole text as UTF-8 bytes for each "<A NAME=", matched without regard to case, and
// returns the names in document order, duplicates included. For <a name="top">, the byte after "="
// is the quote and is skipped; the name runs to the next double quote, giving "top".
QStringList anchorList(const EditorBuffer &buffer)
{
    QStringList names;
    const QByteArray text = buffer.utf8(0, buffer.length());
    static const QByteArray needle = "<A NAME=";
    // Bytes of 0x80 and above count as word characters, so a multi-byte UTF-8 letter right before
    // the '<' also rules out a match.
    auto isWordChar = [](unsigned char c) { return c == '_' || std::isalnum(c) || c >= 0x80; };
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf('<', from);
        // Once the remaining text is shorter than the needle, no later '<' can match either, so
        // the scan stops.
        if (at < 0 || at + needle.size() > text.size())
            break;
        from = at + 1;
        if (qstrnicmp(text.constData() + at, needle.constData(), needle.size()) != 0)
            continue;
        // A '<' that directly follows a word character, as in "x<A NAME=", is not taken as the
        // start of a tag.
        if (at > 0 && isWordChar(static_cast<unsigned char>(text[at - 1])))
            continue;
        // Skip the character after "=" (the opening quote), whatever it is.
        qsizetype start = at + needle.size();
        if (start < text.size()) {
            ++start;
            // After the skipped lead byte, continuation bytes (10xxxxxx) are skipped too, so a
            // multi-byte character after "=" is dropped whole rather than split.
            while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
                ++start;
        }
        qsizetype end = text.indexOf('"', start);
        // With no closing quote, the name runs to the end of the text.
        if (end < 0)
            end = text.size();
        names << QString::fromUtf8(text.constData() + start, end - start);
        // Resuming at the closing quote keeps the name's own bytes from being searched again.
        from = end;
    }
    return names;
}

namespace {

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

void fixedDialog(QDialog *d, const QString &name, const QString &caption)
{
    d->setObjectName(name);
    d->setWindowTitle(caption);
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                      | Qt::MSWindowsFixedSizeDialogHint);
    // All three dialogs are non-modal, so the editor stays usable while one is open.
    d->setModal(false);
}

// The closing tag is always "</A>"; only the opening tag differs between callers.
void wrapLink(EditorBuffer *b, const QString &before)
{
    if (b)
        b->selectionWrap(before, QStringLiteral("</A>"));
}

} // namespace

InsertTagDialog::InsertTagDialog(AppContext &ctx, BufferSource buffer, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_buffer(std::move(buffer))
{
    fixedDialog(this, QStringLiteral("insert_tag"), QStringLiteral("Insert tag into document"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Tag Name"), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("tag_name"));
    m_name->setMinimumWidth(260);
    lay->addWidget(m_name);
    addDialogButtons(this, lay, m_ctx, 47, QStringLiteral("Command1"), QStringLiteral("Command2"),
                     QStringLiteral("Command3"));
    lay->setSizeConstraint(QLayout::SetFixedSize);
}

void InsertTagDialog::showEvent(QShowEvent *e)
{
    // Clearing on every show means a reused dialog never offers the previous tag name.
    m_name->clear();
    QDialog::showEvent(e);
    centreOnScreen(this);
}

void InsertTagDialog::accept()
{
    const QString name = m_name->text();
    // An empty name inserts nothing, but the dialog still closes.
    if (!name.isEmpty())
        wrapLink(m_buffer(), QStringLiteral("<A NAME=\"") + name + QStringLiteral("\">"));
    QDialog::accept();
}

TagJumpDialog::TagJumpDialog(AppContext &ctx, BufferSource buffer, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_buffer(std::move(buffer))
{
    fixedDialog(this, QStringLiteral("tag_jump"), QStringLiteral("Link a tag"));
    // The dialog is deleted on close, so each jump dialog is built fresh and its list reflects the
    // text at the moment it opened.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Please enter a tag in this document to link to"), this));
    m_goto = new QLineEdit(this);
    m_goto->setObjectName(QStringLiteral("goto_tag"));
    lay->addWidget(m_goto);
    lay->addWidget(new QLabel(QStringLiteral("Tags in current document"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("tag_list"));
    m_list->setMinimumSize(300, 160);
    lay->addWidget(m_list);
    addDialogButtons(this, lay, m_ctx, 47, QStringLiteral("Command3"), QStringLiteral("Command2"),
                     QStringLiteral("Command1"));
    // Clicking a listed anchor copies it into the edit field; accept then uses whatever the field
    // holds.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { m_goto->setText(it->text()); });
    // The list is filled once, in the constructor; with no current document it stays empty.
    if (EditorBuffer *b = m_buffer())
        m_list->addItems(anchorList(*b));
}

void TagJumpDialog::accept()
{
    const QString name = m_goto->text();
    if (!name.isEmpty())
        wrapLink(m_buffer(), QStringLiteral("<A HREF=\"#") + name + QStringLiteral("\">"));
    QDialog::accept();
}

LinkChooser::LinkChooser(AppContext &ctx, BufferSource buffer, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_buffer(std::move(buffer))
{
    fixedDialog(this, QStringLiteral("frmjump"), QStringLiteral("Link"));
    auto *lay = new QVBoxLayout(this);
    QPushButton *b4 = button(this, QStringLiteral("Command4"), QStringLiteral("Tag a destination in this document"));
    QPushButton *b1 = button(this, QStringLiteral("Command1"), QStringLiteral("Link to a tag in this document"));
    QPushButton *b2 = button(this, QStringLiteral("Command2"), QStringLiteral("Link to another document in this system"));
    QPushButton *b3 = button(this, QStringLiteral("Command3"), QStringLiteral("Link to a remote document"));
    QPushButton *b5 = button(this, QStringLiteral("Command5"), QStringLiteral("Cancel"));
    for (QPushButton *b : {b4, b1, b2, b3}) {
        b->setMinimumWidth(300);
        lay->addWidget(b);
    }
    lay->addSpacing(6);
    lay->addWidget(b5, 0, Qt::AlignRight);
    connect(b4, &QPushButton::clicked, this, &LinkChooser::tagDestination);
    connect(b1, &QPushButton::clicked, this, &LinkChooser::linkToTag);
    connect(b2, &QPushButton::clicked, this, &LinkChooser::localLink);
    connect(b3, &QPushButton::clicked, this, &LinkChooser::remoteLink);
    // Cancel only hides the chooser, so it can be shown again without being rebuilt.
    connect(b5, &QPushButton::clicked, this, &QWidget::hide);
    lay->setSizeConstraint(QLayout::SetFixedSize);
}

void LinkChooser::tagDestination()
{
    hide();
    // The tag dialog is looked up by object name among the parent's children and reused. A new one
    // is made only when none exists, and because it is not deleted on close, the lookup finds it
    // next time.
    auto *d = parentWidget() ? parentWidget()->findChild<InsertTagDialog *>(QStringLiteral("insert_tag")) : nullptr;
    if (!d)
        d = new InsertTagDialog(m_ctx, m_buffer, parentWidget());
    d->show();
    d->raise();
    d->activateWindow();
}

void LinkChooser::linkToTag()
{
    auto *d = new TagJumpDialog(m_ctx, m_buffer, parentWidget());
    d->show();
    // The dialog is centred after show, once it has its size.
    centreOnScreen(d);
    hide();
}

void LinkChooser::localLink()
{
    Prompts::FileRequest req;
    req.title = QStringLiteral("Link to a document");
    req.directory = m_ctx.currentDir;
    req.filter = QStringLiteral("HTML files (*.html;*.htm)|*.html;*.htm|All Files (*.*)|*.*");
    // Nothing is inserted when the file prompt is cancelled. On a choice, the current directory
    // moves to that file's folder for the next prompt.
    if (const auto path = m_ctx.prompts().openFile(req)) {
        m_ctx.currentDir = QFileInfo(*path).absolutePath();
        // The FullPathReferences setting is passed along, so the reference written depends on it.
        const QString ref = FileReference::make(*path, m_ctx.config.FullPathReferences);
        wrapLink(m_buffer(), QStringLiteral("<A HREF=\"") + ref + QStringLiteral("\">"));
    }
    hide();
}

void LinkChooser::remoteLink()
{
    // The chooser is hidden before the link picker opens. An empty answer is taken as a cancel and
    // inserts nothing.
    hide();
    const QString href = m_ctx.pickLink(parentWidget());
    if (href.isEmpty())
        return;
    wrapLink(m_buffer(), QStringLiteral("<A HREF=\"") + href + QStringLiteral("\">"));
}
