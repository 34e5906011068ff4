#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

// One rectangular area of an image map: its name in the button list, its
// link (the AREA's HREF) and its corners in image pixels, both inclusive.
struct MapButton {
    QString name;
    QString link;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool contains(QPoint p) const { return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom; }
    QRect rect() const { return QRect(QPoint(left, top), QPoint(right, bottom)); }
    bool operator==(const MapButton &) const = default;
};

// The buttons of one image map, in list order. New buttons are named
// "Button " + n, n counting every button drawn since the list was made;
// deleting one never lowers the count.
class MapButtonList {
public:
    // Appends a button with corners a and b (in either order; the stored
    // rectangle has left <= right and top <= bottom) and an empty link.
    // Returns its index.
    int add(QPoint a, QPoint b);
    void remove(int index);
    void clear() { m_buttons.clear(); }

    int count() const { return int(m_buttons.size()); }
    bool isEmpty() const { return m_buttons.isEmpty(); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    const MapButton &at(int index) const { return m_buttons.at(index); }
    MapButton &at(int index) { return m_buttons[index]; }
    const QList<MapButton> &buttons() const { return m_buttons; }
    int drawn() const { return m_drawn; }

    // The last button whose rectangle holds the point, or -1.
    int buttonAt(QPoint p) const;

    // How the buttons lie on a picture of the given size: the indexes of
    // those wholly outside it and of those partly outside it.
    struct Overhang {
        QList<int> outside;
        QList<int> partly;
        bool isEmpty() const { return outside.isEmpty() && partly.isEmpty(); }
    };
    Overhang overhang(QSize picture) const;
    // Removes the buttons wholly outside the picture and trims those partly
    // outside to its edges. Returns, for each button before the call, its
    // index afterwards or -1 when it was removed.
    QList<int> fitTo(QSize picture);

private:
    QList<MapButton> m_buttons;
    int m_drawn = 0;
};

// The edge of a button under the pointer.
enum class MapEdge { None, Left, Right, Top, Bottom };

struct EdgeHit {
    bool inside = false;            // the point lies in the rectangle
    MapEdge edge = MapEdge::None;   // the edge found, None in the middle
    Qt::CursorShape cursor = Qt::ArrowCursor;
};

// The edge test of a picked button: a point inside the rectangle within
// `zone` pixels inward of an edge finds that edge, tried left, right, top,
// bottom; the first found wins. Near a corner (inside the zone of a side
// and of the top or bottom) the pointer is the matching diagonal one.
// Elsewhere inside: the four-way pointer and no edge; outside: the normal
// pointer and no edge.
EdgeHit hitEdge(const MapButton &button, QPoint p, int zone = 3);

// Dragging one edge of a button. The edge follows the pointer but never
// comes closer than MinimumSize pixels to the opposite edge (it stops
// there), nor leaves the picture.
class EdgeDrag {
public:
    static constexpr int MinimumSize = 5;

    EdgeDrag() = default;
    EdgeDrag(const MapButton &button, MapEdge edge, QSize picture);

    bool active() const { return m_edge != MapEdge::None; }
    MapEdge edge() const { return m_edge; }
    // Moves the edge towards p; returns the rectangle now shown.
    QRect moveTo(QPoint p);
    QRect rect() const { return m_rect; }
    // True when the last move was stopped by the limit; limitPoint() is then
    // where the pointer belongs (p with the dragged coordinate on the edge).
    bool stopped() const { return m_stopped; }
    QPoint limitPoint() const { return m_limitPoint; }
    // Writes the rectangle into the button.
    void apply(MapButton &button) const;

private:
    MapEdge m_edge = MapEdge::None;
    QRect m_rect;
    QSize m_picture;
    bool m_stopped = false;
    QPoint m_limitPoint;
};

// Clamps a point to the picture: 0..width-1, 0..height-1.
QPoint clampToPicture(QPoint p, QSize picture);

// The text inserted for an image map, CR LF after each line: the IMG line,
// the MAP line, one AREA per button and the closing MAP. Typed values are
// escaped for attribute values (HtmlText::escapeAttribute). An empty list
// gives an empty text.
namespace ImageMapWriter {
QString write(const QString &image, const QString &mapName, const QList<MapButton> &buttons);

// A map name is the target of the IMG's USEMAP="#name" and may hold no
// white space. hasBlanks tells whether it holds any; withoutBlanks gives the
// name with the outer ones dropped and each inner run made one "_".
bool hasBlanks(const QString &mapName);
QString withoutBlanks(const QString &mapName);
}
