#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The program's settings, persisted whole in AppDir/pxa.cfg.
//
// File layout: the 26 fields below in declaration order, no header, no
// padding. A text is a little-endian uint16 byte count followed by that many
// UTF-8 bytes; an int16 or a flag is two little-endian bytes (flags hold -1
// for true and 0 for false). The default record is 65 bytes long.
// ThumbnailLimitKb's standard value is stored as 30 (see below).
struct ConfigRecord {
    // Thumbnails are made for picture files below ThumbnailLimitKb. The file
    // stores the standard limit as 30, the small limit of old, so that the
    // default file and every file written before keep their bytes; 30 read
    // from a file is the standard limit (30 itself cannot be kept).
    static constexpr int16_t StandardThumbnailLimitKb = 8192;
    static constexpr int16_t StoredStandardThumbnailLimitKb = 30;

    QString AnimationDir;
    QString SoundDir;
    QString AnimationAltDir;
    QString BrowserPath;
    QString DocumentDir;
    bool FullPathReferences = true;
    QString ImageDir;
    bool BoldAsB = false;
    bool ItalicAsI = false;
    QString TemplatePath;
    QString EditorFontName = QStringLiteral("Arial");
    int16_t EditorFontSize = 10;
    bool EditorFontBold = false;
    bool EditorFontItalic = false;
    bool NoWordWrap = false;
    bool SaveIndicators = true;
    bool DontEditSelection = false;
    bool ColouriseTags = false;
    // 0 to 65000: stored in the same two bytes, read as unsigned.
    uint16_t ColouriseRefreshMs = 3000;
    QString TagColour = QStringLiteral("8421631");
    QString TextColour = QStringLiteral("0");
    bool UseThumbnails = true;
    int16_t ThumbnailLimitKb = StandardThumbnailLimitKb;
    bool UseImageTiler = true;
    bool RealtimePreview = false;
    int16_t PreviewDelayMs = 1000;

    // Serialises the record to its file bytes. Texts longer than 65535 bytes
    // are cut at the last whole UTF-8 character that fits.
    QByteArray toBytes() const;

    // Reads one record from the start of bytes into this record. Fields are
    // replaced in order; reading stops at the first field that does not fit
    // entirely in the data (a truncated file, a text length beyond the end),
    // leaving that field and the following ones as they were. Returns the
    // number of fields read (26 for a whole record).
    int fromBytes(const QByteArray &bytes);

    bool operator==(const ConfigRecord &) const = default;
};

// Reads and writes the settings file. The file is never shortened: a save
// overwrites from offset 0 and leaves whatever followed an older, longer
// record in place; a load reads one record from offset 0 and ignores the rest.
class ConfigFile {
public:
    explicit ConfigFile(QString path) : m_path(std::move(path)) {}

    // Opens the file (creating it empty if missing). If it holds any bytes,
    // reads the record from it into rec; otherwise writes rec to it.
    // Returns false if the file could not be opened or created.
    bool load(ConfigRecord &rec) const;
    // Writes rec from offset 0 without truncating. Returns false on failure.
    bool save(const ConfigRecord &rec) const;

    const QString &path() const { return m_path; }

private:
    QString m_path;
};
