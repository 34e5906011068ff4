#pragma once

#include <QColor>
#include <QString>

// Colours between the colour dialog and HTML. A dialog colour is a 32-bit
// number with red in the low byte (hex text BBGGRR); HTML writes "#RRGGBB".
namespace ColourCodec {

// Hex text of a dialog colour (BBGGRR, leading zeros possibly missing) to
// "#RRGGBB". Longer texts use their first six characters.
QString colourToHtml(const QString &hexText);
// "#RRGGBB" (any case) to "&HBBGGRR".
QString colourToDialog(const QString &htmlText);

// Conversions between the number and QColor.
QColor fromDialogNumber(quint32 bgr);
quint32 toDialogNumber(const QColor &c);
// The hex text of a colour's dialog number, as colourToHtml expects it.
QString dialogHex(const QColor &c);
// "#RRGGBB" for a QColor, through the dialog number as the dialogs do.
QString htmlOf(const QColor &c);
// Reads "&HBBGGRR" (or a plain decimal number) back to a number; 0 when it
// is not a number.
quint32 parseDialogText(const QString &text);

} // namespace ColourCodec
