#include "gifanim/GifPaletteDialog.h"

#include "core/AppContext.h"
#include "widgets/DialogButtons.h"
#include "widgets/WindowPlacement.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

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
        auto *b = new QLabel(this);
        b->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        b->setFixedSize(20, 20);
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
    if (index < 0 || index > 255)
        return;
    m_index = index;
    m_clicked = true;
    mark();
}

void GifPaletteDialog::mark()
{
    for (int i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i]->setFrameStyle(i == m_index ? QFrame::Box | QFrame::Plain : QFrame::Panel | QFrame::Sunken);
        m_boxes[i]->setLineWidth(i == m_index ? 3 : 1);
    }
}

bool GifPaletteDialog::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        const int i = int(m_boxes.indexOf(static_cast<QLabel *>(o)));
        if (i >= 0 && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            choose(i);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
