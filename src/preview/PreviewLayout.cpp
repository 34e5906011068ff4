#include "preview/PreviewLayout.h"

#include <QtMath>

namespace PreviewLayout {

namespace {
constexpr int BottomGap = 30;    // pixels left free under the preview window
constexpr int MainGapTwips = 330; // left free under the main window in the vertical split
} // namespace

int twipsToPixels(int twips, qreal dpi) { return qRound(twips * dpi / 1440.0); }

Split horizontal(const QRect &s)
{
    const int half = s.height() / 2;
    return {QRect(s.x(), s.y(), s.width(), half), QRect(s.x(), s.y() + half, s.width(), qMax(0, half - BottomGap))};
}

Split vertical(const QRect &s, qreal dpi)
{
    const int half = s.width() / 2;
    return {QRect(s.x(), s.y(), half, qMax(0, s.height() - twipsToPixels(MainGapTwips, dpi))),
            QRect(s.x() + half, s.y(), half, qMax(0, s.height() - BottomGap))};
}

} // namespace PreviewLayout
