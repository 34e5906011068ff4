/*
 * Enables the Tag Summary and Compliance Check menu actions and connects them. Each Tag Summary
 * trigger builds a new window over the document active at that moment, deleted when it closes; a
 * missing document gives it a null buffer.
 */
#include "analysis/AnalysisInstall.h"

#include "analysis/AnalysisWindows.h"
#include "app/MainWindow.h"
#include "editor/EditorDocument.h"

#include <QAction>

void installAnalysis(MainWindow &main)
{
    if (QAction *a = main.action(QStringLiteral("mnuTTagSummary"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main] {
            EditorDocument *doc = main.activeDocument();
            auto *w = new TagSummaryWindow(doc ? &doc->buffer() : nullptr, &main);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
        });
    }
    if (QAction *a = main.action(QStringLiteral("mnuTComplianceCheck"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main] { runComplianceCheck(main); });
    }
}
