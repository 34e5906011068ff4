/*
 * A dialog with one line edit for the scroller text. On OK it hands the text to
 * ScrollerScript::insert for the current buffer. When the document has no BODY tag it shows a
 * message and stays open.
 */
#include "generators/TickertapeDialog.h"

#include "core/AppContext.h"
#include "generators/ScrollerScript.h"
#include "widgets/DialogButtons.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TickertapeDialog::TickertapeDialog(AppContext &ctx, BufferSource buffer, QWidget *parent)
    : GeneratorDialog(ctx, std::move(buffer), QStringLiteral("tickertape"), QStringLiteral("Scrolling text in status bar"),
                      parent)
{
    auto *lay = new QVBoxLayout(this);
    m_text = lineEdit("scroller");
    m_text->setMinimumWidth(380);
    lay->addWidget(label(QStringLiteral("Text to scroll in status bar:"), m_text));
    lay->addWidget(m_text);
    addDialogButtons(this, lay, m_ctx, 68, QStringLiteral("Command2"), QStringLiteral("Command3"),
                     QStringLiteral("Command1"));
    lay->setSizeConstraint(QLayout::SetFixedSize);
    // The dialog frees itself once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
}

void TickertapeDialog::accept()
{
    // m_buffer is a callable. When it is absent or returns no buffer, OK closes the dialog without
    // inserting anything.
    EditorBuffer *b = m_buffer ? m_buffer() : nullptr;
    if (b && !ScrollerScript::insert(*b, m_text->text())) {
        m_ctx.prompts().message(QStringLiteral("This document has no BODY tag, so the scroller was not inserted."),
                                windowTitle());
        return;
    }
    QDialog::accept();
}
