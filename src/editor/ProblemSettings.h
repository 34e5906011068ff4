#pragma once

#include "markup/HtmlChecker.h"

#include <QSet>
#include <QString>
#include <functional>
#include <vector>

class AppContext;
class QSettings;

// What the user chose for the page checker, kept in the per-user store
// (group "Problems"): whether pages are checked as they are typed, and the
// rules switched off.
namespace ProblemSettings {
bool checkAsYouType(QSettings &s);
void setCheckAsYouType(QSettings &s, bool on);
QSet<QString> disabledRules(QSettings &s);
void setDisabledRules(QSettings &s, const QSet<QString> &rules);
// The options a check of the page at `filePath` (empty: untitled) runs
// with: the rules left on, and the page's references resolved as
// publishing resolves them.
markup::CheckOptions checkOptions(QSettings &s, const QString &filePath);
} // namespace ProblemSettings

// Told when the checker settings change (the options dialog's Problems
// tab), so that open documents are checked again: ctx.state<ProblemSettingsNotice>().
struct ProblemSettingsNotice {
    std::vector<std::function<void()>> listeners;
    void notify() const
    {
        for (const auto &f : listeners)
            f();
    }
};
