/*
 * Reads a GIF stream block by block into a GifAnimation and keeps each image's data as raw
 * sub-blocks, so it can be written back without decoding. read checks the signature, parses the
 * 13-byte header and global table, then hands a buffered Source over the device to walk, which
 * fills a FileContent. Only after the walk does read merge that content into the caller's
 * animation, either replacing it or inserting frames at a position. A graphic control block waits
 * in a pending Control until the next image takes it. Flags in FileContent tell read which header
 * values the file actually supplied.
 */
#include "gifanim/GifReader.h"

#include "core/HeapReserve.h"

#include <QBuffer>
#include <QFile>
#include <cstring>

// The user-visible texts that Result::message returns, one for each status other than Ok.
const char *const GifReader::NotGifText = "This is not a GIF file";
const char *const GifReader::DamagedText = "Something is wrong with this GIF file.  Loaded as much as possible.";
const char *const GifReader::ReadErrorText = "Error trying to load GIF";
const char *const GifReader::CommentPrefix = "Created by Pexora 1996 - ";

QString GifReader::Result::message() const
{
    switch (status) {
    case Status::Ok: return {};
    case Status::NotGif: return QString::fromLatin1(NotGifText);
    case Status::Damaged: return QString::fromLatin1(DamagedText);
    case Status::ReadError: return QString::fromLatin1(ReadErrorText);
    }
    return {};
}

namespace {

// Buffered reading from a device; every read says whether it got all the
// bytes it asked for. A device error is told apart from the end of data.
class Source {
public:
    explicit Source(QIODevice &dev) : m_dev(dev) {}

    // Refills the buffer only once every buffered byte is used. False means either end of data or
    // a device error, and failed() tells the two apart.
    bool byte(quint8 &b)
    {
        if (m_pos >= m_len && !fill())
            return false;
        b = quint8(m_buf[m_pos++]);
        return true;
    }
    // Appends n bytes to out.
    bool append(QByteArray &out, qsizetype n)
    {
        // Copies in chunks across refills, so n may be larger than the buffer. On a short read,
        // the bytes already appended stay in out.
        while (n > 0) {
            if (m_pos >= m_len && !fill())
                return false;
            const qsizetype k = std::min(n, m_len - m_pos);
            out.append(m_buf + m_pos, k);
            m_pos += k;
            n -= k;
        }
        return true;
    }
    bool bytes(char *out, qsizetype n)
    {
        while (n > 0) {
            if (m_pos >= m_len && !fill())
                return false;
            const qsizetype k = std::min(n, m_len - m_pos);
            std::memcpy(out, m_buf + m_pos, size_t(k));
            m_pos += k;
            out += k;
            n -= k;
        }
        return true;
    }
    // Discards through a 256-byte scratch array. A sub-block is at most 255 bytes, so each
    // sub-block needs only one pass.
    bool skip(qsizetype n)
    {
        char tmp[256];
        while (n > 0) {
            const qsizetype k = std::min<qsizetype>(n, sizeof tmp);
            if (!bytes(tmp, k))
                return false;
            n -= k;
        }
        return true;
    }
    // Skips data sub-blocks up to and including the zero size byte.
    bool skipSubBlocks()
    {
        // For sizes 5, 2 and 0 it reads 1+5+1+2+1 = 10 bytes and stops after the zero.
        quint8 size = 0;
        for (;;) {
            if (!byte(size))
                return false;
            if (size == 0)
                return true;
            if (!skip(size))
                return false;
        }
    }
    bool failed() const { return m_error; }

private:
    bool fill()
    {
        // After a device error no further reads are tried, so failed() stays true.
        if (m_error)
            return false;
        const qint64 n = m_dev.read(m_buf, sizeof m_buf);
        // A negative count marks an error. Zero is end of data and leaves m_error false, so
        // callers report Damaged rather than ReadError.
        if (n < 0)
            m_error = true;
        if (n <= 0)
            return false;
        m_pos = 0;
        m_len = n;
        return true;
    }

