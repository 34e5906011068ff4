/*
 * Audits the windows a test opens for controls a screen reader would announce with no name, and
 * for top-level windows not announced as a window, dialog or alert. walk() runs a route's open
 * function and then looks for top-level windows that were not visible before, both from a 30 ms
 * timer and once directly after the event queue is drained. Each new window is audited, the
 * controls of the route's next step are pressed in it with a nested walk for the remaining steps,
 * and the window is then rejected or closed. All results collect in the failures and opened lists.
 */
#include "AccessibleAudit.h"

#include "widgets/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

QStringList AccessibleAudit::unnamedControls(QWidget *window, const QString &openedBy)
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Hidden controls, controls without tab focus, labels and scroll bars are skipped.
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QLabel *>(w) ||
            qobject_cast<QScrollBar *>(w))
            continue;
        // A scroll area's viewport is skipped; the scroll area itself is still checked.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget()); area && area->viewport() == w)
            continue;
        // The text box inside a combo or spin box: the box itself is what
        // has the focus and is announced.
        if (qobject_cast<QLineEdit *>(w) &&
            (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget())))
            continue;
        // Reports as "route: window/control (class)", for example "Open: dlgFind/edtText
        // (QLineEdit)".
        if (AccessibleNames::announced(w).isEmpty())
            out << QStringLiteral("%1: %2/%3 (%4)")
                       .arg(openedBy, window->objectName(), w->objectName(),
                            QString::fromLatin1(w->metaObject()->className()));
    }
    return out;
}

QStringList AccessibleAudit::notAWindow(QWidget *window, const QString &openedBy)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
    // A window with no accessible interface counts as NoRole and is reported.
    const QAccessible::Role role = iface ? iface->role() : QAccessible::NoRole;
    if (role == QAccessible::Window || role == QAccessible::Dialog || role == QAccessible::AlertMessage)
        return {};
    return {QStringLiteral("%1: %2 (%3) is announced with role %4, not as a window")
                .arg(openedBy, window->objectName(), QString::fromLatin1(window->metaObject()->className()))
                .arg(int(role))};
}

void AccessibleAudit::walk(const Route &route) { walk(route.name, route.open, route.then); }

void AccessibleAudit::walk(const QString &path, const std::function<void()> &open, const QList<QStringList> &then)
{
    // Windows already visible before the route opens are never audited by this call.
    QSet<QWidget *> before;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before.insert(w);
    bool busy = false;
    // With no further steps there is nothing to take, so the route counts as stepped from the
    // start.
    bool stepped = then.isEmpty();
    // Modal windows are audited from inside their own event loop: a poll
    // of its own for each level, as a timer does not fire again while its
    // handler runs.
    auto check = [&] {
        // The outer timer can fire again inside a modal loop started by a press, and the flag
        // keeps check from re-entering itself.
        if (busy)
            return;
        busy = true;
        // Guarded pointers, as a pressed control may close and delete a window before the loop
        // reaches it.
        QList<QPointer<QWidget>> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && !qobject_cast<QMenu *>(w) &&
                w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
                shown << w;
        for (const QPointer<QWidget> &w : shown) {
            if (!w || before.contains(w))
                continue;
            before.insert(w);
            opened << path + QStringLiteral(" -> ") + w->objectName();
            failures << unnamedControls(w, path);
            failures << notAWindow(w, path);
            if (!then.isEmpty()) {
                // The window that has the controls of the next step takes it.
                QStringList missing;
                for (const QString &name : then.first())
                    if (!w->findChild<QAction *>(name) && !w->findChild<QAbstractButton *>(name))
                        missing << name;
                // A window takes the step if it has at least one of the named controls. With the
                // step {"btnA", "btnB"} and only btnA present, missing has 1 entry and the step
                // has 2, so the window takes it and "has no btnB" is reported.
                if (missing.size() < then.first().size()) {
                    stepped = true;
                    for (const QString &name : missing)
                        failures << path + QStringLiteral(": ") + w->objectName() + QStringLiteral(" has no ") + name;
                    for (const QString &name : then.first()) {
                        if (!w || !w->isVisible())
                            break; // a step closed it
                        std::function<void()> press;
                        // Checkable buttons only change a setting, so they are not required to
                        // open a window.
                        bool setting = false; // a check or radio box opens nothing
                        if (QAction *a = w->findChild<QAction *>(name)) {
                            press = [a] { a->trigger(); };
                        } else if (auto *b = w->findChild<QAbstractButton *>(name)) {
                            press = [b] { b->click(); };
                            setting = b->isCheckable();
                        } else {
                            continue;
                        }
                        // Comparing the size of opened before and after the nested walk shows
                        // whether pressing the control opened any window.
                        const qsizetype was = opened.size();
                        walk(path + QLatin1Char('/') + name, press, then.mid(1));
                        if (!setting && opened.size() == was)
                            failures << path + QLatin1Char('/') + name + QStringLiteral(" opened no window");
                    }
                }
            }
            if (!w || !w->isVisible())
                continue;
            // Dialogs are rejected so they leave their modal loop without accepting; other windows
            // are closed.
            if (auto *d = qobject_cast<QDialog *>(w.data()))
                d->reject();
            else
                w->close();
        }
        busy = false;
    };
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, check);
    // The timer must run before open(), because a modal window opened there blocks in its own loop
    // and only the timer reaches it. The direct check afterwards catches windows that open without
    // blocking.
    poll.start();
    open();
    QApplication::processEvents();
    check();
    poll.stop();
    // No window had any of the next step's controls, so the whole step is reported.
    if (!stepped)
        failures << path + QStringLiteral(": no window it opened has ") + then.first().join(QLatin1String(" or "));
}
