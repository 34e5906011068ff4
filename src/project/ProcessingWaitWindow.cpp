/*
 * Builds the fixed-size wait window: a message line, then a row holding the current file name and
 * a progress bar. setInform changes the message and puts the bar back into busy mode. setCurrent
 * shows a file and, when given a total, a count. elide fits the full path into the label again on
 * every resize.
 */
#include "project/ProcessingWaitWindow.h"

#include "widgets/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ProcessingWaitWindow::ProcessingWaitWindow(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("processing_wait"));
    setWindowTitle(QStringLiteral("Processing project..."));
    setFixedSize(407, 73);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(10, 8, 10, 8);
    m_inform = new QLabel(collectingText(), this);
    m_inform->setObjectName(QStringLiteral("inform"));
    v->addWidget(m_inform);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Currently processing:"), this));
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("current_filename"));
    m_file->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_file, 1);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progress"));
    m_bar->setFixedWidth(130);
    m_bar->setFormat(QStringLiteral("%v of %m"));
    // A range of 0 to 0 makes the bar a busy indicator until setCurrent supplies a total.
    m_bar->setRange(0, 0);
    row->addWidget(m_bar);
    v->addLayout(row);
}

QString ProcessingWaitWindow::collectingText() { return QStringLiteral("Please wait while finding all related files..."); }
QString ProcessingWaitWindow::copyingText() { return QStringLiteral("Please wait while copying and modifying files..."); }

void ProcessingWaitWindow::setInform(const QString &text)
{
    m_inform->setText(text);
    m_bar->setRange(0, 0);
    // repaint() draws at once instead of waiting for the event loop, so the text shows even while
    // the caller keeps this thread busy.
    m_inform->repaint();
}

void ProcessingWaitWindow::setCurrent(const QString &file, qint64 done, qint64 total)
{
    m_current = file;
    m_file->setToolTip(file);
    elide();
    if (total >= 0) {
        // QProgressBar takes int, so the total is clamped to INT_MAX and done is bounded into
        // 0..max; done 12 with total 10 shows 10 of 10.
        const int max = int(qMin<qint64>(total, INT_MAX));
        m_bar->setRange(0, max);
        m_bar->setValue(int(qBound(qint64(0), done, qint64(max))));
    }
    // Forcing a repaint of a hidden window would be useless, so it only happens while visible.
    if (isVisible()) {
        m_file->repaint();
        m_bar->repaint();
    }
}

QString ProcessingWaitWindow::current() const { return m_current; }

// Elides from the full m_current each time, and allows at least 40 pixels even when the label is
// narrower.
void ProcessingWaitWindow::elide()
{
    // The end of a path tells most: elide in the middle.
    m_file->setText(m_file->fontMetrics().elidedText(m_current, Qt::ElideMiddle, qMax(40, m_file->width())));
}

void ProcessingWaitWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // A new width changes how much of the path fits, so the text is elided again.
    elide();
}

void ProcessingWaitWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Centred on every show, not only the first.
    centreOnScreen(this);
}
