#pragma once

#include "core/NumberText.h"

class QLineEdit;
class QWidget;

// Runs numberOr(text, fallback, empty) over a box when it loses the focus and
// marks it as a numeric box for applyNumberRules().
void checkNumberOnLeave(QLineEdit *box, const QString &fallback = QStringLiteral("0"),
                        EmptyText empty = EmptyText::BecomesFallback);

// Applies the rule to every numeric box below `window` (for OK: Enter reaches
// OK without the box losing the focus).
void applyNumberRules(QWidget *window);
