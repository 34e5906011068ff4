/*
 * Reads and writes the two keys under "Spelling". AsYouType is true when absent, and the language
 * is trimmed both when it is stored and when it is read back.
 */
#include "core/SpellingSettings.h"

#include <QSettings>

namespace SpellingSettings {

bool asYouType(QSettings &s) { return s.value(QStringLiteral("Spelling/AsYouType"), true).toBool(); }
void setAsYouType(QSettings &s, bool on) { s.setValue(QStringLiteral("Spelling/AsYouType"), on); }
QString language(QSettings &s) { return s.value(QStringLiteral("Spelling/Language")).toString().trimmed(); }
void setLanguage(QSettings &s, const QString &lang) { s.setValue(QStringLiteral("Spelling/Language"), lang.trimmed()); }

} // namespace SpellingSettings
