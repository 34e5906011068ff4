#pragma once

class QsciScintillaBase;

// Scintilla reports no document change by default (see ScintillaBuffer).
// A part that must follow changes as they happen (the accessible interface
// while a screen reader listens, a recovery copy being taken) holds the
// before-change notices on: SCN_MODIFIED with SC_MOD_BEFOREINSERT and
// SC_MOD_BEFOREDELETE, position and length of the change, no text. The
// notices stay on while anyone holds them.
namespace ChangeNotices {
void hold(QsciScintillaBase *editor);
void release(QsciScintillaBase *editor);
int holders(const QsciScintillaBase *editor);
} // namespace ChangeNotices
