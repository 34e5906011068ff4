/*
 * Turns key presses in an editor into actions on ten in-memory text slots and carries them out on
 * an EditorBuffer. digitOf finds which digit key was pressed, preferring the native scan code or
 * virtual key over Qt's reported key; classify combines that digit with the modifiers into a Key;
 * apply then copies, cuts or pastes through ClipSlots, or moves the caret with caretToNextTag.
 */
#include "editing/ClipSlots.h"

#include "editing/TextSearch.h"
#include "editor/EditorBuffer.h"

namespace SlotKeys {

namespace {

// Returns 0 to 9 for a digit key, -2 when the platform gave a code that is not a digit key, and -1
// when there is no usable code (code 0, or a platform other than xcb, wayland or windows).
int digitOfScanCode(quint32 code, quint32 vk, const QString &platform)
{
    if (platform == QLatin1String("xcb") || platform == QLatin1String("wayland")) {
        // X keycodes (evdev + 8) of the digit row: 10 is "1" ... 18 is "9", 19 is "0".
        if (code >= 10 && code <= 19)
            return code == 19 ? 0 : int(code - 9);
        // The keypad digits.
        static const int pad[][2] = {{79, 7}, {80, 8}, {81, 9}, {83, 4}, {84, 5}, {85, 6}, {87, 1}, {88, 2}, {89, 3}, {90, 0}};
        for (const auto &p : pad)
            if (code == quint32(p[0]))
                return p[1];
        return code ? -2 : -1; // -2: known not to be a digit key
    }
    if (platform == QLatin1String("windows")) {
        if (vk >= 0x30 && vk <= 0x39)
            return int(vk - 0x30);
        if (vk >= 0x60 && vk <= 0x69) // VK_NUMPAD0..9
            return int(vk - 0x60);
        return code ? -2 : -1;
    }
    return -1;
}

} // namespace

int digitOf(int qtKey, Qt::KeyboardModifiers mods, quint32 nativeScanCode, quint32 nativeVirtualKey,
            const QString &platform)
{
    const int native = digitOfScanCode(nativeScanCode, nativeVirtualKey, platform);
    // A native answer wins, so a shifted symbol such as "#" still counts as the digit under it.
    if (native >= 0)
        return native;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey - Qt::Key_0;
    // When the platform has already said the key is not a digit (-2), the US-layout symbol table
    // below is skipped, so a symbol typed from another key is not taken for a digit.
    if (native == -2 || !(mods & Qt::ShiftModifier))
        return -1;
    switch (qtKey) {
    case Qt::Key_Exclam: return 1;
    case Qt::Key_At: return 2;
    case Qt::Key_NumberSign: return 3;
    case Qt::Key_Dollar: return 4;
    case Qt::Key_Percent: return 5;
    case Qt::Key_AsciiCircum: return 6;
    case Qt::Key_Ampersand: return 7;
    case Qt::Key_Asterisk: return 8;
    case Qt::Key_ParenLeft: return 9;
    case Qt::Key_ParenRight: return 0;
    default: return -1;
    }
}

Key classify(int qtKey, Qt::KeyboardModifiers mods, quint32 nativeScanCode, quint32 nativeVirtualKey,
             const QString &platform)
{
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    // Without Ctrl or Alt no slot action can match; Shift alone types normally.
    if (ctrl || alt) {
        const int d = digitOf(qtKey, mods, nativeScanCode, nativeVirtualKey, platform);
        if (d >= 0) {
            // Example: Ctrl+Alt+5 has Ctrl without Shift, so it is Cut into slot 5 (the Alt is
            // ignored); Alt+Shift+5 pastes slot 5; Ctrl+Shift+5 copies.
            const int slot = d == 0 ? 10 : d;
            if (ctrl && !shift)
                return {Action::Cut, slot};
            if (alt)
                return {Action::Paste, slot};
            return {Action::Copy, slot};
        }
    }
    if (ctrl && !shift && !alt && qtKey == Qt::Key_F)
        return {Action::CaretToNextTag, 0};
    return {};
}

void caretToNextTag(EditorBuffer &buf)
{
    const qint64 n = buf.length();
    const qint64 caret = buf.caret();
    // One character forward.
    qint64 pos = caret;
    // Stepping one whole character first (up to 4 bytes read) means a caret already on "<" moves
    // on to the next tag. Positions are treated as byte offsets because the loop advances by the
    // byte sizes of the pieces it reads.
    if (pos < n)
        pos = TextSearch::nextChar(buf.utf8(pos, qMin(n, pos + 4)), 0) + pos;
    // Then up to the next "<", reading the text in pieces.
    constexpr qint64 chunk = 1 << 16;
    // Reading 64 KiB at a time keeps memory bounded on large texts; when no "<" is found, the loop
    // ends at n.
    while (pos < n) {
        const QByteArray part = buf.utf8(pos, qMin(n, pos + chunk));
        const qsizetype k = part.indexOf('<');
        if (k >= 0) {
            pos += k;
            buf.setCaret(pos);
            return;
        }
        pos += part.size();
    }
    buf.setCaret(n);
}

bool apply(EditorBuffer &buf, ClipSlots &clip, const Key &key)
{
    switch (key.action) {
    case Action::Cut:
        // The slot is overwritten even when nothing is selected, so Cut with no selection empties
        // the slot.
        clip.slot(key.slot) = buf.selectedText();
        if (buf.selectionLength() > 0)
            buf.selectionReplace(QString());
        return true;
    case Action::Paste: buf.selectionReplace(clip.slot(key.slot)); return true;
    case Action::Copy: clip.slot(key.slot) = buf.selectedText(); return true;
    case Action::CaretToNextTag: caretToNextTag(buf); return true;
    case Action::None: break;
    }
    return false;
}

} // namespace SlotKeys
