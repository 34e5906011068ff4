#pragma once

#include <QString>
#include <QStringList>

// The texts of the simple element dialogs: one settings record in, the
// element's text out. Values that are written without quotes get quotes
// when they would break the tag (see attributeValue); quoted values write
// `"` as &quot;.
namespace ElementTags {

// A value for NAME=value: as typed when it is a plain word, else (empty,
// or holding a blank, a quote, an apostrophe, "=", "<", ">" or a backtick)
// in double quotes with `"` as &quot;.
QString attributeValue(const QString &value);
// A value in double quotes with `"` as &quot;.
QString quoted(const QString &value);

struct HorizontalRule {
    enum class Align { Left, Center, Right };
    QString height;
    QString width;
    bool widthPercent = false;
    Align align = Align::Left;
    bool noShade = false;
};
QString horizontalRule(const HorizontalRule &r);

struct Font {
    enum class SizeKind { Size, Change };
    SizeKind sizeKind = SizeKind::Size;
    QString size;   // "1" to "7", empty when none is selected
    QString change; // "+1" ... "-6", empty when none is selected
    QString colour;
    QString face;
};
// The start tag; the end tag is "</FONT>".
QString fontStart(const Font &f);
QString fontEnd();

struct List {
    enum class Type { Ordered, Unordered, Definition };
    Type type = Type::Ordered;
    QString heading;
    QStringList items;
    QStringList terms; // parallel to items
};
QString list(const List &l);

struct Marquee {
    enum class Align { None, Top, Middle, Bottom };
    enum class Behaviour { None, Scroll, Slide, Alternate };
    enum class Loop { None, Infinite, Times };
    enum class Direction { None, RightToLeft, LeftToRight };
    QString text;
    Align align = Align::None;
    Behaviour behaviour = Behaviour::None;
    Loop loop = Loop::None;
    QString loopAmount;
    Direction direction = Direction::None;
    QString scrollAmount, scrollDelay, vspace, hspace, bgcolour;
    QString width, height;
    bool widthPercent = false;
    bool heightPercent = false;
};
QString marquee(const Marquee &m);

struct FloatingFrame {
    enum class Align { Unset, Left, Right, None };
    QString name, width, height, hmargin, vmargin, src;
    bool percent = false;
    bool noScrollbar = false;
    bool border = true;
    Align align = Align::Unset;
};
// The IFRAME start tag directly followed by its end tag.
QString floatingFrame(const FloatingFrame &f);

} // namespace ElementTags
