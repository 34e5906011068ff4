/*
 * Builds the start-up window: a shared banner (picture, name and kind), a version line, a disabled
 * notice line and a Start button that is kept hidden. Showing the window centres it and arms a
 * 2000 ms timer. When the timer fires, it stops itself, emits finished() and hides the window. The
 * version text is filled in only when the window is armed.
 */
#include "app/SplashWindow.h"

#include "widgets/Icons.h"
#include "widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// Creating the layout on w installs it as w's layout; it is returned so callers can append their
// own widgets below the banner.
QVBoxLayout *addProgramBanner(QWidget *w)
{
    auto *lay = new QVBoxLayout(w);
    lay->setContentsMargins(28, 22, 28, 18);
    lay->setSpacing(6);
    auto *pic = new QLabel(w);
    pic->setObjectName(QStringLiteral("globe_picture"));
    pic->setPixmap(Icons::globe(96));
    pic->setAlignment(Qt::AlignCenter);
    lay->addWidget(pic);
    auto *name = new QLabel(QStringLiteral("Pexora v2.04"), w);
    name->setObjectName(QStringLiteral("program_name"));
    QFont f = name->font();
    f.setBold(true);
    f.setPointSize(12);
    name->setFont(f);
    name->setAlignment(Qt::AlignCenter);
    lay->addWidget(name);
    auto *what = new QLabel(QStringLiteral("Web Page Designer"), w);
    what->setObjectName(QStringLiteral("program_kind"));
    what->setAlignment(Qt::AlignCenter);
    lay->addWidget(what);
    return lay;
}

// A tool window with only a title bar, because the customize hint drops the other frame buttons;
// on Windows it is also marked as fixed-size.
SplashWindow::SplashWindow(const QString &version, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_version(version)
{
    setObjectName(QStringLiteral("frmsplash"));
    setWindowTitle(QStringLiteral("Pexora"));
    setWindowIcon(QIcon(Icons::globe(64)));
    QVBoxLayout *lay = addProgramBanner(this);
    m_versionLabel = new QLabel(this);
    m_versionLabel->setObjectName(QStringLiteral("Version_num"));
    m_versionLabel->setAlignment(Qt::AlignCenter);
    lay->addWidget(m_versionLabel);
    auto *maker = new QLabel(QStringLiteral("An HTML authoring environment\nFree software under the GNU GPL, version 3 or later"), this);
    maker->setObjectName(QStringLiteral("maker_details"));
    maker->setAlignment(Qt::AlignCenter);
    // Disabled so the notice appears greyed out.
    maker->setEnabled(false);
    lay->addSpacing(8);
    lay->addWidget(maker);
    m_start = new QPushButton(QStringLiteral("Start"), this);
    m_start->setObjectName(QStringLiteral("start"));
    m_start->hide();
    lay->addWidget(m_start, 0, Qt::AlignCenter);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("start_timer"));
    // The timer repeats; the handler stops it explicitly, otherwise finished() would fire every
    // two seconds.
    m_timer->setInterval(2000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_timer->stop();
        emit finished();
        hide();
    });
    adjustSize();
    // The size is fixed at the layout's natural size, but at least 340 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

void SplashWindow::arm()
{
    m_versionLabel->setText(QStringLiteral("Version ") + m_version);
    m_start->hide();
    m_timer->start();
}

void SplashWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Centred after the base handler has run, so the widget already has its final size.
    centreOnScreen(this);
    arm();
}

bool SplashWindow::event(QEvent *e)
{
    // The window is re-armed on activation only when the timer is idle, so activating it during
    // the countdown does not restart the countdown.
    if (e->type() == QEvent::WindowActivate && isVisible() && !m_timer->isActive())
        arm();
    return QWidget::event(e);
}
