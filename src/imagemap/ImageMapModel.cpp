/*
 * Holds the geometry of image-map buttons and turns it into HTML text. MapButtonList stores the
 * rectangles with inclusive corners. hitEdge and EdgeDrag let the editor find and drag one edge of
 * a picked button, kept inside the picture. ImageMapWriter produces the IMG, MAP and AREA text
 * from the final list.
 */
#include "imagemap/ImageMapModel.h"

#include "core/HtmlText.h"

#include <algorithm>

int MapButtonList::add(QPoint a, QPoint b)
{
    MapButton button;
    // The counter rises before use, so the first button is "Button 1", and removals never lower
    // it.
    button.name = QStringLiteral("Button ") + QString::number(++m_drawn);
    button.left = std::min(a.x(), b.x());
    button.right = std::max(a.x(), b.x());
    button.top = std::min(a.y(), b.y());
    button.bottom = std::max(a.y(), b.y());
    m_buttons.append(button);
    return count() - 1;
}

void MapButtonList::remove(int index)
{
    if (valid(index))
        m_buttons.removeAt(index);
}

int MapButtonList::buttonAt(QPoint p) const
{
    // Searches from the end, so where buttons overlap, the one added last wins.
    for (int i = count() - 1; i >= 0; --i)
        if (m_buttons.at(i).contains(p))
            return i;
    return -1;
}

MapButtonList::Overhang MapButtonList::overhang(QSize picture) const
{
    Overhang out;
    // A button's rect uses inclusive corners, so a button whose right edge is width-1 lies wholly
    // inside the picture.
    const QRect whole(QPoint(0, 0), picture);
    for (int i = 0; i < count(); ++i) {
        const QRect r = m_buttons.at(i).rect();
        if (!whole.intersects(r))
            out.outside.append(i);
        else if (!whole.contains(r))
            out.partly.append(i);
    }
    return out;
}

QList<int> MapButtonList::fitTo(QSize picture)
{
    const QRect whole(QPoint(0, 0), picture);
    QList<int> moved;
    QList<MapButton> kept;
    for (const MapButton &b : std::as_const(m_buttons)) {
        const QRect r = b.rect();
        if (!whole.intersects(r)) {
            // With three buttons where the second lies outside, the result is 0, -1, 1.
            moved.append(-1);
            continue;
        }
        MapButton fitted = b;
        // intersected keeps only the part inside the picture, so edges beyond it move to 0 or to
        // width-1 and height-1.
        const QRect in = whole.intersected(r);
        fitted.left = in.left();
        fitted.top = in.top();
        fitted.right = in.right();
        fitted.bottom = in.bottom();
        moved.append(int(kept.size()));
        kept.append(fitted);
    }
    m_buttons = kept;
    return moved;
}

EdgeHit hitEdge(const MapButton &b, QPoint p, int zone)
{
    EdgeHit hit;
    if (!b.contains(p))
        return hit;
    hit.inside = true;
    // With zone 3 and left 10, x = 12 is near the left edge (2 < 3), while x = 13 is not.
    const bool nearLeft = p.x() - b.left < zone;
    const bool nearRight = b.right - p.x() < zone;
    const bool nearTop = p.y() - b.top < zone;
    const bool nearBottom = b.bottom - p.y() < zone;
    // The sides are tested before top and bottom, so a corner always reports Left or Right. The
    // Top and Bottom cases only see points away from both sides.
    if (nearLeft)
        hit.edge = MapEdge::Left;
    else if (nearRight)
        hit.edge = MapEdge::Right;
    else if (nearTop)
        hit.edge = MapEdge::Top;
    else if (nearBottom)
        hit.edge = MapEdge::Bottom;

    switch (hit.edge) {
    case MapEdge::None: hit.cursor = Qt::SizeAllCursor; break;
    case MapEdge::Left:
    case MapEdge::Right: {
        const bool near = nearTop || nearBottom;
        // Left near the top, or Right near the bottom, gives the falling diagonal; the other two
        // corners give the rising one.
        const bool falling = (hit.edge == MapEdge::Left) == nearTop; // top-left or bottom-right
        hit.cursor = !near ? Qt::SizeHorCursor : falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
        break;
    }
    case MapEdge::Top:
    case MapEdge::Bottom: hit.cursor = Qt::SizeVerCursor; break;
    }
    return hit;
}

