/*
 * Builds push buttons, labels and picture buttons with a Latin-1 object name and the buddy, tool
 * tip or accessible name the caller passes in.
 */
#include "widgets/Controls.h"

namespace Controls {

QPushButton *button(const char *name, const QString &text, QWidget *parent, int minimumWidth)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, Enter on a focused button goes to the dialog's default button instead.
    b->setAutoDefault(false);
    if (minimumWidth > 0)
        b->setMinimumWidth(minimumWidth);
    return b;
}

QLabel *label(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

PictureButton *pictureButton(PictureButton::Kind kind, const char *name, const QString &tip, QWidget *parent)
{
    auto *b = new PictureButton(kind, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    // The tip text serves as the screen-reader name as well as the hover tip.
    b->setAccessibleName(tip);
    return b;
}

} // namespace Controls
