#include "AccessibleAudit.h"
#include "TestEnv.h"
#include "app/MainWindow.h"
#include "imaging/ImageEditorWindow.h"
#include "main/Subsystems.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Mnemonics.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <gtest/gtest.h>
#include <iostream>

// Every window of the menus and toolbars, and the windows their buttons open
// in turn, with every question and dialog on the way answered Cancel: each is
// announced as a window, and each of its controls has a name.
TEST(AccessibleNames, EveryControlOfEveryWindowHasAName)
{
    AccessibleNames::installForAllWindows();
    TestEnv env;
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

    AccessibleAudit audit;
    audit.failures << AccessibleAudit::unnamedControls(&main, QStringLiteral("main window"));
    audit.failures << AccessibleAudit::notAWindow(&main, QStringLiteral("main window"));
    audit.failures << Mnemonics::clashes(main.menuBar()); // given as the window showed
    auto entry = [&main](const char *name) {
        return [&main, name] { main.action(QString::fromLatin1(name))->trigger(); };
    };
    QList<AccessibleAudit::Route> routes;
    // Entries that end the program, close the document, or start another
    // program or a printer are left out.
    const QSet<QString> skip = {
        QStringLiteral("mnuFExit"), QStringLiteral("mnuFClose"), QStringLiteral("mnuTRunOrvanta"),
        QStringLiteral("mnuFPrint"),
    };
    for (QAction *a : main.findChildren<QAction *>()) {
        const QString name = a->objectName();
        if (name.isEmpty() || skip.contains(name) || a->menu() || !a->isEnabled() || a->isCheckable())
            continue;
        routes << AccessibleAudit::Route{name, [a] { a->trigger(); }, {}};
    }
    // Windows opened from buttons inside windows.
    const QString picture = env.workPath(QStringLiteral("picture.png"));
    QImage(40, 30, QImage::Format_RGB32).save(picture);
    routes << AccessibleAudit::Route{
        QStringLiteral("table"),
        entry("table"),
        {{QStringLiteral("Command9"), QStringLiteral("Command18"), QStringLiteral("Command16"),
          QStringLiteral("Command20"), QStringLiteral("Command12"), QStringLiteral("Command14"),
          QStringLiteral("Command19"), QStringLiteral("Command10"), QStringLiteral("Command11")}}};
    routes << AccessibleAudit::Route{QStringLiteral("mnu_activex_label"), entry("mnu_activex_label"),
                                     {{QStringLiteral("Command4")}}};
    routes << AccessibleAudit::Route{
        QStringLiteral("image editor with a picture"),
        [&] { openImageEditor(*env.ctx, &main)->loadFile(picture); },
        {{QStringLiteral("mnuRotate"), QStringLiteral("mnuResizeImage"), QStringLiteral("mnuResizeCanvas"),
          QStringLiteral("mnuColourConversion"), QStringLiteral("mnuEmboss"), QStringLiteral("mnuButtonCreator"),
          QStringLiteral("mnuDropShadow"), QStringLiteral("mnuSaveAs"), QStringLiteral("Command1")}}};
    routes << AccessibleAudit::Route{
        QStringLiteral("form"),
        entry("form"),
        {{QStringLiteral("Command2")},
         {QStringLiteral("dropdownlist"), QStringLiteral("textbox"), QStringLiteral("radiobutton"),
          QStringLiteral("textarea"), QStringLiteral("checkbox"), QStringLiteral("password"),
          QStringLiteral("hiddenbox"), QStringLiteral("imagebox"), QStringLiteral("submit"), QStringLiteral("reset")}}};
    routes << AccessibleAudit::Route{QStringLiteral("form"), entry("form"),
                                     {{QStringLiteral("pre_new")}, {QStringLiteral("Command3")}}};
    routes << AccessibleAudit::Route{QStringLiteral("frame"), entry("frame"),
                                     {{QStringLiteral("Option1"), QStringLiteral("Command3")}}};
    // The applet chooser closes as it opens an applet's dialog: one way in each.
    for (const char *applet : {"Command4", "Command5", "Command10", "Command11", "Command1", "Command6"})
        routes << AccessibleAudit::Route{QStringLiteral("java"), entry("java"), {{QString::fromLatin1(applet)}}};
    // The pickers other windows open.
    routes << AccessibleAudit::Route{QStringLiteral("image picker"), [&] { env.ctx->pickImage(&main); }, {}};
    routes << AccessibleAudit::Route{QStringLiteral("tile picker"), [&] { env.ctx->pickTile(&main); }, {}};
    routes << AccessibleAudit::Route{QStringLiteral("directory picker"), [&] { env.ctx->pickDirectory(&main); }, {}};

    for (const AccessibleAudit::Route &r : routes) {
        audit.walk(r);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // windows closed for good
    }
    std::cout << "windows opened:\n  " << audit.opened.join(QStringLiteral("\n  ")).toStdString() << "\n";
    EXPECT_GT(audit.opened.size(), 10);
    EXPECT_TRUE(audit.failures.isEmpty()) << audit.failures.join(QLatin1Char('\n')).toStdString();
}

// Alt+letter reaches every menu of the program's windows and, inside each
// menu, every entry, as the programs give the letters when a window shows.
TEST(Mnemonics, EveryMenuAndEntryOfTheProgramHasALetterOfItsOwn)
{
    TestEnv env;
    MainWindow main(*env.ctx);
    installSubsystems(main);
    main.firstLoad();
    main.newDocument();
    Mnemonics::assignWindow(&main);
    QStringList clashes = Mnemonics::clashes(main.menuBar());
    if (auto *popup = main.findChild<QMenu *>(QStringLiteral("mnuPopup"))) {
        Mnemonics::assign(popup);
        clashes << Mnemonics::clashes(popup, QStringLiteral("editor pop-up"));
    }
    ImageEditorWindow *editor = openImageEditor(*env.ctx, &main);
    Mnemonics::assignWindow(editor);
    clashes << Mnemonics::clashes(editor->menuBar());
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(QLatin1Char('\n')).toStdString();
    // The ActiveX menu had no letter (Alt+X typed "x" into the document).
    QStringList titles;
    for (QAction *a : main.menuBar()->actions())
        titles << a->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("A&ctiveX"))) << titles.join(' ').toStdString();
    editor->close();
}
