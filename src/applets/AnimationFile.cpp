/*
 * Converts an AnimationFile to and from the bytes of its settings file. write checks every value
 * for line breaks before building anything, then emits each value as UTF-8 followed by CR LF. read
 * decodes the whole byte text with the editor's codec and pulls one value per line through
 * LineReader, stopping wherever the text runs out. save and load wrap these two with atomic
 * writing and plain reading, and leave every format rule to write and read.
 */
#include "applets/AnimationFile.h"

#include "applets/AppletBlocks.h"
#include "editor/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Splits at CR LF, LF or CR without copying the whole text line by line
// into a list first.
class LineReader {
public:
    // Keeps a reference, not a copy: the byte array must outlive the reader, as the local text
    // does in read.
    explicit LineReader(const QByteArray &text) : m_text(text) {}
    bool next(QString *line)
    {
        const qsizetype n = m_text.size();
        if (m_pos >= n)
            return false;
        const char *d = m_text.constData();
        qsizetype e = m_pos;
        // Scans to the next CR or LF; the value is everything before it.
        while (e < n && d[e] != '\r' && d[e] != '\n')
            ++e;
        // A value may itself begin with U+FEFF: keep it (the file's own
        // byte order mark went with the decoding of the whole text).
        *line = m_utf8.decode(QByteArrayView(d + m_pos, e - m_pos));
        // CR LF counts as one break and a lone CR or LF as one each, so "a\r\n\r\nb" yields "a",
        // "", "b". A break at the very end adds no empty line, because the position then equals
        // the size.
        if (e < n && d[e] == '\r' && e + 1 < n && d[e + 1] == '\n')
            m_pos = e + 2;
        else
            m_pos = e + 1;
        return true;
    }

private:
    const QByteArray &m_text;
    qsizetype m_pos = 0;
    // Stateless: each line decodes on its own, with no partial bytes carried over from the
    // previous one.
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

bool hasBreak(const QString &v) { return v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r')); }

} // namespace

bool AnimationFile::write(QByteArray *out, QString *error) const
{
    // The five header values in file order; both the line-break check and the output go through
    // this one table.
    const QString *values[] = {&width, &height, &delay, &backSound, &backImage};
    auto refuse = [&](const QString &v) {
        if (error)
            *error = QStringLiteral("The animation cannot be saved: this value holds a line break:\n") + v;
        return false;
    };
    // Every value is checked before any byte is built, so out is left untouched when the save is
    // refused.
    for (const QString *v : values)
        if (hasBreak(*v))
            return refuse(*v);
    for (const QString &v : frames)
        if (hasBreak(v))
            return refuse(v);
    for (const QString &v : sounds)
        if (hasBreak(v))
            return refuse(v);
    QByteArray b;
    // A capacity estimate only: a base plus each frame path and about 24 bytes for its sound and
    // line ends. b still grows past it as needed.
    qsizetype guess = 64;
    for (const QString &f : frames)
        guess += f.size() + 24;
    b.reserve(guess);
    auto put = [&b](const QString &v) {
        b += v.toUtf8();
        b += "\r\n";
    };
    for (const QString *v : values)
        put(*v);
    // The count line has a space on each side, e.g. " 3 " for three frames; read trims it.
    put(QStringLiteral(" %1 ").arg(frames.size()));
    for (qsizetype i = 0; i < frames.size(); ++i) {
        put(frames[i]);
        // A frame with no matching sound entry is written with noSound, so the file always holds
        // two lines per frame.
        put(i < sounds.size() ? sounds[i] : Applets::noSound());
    }
    *out = std::move(b);
    return true;
}

AnimationFile::ReadResult AnimationFile::read(const QByteArray &bytes, AnimationFile *into)
{
    TextFormat format;
    const QByteArray text = TextCodec::decode(bytes, &format);
    LineReader lines(text);
    *into = AnimationFile();
    ReadResult r;
    QString line;
    QString *header[] = {&into->width, &into->height, &into->delay, &into->backSound, &into->backImage};
    for (int i = 0; i < 5; ++i) {
        if (!lines.next(&line)) {
            r.complete = false;
            r.problem = QStringLiteral("The animation file is incomplete: it ends before its frames. No frames were loaded.");
            return r;
        }
        *header[i] = i < 3 ? line.trimmed() : line;
    }
    if (!lines.next(&line)) {
        r.complete = false;
        r.problem = QStringLiteral("The animation file is incomplete: it ends before its frames. No frames were loaded.");
        return r;
    }
    bool ok = false;
    const qlonglong declared = line.trimmed().toLongLong(&ok);
    // A count that is not a number and a negative count are both refused; the header values
    // already read stay in into.
    if (!ok || declared < 0) {
        r.complete = false;
        r.problem = QStringLiteral("The animation file has no valid number of frames. No frames were loaded.");
        return r;
    }
    r.framesDeclared = qsizetype(declared);
    // declared only bounds the loop and reserves nothing, so a huge count with few lines costs
    // only the lines that are present.
    for (qlonglong i = 0; i < declared; ++i) {
        QString image;
        if (!lines.next(&image))
            break;
        QString sound;
        // An image line without its sound line still keeps the frame, with noSound as its sound.
        if (!lines.next(&sound)) {
            sound = Applets::noSound();
            into->frames << image;
            into->sounds << sound;
            r.complete = false;
            break;
        }
        into->frames << image;
        into->sounds << sound;
    }
    // E.g. declared 3 with only two image and sound pairs: the loop breaks, 2 < 3, and the message
    // reads "2 of its 3 frames were loaded".
    if (into->frames.size() < r.framesDeclared)
        r.complete = false;
    if (!r.complete)
        r.problem = QStringLiteral("The animation file is incomplete: %1 of its %2 frames were loaded.")
                        .arg(into->frames.size())
                        .arg(r.framesDeclared);
    return r;
}

bool AnimationFile::save(const QString &path, QString *error) const
{
    QByteArray bytes;
    if (!write(&bytes, error))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("The animation could not be saved to %1: %2")
                         .arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}

bool AnimationFile::load(const QString &path, AnimationFile *into, ReadResult *result, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The animation file %1 could not be read: %2")
                         .arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    *result = read(f.readAll(), into);
    return true;
}
