#include "editing/TagRemoval.h"

#include "core/Prompts.h"
#include "editor/EditorBuffer.h"
#include "editor/ScintillaBuffer.h"

#include <QString>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <cstdlib>
#include <cstring>
#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace TagRemoval {

namespace {

// Writes the text without its tags to out (at least text.size() bytes);
// returns the length written.
qsizetype strip(QByteArrayView text, char *out)
{
    const char *s = text.data();
    const qsizetype n = text.size();
    char *o = out;
    qsizetype pos = 0;
    while (pos < n) {
        const void *lt = std::memchr(s + pos, '<', size_t(n - pos));
        const qsizetype c = lt ? static_cast<const char *>(lt) - s : n;
        std::memcpy(o, s + pos, size_t(c - pos));
        o += c - pos;
        if (!lt)
            break;
        const void *gt = std::memchr(s + c, '>', size_t(n - c));
        pos = gt ? (static_cast<const char *>(gt) - s) + 1 : n;
    }
    return o - out;
}

// A large scratch buffer in huge pages where the system offers them: for a
// document of 100 MB, taking it a small page at a time costs more than
// writing it.
class ScratchBuffer {
public:
    explicit ScratchBuffer(qsizetype size)
    {
        constexpr size_t huge = size_t(2) << 20;
        m_size = (size_t(qMax<qsizetype>(size, 1)) + huge - 1) / huge * huge;
#ifdef Q_OS_UNIX
        if (posix_memalign(&m_data, huge, m_size) != 0)
            m_data = nullptr;
#ifdef MADV_HUGEPAGE
        else
            madvise(m_data, m_size, MADV_HUGEPAGE);
#endif
#else
        m_data = std::malloc(m_size);
#endif
    }
    ~ScratchBuffer() { std::free(m_data); }
    ScratchBuffer(const ScratchBuffer &) = delete;
    ScratchBuffer &operator=(const ScratchBuffer &) = delete;
    char *data() const { return static_cast<char *>(m_data); }

private:
    void *m_data = nullptr;
    size_t m_size = 0;
};

} // namespace

QByteArray removeTags(QByteArrayView text)
{
    // The result is never longer; only the pages written are touched.
    QByteArray out(text.size(), Qt::Uninitialized);
    out.truncate(strip(text, out.data()));
    return out;
}

QString warningText()
{
    return QStringLiteral(
        "Are you sure you wish to remove all the HTML tags in this document.  This procedure cannot do undone.");
}

namespace {

// Replaces [from, to) of an editor without keeping undo history: the
// command cannot be undone (its warning says so), and recording a copy of a
// whole large document twice would cost more than the change itself. The
// older history no longer fits the text and goes too. A last, empty undo
// step leaves the save point, so the document counts as changed.
void replaceForGood(ScintillaBuffer &sb, qint64 from, qint64 to, const QByteArray &with)
{
    QsciScintilla *ed = sb.editor();
    ed->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    sb.replaceUtf8(from, to, with);
    ed->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    ed->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    sb.beginUndoAction();
    sb.insertUtf8(0, " ");
    sb.replaceUtf8(0, 1, QByteArray());
    sb.endUndoAction();
}

} // namespace

bool run(EditorBuffer &buf, Prompts &prompts, QTimer *colourTimer)
{
    const qint64 caret = buf.caret();
    if (prompts.question(warningText(), QStringLiteral("Warning!"), Prompts::Buttons::YesNo, Prompts::Icon::Critical,
                         Prompts::Answer::No)
        != Prompts::Answer::Yes)
        return false;
    if (colourTimer)
        colourTimer->stop();
    auto *sb = dynamic_cast<ScintillaBuffer *>(&buf);
    QByteArray copy;
    const char *text = nullptr;
    qsizetype n = 0;
    if (sb) {
        text = sb->rawText(&n); // no copy of the document
    } else {
        copy = buf.utf8(0, buf.length());
        text = copy.constData();
        n = copy.size();
    }
    const void *lt = n > 0 ? std::memchr(text, '<', size_t(n)) : nullptr;
    if (!lt)
        return true;
    // Only the stretch from the first "<" on changes.
    const qsizetype first = static_cast<const char *>(lt) - text;
    if (sb) {
        ScratchBuffer scratch(n - first);
        if (char *out = scratch.data()) {
            const qsizetype len = strip(QByteArrayView(text + first, n - first), out);
            replaceForGood(*sb, first, n, QByteArray::fromRawData(out, len));
        } else {
            replaceForGood(*sb, first, n, removeTags(QByteArrayView(text + first, n - first)));
        }
    } else {
        const QByteArray rest = removeTags(QByteArrayView(text + first, n - first));
        buf.beginUndoAction();
        buf.replaceUtf8(first, n, rest);
        buf.endUndoAction();
    }
    buf.setCaret(qMin<qint64>(caret, buf.length()));
    return true;
}

} // namespace TagRemoval
