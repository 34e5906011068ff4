#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Walks the windows of a program and lists every focusable control that a
// screen reader would announce as nothing (no label buddy, no accessible
// name). Install AccessibleNames::installForAllWindows() first, as the
// programs do, so the audit sees the names they give.
class AccessibleAudit {
public:
    // One way into a window: what opens it, then in each window that opens
    // the controls to press in turn (actions or buttons by object name).
    // Every window that shows on the way is audited, then closed.
    struct Route {
        QString name;
        std::function<void()> open;
        QList<QStringList> then;
    };

    // Runs the route; windows visible before it are not audited again.
    void walk(const Route &route);

    // "opened by: window/control (class)" for each unnamed control.
    static QStringList unnamedControls(QWidget *window, const QString &openedBy);

    // The window, unless assistive technology is told it is a window, a
    // dialog or an alert.
    static QStringList notAWindow(QWidget *window, const QString &openedBy);

    QStringList failures; // unnamed controls and controls a route did not find
    QStringList opened;   // "route -> window" for each window audited

private:
    void walk(const QString &path, const std::function<void()> &open, const QList<QStringList> &then);
};
