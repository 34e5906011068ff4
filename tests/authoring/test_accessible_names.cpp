/*
 * These checks open the editor window and walk every route to a further window: each named menu
 * action, two buttons, and each object kind's details dialog. On each window the audit collects
 * controls that have no accessible name. Scripted prompts are queued beforehand so every question
 * raised on the way gets an answer at once. A test run then places the wizard's live controls, and
 * those controls are audited too. Two of them are checked for the name a screen reader announces.
 */
#include "AccessibleAudit.h"
#include "TestEnv.h"
#include "WizardTestSupport.h"
#include "authoring/ObjectDialogs.h"
#include "authoring/WizardCreator.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Mnemonics.h"
#include "wizard/PexscriptFormat.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

// Orvanta's window, every window of its menus and buttons, each object's
// dialog, and the live controls of a test run.
TEST(OrvantaAccessibleNames, EveryControlOfEveryWindowHasAName)
{
    // Naming is installed before the window is built, so every window created afterwards is
    // covered.
    AccessibleNames::installForAllWindows();
    TestEnv env;
    // Every prompt kind gets 200 queued answers, because the walk opens many windows and any of
    // them may ask. Cancel, no file and no colour answer each prompt without doing anything more.
    for (int i = 0; i < 200; ++i) {
        env.prompts->answers.push_back(Prompts::Answer::Cancel);
        env.prompts->files.push_back(std::nullopt);
        env.prompts->fileLists.push_back(std::nullopt);
        env.prompts->colours.push_back(std::nullopt);
    }
    WizardCreator w(*env.ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    AccessibleAudit audit;
    audit.failures << AccessibleAudit::unnamedControls(&w, QStringLiteral("Orvanta"));
    audit.failures << AccessibleAudit::notAWindow(&w, QStringLiteral("Orvanta"));
    // Mnemonic clashes are taken from the menu bar before any route has run.
    audit.failures << Mnemonics::clashes(w.menuBar()); // given as the window showed
    QList<AccessibleAudit::Route> routes;
    for (QAction *a : w.findChildren<QAction *>()) {
        const QString name = a->objectName();
        // Actions without a name, the quit action and actions that only hold a submenu are not
        // walked.
        if (name.isEmpty() || name == QLatin1String("mnuFQuit") || a->menu())
            continue;
        routes << AccessibleAudit::Route{name, [a] { a->trigger(); }, {}};
    }
    // "Files to copy..." and "HTML to insert...".
    for (const char *button : {"Command1", "Command5"}) {
        const QString name = QString::fromLatin1(button);
        // The button is looked up only when the route runs, so w is captured by reference and name
        // by value.
        routes << AccessibleAudit::Route{name, [&w, name] { w.findChild<QAbstractButton *>(name)->click(); }, {}};
    }
    // Each kind of object placed on the page, with its dialog.
    for (ObjectKind kind : {ObjectKind::Label, ObjectKind::TextBox, ObjectKind::CheckBox, ObjectKind::List,
                            ObjectKind::Image, ObjectKind::FileSelecter, ObjectKind::ColourSelecter}) {
        routes << AccessibleAudit::Route{
            QStringLiteral("object %1").arg(int(kind)),
            [&w, &env, kind] {
                // Each route places a fresh object at (300, 120) and opens its dialog modally. The
                // dialog is destroyed when the route ends.
                const int index = w.designer().place(kind, 300, 120);
                std::unique_ptr<ObjectDialog> d(
                    ObjectDialog::create(*env.ctx, w.designer(), kind, index, true, &w));
                d->exec();
            },
            {}};
    }
    for (const AccessibleAudit::Route &r : routes) {
        audit.walk(r);
        // Posted deferred deletions are flushed, so windows closed during one route are gone
        // before the next route audits.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A test run puts the wizard's own controls on the page.
    WizardScript s;
    // One page holds a label, a text box, a file selecter and a colour selecter linked to it, a
    // check box and a list. The template uses who, bold and size.
    s.pages.resize(1);
    s.pages[0].labels.append({"Your name:", 12, 0, 70});
    s.pages[0].textBoxes.append({"who", "nobody", 10, 80, 100, 19, {}});
    s.pages[0].selecters.append({10, 190, "who", {{"GIF", "gif"}}});
    s.pages[0].colours.append({10, 220, "who"});
    s.pages[0].checkBoxes.append({"bold", "<B>", "-", 40, 0, 80, "Bold", 0});
    s.pages[0].lists.append({"size", {"1", "2", "3"}, 70, 0, 50, 60, 0, {}});
    s.htmlTemplate = QStringLiteral("who%bold%size%");
    w.testFile(env.writeFile(QStringLiteral("run.ls"), Pexscript::writeBytes(s)));
    QApplication::processEvents();
    audit.failures << AccessibleAudit::unnamedControls(&w, QStringLiteral("test run"));
    // A box is announced by the page's label beside it, else by its value's name.
    EXPECT_EQ(AccessibleNames::announced(w.findChild<QWidget *>(QStringLiteral("real_tbox(1)"))), "Your name:");
    EXPECT_EQ(AccessibleNames::announced(w.findChild<QWidget *>(QStringLiteral("real_listbox(1)"))), "size");
    // The No goes to the front so it answers the next save question ahead of the queued Cancels.
    env.prompts->answers.push_front(Prompts::Answer::No); // nothing to keep

    std::cout << "windows opened:\n  " << audit.opened.join(QStringLiteral("\n  ")).toStdString() << "\n";
    // The walk must open at least nine windows, and the list is printed so a shortfall can be
    // traced.
    EXPECT_GE(audit.opened.size(), 9);
    EXPECT_TRUE(audit.failures.isEmpty()) << audit.failures.join(QLatin1Char('\n')).toStdString();
}
