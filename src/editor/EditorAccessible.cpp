/*
 * Gives QScintilla editors an accessible text interface. A factory, installed once, makes an
 * EditorAccessible for each QsciScintillaBase widget. That interface maps between Scintilla's
 * UTF-8 byte positions and the UTF-16 offsets that assistive technology uses, through Scintilla's
 * line character index. A ChangeWatcher child of the editor turns SCN_MODIFIED and SCN_UPDATEUI
 * notices into Qt events for insertions, deletions and caret and selection moves, and holds
 * ChangeNotices only while someone listens. Text queries find units in byte positions with
 * bounds() and convert back with offsetOf(); edits go through replaceBytes() as single undo
 * actions.
 */
#include "editor/EditorAccessible.h"

#include "editor/ChangeNotices.h"
#include "editor/TextIndicators.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QMetaObject>
#include <algorithm>
#include <functional>
#include <utility>
#include <Qsci/qsciscintillabase.h>

namespace {

using Sci = QsciScintillaBase;

// The one index kind that every offset conversion here allocates and queries.
constexpr int kUtf16Index = Sci::SC_LINECHARACTERINDEX_UTF16;

long send(QsciScintillaBase *s, unsigned int msg, unsigned long w = 0, long l = 0)
{
    return s->SendScintilla(msg, w, l);
}

std::function<void(QAccessibleEvent *)> &testListener()
{
    // One listener for the whole process, kept in a function-local static.
    static std::function<void(QAccessibleEvent *)> listener;
    return listener;
}

// A test listener counts as listening, so events are produced without assistive technology
// running.
bool listening() { return QAccessible::isActive() || bool(testListener()); }

void announce(QAccessibleEvent *ev)
{
    // When a test listener is set, events go only to it and not to Qt.
    if (testListener())
        testListener()(ev);
    else
        QAccessible::updateAccessibility(ev);
}

// Follows one editor for its accessible interface: announces text changes
// and caret moves while assistive technology listens. Child of the editor.
class ChangeWatcher : public QObject {
public:
    // Parented to the editor, so it is deleted with the editor.
    explicit ChangeWatcher(QsciScintillaBase *editor, EditorAccessible *acc)
        : QObject(editor), m_ed(editor), m_acc(acc)
    {
        setObjectName(QStringLiteral("EditorAccessibleWatcher"));
        connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                [this](int position, int type, const char *text, int length, int, int, int, int, int, int) {
                    modified(position, type, text, length);
                });
        connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { updated(); });
        follow();
        // The caret is converted only while listening, since offsetOf() allocates the UTF-16
        // index.
        if (m_listening)
            m_caret = currentCaret();
    }

    // Back to no notifications (called while the editor is alive).
    void stop()
    {
        // This releases only the hold that follow() took.
        if (m_listening)
            ChangeNotices::release(m_ed);
        m_listening = false;
    }

    // Switches the before-change notifications on while assistive
    // technology listens, off otherwise.
    void follow()
    {
        // Called on every SCN_UPDATEUI, so the hold follows assistive technology starting or
        // stopping.
        const bool active = listening();
        if (active == m_listening)
            return;
        m_listening = active;
        if (active)
            ChangeNotices::hold(m_ed);
        else
            ChangeNotices::release(m_ed);
    }