QPoint clampToPicture(QPoint p, QSize picture)
{
    // The max with 0 keeps the upper bound from dropping below zero, so an empty picture clamps
    // every point to 0,0.
    return QPoint(std::clamp(p.x(), 0, std::max(0, picture.width() - 1)),
                  std::clamp(p.y(), 0, std::max(0, picture.height() - 1)));
}

EdgeDrag::EdgeDrag(const MapButton &button, MapEdge edge, QSize picture)
    : m_edge(edge), m_rect(button.rect()), m_picture(picture)
{
}

QRect EdgeDrag::moveTo(QPoint p)
{
    // m_rect carries every earlier move, so each call changes only the dragged edge of the
    // rectangle as it now stands.
    p = clampToPicture(p, m_picture);
    m_stopped = false;
    m_limitPoint = p;
    const int maxX = std::max(0, m_picture.width() - 1);
    const int maxY = std::max(0, m_picture.height() - 1);
    switch (m_edge) {
    case MapEdge::None: break;
    case MapEdge::Left: {
        // With the right edge at 40, the left edge may go no further than 35. A pointer at 38 is
        // stopped, and both the left edge and limitPoint.x are set to 35.
        const int limit = std::max(0, m_rect.right() - MinimumSize);
        m_stopped = p.x() > limit;
        m_rect.setLeft(std::min(p.x(), limit));
        m_limitPoint.setX(m_rect.left());
        break;
    }
    case MapEdge::Right: {
        // Near the picture's right side the limit becomes the last column, so the gap to the left
        // edge can be smaller than MinimumSize there.
        const int limit = std::min(maxX, m_rect.left() + MinimumSize);
        m_stopped = p.x() < limit;
        m_rect.setRight(std::max(p.x(), limit));
        m_limitPoint.setX(m_rect.right());
        break;
    }
    case MapEdge::Top: {
        const int limit = std::max(0, m_rect.bottom() - MinimumSize);
        m_stopped = p.y() > limit;
        m_rect.setTop(std::min(p.y(), limit));
        m_limitPoint.setY(m_rect.top());
        break;
    }
    case MapEdge::Bottom: {
        const int limit = std::min(maxY, m_rect.top() + MinimumSize);
        m_stopped = p.y() < limit;
        m_rect.setBottom(std::max(p.y(), limit));
        m_limitPoint.setY(m_rect.bottom());
        break;
    }
    }
    return m_rect;
}

void EdgeDrag::apply(MapButton &button) const
{
    // Only the corners are written; the button's name and link stay as they were.
    button.left = m_rect.left();
    button.top = m_rect.top();
    button.right = m_rect.right();
    button.bottom = m_rect.bottom();
}

QString ImageMapWriter::write(const QString &image, const QString &mapName, const QList<MapButton> &buttons)
{
    if (buttons.isEmpty())
        return {};
    const QString crlf = QStringLiteral("\r\n");
    // The image, the map name and each link are escaped; the coordinates go in as plain numbers.
    const QString name = HtmlText::escapeAttribute(mapName);
    QString out = QStringLiteral("<IMG SRC=\"") + HtmlText::escapeAttribute(image) + QStringLiteral("\" USEMAP=\"#")
                  + name + QStringLiteral("\">") + crlf;
    out += QStringLiteral("</IMG><MAP NAME=\"") + name + QStringLiteral("\">") + crlf;
    for (const MapButton &b : buttons)
        out += QStringLiteral("<AREA SHAPE=\"RECT\" COORDS=\"%1,%2,%3,%4\" HREF=\"")
                   .arg(b.left)
                   .arg(b.top)
                   .arg(b.right)
                   .arg(b.bottom)
               + HtmlText::escapeAttribute(b.link) + QStringLiteral("\">") + crlf;
    out += QStringLiteral("</MAP>") + crlf;
    return out;
}

bool ImageMapWriter::hasBlanks(const QString &mapName)
{
    return std::any_of(mapName.begin(), mapName.end(), [](QChar c) { return c.isSpace(); });
}

QString ImageMapWriter::withoutBlanks(const QString &mapName)
{
    // simplified trims both ends and turns each inner run of white space into one space, and then
    // each space becomes "_"; for example, "  my  map " gives "my_map".
    return mapName.simplified().replace(QLatin1Char(' '), QLatin1Char('_'));
}
