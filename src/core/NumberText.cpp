/*
 * Validates with the C locale, so "2.5" passes and "2,5" falls back.
 */
#include "core/NumberText.h"

#include <QLocale>
#include <cmath>

QString numberOr(const QString &text, const QString &fallback, EmptyText empty)
{
    const QString t = text.trimmed();
    if (t.isEmpty() && empty == EmptyText::Stays)
        return QString();
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v) || v < 0)
        return fallback;
    // The untrimmed text is returned, blanks included.
    return text;
}

QString numberOrZero(const QString &text) { return numberOr(text, QStringLiteral("0")); }
