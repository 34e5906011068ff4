#pragma once

#include <QString>
#include <optional>

// A page's status-bar text (window.status, and window.defaultStatus for
// when no status is set). The web engine keeps such writes to itself, so
// the built-in preview runs this script in the page's own world as each
// document is created (frames too): both properties keep working for the
// page, and every write is also reported as a console message that starts
// with a marker. The window reads those messages back with `read`.
class PageStatus {
public:
    // marker: a text no page writes by chance (one per window).
    explicit PageStatus(QString marker);

    QString script() const;

    struct Write {
        bool isDefault = false; // defaultStatus, else status
        QString value;
    };
    // The write a console message reports, or nothing for the page's own
    // messages.
    std::optional<Write> read(const QString &consoleMessage) const;

    // Takes a write; true when the text to show changed.
    bool take(const Write &w);
    // What the status bar shows: the status, or the default status while
    // the status is empty; on one line.
    QString text() const;
    // A new document: nothing set.
    void clear();

    // A fresh random marker.
    static QString newMarker();

private:
    QString m_marker;
    QString m_status;
    QString m_default;
};
