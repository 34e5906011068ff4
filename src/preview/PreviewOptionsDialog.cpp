/*
 * Builds the preview options window: two framed pairs of "New window" and "Current window"
 * buttons, one pair for the built-in browser and one for the external browser, plus a centred
 * Cancel. Each choice button only emits its matching signal, and Cancel closes the dialog. The
 * platform's help key asks the context's help callback for topic 1500. The window has a fixed
 * size, is deleted when closed, and is centred on screen once its size is known.
 */
#include "preview/PreviewOptionsDialog.h"

#include "core/AppContext.h"
#include "widgets/WindowPlacement.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

PreviewOptionsDialog::PreviewOptionsDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("preview_options"));
    setWindowTitle(QStringLiteral("Preview Options"));
    // Closing, Cancel included, destroys the dialog, so a plain pointer to it is not valid after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Auto-default is off, so Enter always goes to Command1, the only explicit default, and
        // not to whichever button has focus.
        b->setAutoDefault(false);
        b->setMinimumWidth(120);
        return b;
    };
    auto frame = [this](const char *name, const QString &caption, const QString &note, QPushButton *newWindow,
                        QPushButton *currentWindow) {
        auto *box = new QGroupBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        auto *v = new QVBoxLayout(box);
        auto *text = new QLabel(note, box);
        text->setWordWrap(true);
        text->setMinimumWidth(250);
        v->addWidget(text);
        auto *row = new QHBoxLayout;
        row->addWidget(newWindow);
        row->addWidget(currentWindow);
        v->addLayout(row);
        return box;
    };

    QPushButton *c1 = button("Command1", QStringLiteral("New window"));
    QPushButton *c2 = button("Command2", QStringLiteral("Current window"));
    QPushButton *c4 = button("Command4", QStringLiteral("New window"));
    QPushButton *c5 = button("Command5", QStringLiteral("Current window"));
    QPushButton *c3 = button("Command3", QStringLiteral("Cancel"));
    c1->setDefault(true);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(frame("Frame1", QStringLiteral("Built-in Browser Preview"),
                         QStringLiteral("Shows the page in Pexora's own preview window."), c1, c2));
    lay->addWidget(frame("Frame2", QStringLiteral("External Browser Preview"),
                         QStringLiteral("Opens the page in the browser set under Program Setup, Preview."), c4, c5));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(c3);
    bottom->addStretch(1);
    lay->addLayout(bottom);
    // SetFixedSize makes the layout's size hint the only allowed size, which matches the
    // fixed-size window hint.
    lay->setSizeConstraint(QLayout::SetFixedSize);

    connect(c1, &QPushButton::clicked, this, &PreviewOptionsDialog::explorerNew);
    connect(c2, &QPushButton::clicked, this, &PreviewOptionsDialog::explorerCurrent);
    connect(c4, &QPushButton::clicked, this, &PreviewOptionsDialog::netscapeNew);
    connect(c5, &QPushButton::clicked, this, &PreviewOptionsDialog::netscapeCurrent);
    connect(c3, &QPushButton::clicked, this, &QDialog::close);
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] {
        // showHelp may be empty, and then the key does nothing.
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpContext);
    });

    if (QWidget *p = parentWidget())
        setWindowIcon(p->windowIcon());
    // adjustSize comes first so that centreOnScreen centres the final size rather than a default
    // one.
    adjustSize();
    centreOnScreen(this);
}
