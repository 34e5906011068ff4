#pragma once

#include <QString>

// The rule of the dialogs' numeric boxes: a text that is a non-negative
// number (after trimming) stays as typed; anything else becomes `fallback`.
// With EmptyText::Stays, an empty or blank box stays empty (for boxes whose
// attribute is left out when empty).
enum class EmptyText { BecomesFallback, Stays };
QString numberOr(const QString &text, const QString &fallback, EmptyText empty = EmptyText::BecomesFallback);

// numberOr(text, "0"): the rule of most boxes.
QString numberOrZero(const QString &text);
