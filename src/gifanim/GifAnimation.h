#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One image of an animated GIF as it was read: its place and timing, its
// own colour table if it had one, and the LZW data as the chain of data
// sub-blocks (each a size byte 1..255 followed by that many bytes), kept in
// one byte string exactly as read and never decoded. The terminating zero
// size byte is not part of `data`.
struct GifFrame {
    quint16 left = 0;
    quint16 top = 0;
    quint16 width = 0;
    quint16 height = 0;
    quint16 delay = 0;    // hundredths of a second
    quint8 disposal = 0;  // 0..7 as stored; the window offers 0..3
    bool interlaced = false;
    bool transparent = false;
    quint8 transparentIndex = 0;
    // The local colour table (3 bytes per entry, 2^n entries) or empty.
    QByteArray localPalette;
    bool localSorted = false;
    quint8 lzwMinCodeSize = 8;
    QByteArray data;

    bool hasLocalPalette() const { return !localPalette.isEmpty(); }
    // The size bits (0..7) of a colour table of this many bytes.
    static quint8 tableSizeBits(qsizetype tableBytes);
    bool operator==(const GifFrame &) const = default;
};

// An animation being assembled: the logical screen and global colour table
// of the first file loaded into it, its frames, comment and loop count.
struct GifAnimation {
    QByteArray version = "GIF89a"; // the six header bytes last read
    quint16 screenWidth = 0;
    quint16 screenHeight = 0;
    quint8 screenFlags = 0;  // bit 7: a global table follows
    quint8 background = 0;
    quint8 aspect = 0;
    QByteArray globalPalette; // 3 bytes per entry, empty without a global table
    QList<GifFrame> frames;
    QByteArray comment;       // the comment's bytes
    QByteArray applicationId; // of the last application extension read
    // The loop count of the NETSCAPE2.0 block as stored: 0 loops forever,
    // n > 0 repeats n times after the first showing (browsers play it n + 1
    // times); none (no block) plays once. New animations loop forever.
    std::optional<quint16> loopCount = quint16(0);

    // The same as the number of showings: 0 for forever, else 1 to
    // MaxPlays (1 is once: no NETSCAPE2.0 block).
    static constexpr int MaxPlays = 65536;
    int plays() const { return !loopCount ? 1 : *loopCount == 0 ? 0 : *loopCount + 1; }
    void setPlays(int plays);

    bool hasGlobalPalette() const { return !globalPalette.isEmpty(); }
    // Entries of the global table (0 without one).
    int colourCount() const { return int(globalPalette.size() / 3); }
    // The table frame i is drawn with: its own, else the global one.
    QByteArray paletteOf(int i) const;
    // Inserts a frame that was drawn with `palette` (its file's global
    // table) at pos. A frame without its own table whose palette differs
    // from this animation's global table takes it along as its own.
    void insertFrame(int pos, GifFrame frame, const QByteArray &palette);

    // The comment as text: UTF-8 when its bytes are valid UTF-8, else
    // Windows-1252. Setting text equal to the current text keeps the bytes;
    // other text is stored as Windows-1252 when it fits, else UTF-8.
    QString commentText() const;
    void setCommentText(const QString &text);

    bool operator==(const GifAnimation &) const = default;
};
