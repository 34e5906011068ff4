#pragma once

#include <QString>
#include <QStringList>

// The lines of a block without their CR LF (every line must end with one).
inline QStringList blockLines(const QString &block)
{
    QStringList lines = block.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
