/*
 * Produces the program's pictures. A program icon is gathered from embedded PNG resources at
 * standard sizes. Theme icons fall back to a drawn text label. The module also draws the two round
 * tab markers and a globe at any size, and the globe stands in when no resource picture exists.
 * themed() asks the theme that is current when it is called, and initTheme may change that theme.
 */
#include "widgets/Icons.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>

namespace Icons {

QIcon programIcon(const QString &name)
{
    QIcon icon;
    // Each size found under :/program-icons/hicolor/NxN/apps/ adds one picture; sizes that are
    // absent are skipped.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(":/program-icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(name);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    if (icon.isNull())
        icon.addPixmap(globe(64));
    return icon;
}

void initTheme()
{
    const QString current = QIcon::themeName();
    // Only an empty theme name or the bare hicolor theme is replaced, and only when the breeze
    // folder exists; any other theme the platform chose stays.
    if ((current.isEmpty() || current == QLatin1String("hicolor")) && QDir(QStringLiteral("/usr/share/icons/breeze")).exists())
        QIcon::setThemeName(QStringLiteral("breeze"));
    // Icons missing from the current theme are then also searched for in breeze.
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

QIcon label(const QString &text, const QColor &colour)
{
    QPixmap pm(44, 44);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = p.font();
    f.setBold(true);
    // Labels longer than two characters get the 15-pixel font so they fit the 44-pixel square:
    // "..." is drawn at 15 and "@" at 22.
    f.setPixelSize(text.size() > 2 ? 15 : 22);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return QIcon(pm);
}

QIcon themed(const QString &name, const QString &fallbackLabel)
{
    // An empty name skips the theme lookup and goes straight to the label.
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return label(fallbackLabel);
}

namespace {
// Draws a 22-pixel disc with a darker rim in a 32-pixel square, then a white tick, or a white
// stroke with a point below it.
QIcon dot(const QColor &fill, bool tick)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(140), 2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (tick) {
        QPainterPath path;
        path.moveTo(10, 16.5);
        path.lineTo(14.5, 21);
        path.lineTo(22, 12);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    } else {
        p.drawLine(QPointF(16, 10), QPointF(16, 18));
        p.drawPoint(QPointF(16, 22.5));
    }
    return QIcon(pm);
}
} // namespace

QIcon modified() { return dot(QColor(0xd9, 0x6c, 0x1a), false); }
QIcon saved() { return dot(QColor(0x3a, 0x9a, 0x4a), true); }

QPixmap globe(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc keeps a 6% margin on each side; for size 64 it runs from 3.84 to 60.16, a width of
    // 56.32.
    const QRectF r(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    QRadialGradient g(r.center() - QPointF(size * 0.15, size * 0.15), size * 0.6);
    g.setColorAt(0, QColor(0x8f, 0xc8, 0xff));
    g.setColorAt(1, QColor(0x1f, 0x5f, 0xb0));
    p.setBrush(g);
    // Line widths grow with size: at 64 the rim is 64/40+0.5 = 2.1 pixels and the grid lines are
    // 64/64+0.5 = 1.5.
    p.setPen(QPen(QColor(0x16, 0x3e, 0x73), size / 40.0 + 0.5));
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), size / 64.0 + 0.5));
    for (double k : {0.35, 0.7})
        p.drawEllipse(QRectF(r.center().x() - r.width() * k / 2, r.top(), r.width() * k, r.height()));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    for (double k : {0.25, 0.5, 0.75}) {
        const double y = r.top() + r.height() * k;
        const double dy = y - r.center().y();
        // Each parallel is a chord of the disc, with half = sqrt(R² − dy²) where R is half the
        // width. At k=0.5, dy is 0 and the line spans the full width. max() keeps the root's
        // argument from going negative.
        const double half = std::sqrt(std::max(0.0, r.width() * r.width() / 4 - dy * dy));
        p.drawLine(QPointF(r.center().x() - half, y), QPointF(r.center().x() + half, y));
    }
    return pm;
}

} // namespace Icons
