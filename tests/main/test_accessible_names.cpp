#include "TestEnv.h"
#include "app/MainWindow.h"
#include "main/Subsystems.h"
#include "widgets/AccessibleNames.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Controls a screen reader would announce as nothing.
QStringList unnamedControls(QWidget *window, const QString &openedBy)
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QLabel *>(w) ||
            qobject_cast<QScrollBar *>(w))
            continue;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget()); area && area->viewport() == w)
            continue;
        if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        if (AccessibleNames::announced(w).isEmpty())
            out << QStringLiteral("%1: %2/%3 (%4)")
                       .arg(openedBy, window->objectName(), w->objectName(),
                            QString::fromLatin1(w->metaObject()->className()));
    }
    return out;
}

} // namespace

TEST(AccessibleNames, EveryControlOfEveryWindowHasAName)
{
    AccessibleNames::installForAllWindows();
    TestEnv env;
    // Every question and dialog the entries ask is answered Cancel.
    for (int i = 0; i < 1000; ++i) {
        env.prompts->answers.push_back(Prompts::Answer::Cancel);
        env.prompts->files.push_back(std::nullopt);
        env.prompts->fileLists.push_back(std::nullopt);
        env.prompts->colours.push_back(std::nullopt);
        env.prompts->fonts.push_back(std::nullopt);
        env.prompts->printResults.push_back({});
    }
    MainWindow main(*env.ctx);
    installSubsystems(main);
    main.firstLoad();
    main.show();
    main.newDocument();
    QApplication::processEvents();

    QStringList failures = unnamedControls(&main, QStringLiteral("main window"));
    QSet<QWidget *> seen;
    for (QWidget *w : QApplication::topLevelWidgets())
        seen.insert(w);
    QStringList opened;
    // Entries that end the program, close the document, or start another
    // program or a browser.
    const QSet<QString> skip = {
        QStringLiteral("mnuFExit"), QStringLiteral("mnuFClose"), QStringLiteral("mnuTRunOrvanta"),
        QStringLiteral("mnuFPrint"),
    };
    QString current;
    auto auditNewWindows = [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (seen.contains(w) || !w->isVisible() || qobject_cast<QMenu *>(w))
                continue;
            seen.insert(w);
            opened << current + QStringLiteral(" -> ") + w->objectName();
            failures << unnamedControls(w, current);
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        }
    };
    for (QAction *a : main.findChildren<QAction *>()) {
        const QString name = a->objectName();
        if (name.isEmpty() || skip.contains(name) || a->menu() || !a->isEnabled() || a->isCheckable())
            continue;
        current = name;
        // Modal windows are audited from inside their own event loop.
        QTimer poll;
        poll.setInterval(30);
        QObject::connect(&poll, &QTimer::timeout, auditNewWindows);
        poll.start();
        a->trigger();
        QApplication::processEvents();
        auditNewWindows();
        poll.stop();
    }
    std::cout << "windows opened:\n  " << opened.join(QStringLiteral("\n  ")).toStdString() << "\n";
    EXPECT_GT(opened.size(), 10);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}
