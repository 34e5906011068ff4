#pragma once

#include "wizard/WizardScript.h"

#include <QString>
#include <QStringView>

// Filling a wizard's values into its HTML template.
//
// A ValueMarker is an object's name followed by "%". Markers are found
// without regard to letter case, and nothing marks a marker's left end: the
// marker of "a" is also found at the end of the marker of "ba".
namespace WizardResult {

QString valueMarker(const QString &name);

// The values of the three kinds that have one.
QString valueOf(const TextBoxObject &o);  // its current text
QString valueOf(const CheckBoxObject &o); // on value when checked, else off value
QString valueOf(const ListBoxObject &o);  // its selected text (empty until shown)

// The finished HTML: starting from the template, for each page in order,
// each text box, then each check box, then each list replaces every
// occurrence of its marker by its value (replaceAll).
QString compute(const WizardScript &script);

struct ReplaceStats {
    qsizetype replacements = 0;
    // The value holds the marker itself: each replacement then carries on
    // after the inserted value.
    bool valueHoldsMarker = false;
    // Occurrences that needed more inserted text than the budget had left,
    // and were therefore left as they stand.
    qsizetype leftInPlace = 0;
};

// Replaces the marker wherever it occurs, the way the plain rule "find the
// first occurrence from the start, replace it, search again" does:
//
// - After a replacement the search resumes at the earliest place where a new
//   occurrence can start, m - 1 characters before the inserted value (m is
//   the marker's length), so occurrences that the value forms together with
//   the text around it are replaced just as the plain rule replaces them.
// - When the value holds the marker itself, the plain rule never ends.
//   Then each replacement inserts the value once and the search carries on
//   after it: every occurrence in the text is replaced once, the value's
//   own markers stay as they are.
// - The plain rule can also feed on its own insertions without end, or for
//   exponentially long: for the marker "a%" and the value "%%a", the text
//   "aaaa%" doubles at every "a". So occurrences may use up characters of
//   inserted values only up to as many as the text handed in has; once that
//   budget is spent, an occurrence that needs inserted characters is left
//   in place. Every replacement then uses up m characters of the text or of
//   the budget, and the work stays linear in the text and the result.
//
// Wherever the plain rule ends within that budget, the result is exactly
// the plain rule's.
QString replaceAll(QStringView text, QStringView marker, QStringView value, ReplaceStats *stats = nullptr);

// The index of the first case-insensitive occurrence of needle in text, or -1.
// Linear time.
qsizetype indexOfFolded(QStringView text, QStringView needle);

} // namespace WizardResult
