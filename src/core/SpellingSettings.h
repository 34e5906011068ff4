#pragma once

#include <QString>

class QSettings;

// The spelling settings in the per-user store (group "Spelling"): whether
// the editors mark misspelt words as the text is typed (on by default), and
// the language of text without a LANG attribute (empty: the user's locale).
namespace SpellingSettings {
bool asYouType(QSettings &s);
void setAsYouType(QSettings &s, bool on);
QString language(QSettings &s);
void setLanguage(QSettings &s, const QString &lang);
} // namespace SpellingSettings
