/*
 * Connects each element dialog's menu entry or toolbar key to openGeneratorWindow, with the main
 * window as the dialogs' parent.
 */
#include "generators/GeneratorWindowsInstall.h"

#include "app/MainWindow.h"
#include "editor/EditorDocument.h"
#include "generators/GeneratorWindows.h"

#include <QAction>

void installGeneratorWindows(MainWindow &main)
{
    // Menu entry or toolbar key -> form. The pop-up entries follow the
    // Tags menu's entries, and the Tags menu's "List..." the toolbar key.
    const std::pair<const char *, const char *> entries[] = {
        {"mnutags_bgcolour", "page_info"},      {"mnutags_horizontalrules", "InsertHR"},
        {"mnutag_font", "font_tag"},            {"list", "list_designer"},
        {"mnutags_marquee", "marquee"},         {"mnutags_fframes", "fframes"},
        {"mnutags_scroller", "tickertape"},
    };
    for (const auto &[action, form] : entries) {
        QAction *a = main.action(QString::fromLatin1(action));
        if (!a)
            continue;
        // Actions are enabled here; an action the main window lacks is skipped without error.
        a->setEnabled(true);
        // The connection's context is main, so the connection ends when main is destroyed and the
        // captured reference never outlives it.
        QObject::connect(a, &QAction::triggered, &main, [&main, name = QString::fromLatin1(form)] {
            openGeneratorWindow(
                name, main.context(),
                [&main]() -> EditorBuffer * {
                    EditorDocument *doc = main.activeDocument();
                    return doc ? &doc->buffer() : nullptr;
                },
                &main);
        });
    }
}
