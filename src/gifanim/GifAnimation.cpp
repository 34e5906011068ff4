/*
 * Helpers for the GIF model. They compute the size bits of a colour table and translate showings
 * to and from the NETSCAPE2.0 loop count. They also pick the palette a frame is drawn with, insert
 * frames while keeping their colours, and move the comment between bytes and text through
 * TextCodec.
 */
#include "gifanim/GifAnimation.h"

#include "editor/TextCodec.h"

#include <algorithm>

// Returns the smallest n up to 7 with 2^(n+1) ≥ entries. For example, 48 bytes are 16 entries and
// give 3, 768 bytes are 256 entries and give 7, and 0 or 6 bytes give 0.
quint8 GifFrame::tableSizeBits(qsizetype tableBytes)
{
    const qsizetype entries = tableBytes / 3;
    quint8 bits = 0;
    while (bits < 7 && (qsizetype(2) << bits) < entries)
        ++bits;
    return bits;
}

// 3 showings store loop count 2. The cap at MaxPlays keeps the stored value at or below 65535, so
// it fits quint16.
void GifAnimation::setPlays(int n)
{
    if (n <= 0)
        loopCount = quint16(0);
    else if (n == 1)
        loopCount.reset();
    else
        loopCount = quint16(std::min(n, MaxPlays) - 1);
}

QByteArray GifAnimation::paletteOf(int i) const
{
    if (i < 0 || i >= frames.size())
        return {};
    const GifFrame &f = frames[i];
    return f.hasLocalPalette() ? f.localPalette : globalPalette;
}

// A frame that already has its own table keeps it. An empty palette adds none. pos is clamped, so
// -1 inserts first and any position past the end appends.
void GifAnimation::insertFrame(int pos, GifFrame frame, const QByteArray &palette)
{
    if (!frame.hasLocalPalette() && !palette.isEmpty() && palette != globalPalette)
        frame.localPalette = palette;
    pos = std::clamp(pos, 0, int(frames.size()));
    frames.insert(pos, std::move(frame));
}

QString GifAnimation::commentText() const
{
    TextFormat fmt;
    return QString::fromUtf8(TextCodec::decode(comment, &fmt));
}

void GifAnimation::setCommentText(const QString &text)
{
    // Text that is unchanged keeps the exact stored bytes, so showing the comment and committing
    // it again never re-encodes it.
    if (text == commentText())
        return;
    const QByteArray utf8 = text.toUtf8();
    // ASCII encodes to the same bytes as UTF-8 and is stored as is. "café" becomes a single 0xE9
    // byte, which is not valid UTF-8, so it stays Windows-1252.
    TextFormat cp;
    cp.encoding = TextFormat::Encoding::Windows1252;
    QByteArray out;
    // Bytes that would read back as UTF-8 go as UTF-8.
    if (TextCodec::encode(utf8, cp, &out) && (out == utf8 || !TextCodec::isValidUtf8(out.constData(), out.size())))
        comment = out;
    else
        comment = utf8;
}