private:
    qint64 currentCaret() const { return m_acc->offsetOf(send(m_ed, Sci::SCI_GETCURRENTPOS)); }

    // Scintilla tells of a change before making it, and QScintilla passes
    // no text with these notices. A deletion reads its text at once; an
    // insertion is read once it is made: at the next notice, or when the
    // queued events go out, whichever comes first.
    void modified(int position, int type, const char *, int length)
    {
        if (!listening() || length <= 0)
            return;
        // An earlier insertion is read now, before this change moves its bytes, and it is queued
        // ahead of this change so the order is kept.
        takePendingInsert();
        // The text in front of the change is the same before and after it,
        // so the offset worked out now holds afterwards.
        const int offset = int(m_acc->offsetOf(position));
        // Inserted bytes are not in the document yet, so only where they will go is kept; bytes to
        // be deleted are still there and are read at once.
        if (type & Sci::SC_MOD_BEFOREINSERT) {
            m_pending = {offset, position, length};
        } else if (type & Sci::SC_MOD_BEFOREDELETE) {
            const auto *p = reinterpret_cast<const char *>(send(m_ed, Sci::SCI_GETRANGEPOINTER, position, length));
            m_queue.append({false, offset, QString::fromUtf8(p, length)});
        }
        // One queued delivery serves all changes until deliver() clears the flag.
        if (!m_delivery) {
            m_delivery = true;
            QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
        }
    }

    void takePendingInsert()
    {
        // An empty Pending has length 0.
        if (m_pending.length <= 0)
            return;
        const auto *p = reinterpret_cast<const char *>(
            send(m_ed, Sci::SCI_GETRANGEPOINTER, m_pending.position, m_pending.length));
        m_queue.append({true, m_pending.offset, QString::fromUtf8(p, m_pending.length)});
        m_pending = {};
    }

    void deliver()
    {
        m_delivery = false;
        takePendingInsert();
        // The queue is emptied before announcing, so a change queued during delivery waits for the
        // next round.
        const QList<Change> changes = std::exchange(m_queue, {});
        for (const Change &c : changes) {
            if (c.inserted) {
                QAccessibleTextInsertEvent ev(m_ed, c.offset, c.text);
                announce(&ev);
            } else {
                QAccessibleTextRemoveEvent ev(m_ed, c.offset, c.text);
                announce(&ev);
            }
        }
    }

    void updated()
    {
        follow();
        if (!m_listening)
            return;
        // The caret and the anchor are both compared as UTF-16 offsets.
        const qint64 caret = currentCaret();
        const qint64 anchor = m_acc->offsetOf(send(m_ed, Sci::SCI_GETANCHOR));
        if (caret != m_caret) {
            m_caret = caret;
            QAccessibleTextCursorEvent ev(m_ed, int(caret));
            announce(&ev);
        }
        // m_caret has already been updated above, so the selection needs its own record of the
        // caret to notice a move.
        if (anchor != m_anchor || caret != m_selCaret) {
            m_anchor = anchor;
            m_selCaret = caret;
            QAccessibleTextSelectionEvent ev(m_ed, int(qMin(anchor, caret)), int(qMax(anchor, caret)));
            announce(&ev);
        }
    }

    // An insertion waiting to be read: offset in UTF-16 units, position and length in bytes.
    struct Pending {
        int offset = 0;
        qint64 position = 0;
        qint64 length = 0;
    };
    // One announcement waiting in the queue: inserted or removed text, and where it starts.
    struct Change {
        bool inserted;
        int offset;
        QString text;
    };

    QsciScintillaBase *m_ed;
    EditorAccessible *m_acc;
    Pending m_pending;
    QList<Change> m_queue;
    bool m_delivery = false;
    bool m_listening = false;
    qint64 m_caret = -1;
    qint64 m_anchor = -1;
    qint64 m_selCaret = -1;
};

QAccessibleInterface *editorAccessibleFactory(const QString &className, QObject *object)
{
    // Anything else gets nullptr, so Qt's other factories handle it.
    if (object && object->isWidgetType() && className.startsWith(QLatin1String("Qsci")))
        if (auto *sci = qobject_cast<QsciScintillaBase *>(object))
            return new EditorAccessible(sci);
    return nullptr;
}

} // namespace

void EditorAccessible::setListenerForTests(std::function<void(QAccessibleEvent *)> listener)
{
    testListener() = std::move(listener);
}

void installEditorAccessibility()
{
    // Static initialisation runs the lambda only once, so repeated calls install the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(editorAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

EditorAccessible::EditorAccessible(QsciScintillaBase *editor)
    : QAccessibleWidget(editor, QAccessible::EditableText)
{
    // The UTF-16 index is made on the first question about offsets: Qt and
    // QScintilla ask for this interface also while no assistive technology
    // listens, and an index kept up to date makes filling a document count
    // every character of it.
    m_watcher = new ChangeWatcher(editor, this);
    // QWidget announces its destruction after the editor's own parts are
    // gone; from then on the editor takes no messages. Connected before the
    // accessibility cache connects, so this runs first.
    QObject::connect(editor, &QObject::destroyed, m_watcher, [this] { m_editorGone = true; });
}

EditorAccessible::~EditorAccessible()
{
    // While the editor itself is being destroyed there is nothing to undo:
    // the watcher goes with it as its child.
    if (QsciScintillaBase *s = m_editorGone ? nullptr : sci()) {
        // Deleted only when the watcher still exists; stop() first releases the hold on notices.
        if (auto *w = static_cast<ChangeWatcher *>(m_watcher.data())) {
            w->stop();
            delete w;
        }
        // The index is released only if this interface allocated it.
        if (m_indexed)
            send(s, Sci::SCI_RELEASELINECHARACTERINDEX, kUtf16Index);
    }
}

QsciScintillaBase *EditorAccessible::sci() const { return static_cast<QsciScintillaBase *>(widget()); }

void *EditorAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString EditorAccessible::text(QAccessible::Text t) const
{
    // length() counts bytes, so the whole text is the Value only up to MaxValueBytes bytes; above
    // that the Value is empty.
    if (t == QAccessible::Value) {
        const qint64 n = length();
        return n <= MaxValueBytes ? textRange(0, n) : QString();
    }
    QString s = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && s.isEmpty())
        s = QStringLiteral("Document text");
    return s;
}

