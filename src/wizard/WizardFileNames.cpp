/*
 * Vets names from wizard files: a bare name for copying beside the document, or an image path kept
 * inside the wizard's folder, which comes back empty when the name is refused.
 */
#include "wizard/WizardFileNames.h"

#include <QStringList>

namespace WizardFileNames {

bool isBareFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // For example "C:a" is refused, but "1:a" passes because the first character must be a letter.
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        return false; // a drive ("C:name") on some systems
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

QString imagePath(const QString &wizardFolder, const QString &file)
{
    if (file.isEmpty() || file.contains(QChar(0)))
        return {};
    QString rel = file;
    // Backslashes become slashes first, so "..\x" splits into ".." and "x" and the part check
    // below refuses it.
    rel.replace(u'\\', u'/');
    if (rel.startsWith(u'/'))
        return {};
    if (rel.size() >= 2 && rel[1] == u':' && rel[0].isLetter())
        return {};
    const QStringList parts = rel.split(u'/');
    for (const QString &part : parts)
        if (part == QLatin1String(".."))
            return {};
    return wizardFolder + QLatin1Char('/') + rel;
}

} // namespace WizardFileNames
