#pragma once

#include <QAccessibleWidget>
#include <QObject>
#include <QPointer>
#include <functional>

class QsciScintillaBase;

// The document editors as assistive technology sees them: their text, caret
// and selection, read and changed through Qt's accessible text interfaces.
//
// Offsets are characters as Qt counts them (UTF-16 code units). Scintilla
// keeps a UTF-16 index per line once asked to (SCI_ALLOCATELINECHARACTERINDEX),
// so an offset maps to a byte position through its line without scanning the
// document from its start: every query answers in constant time per line,
// also in a 100 MB document. The index is only allocated while an interface
// exists, that is while something asked for one.
//
// Text changes are announced with insert/remove events carrying only the
// changed text. They come from Scintilla's before-insert and before-delete
// notifications, which are switched on only while assistive technology is
// listening (QAccessible::isActive()); QScintilla's own bridge listens to the
// after-change notifications, which stay off, because it counts every
// character in front of each change.
class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
    explicit EditorAccessible(QsciScintillaBase *editor);
    ~EditorAccessible() override;

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface: each call is one undo step.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

    // Byte position <-> UTF-16 offset, through the line index.
    qint64 offsetOf(qint64 position) const;
    qint64 positionOf(qint64 offset) const;

    // Tests: events go to this function instead of the platform, and the
    // editors follow their changes as if assistive technology listened
    // (offscreen there is none). An empty function ends it.
    static void setListenerForTests(std::function<void(QAccessibleEvent *)> listener);

    // Documents up to this many bytes report their whole text as the value.
    static constexpr qint64 MaxValueBytes = 1 << 20;

private:
    QsciScintillaBase *sci() const;
    qint64 length() const;
    QString textRange(qint64 from, qint64 to) const;
    bool bounds(qint64 pos, QAccessible::TextBoundaryType type, qint64 *from, qint64 *to) const;
    QString piece(qint64 from, qint64 to, int *startOffset, int *endOffset) const;
    void replaceBytes(qint64 from, qint64 to, const QString &text);

    QPointer<QObject> m_watcher;
    bool m_editorGone = false;
    void ensureIndex() const;
    mutable bool m_indexed = false; // the editor keeps a UTF-16 index for us
};

// Installs the factory that gives every QScintilla editor an
// EditorAccessible. Safe to call more than once; call it after the first
// editor exists, so that it is consulted before QScintilla's own factory.
void installEditorAccessibility();
