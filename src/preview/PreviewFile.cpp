/*
 * Works out where a document's preview page goes and writes the editor's text into it without
 * windows. locate gives the page path and its folder, write encodes the text and commits it
 * atomically, and charsetName turns the format write actually used into the name the browser is
 * told.
 */
#include "preview/PreviewFile.h"

#include "core/PathHelpers.h"

#include <QDir>
#include <QSaveFile>

namespace PreviewFile {

Location locate(const QString &untitledFolder, const QString &caption, bool untitled)
{
    const QString sep = QDir::separator();
    Location loc;
    if (untitled)
        loc.folder = QDir::toNativeSeparators(untitledFolder);
    else
        loc.folder = PathHelpers::beforeLast(QDir::toNativeSeparators(caption), sep);
    // The path is built before the root fallback below, so an empty folder gives the separator
    // plus the file name, not a doubled separator.
    loc.path = loc.folder + sep + QLatin1String(FileName);
    if (loc.folder.isEmpty())
        loc.folder = sep; // a document at the root of the file system
    return loc;
}

bool write(const QString &path, const char *utf8, qsizetype len, const TextFormat &format, QString *error,
           TextFormat *written)
{
    TextFormat used = format;
    QByteArray encoded;
    const char *data = utf8;
    qsizetype n = len;
    // When encoding fails, the UTF-8 bytes go out unchanged and used says so without a BOM, so the
    // reported charset matches the bytes.
    if (format.encoding != TextFormat::Encoding::Utf8) {
        if (TextCodec::encode(QByteArray::fromRawData(utf8, len), format, &encoded)) {
            data = encoded.constData();
            n = encoded.size();
        } else {
            used.encoding = TextFormat::Encoding::Utf8;
            used.bom = false;
        }
    }

    QSaveFile f(path);
    // cancelWriting drops the temporary file, so any earlier page stays as it was.
    auto fail = [&] {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail();
    if (used.encoding == TextFormat::Encoding::Utf8 && used.bom && f.write("\xEF\xBB\xBF", 3) != 3)
        return fail();
    if (n > 0 && f.write(data, n) != n)
        return fail();
    // The CR LF is written even for empty text.
    if (f.write("\r\n", 2) != 2)
        return fail();
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (written)
        *written = used;
    return true;
}

QString charsetName(const TextFormat &format)
{
    // Every format other than Windows-1252 is named utf-8.
    return format.encoding == TextFormat::Encoding::Windows1252 ? QStringLiteral("windows-1252")
                                                                 : QStringLiteral("utf-8");
}

} // namespace PreviewFile
