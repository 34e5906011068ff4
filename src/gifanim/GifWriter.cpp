/*
 * Turns a GifAnimation back into GIF89a bytes, reusing each frame's stored data sub-blocks as they
 * are. head, control and imageHead build the fixed parts as byte arrays. write sends them to a
 * device piece by piece and stops at the first short write. frameBytes and framePictureBytes build
 * a one-frame file in memory from the same pieces. saveFile runs write through an AtomicFile and
 * reports its error text.
 */
#include "gifanim/GifWriter.h"

#include "core/AtomicFile.h"

#include <QBuffer>

const char *const GifWriter::SaveErrorText = "Error trying to save GIF!";

namespace {

// Writes the low byte first: 0x1234 becomes 0x34, 0x12.
void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

QByteArray head(const GifAnimation &a, quint16 width, quint16 height)
{
    QByteArray b("GIF89a");
    put16(b, width);
    put16(b, height);
    quint8 flags = a.screenFlags;
    if (a.hasGlobalPalette())
        flags = quint8((flags & 0x78) | 0x80 | GifFrame::tableSizeBits(a.globalPalette.size()));
    else
        flags &= 0x7F;
    b.append(char(flags));
    b.append(char(a.background));
    b.append(char(a.aspect));
    b.append(a.globalPalette);
    return b;
}

QByteArray control(quint8 flags, quint16 delay, quint8 index)
{
    // Introducer, label and block size 4, then the packed flags, 16-bit delay, transparent index
    // and a terminating zero: 8 bytes in all.
    QByteArray b("\x21\xF9\x04", 3);
    b.append(char(flags));
    put16(b, delay);
    b.append(char(index));
    b.append('\0');
    return b;
}

// The image descriptor, own colour table and LZW minimum code size.
QByteArray imageHead(const GifFrame &f)
{
    QByteArray b(1, char(0x2C));
    put16(b, f.left);
    put16(b, f.top);
    put16(b, f.width);
    put16(b, f.height);
    quint8 flags = f.interlaced ? 0x40 : 0x00;
    if (f.hasLocalPalette())
        flags |= quint8(0x80 | (f.localSorted ? 0x20 : 0) | GifFrame::tableSizeBits(f.localPalette.size()));
    else
        flags |= 0x07;
    b.append(char(flags));
    b.append(f.localPalette);
    b.append(char(f.lzwMinCodeSize));
    return b;
}

// A write counts as failed unless the device accepted every byte.
bool put(QIODevice &out, const QByteArray &b) { return out.write(b) == b.size(); }

} // namespace

bool GifWriter::write(const GifAnimation &a, QIODevice &out)
{
    QByteArray b = head(a, a.screenWidth, a.screenHeight);
    // Without the block browsers show the animation once.
    if (a.loopCount) {
        // Sixteen bytes: introducer, label, length 11, the 11-byte identifier, sub-block size 3
        // and id 1. The 16-bit count and a zero terminator follow.
        b.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        put16(b, *a.loopCount);
        b.append('\0');
    }
    if (!put(out, b))
        return false;
    for (const GifFrame &f : a.frames) {
        // Packs disposal into bits 2-4 and transparency into bit 0, the same layout the reader
        // unpacks.
        b = control(quint8(((f.disposal & 7) << 2) | (f.transparent ? 1 : 0)), f.delay, f.transparentIndex);
        b.append(imageHead(f));
        // The frame data already holds its size bytes, so only the closing zero sub-block is
        // added.
        if (!put(out, b) || !put(out, f.data) || !put(out, QByteArray(1, '\0')))
            return false;
    }
    b.clear();
    if (!a.comment.isEmpty()) {
        b.append("\x21\xFE", 2);
        // A 600-byte comment goes out as sub-blocks of 255, 255 and 90 bytes.
        for (qsizetype at = 0; at < a.comment.size(); at += 255) {
            const QByteArray part = a.comment.mid(at, 255);
            b.append(char(part.size()));
            b.append(part);
        }
        b.append('\0');
    }
    b.append(char(0x3B));
    return put(out, b);
}

QByteArray GifWriter::animationBytes(const GifAnimation &anim)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    write(anim, buf);
    return buf.data();
}

bool GifWriter::saveFile(const GifAnimation &anim, const QString &path, QString *error)
{
    AtomicFile f(path);
    bool ok = f.open();
    // When write fails, the commit is skipped and the device's error text is reported.
    if (ok && !write(anim, f.device())) {
        if (error)
            *error = f.device().errorString();
        return false;
    }
    // Commit runs only after a successful open. A failure of either one reports the AtomicFile's
    // error text.
    ok = ok && f.commit();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}

QByteArray GifWriter::frameBytes(const GifAnimation &a, int i)
{
    if (i < 0 || i >= a.frames.size())
        return {};
    const GifFrame &f = a.frames[i];
    QByteArray b = head(a, a.screenWidth, a.screenHeight);
    b.append(control(0, 0, 0));
    b.append(imageHead(f));
    b.append(f.data);
    b.append('\0');
    b.append(char(0x3B));
    return b;
}

QByteArray GifWriter::framePictureBytes(const GifAnimation &a, int i)
{
    if (i < 0 || i >= a.frames.size())
        return {};
    // Works on a copy, so moving the frame to 0,0 leaves the animation untouched.
    GifFrame f = a.frames[i];
    QByteArray b = head(a, f.width, f.height);
    b.append(control(f.transparent ? 1 : 0, 0, f.transparentIndex));
    f.left = f.top = 0;
    b.append(imageHead(f));
    b.append(f.data);
    b.append('\0');
    b.append(char(0x3B));
    return b;
}
