#include "editing/FindCommands.h"

#include "core/Prompts.h"
#include "editing/ReplaceEngine.h"
#include "editing/TextSearch.h"
#include "editor/EditorBuffer.h"
#include "editor/ScintillaBuffer.h"

namespace FindCommands {

namespace {

const QString kTitle = QStringLiteral("Pexora");

// The whole text without copying it where the editor can hand it out.
QByteArrayView wholeText(EditorBuffer &buf, QByteArray &storage)
{
    if (auto *sb = dynamic_cast<ScintillaBuffer *>(&buf)) {
        qsizetype n = 0;
        const char *p = sb->rawText(&n);
        return QByteArrayView(p, n);
    }
    storage = buf.utf8(0, buf.length());
    return storage;
}

// Where the next search starts: at the caret, or one character after it
// when the caret still sits on the last match (unless a fresh search).
qint64 searchStart(const EditorBuffer &buf, QByteArrayView text, const SearchState &st)
{
    const qint64 caret = buf.caret();
    const bool step = !st.freshSearch && caret == st.lastFoundStart;
    return step ? TextSearch::nextChar(text, caret) : caret;
}

// Searching up finds the nearest match that ends at or before the caret,
// whatever its length: candidate starts are those below the returned limit.
// The caret is the start of the selection, so after a match the next search
// up goes on to the match before it.
qint64 upLimit(const EditorBuffer &buf, qint64 needleSize) { return buf.caret() - needleSize + 1; }

void selectReplacement(EditorBuffer &buf, qint64 at, const QByteArray &repl)
{
    buf.replaceUtf8(at, buf.selectionEnd(), repl);
    buf.setSelection(at, at + repl.size());
}

} // namespace

QString notFoundText(const QString &searchText)
{
    return QStringLiteral("No more occurances found of \"") + searchText + QLatin1Char('"');
}

bool findNext(EditorBuffer &buf, SearchState &st, Prompts &prompts)
{
    QByteArray storage;
    const QByteArrayView text = wholeText(buf, storage);
    const qint64 start = searchStart(buf, text, st);
    const TextSearch::Needle needle(st.searchText.toUtf8(), st.matchCase);
    qint64 found = -1;
    if (st.searchDown) {
        // Only the text from the start on is looked at (and brought into
        // upper case without case).
        const QByteArrayView rest = text.sliced(qMin<qint64>(start, text.size()));
        const QByteArray key = st.matchCase ? QByteArray() : TextSearch::foldUpper(rest);
        const qsizetype k = TextSearch::indexOf(st.matchCase ? rest : QByteArrayView(key), needle.key());
        found = k < 0 ? -1 : start + k;
    } else {
        const qint64 limit = upLimit(buf, needle.size());
        if (limit > 0 && !needle.isEmpty()) {
            const QByteArrayView head = text.first(qMin<qint64>(text.size(), limit + needle.size() - 1));
            const QByteArray key = st.matchCase ? QByteArray() : TextSearch::foldUpper(head);
            found = TextSearch::lastIndexBefore(st.matchCase ? head : QByteArrayView(key), needle.key(), limit);
        }
    }
    st.freshSearch = false;
    if (found < 0) {
        prompts.message(notFoundText(st.searchText), kTitle);
        return false;
    }
    buf.setSelection(found, found + needle.size());
    st.lastFoundStart = found;
    return true;
}

bool replaceNext(EditorBuffer &buf, SearchState &st, Prompts &prompts)
{
    if (!findNext(buf, st, prompts))
        return false;
    const qint64 at = buf.selectionStart();
    buf.beginUndoAction();
    selectReplacement(buf, at, st.replaceText.toUtf8());
    buf.endUndoAction();
    return true;
}

bool replaceOnce(EditorBuffer &buf, SearchState &st, Prompts &prompts, const QString &findText,
                 const QString &replaceText)
{
    st.searchText = findText;
    if (!findNext(buf, st, prompts))
        return false;
    const QString q = QStringLiteral("Replace \"") + findText + QStringLiteral("\" with \"") + replaceText
        + QLatin1Char('"');
    if (prompts.question(q, kTitle, Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
        return false;
    const qint64 at = buf.selectionStart();
    buf.beginUndoAction();
    selectReplacement(buf, at, replaceText.toUtf8());
    buf.endUndoAction();
    return true;
}

qint64 replaceAll(EditorBuffer &buf, SearchState &st, Prompts &prompts, const QString &findText,
                  const QString &replaceText)
{
    st.searchText = findText;
    QByteArray storage;
    const QByteArrayView text = wholeText(buf, storage);
    const TextSearch::Needle needle(findText.toUtf8(), st.matchCase);
    const QByteArray repl = replaceText.toUtf8();
    const qint64 start = searchStart(buf, text, st);
    st.freshSearch = false;
    ReplaceEngine::Result r;
    if (!needle.isEmpty()) {
        r = st.searchDown ? ReplaceEngine::replaceAllDown(text, needle, repl, start)
                          : ReplaceEngine::replaceAllUp(text, needle, repl, upLimit(buf, needle.size()));
    }
    if (r.count > 0) {
        // Only the stretch between the first and the last change is replaced
        // in the editor, as one undo step.
        const QByteArray &out = r.text;
        const qsizetype n = text.size();
        const qsizetype m = out.size();
        qsizetype pre = 0;
        const qsizetype maxPre = qMin(n, m);
        while (pre < maxPre && text[pre] == out[pre])
            ++pre;
        while (pre > 0 && pre < n && (static_cast<unsigned char>(text[pre]) & 0xC0) == 0x80)
            --pre;
        qsizetype suf = 0;
        const qsizetype maxSuf = qMin(n, m) - pre;
        while (suf < maxSuf && text[n - 1 - suf] == out[m - 1 - suf])
            ++suf;
        while (suf > 0 && (static_cast<unsigned char>(text[n - suf]) & 0xC0) == 0x80)
            --suf;
        buf.beginUndoAction();
        buf.replaceUtf8(pre, n - suf, out.mid(pre, m - suf - pre));
        buf.setSelection(r.lastStart, r.lastStart + repl.size());
        buf.endUndoAction();
        st.lastFoundStart = r.lastStart;
    }
    // The loop ends with the search that finds nothing more.
    prompts.message(notFoundText(findText), kTitle);
    return r.count;
}

} // namespace FindCommands