QAccessible::State EditorAccessible::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    st.editable = true;
    st.multiLine = true;
    st.selectableText = true;
    st.focusable = true;
    // A read-only editor is reported as read-only and not editable.
    if (send(sci(), Sci::SCI_GETREADONLY)) {
        st.readOnly = true;
        st.editable = false;
    }
    return st;
}

qint64 EditorAccessible::length() const { return send(sci(), Sci::SCI_GETLENGTH); }

void EditorAccessible::ensureIndex() const
{
    // Allocated lazily on the first conversion; the flag is mutable because const queries trigger
    // it.
    if (!m_indexed) {
        m_indexed = true;
        send(sci(), Sci::SCI_ALLOCATELINECHARACTERINDEX, kUtf16Index);
    }
}

// Example: a line starting at byte 10 with UTF-16 index 8, then "é" (2 bytes) and "a" up to
// position 13: COUNTCODEUNITS gives 2, so the offset is 10. The position is first clamped to
// 0..length.
qint64 EditorAccessible::offsetOf(qint64 position) const
{
    QsciScintillaBase *s = sci();
    ensureIndex();
    position = qBound<qint64>(0, position, length());
    const long line = send(s, Sci::SCI_LINEFROMPOSITION, position);
    const long lineStart = send(s, Sci::SCI_POSITIONFROMLINE, line);
    const long lineIndex = send(s, Sci::SCI_INDEXPOSITIONFROMLINE, line, kUtf16Index);
    return lineIndex + send(s, Sci::SCI_COUNTCODEUNITS, lineStart, position);
}

qint64 EditorAccessible::positionOf(qint64 offset) const
{
    QsciScintillaBase *s = sci();
    if (offset <= 0)
        return 0;
    ensureIndex();
    // The line holding the offset is found first, then the position is reached from the line start
    // by the code units that remain.
    const long line = send(s, Sci::SCI_LINEFROMINDEXPOSITION, offset, kUtf16Index);
    const long lineStart = send(s, Sci::SCI_POSITIONFROMLINE, line);
    const long lineIndex = send(s, Sci::SCI_INDEXPOSITIONFROMLINE, line, kUtf16Index);
    const long pos = send(s, Sci::SCI_POSITIONRELATIVECODEUNITS, lineStart, offset - lineIndex);
    // Past the end Scintilla answers 0.
    if (pos == 0 && offset - lineIndex > 0)
        return length();
    return pos;
}

QString EditorAccessible::textRange(qint64 from, qint64 to) const
{
    // Both ends are clamped to the text, and to is never before from, so an empty or reversed
    // range gives an empty string.
    from = qBound<qint64>(0, from, length());
    to = qBound<qint64>(from, to, length());
    if (to == from)
        return QString();
    const auto *p = reinterpret_cast<const char *>(send(sci(), Sci::SCI_GETRANGEPOINTER, from, to - from));
    return QString::fromUtf8(p, to - from);
}

int EditorAccessible::characterCount() const { return int(offsetOf(length())); }

int EditorAccessible::cursorPosition() const { return int(offsetOf(send(sci(), Sci::SCI_GETCURRENTPOS))); }

void EditorAccessible::setCursorPosition(int position)
{
    send(sci(), Sci::SCI_GOTOPOS, positionOf(position));
}

// Scintilla's selections are reported as one range, from the selection start to the selection end.
void EditorAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = int(offsetOf(send(sci(), Sci::SCI_GETSELECTIONSTART)));
    *endOffset = int(offsetOf(send(sci(), Sci::SCI_GETSELECTIONEND)));
}

int EditorAccessible::selectionCount() const
{
    return send(sci(), Sci::SCI_GETSELECTIONSTART) != send(sci(), Sci::SCI_GETSELECTIONEND) ? 1 : 0;
}

void EditorAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void EditorAccessible::removeSelection(int selectionIndex)
{
    // Collapses the selection at the caret.
    if (selectionIndex == 0)
        send(sci(), Sci::SCI_SETEMPTYSELECTION, send(sci(), Sci::SCI_GETCURRENTPOS));
}

void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    send(sci(), Sci::SCI_SETSEL, positionOf(startOffset), positionOf(endOffset));
}

QString EditorAccessible::text(int startOffset, int endOffset) const
{
    return textRange(positionOf(startOffset), positionOf(endOffset));
}

// Works in bytes and finds the unit holding pos; it returns false when there is none, as for a
// character at or past the end.
bool EditorAccessible::bounds(qint64 pos, QAccessible::TextBoundaryType type, qint64 *from, qint64 *to) const
{
    QsciScintillaBase *s = sci();
    const qint64 n = length();
    switch (type) {
    case QAccessible::CharBoundary:
        if (pos >= n)
            return false;
        *from = pos;
        *to = send(s, Sci::SCI_POSITIONAFTER, pos);
        return true;
    case QAccessible::WordBoundary:
    {
        // The run of characters of one class (word, blanks, punctuation)
        // that holds the character at pos.
        if (pos >= n) {
            // At the end of a non-empty text, the word before is used.
            if (n == 0)
                return false;
            pos = send(s, Sci::SCI_POSITIONBEFORE, n);
        }
        // The start is found from the next character and the end from pos, then widened to cover
        // the character itself.
        const qint64 next = send(s, Sci::SCI_POSITIONAFTER, pos);
        *from = send(s, Sci::SCI_WORDSTARTPOSITION, next, 0);
        *to = send(s, Sci::SCI_WORDENDPOSITION, pos, 0);
        *from = qMin(*from, pos);
        *to = qMax(*to, next);
        return *from < *to;
    }
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    // Sentences and paragraphs are treated as lines, each including its line end.
    case QAccessible::LineBoundary: {
        const long line = send(s, Sci::SCI_LINEFROMPOSITION, pos);
        *from = send(s, Sci::SCI_POSITIONFROMLINE, line);
        const long lines = send(s, Sci::SCI_GETLINECOUNT);
        *to = line + 1 < lines ? send(s, Sci::SCI_POSITIONFROMLINE, line + 1) : n;
        // An empty document still has one empty line at 0.
        return *from < *to || (n == 0 && pos == 0);
    }
    case QAccessible::NoBoundary:
        *from = 0;
        *to = n;
        return true;
    }
    return false;
}

QString EditorAccessible::piece(qint64 from, qint64 to, int *startOffset, int *endOffset) const
{
    *startOffset = int(offsetOf(from));
    *endOffset = int(offsetOf(to));
    return textRange(from, to);
}

QString EditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                       int *endOffset) const
{
    *startOffset = *endOffset = -1;
    // -1 stands for the end of the text.
    if (offset == -1)
        offset = characterCount();
    if (offset < 0 || offset > characterCount())
        return QString();
    qint64 from = 0, to = 0;
    if (!bounds(positionOf(offset), boundaryType, &from, &to))
        return QString();
    return piece(from, to, startOffset, endOffset);
}

QString EditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                           int *endOffset) const
{
    *startOffset = *endOffset = -1;
    if (offset == -1)
        offset = characterCount();
    if (offset <= 0 || offset > characterCount())
        return QString();
    qint64 from = 0, to = 0;
    const qint64 pos = positionOf(offset);
    // At the end of the text there is no unit, so the one before the end is taken.
    if (!bounds(pos, boundaryType, &from, &to))
        bounds(send(sci(), Sci::SCI_POSITIONBEFORE, pos), boundaryType, &from, &to);
    // A unit starting at 0 has nothing before it.
    if (from <= 0)
        return QString();
    if (!bounds(send(sci(), Sci::SCI_POSITIONBEFORE, from), boundaryType, &from, &to))
        return QString();
    return piece(from, to, startOffset, endOffset);
}

QString EditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                          int *endOffset) const
{
    *startOffset = *endOffset = -1;
    if (offset == -1)
        offset = characterCount();
    if (offset < 0 || offset >= characterCount())
        return QString();
    qint64 from = 0, to = 0;
    // A unit that reaches the end of the text has nothing after it.
    if (!bounds(positionOf(offset), boundaryType, &from, &to) || to >= length())
        return QString();
    // The next unit is the one starting where this one ends.
    if (!bounds(to, boundaryType, &from, &to))
        return QString();
    return piece(from, to, startOffset, endOffset);
}

