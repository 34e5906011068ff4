#pragma once

#include "markup/HtmlChecker.h"

#include <QByteArray>
#include <QStringList>

// A valid page around a piece of a body.
inline QByteArray page(const QByteArray &body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head><title>Test</title></head>\n<body>\n" + body + "\n</body>\n</html>\n";
}

// "rule@line" for every problem, in order.
inline QStringList problemList(const QList<markup::Problem> &problems)
{
    QStringList out;
    for (const markup::Problem &p : problems)
        out.append(QStringLiteral("%1@%2").arg(p.rule).arg(p.line));
    return out;
}

inline QStringList rulesOf(const QByteArray &html, const markup::CheckOptions &options = {})
{
    QStringList out;
    for (const markup::Problem &p : markup::checkHtml(html, options))
        out.append(p.rule);
    return out;
}

#include <ostream>

// Readable strings in the messages of failed expectations.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << l.join(QLatin1String(" | ")).toStdString();
}
