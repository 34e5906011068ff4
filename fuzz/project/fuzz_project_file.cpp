// Feeds arbitrary bytes to the project-file reader, and checks that what
// the writer writes for the documents read comes back unchanged when the
// paths are ones the format can hold.
#include "project/ProjectFile.h"

#include <cstdlib>

namespace {
bool writable(const QString &p)
{
    if (p.isEmpty() || p.startsWith(QLatin1Char(' ')) || p.startsWith(QLatin1Char('\t')) || p.startsWith(QLatin1Char('"')))
        return false;
    for (const QChar c : p)
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList entries = ProjectFile::parseEntries(bytes);
    const QStringList docs = ProjectFile::documentsOf(entries);
    for (const QString &d : docs)
        if (d.isEmpty())
            std::abort();
    QStringList keep;
    for (const QString &d : docs)
        if (writable(d))
            keep << d;
    const QStringList back = ProjectFile::parseEntries(ProjectFile::serialize(keep));
    if (back.value(0) != ProjectFile::header() || ProjectFile::documentsOf(back) != keep)
        std::abort();
    return 0;
}
