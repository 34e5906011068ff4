/*
 * Builds the HTML text of the simple element dialogs from their settings records, one function per
 * element. Each function adds NAME=value pieces to an upper-case tag, and only for settings that
 * are set. Most values go through attributeValue, which leaves a plain word bare and otherwise
 * falls back to quoted. Names, font faces and frame sources always go through quoted. List items,
 * headings and marquee text are written as given, without escaping.
 */
#include "generators/ElementTags.h"

#include "core/HtmlText.h"

namespace ElementTags {

// HtmlText::escapeAttribute does the escaping, and the result always starts and ends with a double
// quote, so an empty value becomes "".
QString quoted(const QString &value)
{
    return QLatin1Char('"') + HtmlText::escapeAttribute(value) + QLatin1Char('"');
}

QString attributeValue(const QString &value)
{
    // An empty bare value would leave NAME= with nothing after it, so empty text is always quoted.
    if (value.isEmpty())
        return quoted(value);
    // Any one of these characters would end or split an unquoted value. For example, 100 stays
    // bare, while Times New Roman is written in quotes.
    for (QChar c : value)
        if (c.isSpace() || c == u'"' || c == u'\'' || c == u'=' || c == u'<' || c == u'>' || c == u'`')
            return quoted(value);
    return value;
}

QString horizontalRule(const HorizontalRule &r)
{
    QString s = QStringLiteral("<HR");
    if (!r.height.isEmpty())
        s += QStringLiteral(" SIZE=") + attributeValue(r.height);
    // The percent sign is added before the quoting check, so a width of 50 with widthPercent gives
    // WIDTH=50%, which stays bare.
    if (!r.width.isEmpty())
        s += QStringLiteral(" WIDTH=") + attributeValue(r.width + (r.widthPercent ? QStringLiteral("%") : QString()));
    // Every Align value writes an ALIGN piece, Left included, so a rule always carries one.
    switch (r.align) {
    case HorizontalRule::Align::Left: s += QStringLiteral(" ALIGN=left"); break;
    case HorizontalRule::Align::Center: s += QStringLiteral(" ALIGN=center"); break;
    case HorizontalRule::Align::Right: s += QStringLiteral(" ALIGN=right"); break;
    }
    if (r.noShade)
        s += QStringLiteral(" NOSHADE");
    return s + QLatin1Char('>');
}

QString fontStart(const Font &f)
{
    QString s = QStringLiteral("<FONT");
    // Only the string chosen by sizeKind is read and the other is ignored even when it holds text,
    // so Change with "+1" gives SIZE=+1.
    const QString &size = f.sizeKind == Font::SizeKind::Size ? f.size : f.change;
    if (!size.isEmpty())
        s += QStringLiteral(" SIZE=") + attributeValue(size);
    if (!f.colour.isEmpty())
        s += QStringLiteral(" COLOR=") + attributeValue(f.colour);
    if (!f.face.isEmpty())
        s += QStringLiteral(" FACE=") + quoted(f.face);
    return s + QLatin1Char('>');
}

QString fontEnd() { return QStringLiteral("</FONT>"); }

QString list(const List &l)
{
    const QString crlf = QStringLiteral("\r\n");
    QString s;
    if (l.type == List::Type::Definition) {
        s = QStringLiteral("<DL>") + crlf;
        // terms.value(i) gives an empty string when terms is shorter than items, so an item with
        // no matching term writes an empty DD instead of failing.
        for (qsizetype i = 0; i < l.items.size(); ++i)
            s += QStringLiteral("<DT>") + l.items[i] + QStringLiteral("<DD>") + l.terms.value(i) + crlf;
        return s + QStringLiteral("</DL>") + crlf;
    }
    const QString name = l.type == List::Type::Ordered ? QStringLiteral("OL") : QStringLiteral("UL");
    s = QLatin1Char('<') + name + QLatin1Char('>') + crlf + QStringLiteral("<LH>") + l.heading + QStringLiteral("</LH>")
        + crlf;
    for (const QString &item : l.items)
        s += QStringLiteral("<LI>") + item + crlf;
    return s + QStringLiteral("</") + name + QLatin1Char('>') + crlf;
}

QString marquee(const Marquee &m)
{
    QString s = QStringLiteral("<MARQUEE ");
    // Every piece ends with a space, so pieces join without separators; with no settings at all
    // the result starts "<MARQUEE >".
    auto piece = [&s](const char *name, const QString &value) {
        s += QLatin1String(name) + attributeValue(value) + QLatin1Char(' ');
    };
    switch (m.align) {
    case Marquee::Align::None: break;
    case Marquee::Align::Top: s += QStringLiteral("ALIGN=top "); break;
    case Marquee::Align::Middle: s += QStringLiteral("ALIGN=middle "); break;
    case Marquee::Align::Bottom: s += QStringLiteral("ALIGN=bottom "); break;
    }
    switch (m.behaviour) {
    case Marquee::Behaviour::None: break;
    case Marquee::Behaviour::Scroll: s += QStringLiteral("BEHAVIOR=scroll "); break;
    case Marquee::Behaviour::Slide: s += QStringLiteral("BEHAVIOR=slide "); break;
    case Marquee::Behaviour::Alternate: s += QStringLiteral("BEHAVIOR=alternate "); break;
    }
    // A loop count is written only in Times mode. It is written then even when loopAmount is
    // empty, which attributeValue turns into LOOP="".
    if (m.loop == Marquee::Loop::Infinite)
        s += QStringLiteral("LOOP=INFINITE ");
    else if (m.loop == Marquee::Loop::Times)
        piece("LOOP=", m.loopAmount);
    // The value names where the text travels, so RightToLeft text moves toward the left edge and
    // writes left.
    if (m.direction == Marquee::Direction::RightToLeft)
        s += QStringLiteral("DIRECTION=left ");
    else if (m.direction == Marquee::Direction::LeftToRight)
        s += QStringLiteral("DIRECTION=right ");
    // Pointers into m let one loop write these five optional pieces in this fixed order, skipping
    // the empty ones.
    const std::pair<const char *, const QString *> numbers[] = {{"SCROLLAMOUNT=", &m.scrollAmount},
                                                                 {"SCROLLDELAY=", &m.scrollDelay},
                                                                 {"VSPACE=", &m.vspace},
                                                                 {"HSPACE=", &m.hspace},
                                                                 {"BGCOLOR=", &m.bgcolour}};
    for (const auto &[name, value] : numbers)
        if (!value->isEmpty())
            piece(name, *value);
    if (!m.width.isEmpty())
        piece("WIDTH=", m.width + (m.widthPercent ? QStringLiteral("%") : QString()));
    if (!m.height.isEmpty())
        piece("HEIGHT=", m.height + (m.heightPercent ? QStringLiteral("%") : QString()));
    // The marquee text goes between the start and end tags exactly as given.
    return s + QLatin1Char('>') + m.text + QStringLiteral("</MARQUEE>");
}

QString floatingFrame(const FloatingFrame &f)
{
    QString s = QStringLiteral("<IFRAME");
    // One percent flag serves both width and height, so a frame cannot mix pixel and percent
    // sizes.
    const QString unit = f.percent ? QStringLiteral("%") : QString();
    if (!f.name.isEmpty())
        s += QStringLiteral(" NAME=") + quoted(f.name);
    if (!f.width.isEmpty())
        s += QStringLiteral(" WIDTH=") + attributeValue(f.width + unit);
    if (!f.height.isEmpty())
        s += QStringLiteral(" HEIGHT=") + attributeValue(f.height + unit);
    if (!f.hmargin.isEmpty())
        s += QStringLiteral(" HSPACE=") + attributeValue(f.hmargin);
    if (!f.vmargin.isEmpty())
        s += QStringLiteral(" VSPACE=") + attributeValue(f.vmargin);
    if (f.noScrollbar)
        s += QStringLiteral(" SCROLLING=NO");
    // Only a frame without a border writes FRAMEBORDER; a bordered frame leaves the browser's
    // default.
    if (!f.border)
        s += QStringLiteral(" FRAMEBORDER=0");
    // Unset writes nothing, while None writes ALIGN=none explicitly.
    switch (f.align) {
    case FloatingFrame::Align::Unset: break;
    case FloatingFrame::Align::Left: s += QStringLiteral(" ALIGN=left"); break;
    case FloatingFrame::Align::Right: s += QStringLiteral(" ALIGN=right"); break;
    case FloatingFrame::Align::None: s += QStringLiteral(" ALIGN=none"); break;
    }
    if (!f.src.isEmpty())
        s += QStringLiteral(" SRC=") + quoted(f.src);
    // Browsers take everything up to the end tag as the frame's fallback
    // content, so without it the rest of the page would vanish.
    return s + QStringLiteral("></IFRAME>");
}

} // namespace ElementTags
