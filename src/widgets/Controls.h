#pragma once

#include "widgets/PictureButton.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

// Controls made the way every window of ours makes them: with the object
// name that tests and scripts find them by, and a name for screen readers.
namespace Controls {

// A push button that does not take the Enter key when it has the focus (the
// dialog's own default button keeps it), at least minimumWidth wide.
QPushButton *button(const char *name, const QString &text, QWidget *parent, int minimumWidth = 0);

// A label that names its box: the box's keyboard mnemonic and its name for
// assistive technology.
QLabel *label(const QString &text, QWidget *buddy, QWidget *parent);

// A picture button whose tool tip is also its accessible name.
PictureButton *pictureButton(PictureButton::Kind kind, const char *name, const QString &tip, QWidget *parent);

} // namespace Controls
