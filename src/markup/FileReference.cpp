#include "markup/FileReference.h"

#include <QDir>

namespace FileReference {

QString make(const QString &path, bool fullPathReferences)
{
    if (!fullPathReferences) {
        const QString native = QDir::toNativeSeparators(path);
        // With no separator the index is -1, so the whole text is kept: "a.gif" stays "a.gif".
        return native.mid(native.lastIndexOf(QDir::separator()) + 1);
    }
    const QString &p = path;
#ifdef Q_OS_WIN
    return QStringLiteral("file:///") + p;
#else
    return QStringLiteral("file://") + p;
#endif
}

bool isFileReference(const QString &ref) { return ref.startsWith(QLatin1String("file:"), Qt::CaseInsensitive); }

QString toPath(const QString &ref)
{
    if (!ref.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return ref;
    QString rest = ref.mid(7);
#ifdef Q_OS_WIN
    if (rest.startsWith(QLatin1Char('/')) && rest.size() > 2 && rest[2] == QLatin1Char(':'))
        rest.remove(0, 1);
#endif
    return rest;
}

} // namespace FileReference
