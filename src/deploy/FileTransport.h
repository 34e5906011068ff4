/*
 * Declares the transport that deploys into a folder on this machine: each DeployTransport
 * operation works on the local file system under m_root, and canHardLink() reports true because
 * hard links are made with link(2) directly.
 */
#pragma once

#include "deploy/DeployTransport.h"

// A folder on this machine (a mounted share or a local web root).
class FileTransport : public DeployTransport
{
public:
    // The root is stored as given; it does not need to exist until the first makePath.
    explicit FileTransport(const QString &root) : m_root(root) {}
    bool open() override;
    Status size(const QString &path, qint64 &out) override;
    Status read(const QString &path, QByteArray &out) override;
    bool put(const QString &localFile, const QString &path, const std::function<bool(qint64)> &progress) override;
    bool putBytes(const QByteArray &bytes, const QString &path) override;
    bool makePath(const QString &dir) override;
    bool rename(const QString &from, const QString &to) override;
    bool remove(const QString &path) override;
    Status list(const QString &dir, QStringList &names) override;
    bool symlink(const QString &target, const QString &path) override;
    Status readLink(const QString &path, QString &target) override;
    bool hardLink(const QString &from, const QString &to) override;
    bool canHardLink() const override { return true; }

private:
    // Joins a deploy path onto m_root; every operation and each error message uses it.
    QString full(const QString &path) const;
    bool sysFail(const QString &what, const QString &path);
    QString m_root;
};
