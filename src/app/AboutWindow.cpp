/*
 * Builds the program's About dialog: a banner from addProgramBanner, three centred plain-text
 * notices and an OK button, all at a fixed width so the layout fixes the window's size. The dialog
 * centres itself on screen each time it is shown.
 */
#include "app/AboutWindow.h"

#include "widgets/Icons.h"
#include "app/SplashWindow.h"
#include "widgets/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("program_info"));
    setWindowTitle(QStringLiteral("Pexora"));
    setWindowIcon(QIcon(Icons::globe(64)));
    // addProgramBanner supplies the layout that every later widget is added to.
    QVBoxLayout *lay = addProgramBanner(this);

    // Plain text, so nothing in a notice is read as markup; word wrap lets long notices grow in
    // height rather than width.
    auto notice = [this, lay](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setTextFormat(Qt::PlainText);
        lay->addWidget(l);
    };
    lay->addSpacing(10);
    notice(QStringLiteral("imaging_notice"),
           QStringLiteral("Image handling is provided by the Qt toolkit's image formats, "
                          "copyright The Qt Company Ltd. and other contributors."));
    notice(QStringLiteral("licence_notice"),
           QStringLiteral("The GIF format's LZW compression was once covered by patents; "
                          "all of them have long expired."));
    lay->addSpacing(6);
    notice(QStringLiteral("maker_details"),
           QStringLiteral("Pexora is free software: you can redistribute it and/or modify it under the terms of the "
                          "GNU General Public License, version 3 or later. It comes with no warranty."));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addSpacing(8);
    lay->addWidget(buttons);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // Every QLabel descendant gets the same width, including any the banner added, so wrapped text
    // decides each label's height.
    for (QLabel *l : findChildren<QLabel *>())
        l->setFixedWidth(380);
    lay->setSizeConstraint(QLayout::SetFixedSize);
}

// Centring follows the base showEvent, once the fixed size is final.
void AboutWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    centreOnScreen(this);
}
