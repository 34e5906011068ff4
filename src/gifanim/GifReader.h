#pragma once

#include "gifanim/GifAnimation.h"

#include <QString>

class QIODevice;

// Reads a GIF file block by block into a GifAnimation without decoding the
// image data. Blocks are walked by their sizes: control, comment,
// application, plain text and unknown extensions, images with or without
// their own colour tables; NETSCAPE2.0 and ANIMEXTS1.0 give the loop count.
//
// Replace: the animation becomes the file's (when the file is not a GIF or
// could not be read at all it stays as it was); its comment is kept as read
// and a file without a NETSCAPE2.0 block plays once. Insert at P: the
// header, palette and loop count (when the file has one) are taken only
// when the animation has no frames (its empty comment then becomes
// CommentPrefix); each image goes
// in at P, and P grows by one, so several images keep their order. A
// truncated or damaged file keeps every complete frame.
class GifReader {
public:
    enum class Mode { Replace, Insert };
    enum class Status { Ok, NotGif, Damaged, ReadError };
    struct Result {
        Status status = Status::Ok;
        int framesRead = 0;
        int nextPosition = 0; // P after the last inserted frame
        // The message to show ("" when none).
        QString message() const;
    };

    static Result read(QIODevice &in, GifAnimation &anim, Mode mode, int position = 0);
    static Result read(const QByteArray &bytes, GifAnimation &anim, Mode mode, int position = 0);
    static Result readFile(const QString &path, GifAnimation &anim, Mode mode, int position = 0);

    static const char *const NotGifText;
    static const char *const DamagedText;
    static const char *const ReadErrorText;
    static const char *const CommentPrefix; // the comment of an animation started from nothing
};