    QIODevice &m_dev;
    char m_buf[64 * 1024];
    qsizetype m_pos = 0;
    qsizetype m_len = 0;
    bool m_error = false;
};

// Builds a little-endian 16-bit value: bytes 0x34, 0x12 give 0x1234.
quint16 le16(const char *p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }

// A graphic control block waiting for the image it applies to. present stays false when the block
// was shorter than four bytes.
struct Control {
    bool present = false;
    quint16 delay = 0;
    quint8 disposal = 0;
    bool transparent = false;
    quint8 index = 0;
};

// Everything one file holds, before it goes into the animation.
struct FileContent {
    GifAnimation anim;
    // Each flag is set when its block was seen, so read can tell a value the file gave from a
    // default.
    bool commentFound = false;
    bool loopFound = false;
    bool applicationFound = false;
};

// Walks the blocks. Returns Ok, Damaged (end of data before the trailer, or
// a block cut short) or ReadError; the frames read completely are kept.
GifReader::Status walk(Source &src, FileContent &fc)
{
    using Status = GifReader::Status;
    // A short read counts as ReadError only when the device reported an error. Otherwise the data
    // simply ended early and the file is Damaged.
    auto cut = [&src] { return src.failed() ? Status::ReadError : Status::Damaged; };
    GifAnimation &a = fc.anim;
    Control pending;
    for (;;) {
        quint8 intro = 0;
        if (!src.byte(intro))
            return cut();
        // The trailer ends the walk successfully, and nothing after it is read.
        if (intro == 0x3B)
            return Status::Ok;
        if (intro == 0x21) {
            quint8 label = 0;
            if (!src.byte(label))
                return cut();
            if (label == 0xF9) {
                quint8 size = 0;
                char body[255];
                // The body is read by its size byte, then any further sub-blocks are skipped up to
                // the terminator.
                if (!src.byte(size) || !src.bytes(body, size) || !src.skipSubBlocks())
                    return cut();
                // Reset first, so a short block clears an earlier block's values instead of
                // leaving them pending.
                pending = Control{};
                if (size >= 4) {
                    pending.present = true;
                    // A packed byte of 0x09 gives transparent 1 and disposal (0x09 >> 2) & 7 = 2.
                    // Bytes 1-2 are the delay and byte 3 is the transparent index.
                    pending.transparent = body[0] & 1;
                    pending.disposal = (quint8(body[0]) >> 2) & 7;
                    pending.delay = le16(body + 1);
                    pending.index = quint8(body[3]);
                }
            } else if (label == 0xFE) {
                // All sub-blocks of one comment are joined into one text, and a later comment
                // block replaces an earlier one.
                QByteArray text;
                quint8 size = 0;
                for (;;) {
                    if (!src.byte(size))
                        return cut();
                    if (size == 0)
                        break;
                    if (!src.append(text, size))
                        return cut();
                }
                a.comment = text;
                fc.commentFound = true;
            } else if (label == 0xFF) {
                quint8 size = 0;
                char id[255];
                if (!src.byte(size) || !src.bytes(id, size))
                    return cut();
                // The identifier is at most the first 11 bytes. A shorter block gives a shorter
                // identifier, which can match neither looping name.
                const QByteArray ident(id, std::min<int>(size, 11));
                a.applicationId = ident;
                fc.applicationFound = true;
                const bool looping = ident == "NETSCAPE2.0" || ident == "ANIMEXTS1.0";
                for (;;) {
                    quint8 n = 0;
                    char sub[255];
                    if (!src.byte(n))
                        return cut();
                    if (n == 0)
                        break;
                    if (!src.bytes(sub, n))
                        return cut();
                    // A looping sub-block of at least three bytes whose first byte is 1 carries
                    // the loop count in bytes 1-2. Any other sub-block is read and dropped.
                    if (looping && n >= 3 && sub[0] == 1) {
                        a.loopCount = le16(sub + 1);
                        fc.loopFound = true;
                    }
                }
            } else {
                // Plain text (drawn with the control block before it) and
                // labels we do not know: a chain of sub-blocks.
                if (!src.skipSubBlocks())
                    return cut();
                // A plain text block uses up the pending control block, so that block does not
                // pass on to the next image.
                if (label == 0x01)
                    pending = Control{};
            }
            continue;
        }
        if (intro == 0x2C) {
            // The descriptor after 0x2C: left, top, width and height as 16-bit values, then one
            // flags byte.
            char d[9];
            if (!src.bytes(d, 9))
                return cut();
            GifFrame f;
            f.left = le16(d);
            f.top = le16(d + 2);
            f.width = le16(d + 4);
            f.height = le16(d + 6);
            const quint8 flags = quint8(d[8]);
            f.interlaced = flags & 0x40;
            if (flags & 0x80) {
                f.localSorted = flags & 0x20;
                // The local table holds 3 << (n + 1) bytes for size bits n; for example, n = 7
                // gives 768 bytes, or 256 colours.
                if (!src.append(f.localPalette, qsizetype(3) << ((flags & 7) + 1)))
                    return cut();
            }
            if (!src.byte(f.lzwMinCodeSize))
                return cut();
            // Frames of one animation are alike in size: room for the size of
            // the last one saves most of the copying while the data grows.
            if (!a.frames.isEmpty())
                f.data.reserve(a.frames.constLast().data.size() + 4096);
            quint8 size = 0;
            for (;;) {
                if (!src.byte(size))
                    return cut();
                if (size == 0)
                    break;
                // The size byte is kept with its data, so f.data holds the sub-blocks as in the
                // file, without the final zero.
                f.data.append(char(size));
                if (!src.append(f.data, size))
                    return cut();
            }
            // Spare room above 64 KiB, left over by the reserve, is given back, because every
            // frame stays in memory.
            if (f.data.capacity() - f.data.size() > 64 * 1024)
                f.data.squeeze();
            if (pending.present) {
                f.delay = pending.delay;
                f.disposal = pending.disposal;
                f.transparent = pending.transparent;
                f.transparentIndex = pending.index;
            }
            // Cleared whether or not it was used, so one control block applies to at most one
            // image.
            pending = Control{};
            // Only a frame whose data reached its zero terminator gets here, so a cut-off image is
            // dropped.
            a.frames.append(std::move(f));
            continue;
        }
        // Any other byte between blocks is passed over.
    }
}

} // namespace

