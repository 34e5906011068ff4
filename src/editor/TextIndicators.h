#pragma once

// The Scintilla indicators the program draws in its editors, and what each
// one means to assistive technology: EditorAccessible reports a marked range
// as a text attribute run ("name:value;" pairs, the IAccessible2 and ATK
// names), so a screen reader says "misspelt" for a word under the caret.
namespace TextIndicators {

// Misspelt words (the spelling check), apart from any other checker's marks.
constexpr int Spelling = 12; // after the checker's three (ProblemMarks::indicator: 8 to 10)

struct Accessible {
    int indicator;
    const char *attributes;
};
constexpr Accessible kAccessible[] = {{Spelling, "invalid:spelling;"}};

} // namespace TextIndicators
