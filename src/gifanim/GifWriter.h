#pragma once

#include "gifanim/GifAnimation.h"

#include <QString>

class QIODevice;

// Writes GIF89a files from a GifAnimation: the logical screen and global
// table (when the animation has one), the NETSCAPE2.0 loop count (no block
// for an animation that plays once), for each
// frame a control block, its descriptor, its own colour table (when it has
// one) and its data sub-blocks as read, then the comment in sub-blocks of
// at most 255 bytes (none when empty) and the trailer.
class GifWriter {
public:
    // The whole animation.
    static bool write(const GifAnimation &anim, QIODevice &out);
    static QByteArray animationBytes(const GifAnimation &anim);
    // Atomically (the old file stays when writing fails).
    static bool saveFile(const GifAnimation &anim, const QString &path, QString *error = nullptr);

    // A one-frame GIF of frame i for showing it: the same screen and
    // tables, no transparency, delay or disposal, no comment. Empty when i
    // is out of range.
    static QByteArray frameBytes(const GifAnimation &anim, int i);
    // Frame i alone for drawing it: a screen of the frame's size with the
    // frame at 0,0, its colour table and its transparent index.
    static QByteArray framePictureBytes(const GifAnimation &anim, int i);

    static const char *const SaveErrorText;
};
