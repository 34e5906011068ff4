/*
 * Keeps the holder count as a dynamic property on the editor itself, so every part using the same
 * editor shares one count. The event mask changes only when the count goes from 0 to 1 and from 1
 * to 0. Each hold must be paired with one release.
 */
#include "editor/ChangeNotices.h"

#include <QVariant>
#include <Qsci/qsciscintillabase.h>

namespace {
constexpr char kHolders[] = "pexoraChangeNoticeHolders";
}

namespace ChangeNotices {

int holders(const QsciScintillaBase *editor) { return editor->property(kHolders).toInt(); }

void hold(QsciScintillaBase *editor)
{
    const int n = holders(editor);
    editor->setProperty(kHolders, n + 1);
    // Only the first holder turns the notices on; later holders just add to the count.
    if (n == 0)
        editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                              static_cast<unsigned long>(QsciScintillaBase::SC_MOD_BEFOREINSERT |
                                                         QsciScintillaBase::SC_MOD_BEFOREDELETE));
}

void release(QsciScintillaBase *editor)
{
    const int n = holders(editor);
    // A release with no holders does nothing, so the count never goes below zero.
    if (n <= 0)
        return;
    editor->setProperty(kHolders, n - 1);
    if (n == 1)
        editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
}

} // namespace ChangeNotices