GifReader::Result GifReader::read(QIODevice &in, GifAnimation &anim, Mode mode, int position)
{
    Result r;
    // This stays as given unless frames are inserted or the animation is replaced.
    r.nextPosition = position;
    // The frames of a large animation file all stay in memory.
    if (!in.isSequential())
        HeapReserve::prepareHeap(in.size() - in.pos());
    Source src(in);
    // The header holds the signature and version (6 bytes), screen width and height (2 each), then
    // the flags, background index and aspect byte: 13 bytes in all.
    char head[13];
    if (!src.bytes(head, 3)) {
        // Fewer than three bytes means NotGif, unless the device reported an error.
        r.status = src.failed() ? Status::ReadError : Status::NotGif;
        return r;
    }
    if (std::memcmp(head, "GIF", 3) != 0) {
        r.status = Status::NotGif;
        return r;
    }
    FileContent fc;
    GifAnimation &file = fc.anim;
    Status status = Status::Ok;
    if (!src.bytes(head + 3, 10)) {
        // A file cut off inside the header ends as Damaged with no frames, so the check below
        // returns before anim is touched.
        status = src.failed() ? Status::ReadError : Status::Damaged;
    } else {
        file.version = QByteArray(head, 6);
        file.screenWidth = le16(head + 6);
        file.screenHeight = le16(head + 8);
        file.screenFlags = quint8(head[10]);
        file.background = quint8(head[11]);
        file.aspect = quint8(head[12]);
        // The global table's size follows the same rule as a local one, using the low three bits
        // of the screen flags.
        if ((file.screenFlags & 0x80)
            && !src.append(file.globalPalette, qsizetype(3) << ((file.screenFlags & 7) + 1)))
            status = src.failed() ? Status::ReadError : Status::Damaged;
        else
            status = walk(src, fc);
    }
    r.status = status;
    r.framesRead = int(file.frames.size());
    // A file that gave nothing leaves the animation as it was.
    if (status != Status::Ok && file.frames.isEmpty())
        return r;

    // Drops whatever loop count a fresh GifAnimation starts with, so it cannot stand for a loop
    // block the file lacked.
    if (!fc.loopFound)
        file.loopCount.reset(); // no NETSCAPE2.0 block: the file plays once
    if (mode == Mode::Replace) {
        // Everything comes from the file's content, so blocks the file lacks leave their
        // GifAnimation defaults.
        anim = std::move(file);
        r.nextPosition = int(anim.frames.size());
        return r;
    }

    // When inserting into an empty animation, the file's screen and global table are adopted.
    // Otherwise the animation keeps its own, and the file's table is passed along with each frame.
    if (anim.frames.isEmpty()) {
        anim.version = file.version;
        anim.screenWidth = file.screenWidth;
        anim.screenHeight = file.screenHeight;
        anim.screenFlags = file.screenFlags;
        anim.background = file.background;
        anim.aspect = file.aspect;
        anim.globalPalette = file.globalPalette;
        // A picture without a loop block keeps what the animation had
        // (new animations loop forever).
        if (fc.loopFound)
            anim.loopCount = file.loopCount;
        // An animation started from nothing carries our credit, unless a
        // comment was typed before its first image came in.
        if (anim.comment.isEmpty())
            anim.comment = CommentPrefix;
    }
    // A comment or application block in an inserted file replaces the animation's own, even when
    // the animation already had frames.
    if (fc.commentFound)
        anim.comment = file.comment;
    if (fc.applicationFound)
        anim.applicationId = file.applicationId;
    // For example, a position of 9 with 4 frames inserts from 4, which appends. Three frames
    // inserted at 2 return a nextPosition of 5.
    int p = std::clamp(position, 0, int(anim.frames.size()));
    for (GifFrame &f : file.frames)
        anim.insertFrame(p++, std::move(f), file.globalPalette);
    r.nextPosition = p;
    return r;
}

GifReader::Result GifReader::read(const QByteArray &bytes, GifAnimation &anim, Mode mode, int position)
{
    // Wraps the bytes in a read-only buffer, so the device overload does all of the parsing.
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return read(buf, anim, mode, position);
}

GifReader::Result GifReader::readFile(const QString &path, GifAnimation &anim, Mode mode, int position)
{
    QFile f(path);
    // A file that cannot be opened gives ReadError, leaves the animation untouched and returns
    // nextPosition as given.
    if (!f.open(QIODevice::ReadOnly)) {
        Result r;
        r.status = Status::ReadError;
        r.nextPosition = position;
        return r;
    }
    return read(f, anim, mode, position);
}
