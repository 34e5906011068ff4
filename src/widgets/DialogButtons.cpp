/*
 * Creates OK, Help and Cancel buttons owned by the dialog, puts them in a QDialogButtonBox by role
 * so the box orders them the platform's way, and wires OK to accept, Cancel to reject and Help to
 * the context's help callback with helpContext.
 */
#include "widgets/DialogButtons.h"

#include "core/AppContext.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

DialogButtons addDialogButtons(QDialog *dialog, QBoxLayout *layout, AppContext &ctx, int helpContext,
                               const QString &okName, const QString &helpName, const QString &cancelName)
{
    auto make = [dialog](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, dialog);
        b->setObjectName(name);
        return b;
    };
    DialogButtons b{make(okName, QStringLiteral("OK")), make(helpName, QStringLiteral("Help")),
                    make(cancelName, QStringLiteral("Cancel"))};
    // OK is made the default button, so Enter anywhere in the dialog accepts it.
    b.ok->setDefault(true);
    auto *box = new QDialogButtonBox(dialog);
    box->addButton(b.ok, QDialogButtonBox::AcceptRole);
    box->addButton(b.cancel, QDialogButtonBox::RejectRole);
    box->addButton(b.help, QDialogButtonBox::HelpRole);
    QObject::connect(b.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // ctx is captured by reference, so the context must outlive the dialog; an empty showHelp
    // makes Help do nothing.
    QObject::connect(b.help, &QPushButton::clicked, dialog, [&ctx, helpContext] {
        if (ctx.showHelp)
            ctx.showHelp(helpContext);
    });
    layout->addWidget(box);
    return b;
}
