/*
 * Adds a Deploy Site button to two windows, found only by their object names. An application-wide
 * event filter sees each widget's Show event, recognises the window and inserts the button beside
 * an existing button, also found by object name. Each window is marked with the deployHooked
 * property on its first show, so later shows add nothing. Both buttons open the Deploy window
 * through showDeployWindow. The Project Manager's button takes the site from the project's stored
 * settings; the publishing window's button takes it from that window's own fields.
 */
#include "deploy/DeployInstall.h"

#include "deploy/DeployServers.h"
#include "deploy/DeployWindow.h"

#include "app/MainWindow.h"
#include "core/AppContext.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// The layout (anywhere under `root`) that holds `w` directly.
QLayout *layoutHolding(QLayout *root, QWidget *w)
{
    // Searches depth-first through nested layouts only, so a widget placed in a child widget's own
    // layout is not found. Returns null when no layout holds `w`.
    if (!root)
        return nullptr;
    if (root->indexOf(w) >= 0)
        return root;
    for (int i = 0; i < root->count(); ++i)
        if (QLayout *inner = root->itemAt(i)->layout())
            if (QLayout *found = layoutHolding(inner, w))
                return found;
    return nullptr;
}

QPushButton *deployButton(QWidget *window)
{
    // Parented to the hooked window so it goes with it. It is not auto-default, so Enter still
    // triggers the window's own default button.
    auto *b = new QPushButton(QStringLiteral("Deploy Site..."), window);
    b->setObjectName(QStringLiteral("cmdDeploySite"));
    b->setAccessibleName(QStringLiteral("Deploy Site"));
    b->setAutoDefault(false);
    return b;
}

// The published site's folder as the publishing window's fields name it.
QString publishedSite(QWidget *window)
{
    auto *place = window->findChild<QLineEdit *>(QStringLiteral("proj_directory"));
    auto *name = window->findChild<QLineEdit *>(QStringLiteral("proj_name"));
    // Without a folder field there is no site; the name field is optional. For example, folder
    // "/srv/web " and name "docs" give "/srv/web/docs".
    if (!place)
        return {};
    const QString dir = QDir::fromNativeSeparators(place->text().trimmed());
    const QString n = name ? name->text().trimmed() : QString();
    return QDir::cleanPath(n.isEmpty() ? dir : dir + QLatin1Char('/') + n);
}

class Hook : public QObject
{
public:
    explicit Hook(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() && !o->property("deployHooked").toBool()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->objectName() == QLatin1String("project_manager"))
                hookProjectManager(w);
            else if (w->objectName() == QLatin1String("publish_final"))
                hookPublishing(w);
        }
        // Never consumes the event; the filter only watches.
        return false;
    }

private:
    void hookProjectManager(QWidget *w)
    {
        // Marked before the layout is looked for, so a window whose layout is not found is not
        // searched again on each show.
        w->setProperty("deployHooked", true);
        auto *close = w->findChild<QPushButton *>(QStringLiteral("Command3"));
        auto *grid = qobject_cast<QGridLayout *>(close ? layoutHolding(w->layout(), close) : nullptr);
        if (!grid)
            return;
        QPushButton *b = deployButton(w);
        grid->addWidget(b, 2, 1);
        AppContext *ctx = &m_ctx;
        connect(b, &QPushButton::clicked, w, [ctx, w] {
            auto *current = w->findChild<QLabel *>(QStringLiteral("curr_proj"));
            // A label whose text is not an existing file means no current project. The Deploy
            // window then opens with an empty site and no project key.
            const QString project = current && QFileInfo(current->text()).isFile() ? current->text() : QString();
            showDeployWindow(*ctx, project.isEmpty() ? QString() : DeployServers(ctx->settings(), project).site(),
                             project);
        });
    }

    void hookPublishing(QWidget *w)
    {
        w->setProperty("deployHooked", true);
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("Command2"));
        auto *row = qobject_cast<QBoxLayout *>(ok ? layoutHolding(w->layout(), ok) : nullptr);
        if (!row)
            return;
        QPushButton *b = deployButton(w);
        row->insertWidget(row->indexOf(ok) + 1, b);
        AppContext *ctx = &m_ctx;
        connect(b, &QPushButton::clicked, w, [ctx, w] { showDeployWindow(*ctx, publishedSite(w), QString()); });
        // After publishing (clicked comes after the window's own OK, which
        // may close it: the site's name is read as OK goes down), a site
        // that has servers goes straight on to the Deploy window.
        auto site = std::make_shared<QString>();
        // Both lambdas hold the same string through the shared pointer, so the value `pressed`
        // stores is the one `clicked` reads.
        connect(ok, &QPushButton::pressed, this, [w, site] { *site = publishedSite(w); });
        connect(ok, &QPushButton::clicked, this, [ctx, site] {
            // Only an existing folder with at least one remembered server opens the window. A
            // publish with no servers set up ends as it did before.
            if (!site->isEmpty() && QDir(*site).exists() && !DeployServers(ctx->settings(), *site).urls().isEmpty())
                showDeployWindow(*ctx, *site, QString());
        });
    }

    AppContext &m_ctx;
};

} // namespace

void installDeploy(MainWindow &main)
{
    // The filter is owned by the main window and goes with it. Installed on the application, it
    // sees the events of every widget.
    qApp->installEventFilter(new Hook(main.context(), &main));
}
