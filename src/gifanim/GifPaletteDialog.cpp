/*
 * Shows a GIF global colour table as a 16-by-16 grid of colour boxes and lets a left click pick
 * one index. The constructor colours the boxes from the table's RGB triples and marks the starting
 * index. Each box has the dialog as its event filter, so a left press on a box calls choose, which
 * stores the index, notes the click and re-rings the grid through mark.
 */
#include "gifanim/GifPaletteDialog.h"

#include "core/AppContext.h"
#include "widgets/DialogButtons.h"
#include "widgets/WindowPlacement.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A colour box. The marked one is ringed in black outside and white inside,
// so the mark shows on every colour.
class ColourBox : public QLabel {
public:
    using QLabel::QLabel;
    void setMarked(bool on)
    {
        if (m_marked != on) {
            m_marked = on;
            update();
        }
    }
    bool marked() const { return m_marked; }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QLabel::paintEvent(e);
        if (!m_marked)
            return;
        QPainter p(this);
        ring(p, rect(), Qt::black);
        // The white ring sits 2 pixels in, just inside the 2-pixel black ring.
        ring(p, rect().adjusted(2, 2, -2, -2), Qt::white);
    }

private:
    // Paints a 2-pixel band along each edge of r; r.bottom() - 1 and r.right() - 1 keep the bottom
    // and right bands inside the rectangle.
    static void ring(QPainter &p, const QRect &r, const QColor &c)
    {
        p.fillRect(r.left(), r.top(), r.width(), 2, c);
        p.fillRect(r.left(), r.bottom() - 1, r.width(), 2, c);
        p.fillRect(r.left(), r.top(), 2, r.height(), c);
        p.fillRect(r.right() - 1, r.top(), 2, r.height(), c);
    }
    bool m_marked = false;
};

} // namespace

GifPaletteDialog::GifPaletteDialog(AppContext &ctx, const QByteArray &palette, int index, QWidget *parent)
    : QDialog(parent)
    , m_entries(int(std::min<qsizetype>(palette.size() / 3, 256)))
    , m_index(std::clamp(index, 0, 255))
{
    setObjectName(QStringLiteral("gif_palette"));
    setWindowTitle(QStringLiteral("GIF Global Palette"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    for (int i = 0; i < 256; ++i) {
        auto *b = new ColourBox(this);
        b->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        b->setFixedSize(20, 20);
        b->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        b->setAutoFillBackground(true);
        b->setFocusPolicy(Qt::NoFocus);
        if (i < m_entries) {
            const QColor c(static_cast<quint8>(palette[3 * i]), static_cast<quint8>(palette[3 * i + 1]),
                           static_cast<quint8>(palette[3 * i + 2]));
            QPalette pal = b->palette();
            pal.setColor(QPalette::Window, c);
            b->setPalette(pal);
            b->setAccessibleName(QStringLiteral("Colour %1: %2").arg(i).arg(c.name()));
            b->setToolTip(QStringLiteral("%1: %2").arg(i).arg(c.name()));
        } else {
            b->setAccessibleName(QStringLiteral("Colour %1: unused").arg(i));
        }
        b->installEventFilter(this);
        // Sixteen boxes per row, so index 37 lands at row 2, column 5.
        grid->addWidget(b, i / 16, i % 16);
        m_boxes.append(b);
    }
    outer->addLayout(grid);
    addDialogButtons(this, outer, ctx, 1901, QStringLiteral("OK"), QStringLiteral("Help"), QStringLiteral("Cancel"));
    mark();
    centreOnScreen(this);
}

void GifPaletteDialog::choose(int index)
{
    // Indexes outside 0..255 are ignored, leaving the selection and the click flag unchanged.
    if (index < 0 || index > 255)
        return;
    m_index = index;
    m_clicked = true;
    mark();
}

void GifPaletteDialog::mark()
{
    for (int i = 0; i < m_boxes.size(); ++i)
        static_cast<ColourBox *>(m_boxes[i])->setMarked(i == m_index);
}

bool GifPaletteDialog::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        // Only presses on one of the boxes count; indexOf gives -1 for any other watched object.
        const int i = int(m_boxes.indexOf(static_cast<QLabel *>(o)));
        if (i >= 0 && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            choose(i);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