QRect EditorAccessible::characterRect(int offset) const
{
    QsciScintillaBase *s = sci();
    const qint64 pos = positionOf(offset);
    const int x = int(send(s, Sci::SCI_POINTXFROMPOSITION, 0, pos));
    const int y = int(send(s, Sci::SCI_POINTYFROMPOSITION, 0, pos));
    const long line = send(s, Sci::SCI_LINEFROMPOSITION, pos);
    const int h = int(send(s, Sci::SCI_TEXTHEIGHT, line));
    const qint64 next = send(s, Sci::SCI_POSITIONAFTER, pos);
    int w = 0;
    // Width is measured to the next character on the same line; at a line end or the text end, a
    // space's width is used.
    if (next > pos && send(s, Sci::SCI_LINEFROMPOSITION, next) == line)
        w = int(send(s, Sci::SCI_POINTXFROMPOSITION, 0, next)) - x;
    if (w <= 0)
        w = QFontMetrics(s->font()).horizontalAdvance(QLatin1Char(' '));
    QRect r(x, y, w, h);
    r.moveTo(s->viewport()->mapToGlobal(r.topLeft()));
    return r;
}

int EditorAccessible::offsetAtPoint(const QPoint &point) const
{
    QsciScintillaBase *s = sci();
    const QPoint p = s->viewport()->mapFromGlobal(point);
    // A point away from any text gives -1.
    const long pos = send(s, Sci::SCI_POSITIONFROMPOINTCLOSE, p.x(), p.y());
    return pos < 0 ? -1 : int(offsetOf(pos));
}

void EditorAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Start is passed as Scintilla's primary end, so it is the one kept in view.
    send(sci(), Sci::SCI_SCROLLRANGE, positionOf(endIndex), positionOf(startIndex));
}

QString EditorAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run of the same indicators around the offset: those that carry a
    // meaning for assistive technology (TextIndicators) become attributes.
    QsciScintillaBase *s = sci();
    const qint64 len = length();
    const qint64 pos = offset < 0 ? 0 : positionOf(offset);
    if (pos >= len) {
        *startOffset = *endOffset = characterCount();
        return QString();
    }
    qint64 from = 0;
    qint64 to = len;
    QString out;
    // The run is narrowed to where every listed indicator stays the same: the latest run start,
    // and the earliest run end past pos.
    for (const TextIndicators::Accessible &a : TextIndicators::kAccessible) {
        from = std::max<qint64>(from, send(s, Sci::SCI_INDICATORSTART, a.indicator, pos));
        const qint64 end = send(s, Sci::SCI_INDICATOREND, a.indicator, pos);
        if (end > pos)
            to = std::min<qint64>(to, end);
        if (send(s, Sci::SCI_INDICATORVALUEAT, a.indicator, pos))
            out += QString::fromLatin1(a.attributes);
    }
    *startOffset = int(offsetOf(from));
    *endOffset = int(offsetOf(to));
    return out;
}

void EditorAccessible::replaceBytes(qint64 from, qint64 to, const QString &text)
{
    QsciScintillaBase *s = sci();
    // A read-only editor ignores all edits.
    if (send(s, Sci::SCI_GETREADONLY))
        return;
    const QByteArray bytes = text.toUtf8();
    // The replacement is one undo step.
    send(s, Sci::SCI_BEGINUNDOACTION);
    send(s, Sci::SCI_SETTARGETRANGE, from, to);
    // SendScintilla is called directly to pass the byte pointer.
    s->SendScintilla(Sci::SCI_REPLACETARGET, bytes.size(), bytes.constData());
    send(s, Sci::SCI_ENDUNDOACTION);
}

void EditorAccessible::deleteText(int startOffset, int endOffset)
{
    const qint64 a = positionOf(startOffset);
    const qint64 b = positionOf(endOffset);
    // An empty or reversed range deletes nothing.
    if (b > a)
        replaceBytes(a, b, QString());
}

void EditorAccessible::insertText(int offset, const QString &text)
{
    if (text.isEmpty())
        return;
    const qint64 at = positionOf(offset);
    replaceBytes(at, at, text);
}

void EditorAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    const qint64 a = positionOf(startOffset);
    const qint64 b = positionOf(endOffset);
    // Equal ends make this an insertion; a reversed range is ignored.
    if (b >= a)
        replaceBytes(a, b, text);
}
