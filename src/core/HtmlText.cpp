/*
 * Escapes in one pass, copying each character and replacing only double quotes and less-than
 * signs.
 */
#include "core/HtmlText.h"

namespace HtmlText {

QString escapeAttribute(const QString &typed)
{
    QString out;
    out.reserve(typed.size());
    for (QChar c : typed) {
        if (c == QLatin1Char('"'))
            out += QLatin1String("&quot;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else
            out += c;
    }
    return out;
}

} // namespace HtmlText
