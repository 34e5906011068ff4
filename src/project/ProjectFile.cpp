/*
 * Reads and writes project files. parseEntries decodes the bytes through TextCodec and splits the
 * text into entries. documentsOf drops the header entry and the empty ones, and readEntries wraps
 * reading a file. serialize builds the CR LF text, which write stores through QSaveFile.
 */
#include "project/ProjectFile.h"

#include "editor/TextCodec.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace ProjectFile {

namespace {
// UTF-8 to text, keeping a byte order mark at the start of an entry as the
// character it is (QString::fromUtf8 would drop it).
QString entryText(const char *p, qsizetype n)
{
    if (n >= 3 && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF') {
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return dec.decode(QByteArrayView(p, n));
    }
    return QString::fromUtf8(p, n);
}
} // namespace

QStringList parseEntries(const QByteArray &bytes)
{
    TextFormat format;
    // From here the text is handled as UTF-8 bytes, and entryText converts each entry.
    const QByteArray text = TextCodec::decode(bytes, &format);
    const char *b = text.constData();
    const qsizetype n = text.size();
    // Comma, CR and LF each end an entry; only the quoted branch reads past them.
    auto isEnd = [&](qsizetype i) { return b[i] == ',' || b[i] == '\r' || b[i] == '\n'; };

    QStringList entries;
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (b[i] == ' ' || b[i] == '\t'))
            ++i;
        qsizetype from = i;
        qsizetype to = i;
        // With the text "a,b" x,c (a quoted entry, then x and c), the quoted entry ends at the
        // closing quote, " x" is skipped up to the comma, and the entries come out as a,b and c.
        if (i < n && b[i] == '"') {
            from = i + 1;
            to = from;
            while (to < n && b[to] != '"')
                ++to;
            // An unclosed quote takes the rest of the text as the entry.
            i = to < n ? to + 1 : n;
            // Whatever follows the closing quote up to the delimiter is dropped.
            while (i < n && !isEnd(i))
                ++i;
        } else {
            while (to < n && !isEnd(to))
                ++to;
            i = to;
        }
        entries << entryText(b + from, to - from);
        // CR LF is consumed as one line end, so "a\r\nb" gives a and b; a final line end adds no
        // entry, but a comma just before it adds an empty one.
        if (i < n) {
            if (b[i] == ',') {
                ++i;
            } else if (b[i] == '\r') {
                ++i;
                if (i < n && b[i] == '\n')
                    ++i;
            } else {
                ++i;
            }
        }
    }
    return entries;
}

QStringList documentsOf(const QStringList &entries)
{
    QStringList docs;
    // Index 0 is the header entry; blank lines and stray commas produce empty entries, which are
    // dropped.
    for (qsizetype i = 1; i < entries.size(); ++i)
        if (!entries[i].isEmpty())
            docs << entries[i];
    return docs;
}

bool readEntries(const QString &path, QStringList *entries, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    // A read error after opening is caught here, so partial data is never parsed.
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    *entries = parseEntries(bytes);
    return true;
}

QByteArray serialize(const QStringList &documents)
{
    QByteArray out = header().toUtf8() + "\r\n";
    for (const QString &d : documents)
        out += d.toUtf8() + "\r\n";
    return out;
}

bool write(const QString &path, const QStringList &documents, QString *error)
{
    QSaveFile f(path);
    const QByteArray bytes = serialize(documents);
    // A short write also counts as a failure, and cancelWriting then discards the new content.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

} // namespace ProjectFile
