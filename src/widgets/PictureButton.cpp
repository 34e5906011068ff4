/*
 * Draws a borderless picture button. Its two pixmaps, normal and pressed, are rendered once in the
 * constructor from theme icons or text labels. paintEvent draws a tool-button panel only while the
 * button is pressed or hovered, then draws the pixmap that currentPicture picks.
 */
#include "widgets/PictureButton.h"

#include "widgets/Icons.h"

#include <QEvent>

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
QPixmap draw(PictureButton::Kind kind, bool down)
{
    QPixmap pm(26, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QIcon icon = kind == PictureButton::Open ? Icons::themed(QStringLiteral("document-open"), QStringLiteral("..."))
                                                   : Icons::themed(QStringLiteral("insert-link"), QStringLiteral("@"));
    // The pressed picture shifts the 16-pixel icon one pixel right and one pixel down inside the
    // 26 by 24 pixmap.
    const QRect r(down ? 6 : 5, down ? 5 : 4, 16, 16);
    icon.paint(&p, r);
    return pm;
}
} // namespace

PictureButton::PictureButton(Kind kind, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_up(draw(kind, false))
    , m_down(draw(kind, true))
{
    setObjectName(kind == Open ? QStringLiteral("imgOpen") : QStringLiteral("imgURL"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(kind == Open ? QStringLiteral("Browse...") : QStringLiteral("Build a link..."));
    setFocusPolicy(Qt::TabFocus);
}

bool PictureButton::event(QEvent *e)
{
    // A screen reader announces the picture by its tool tip (otherwise by
    // the title of the group it sits in).
    if (e->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTip());
    return QAbstractButton::event(e);
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    // The panel stays hidden at rest, so only the picture shows until the pointer is over the
    // button or the button is held down.
    if (isDown() || underMouse())
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, this);
    p.drawPixmap(0, 0, currentPicture());
}
