#pragma once

#include "spelling/SpellChecker.h"
#include "spelling/SpellScan.h"

#include <QSet>
#include <optional>

class EditorBuffer;

// Tools > Check Spelling without its window: steps through the misspelt
// words of a document from the caret on (wrapping round to the start once),
// selecting each, and changes, ignores or adds it.
class SpellSession {
public:
    SpellSession(EditorBuffer &buffer, SpellChecker &checker);

    // The next misspelt word after the current one (or from the caret at
    // the start), selected in the buffer; nothing when the check is done.
    std::optional<SpellWord> next();
    const std::optional<SpellWord> &current() const { return m_current; }
    QStringList suggestions();

    // "Change": the current word becomes `to` (one undo step).
    void change(const QString &to);
    // "Change All": every misspelt occurrence of the current word becomes
    // `to` (one undo step); returns how many.
    int changeAll(const QString &to);
    // "Ignore": the word is accepted for the rest of this run of the program.
    void ignore();
    // "Add": the word goes into the personal word list.
    bool add(QString *error = nullptr);

    // Languages met whose dictionary is not installed (their text is skipped).
    const QSet<QString> &missingLanguages() const { return m_missing; }

private:
    bool misspelt(const SpellWord &w);

    EditorBuffer &m_buffer;
    SpellChecker &m_checker;
    qint64 m_start = 0;     // where the check began
    qint64 m_pos = 0;       // where the next search starts
    bool m_wrapped = false; // searching the part in front of m_start
    std::optional<SpellWord> m_current;
    QSet<QString> m_missing;
};
