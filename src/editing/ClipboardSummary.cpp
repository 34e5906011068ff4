/*
 * A dialog showing the ten clipboard slots as editable boxes, each with a Paste button. Edits are
 * written back to the shared ClipSlots held by the AppContext: rows 1 to 3 when their box loses
 * focus, rows 4 to 10 on every change. Paste first saves any unsaved edit in its row, then closes
 * the dialog and replaces the selection in whichever buffer the activeBuffer callback returns at
 * that moment.
 */
#include "editing/ClipboardSummary.h"

#include "core/AppContext.h"
#include "widgets/WindowPlacement.h"
#include "editing/ClipSlots.h"
#include "editor/EditorBuffer.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ClipboardSummary::ClipboardSummary(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_activeBuffer(std::move(activeBuffer))
{
    setObjectName(QStringLiteral("clipboard_summary"));
    setWindowTitle(QStringLiteral("Clipboard Summary"));
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    for (int k = 1; k <= 10; ++k) {
        auto *label = new QLabel(QStringLiteral("Clipboard %1").arg(k), this);
        label->setObjectName(QStringLiteral("Label%1").arg(k));
        auto *box = new QPlainTextEdit(this);
        box->setObjectName(QStringLiteral("clippy%1").arg(k));
        box->setTabChangesFocus(true);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The box is two text lines tall plus a 10-pixel margin.
        box->setFixedHeight(QFontMetrics(box->font()).lineSpacing() * 2 + 10);
        box->setMinimumWidth(340);
        m_boxes[size_t(k - 1)] = box;
        // Command11 pastes row 1, Command2 to Command10 rows 2 to 10.
        auto *pasteButton = new QPushButton(QStringLiteral("Paste"), this);
        pasteButton->setObjectName(k == 1 ? QStringLiteral("Command11") : QStringLiteral("Command%1").arg(k));
        pasteButton->setAutoDefault(false);
        grid->addWidget(label, k - 1, 0);
        grid->addWidget(box, k - 1, 1);
        grid->addWidget(pasteButton, k - 1, 2);
        connect(pasteButton, &QPushButton::clicked, this, [this, k] { paste(k); });
        if (k <= 3)
            box->installEventFilter(this); // rows 1 to 3 store when they lose the focus
        else
            connect(box, &QPlainTextEdit::textChanged, this, [this, k] { store(k); });
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(bottom);
    // Together with the fixed-size window hint, this keeps the dialog at its layout's size hint,
    // so it cannot be resized.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    if (QWidget *p = parentWidget())
        setWindowIcon(p->windowIcon());
    reload();
    adjustSize();
    // Centring happens after adjustSize so the final size is used.
    centreOnScreen(this);
}

void ClipboardSummary::reload()
{
    const ClipSlots &clip = m_ctx.state<ClipSlots>();
    for (int k = 1; k <= 10; ++k) {
        QPlainTextEdit *b = box(k);
        // Blocking signals stops the textChanged connections of rows 4 to 10 from writing each
        // loaded text straight back into its slot.
        const QSignalBlocker block(b);
        b->setPlainText(clip.slot(k));
        // Clearing the modified flag keeps rows 1 to 3 from storing unchanged text when they lose
        // focus.
        b->document()->setModified(false);
    }
}

void ClipboardSummary::store(int k)
{
    m_ctx.state<ClipSlots>().slot(k) = box(k)->toPlainText();
    // Clearing the flag here means a later focus-out or paste does not store the same text again.
    box(k)->document()->setModified(false);
}

bool ClipboardSummary::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut) {
        for (int k = 1; k <= 3; ++k)
            if (o == box(k) && box(k)->document()->isModified())
                store(k);
    }
    return QDialog::eventFilter(o, e);
}

void ClipboardSummary::paste(int k)
{
    // A box of rows 1 to 3 that still has the focus has not stored yet.
    if (k <= 3 && box(k)->document()->isModified())
        store(k);
    EditorBuffer *buf = m_activeBuffer();
    // The slot text is copied into a local, and the buffer is fetched, before close(), so the
    // paste does not read from the dialog once it is closed.
    const QString text = m_ctx.state<ClipSlots>().slot(k);
    close();
    if (buf)
        buf->selectionReplace(text);
}
