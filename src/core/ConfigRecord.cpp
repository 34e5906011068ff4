/*
 * Serialises ConfigRecord field by field in the layout its header describes and reads it back with
 * a bounds-checked cursor, while ConfigFile moves the bytes to and from disk. fromBytes mirrors
 * toBytes field for field, so adding or moving a field means changing both in step.
 */
#include "core/ConfigRecord.h"

#include <QFile>

namespace {

void putInt16(QByteArray &out, int16_t v)
{
    const auto u = static_cast<uint16_t>(v);
    out.append(static_cast<char>(u & 0xFF));
    // Low byte first: -1 becomes 0xFF 0xFF, and 3000 becomes 0xB8 0x0B.
    out.append(static_cast<char>(u >> 8));
}

void putFlag(QByteArray &out, bool v) { putInt16(out, v ? -1 : 0); }

void putText(QByteArray &out, const QString &s)
{
    QByteArray b = s.toUtf8();
    if (b.size() > 0xFFFF) {
        qsizetype n = 0xFFFF;
        // Do not cut inside a multi-byte character.
        while (n > 0 && (static_cast<unsigned char>(b[n]) & 0xC0) == 0x80)
            --n;
        b.truncate(n);
    }
    putInt16(out, static_cast<int16_t>(static_cast<uint16_t>(b.size())));
    out.append(b);
}

class Reader {
public:
    // Holds a reference, so the bytes must outlive the Reader; a failed read leaves m_pos where it
    // was.
    explicit Reader(const QByteArray &b) : m_b(b) {}
    bool int16(int16_t &v)
    {
        if (m_pos + 2 > m_b.size())
            return false;
        const auto lo = static_cast<unsigned char>(m_b[m_pos]);
        const auto hi = static_cast<unsigned char>(m_b[m_pos + 1]);
        v = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
        m_pos += 2;
        return true;
    }
    bool uint16(uint16_t &v)
    {
        int16_t x;
        if (!int16(x))
            return false;
        v = static_cast<uint16_t>(x);
        return true;
    }
    bool flag(bool &v)
    {
        int16_t x;
        if (!int16(x))
            return false;
        v = x != 0;
        return true;
    }
    bool text(QString &v)
    {
        int16_t n16;
        const qsizetype start = m_pos;
        if (!int16(n16))
            return false;
        // Read back as unsigned, so lengths up to 65535 survive the signed int16.
        const qsizetype n = static_cast<uint16_t>(n16);
        if (m_pos + n > m_b.size()) {
            m_pos = start;
            return false;
        }
        v = QString::fromUtf8(m_b.constData() + m_pos, n);
        m_pos += n;
        return true;
    }

private:
    const QByteArray &m_b;
    qsizetype m_pos = 0;
};

} // namespace

QByteArray ConfigRecord::toBytes() const
{
    QByteArray o;
    o.reserve(128);
    putText(o, AnimationDir);
    putText(o, SoundDir);
    putText(o, AnimationAltDir);
    putText(o, BrowserPath);
    putText(o, DocumentDir);
    putFlag(o, FullPathReferences);
    putText(o, ImageDir);
    putFlag(o, BoldAsB);
    putFlag(o, ItalicAsI);
    putText(o, TemplatePath);
    putText(o, EditorFontName);
    putInt16(o, EditorFontSize);
    putFlag(o, EditorFontBold);
    putFlag(o, EditorFontItalic);
    putFlag(o, NoWordWrap);
    putFlag(o, SaveIndicators);
    putFlag(o, DontEditSelection);
    putFlag(o, ColouriseTags);
    // Values above 32767 wrap negative here and uint16 reading restores them: 65000 goes out as
    // -536.
    putInt16(o, static_cast<int16_t>(ColouriseRefreshMs));
    putText(o, TagColour);
    putText(o, TextColour);
    putFlag(o, UseThumbnails);
    putInt16(o, ThumbnailLimitKb == StandardThumbnailLimitKb ? StoredStandardThumbnailLimitKb : ThumbnailLimitKb);
    putFlag(o, UseImageTiler);
    putFlag(o, RealtimePreview);
    putInt16(o, PreviewDelayMs);
    return o;
}

int ConfigRecord::fromBytes(const QByteArray &bytes)
{
    Reader r(bytes);
    // ++n is never zero, so it always passes and only counts; n ends at the number of fields read,
    // 26 for a whole record.
    int n = 0;
    // Each step reads one field; the chain stops at the first that fails.
    const bool whole = r.text(AnimationDir) && ++n && r.text(SoundDir) && ++n
        && r.text(AnimationAltDir) && ++n && r.text(BrowserPath) && ++n && r.text(DocumentDir) && ++n
        && r.flag(FullPathReferences) && ++n && r.text(ImageDir) && ++n && r.flag(BoldAsB) && ++n
        && r.flag(ItalicAsI) && ++n && r.text(TemplatePath) && ++n && r.text(EditorFontName) && ++n
        && r.int16(EditorFontSize) && ++n && r.flag(EditorFontBold) && ++n && r.flag(EditorFontItalic) && ++n
        && r.flag(NoWordWrap) && ++n && r.flag(SaveIndicators) && ++n && r.flag(DontEditSelection) && ++n
        && r.flag(ColouriseTags) && ++n && r.uint16(ColouriseRefreshMs) && ++n && r.text(TagColour) && ++n
        && r.text(TextColour) && ++n && r.flag(UseThumbnails) && ++n && r.int16(ThumbnailLimitKb) && ++n
        && r.flag(UseImageTiler) && ++n && r.flag(RealtimePreview) && ++n && r.int16(PreviewDelayMs) && ++n;
    Q_UNUSED(whole);
    // Only a value actually read from the bytes is mapped back; with fewer fields ThumbnailLimitKb
    // keeps its earlier value.
    if (n >= 23 && ThumbnailLimitKb == StoredStandardThumbnailLimitKb) // the 23rd field
        ThumbnailLimitKb = StandardThumbnailLimitKb;
    return n;
}

bool ConfigFile::load(ConfigRecord &rec) const
{
    QFile f(m_path);
    // ReadWrite creates a missing file without truncating an existing one.
    if (!f.open(QIODevice::ReadWrite))
        return false;
    if (f.size() > 0) {
        // A record is at most 10 * 65537 + 32 bytes; never read more.
        const QByteArray data = f.read(10 * 65537 + 32);
        rec.fromBytes(data);
        // True even when fromBytes stopped early; the fields it did not reach keep rec's values.
        return true;
    }
    const QByteArray out = rec.toBytes();
    return f.write(out) == out.size();
}

bool ConfigFile::save(const ConfigRecord &rec) const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadWrite)) // ReadWrite: never truncate
        return false;
    const QByteArray out = rec.toBytes();
    // Nothing past the new record's end is cleared; load ignores trailing bytes because fromBytes
    // stops after the last field.
    return f.seek(0) && f.write(out) == out.size() && f.flush();
}
