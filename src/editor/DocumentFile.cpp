/*
 * read opens the file and maps it when it can, reading it otherwise. It then has TextCodec decode
 * the bytes, and moves the open QFile into Loaded, because the mapping lives only as long as that
 * file. write encodes the text when the format is not UTF-8 and writes it through QSaveFile. It
 * adds a BOM and a final line end where needed, then commits, and drops the temporary file on any
 * failure.
 */
#include "editor/DocumentFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace DocumentFile {

bool read(const QString &path, Loaded *out, QString *error)
{
    const QFileInfo fi(path);
    if (fi.isDir()) {
        if (error)
            *error = QStringLiteral("Is a directory");
        return false;
    }
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::ReadOnly)) {
        if (error)
            *error = f->errorString();
        return false;
    }
    QByteArray raw;
    const qint64 size = f->size();
    if (size > 0) {
        if (uchar *m = f->map(0, size)) {
            // fromRawData borrows the mapped memory without copying; the mapping ends when
            // out->file is closed or destroyed.
            raw = QByteArray::fromRawData(reinterpret_cast<const char *>(m), size);
        } else {
            // Mapping failed, so the file is read into memory instead, and a read error fails the
            // call.
            raw = f->readAll();
            if (f->error() != QFileDevice::NoError) {
                if (error)
                    *error = f->errorString();
                return false;
            }
        }
    } else {
        // Special files report size 0; read what they hold.
        raw = f->readAll();
    }
    out->text = TextCodec::decode(raw, &out->format);
    out->file = std::move(f);
    return true;
}

WriteResult write(const QString &path, const char *utf8, qsizetype len, const TextFormat &format, QString *error,
                  QString *badChar)
{
    QByteArray encoded;
    const char *data = utf8;
    qsizetype n = len;
    if (format.encoding != TextFormat::Encoding::Utf8) {
        if (!TextCodec::encode(QByteArray::fromRawData(utf8, len), format, &encoded, badChar))
            return WriteResult::Unencodable;
        data = encoded.constData();
        n = encoded.size();
    }
    // Decided from the UTF-8 input, not the encoded bytes. An empty text gets a line end, so
    // writing "" gives a file holding only the line end. utf8[len - 1] is read only when len > 0.
    const bool needsEol = len == 0 || (utf8[len - 1] != '\n' && utf8[len - 1] != '\r');

    QSaveFile f(path);
    // cancelWriting drops the temporary file, so path keeps what it held.
    auto fail = [&]() {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return WriteResult::Failed;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail();
    // The BOM is written here only for UTF-8 with bom set.
    if (format.encoding == TextFormat::Encoding::Utf8 && format.bom && f.write("\xEF\xBB\xBF", 3) != 3)
        return fail();
    // Large texts go out in pieces so a full disk is noticed early.
    constexpr qsizetype chunk = 16 << 20;
    // Example: 40 MiB goes out as 16, 16 and 8 MiB.
    for (qsizetype off = 0; off < n; off += chunk) {
        const qsizetype k = qMin(chunk, n - off);
        if (f.write(data + off, k) != k)
            return fail();
    }
    if (needsEol) {
        const QByteArray eol = format.lineEndBytes();
        if (f.write(eol) != eol.size())
            return fail();
    }
    // The commit is the moment the temporary file replaces path.
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return WriteResult::Failed;
    }
    return WriteResult::Ok;
}

} // namespace DocumentFile
