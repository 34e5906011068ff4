#pragma once

#include <QString>
#include <Qt>
#include <array>

class EditorBuffer;

// The ten private clipboard slots, numbered 1 to 10 (slot 10 belongs to the
// digit 0). One set per running program (AppContext::state<ClipSlots>()),
// empty at start and never saved.
struct ClipSlots {
    std::array<QString, 10> texts;
    QString &slot(int k) { return texts.at(size_t(k - 1)); }
    const QString &slot(int k) const { return texts.at(size_t(k - 1)); }
};

namespace SlotKeys {

enum class Action { None, Cut, Paste, Copy, CaretToNextTag };

struct Key {
    Action action = Action::None;
    int slot = 0; // 1 to 10 for the slot actions
};

// The digit of a key press (0 to 9), or -1. The digit key is recognised by
// its position on the keyboard where the platform tells it (Ctrl+Shift+3
// reports "#" as its key on a US layout), else by the key itself, else, with
// Shift held, by the shifted symbols of a US layout.
int digitOf(int qtKey, Qt::KeyboardModifiers mods, quint32 nativeScanCode, quint32 nativeVirtualKey,
            const QString &platform);

// What a key press in an editor does, checked in this order: Ctrl + digit
// without Shift (Alt ignored) cuts into the slot; Alt + digit pastes it;
// Ctrl + Shift + digit copies into it; Ctrl + F moves the caret on to the
// next tag. Anything else is an ordinary key.
Key classify(int qtKey, Qt::KeyboardModifiers mods, quint32 nativeScanCode, quint32 nativeVirtualKey,
             const QString &platform);

// Carries out a slot key on the buffer. Returns false for Action::None.
bool apply(EditorBuffer &buf, ClipSlots &clip, const Key &key);

// Ctrl + F: one character forward, then on up to the next "<" (the end of
// the text when there is none).
void caretToNextTag(EditorBuffer &buf);

} // namespace SlotKeys
