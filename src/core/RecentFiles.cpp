/*
 * Keeps the newest paths in numbered settings keys and moves older ones down one key as each new
 * path arrives.
 */
#include "core/RecentFiles.h"

#include <QSettings>

namespace {
QString key(int i) { return QStringLiteral("Recent Files/RecentFile%1").arg(i); }
}

QStringList RecentFiles::entries() const
{
    QStringList out;
    for (int i = 1; i <= Max; ++i) {
        const QString v = m_s.value(key(i)).toString();
        if (v.isEmpty())
            break;
        out << v;
    }
    return out;
}

bool RecentFiles::add(const QString &path, const QStringList &shown)
{
    if (shown.contains(path))
        return false;
    // Copies from the second-oldest key upward so nothing is overwritten before it has moved:
    // [a,b,c,d] plus e gives [e,a,b,c], and d is dropped.
    for (int i = Max - 1; i >= 1; --i) {
        const QString v = m_s.value(key(i)).toString();
        if (!v.isEmpty())
            m_s.setValue(key(i + 1), v);
    }
    m_s.setValue(key(1), path);
    m_s.sync();
    return true;
}
