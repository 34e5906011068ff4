#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>

// Copying files into the site folder. Both operations write a temporary
// file beside the target and rename it over the target at the end, so a
// failure never leaves a half-written target, and the target takes the
// source's permission bits.
namespace FileCopy {

// The device and inode of the file a copy read (0 where unknown).
struct Opened {
    quint64 device = 0;
    quint64 inode = 0;
};

// Copies the bytes of source to target, replacing target. progress(bytes)
// is called now and then while large files are copied.
bool copy(const QString &source, const QString &target, QString *error = nullptr,
          const std::function<void(qint64)> &progress = {}, Opened *opened = nullptr);

// Writes bytes to target, replacing it, with the given permission bits
// (those of the file it was made from).
bool write(const QString &target, const QByteArray &bytes, uint mode = 0644, QString *error = nullptr);
// The same for bytes given in pieces, written one after the other (a text
// with its rewritten parts, without joining them first).
bool write(const QString &target, const QList<QByteArrayView> &pieces, uint mode = 0644, QString *error = nullptr);

} // namespace FileCopy
