/*
 * Creates the spelling controller for the main window and connects it to the documents and to two
 * Tools actions. The controller is attached to each document that is already open, and to each
 * later one through documentCreated; editor context menus are passed to it to fill. The
 * as-you-type action toggles the controller, and when the options change its check mark follows
 * the settings. The Check Spelling action opens a dialog over the active document's buffer that
 * asks the controller to check all documents again after the dialog changes text.
 */
#include "spelling/SpellingInstall.h"

#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "core/DataLocations.h"
#include "core/SpellingSettings.h"
#include "editor/EditorDocument.h"
#include "spelling/SpellDialog.h"
#include "spelling/SpellingController.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

SpellingController *installSpelling(MainWindow &main)
{
    AppContext &ctx = main.context();
    // The personal word list is kept in the user data directory, so the words added there belong
    // to the user.
    auto *spelling =
        new SpellingController(main, ctx.locations().userDataDir() + QLatin1String("/spelling-words.txt"));
    QObject::connect(&main, &DocumentHost::documentCreated, spelling, &SpellingController::attach);
    // documentCreated is connected before this loop, so documents opened from here on are attached
    // by the signal and those already open are attached here.
    for (EditorDocument *doc : main.documents())
        spelling->attach(doc);
    QObject::connect(&main, &DocumentHost::editorContextMenu, spelling, &SpellingController::fillContextMenu);

    if (QAction *a = main.action(QStringLiteral("mnuTSpellAsYouType"))) {
        a->setEnabled(true);
        a->setCheckable(true);
        a->setChecked(spelling->isEnabled());
        QObject::connect(a, &QAction::toggled, spelling, &SpellingController::setEnabled);
        // setChecked emits toggled only when the state really changes, and toggled reaches
        // setEnabled, so a saved as-you-type setting also switches the controller.
        QObject::connect(&main, &DocumentHost::optionsChanged, spelling, [a, spelling, &ctx] {
            const QString lang = SpellingSettings::language(ctx.settings());
            // The comparison has to come before setDefaultLanguage, because afterwards the
            // configured language would always equal the new one.
            const bool languageChanged = lang != spelling->checker().configuredLanguage();
            a->setChecked(SpellingSettings::asYouType(ctx.settings()));
            if (languageChanged) {
                spelling->checker().setDefaultLanguage(lang);
                spelling->recheckAll();
            }
        });
    }
    if (QAction *a = main.action(QStringLiteral("mnuTCheckSpelling"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, spelling, [&main, spelling] {
            EditorDocument *doc = main.activeDocument();
            if (!doc)
                return;
            auto *dialog = new SpellDialog(main.context(), doc->buffer(), spelling->checker(), &main);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // The QPointer becomes null if the document is closed while the dialog is open, and
            // then no recheck is asked for.
            QPointer<EditorDocument> target(doc);
            dialog->changed = [spelling, target] {
                if (target)
                    spelling->recheckAll();
            };
            dialog->missingLanguage = [spelling](const QString &lang) { spelling->reportMissing(lang); };
            dialog->setWindowModality(Qt::ApplicationModal); // the document holds still meanwhile
            // The dialog is shown only when start() reports true.
            if (dialog->start())
                dialog->show();
        });
    }
    return spelling;
}
