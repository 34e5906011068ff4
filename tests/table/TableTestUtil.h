#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Drives the next modal dialog: once it is up, `act` gets it (and usually
// clicks its OK or Cancel). Call before the click that opens the dialog.
inline void whenModal(std::function<void(QDialog *)> act)
{
    auto *timer = new QTimer(qApp);
    int tries = 0;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, tries]() mutable {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (d || ++tries > 400) {
            timer->stop();
            timer->deleteLater();
        }
        if (d)
            act(d);
    });
    timer->start(5);
}

inline const QString kCrLf = QStringLiteral("\r\n");
