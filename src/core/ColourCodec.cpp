/*
 * Converts colours between the dialog's BBGGRR number and HTML "#RRGGBB" by swapping the first and
 * last byte pairs of six-digit hex text; htmlOf chains toDialogNumber, dialogHex and colourToHtml.
 */
#include "core/ColourCodec.h"

namespace ColourCodec {

QString colourToHtml(const QString &hexText)
{
    QString h = hexText.left(6).toUpper();
    // dialogHex drops leading zeros, so pure red gives "FF": padded to "0000FF", it becomes
    // "#FF0000".
    h = h.rightJustified(6, QLatin1Char('0'));
    return QLatin1Char('#') + h.mid(4, 2) + h.mid(2, 2) + h.mid(0, 2);
}

QString colourToDialog(const QString &htmlText)
{
    const QString h = htmlText.right(6).toUpper().rightJustified(6, QLatin1Char('0'));
    return QStringLiteral("&H") + h.mid(4, 2) + h.mid(2, 2) + h.mid(0, 2);
}

QColor fromDialogNumber(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

quint32 toDialogNumber(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QString dialogHex(const QColor &c) { return QString::number(toDialogNumber(c), 16).toUpper(); }

QString htmlOf(const QColor &c) { return colourToHtml(dialogHex(c)); }

quint32 parseDialogText(const QString &text)
{
    bool ok = false;
    quint32 v = 0;
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        v = text.mid(2).toUInt(&ok, 16);
    else
        v = text.trimmed().toUInt(&ok, 10);
    // Unparsable text reads as 0, the same as black.
    return ok ? v : 0;
}

} // namespace ColourCodec
