#pragma once

#include <QIODevice>
#include <QString>

#include <memory>

// A file that is written whole or not at all. The bytes go to a temporary
// file beside the target, which commit() renames over the target; until then
// the target keeps its old content, and a failed or cancelled write leaves no
// trace. Replacing an existing file flushes the new content to disk before the
// rename, so even a crash leaves the old content or the new, never a mix.
// Making a new file skips that flush: nothing existing can be lost, and the
// flush is most of the time spent writing many small files (batch output).
// A symbolic link is written through: the file it names is replaced.
class AtomicFile
{
public:
    explicit AtomicFile(const QString &target);
    ~AtomicFile(); // without commit() the temporary file is removed
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    bool open();
    QIODevice &device(); // the temporary file: open for writing between open() and commit()/cancel()
    bool commit();
    void cancel();
    QString errorString() const { return m_error; } // why open() or commit() failed
    bool replacesExisting() const { return m_existed; }

    // open(), write `bytes`, commit(), in one call.
    static bool write(const QString &target, const QByteArray &bytes, QString *error = nullptr);

private:
    QString m_target;
    QString m_error;
    bool m_existed = false;
    struct Private;
    std::unique_ptr<Private> d;
};
