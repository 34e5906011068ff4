/*
 * Drives one check-spelling run over an editor buffer. next rescans the current text with
 * SpellScan from m_pos, asks the checker about each word and selects the first misspelt one as
 * m_current. After the end of the text it wraps once and scans [0, m_start), so each part of the
 * document is visited once. change and changeAll edit the buffer and move m_pos and m_start by the
 * size difference, keeping the remaining search aligned with the edited text; ignore and add act
 * only through the checker.
 */
#include "spelling/SpellSession.h"

#include "editor/EditorBuffer.h"

#include <algorithm>

SpellSession::SpellSession(EditorBuffer &buffer, SpellChecker &checker)
    : m_buffer(buffer), m_checker(checker), m_start(buffer.selectionStart()), m_pos(m_start)
{
    // From the start of the word the caret is in.
    if (m_start > 0) {
        // Walks back over at most 64 bytes of ASCII letters and digits and any non-ASCII bytes, so
        // a caret inside "wor|d" starts the check at 'w'.
        const QByteArray before = m_buffer.utf8(std::max<qint64>(0, m_start - 64), m_start);
        qint64 k = before.size();
        while (k > 0 && (QChar::isLetterOrNumber(uchar(before[k - 1])) || uchar(before[k - 1]) >= 0x80))
            --k;
        m_start = m_pos = m_start - (before.size() - k);
    }
}

bool SpellSession::misspelt(const SpellWord &w)
{
    // A word without a dictionary is recorded under the checker's default language when its own
    // language is empty, and it counts as correct, so the run does not stop on it.
    switch (m_checker.check(w.word, w.lang)) {
    case SpellChecker::Verdict::Correct:
        return false;
    case SpellChecker::Verdict::Misspelt:
        return true;
    case SpellChecker::Verdict::NoDictionary:
        m_missing.insert(w.lang.isEmpty() ? m_checker.defaultLanguage() : w.lang);
        return false;
    }
    return false;
}

std::optional<SpellWord> SpellSession::next()
{
    // The text is read again on every call, so edits made by change, changeAll or the user are
    // seen.
    const QByteArray text = m_buffer.utf8(0, m_buffer.length());
    for (;;) {
        const qint64 to = m_wrapped ? m_start : -1;
        for (const SpellWord &w : SpellScan::words(text, m_pos, to)) {
            if (misspelt(w)) {
                m_current = w;
                m_pos = w.offset + w.length;
                m_buffer.setSelection(w.offset, w.offset + w.length);
                return m_current;
            }
        }
        // A check that began at offset 0 has nothing in front of it to wrap to.
        if (m_wrapped || m_start == 0)
            break;
        m_wrapped = true;
        m_pos = 0;
    }
    m_current.reset();
    return std::nullopt;
}

QStringList SpellSession::suggestions()
{
    return m_current ? m_checker.suggestions(m_current->word, m_current->lang) : QStringList();
}

void SpellSession::change(const QString &to)
{
    if (!m_current)
        return;
    const QByteArray bytes = to.toUtf8();
    m_buffer.beginUndoAction();
    m_buffer.replaceUtf8(m_current->offset, m_current->offset + m_current->length, bytes);
    m_buffer.endUndoAction();
    const qint64 delta = bytes.size() - m_current->length;
    m_pos = m_current->offset + bytes.size();
    // Only a word before m_start, which is met only after wrapping, moves m_start, so the wrapped
    // pass still stops at the same place in the text.
    if (m_current->offset < m_start)
        m_start += delta;
    m_current.reset();
}

int SpellSession::changeAll(const QString &to)
{
    if (!m_current)
        return 0;
    const SpellWord was = *m_current;
    const QByteArray bytes = to.toUtf8();
    const QByteArray text = m_buffer.utf8(0, m_buffer.length());
    QList<SpellWord> same;
    // The whole document is scanned, and every word with the same text and language is taken,
    // whatever the checker says of it.
    for (const SpellWord &w : SpellScan::words(text))
        if (w.word == was.word && w.lang == was.lang)
            same << w;
    m_buffer.beginUndoAction();
    qint64 shiftStart = 0, shiftPos = 0;
    for (qsizetype k = same.size(); k-- > 0;) { // from the end: earlier offsets stay true
        const SpellWord &w = same[k];
        m_buffer.replaceUtf8(w.offset, w.offset + w.length, bytes);
        const qint64 delta = bytes.size() - w.length;
        if (w.offset < m_start)
            shiftStart += delta;
        if (w.offset < was.offset)
            shiftPos += delta;
    }
    m_buffer.endUndoAction();
    m_start += shiftStart;
    // Example: current word "teh" at 100 becomes "thee", with two occurrences before it. shiftPos
    // is 2, so m_pos = 100 + 2 + 4 = 106, just after the replaced current word.
    m_pos = was.offset + shiftPos + bytes.size();
    m_current.reset();
    return int(same.size());
}

void SpellSession::ignore()
{
    if (m_current)
        m_checker.ignore(m_current->word);
}

bool SpellSession::add(QString *error)
{
    return m_current ? m_checker.addToPersonal(m_current->word, error) : false;
}
