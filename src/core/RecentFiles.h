#pragma once

#include <QStringList>

class QSettings;

// The recent-file list: up to four paths under "Recent Files" /
// "RecentFile1" (newest) .. "RecentFile4" (oldest) in the settings store.
class RecentFiles {
public:
    static constexpr int Max = 4;
    explicit RecentFiles(QSettings &s) : m_s(s) {}

    // The stored entries in key order, stopping at the first missing or
    // empty one. Empty when RecentFile1 is missing or empty.
    QStringList entries() const;
    // Adds path as the newest entry unless `shown` (the captions the menus
    // currently show) already holds it exactly; returns whether it changed.
    bool add(const QString &path, const QStringList &shown);

private:
    QSettings &m_s;
};
