#pragma once

#include <QSettings>
#include <QString>

// The site the browser downloads ActiveX controls from (scheme and host,
// no trailing slash), kept in the per-user store. The ActiveX dialogs read
// it; the program options dialog edits it.
namespace DownloadBase {

inline QString defaultBase() { return QStringLiteral("http://www.microsoft.com"); }
inline QString key() { return QStringLiteral("ActiveX/DownloadBase"); }

// The text as it is stored: trimmed, without trailing slashes; empty means
// the default.
inline QString normalised(const QString &typed)
{
    QString t = typed.trimmed();
    while (t.endsWith(QLatin1Char('/')))
        t.chop(1);
    return t.isEmpty() ? defaultBase() : t;
}

inline QString get(QSettings &store) { return normalised(store.value(key()).toString()); }

inline void set(QSettings &store, const QString &typed)
{
    const QString t = normalised(typed);
    if (t == defaultBase())
        store.remove(key());
    else
        store.setValue(key(), t);
    store.sync();
}

} // namespace DownloadBase
