#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// giflib (DGifSlurp) as an independent decoder: each frame's place and its
// pixels as colours (index through the frame's own table, else the global one).
struct DecodedFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<quint32> rgb; // row by row, top to bottom
    bool operator==(const DecodedFrame &) const = default;
};
struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    QList<DecodedFrame> frames;
};
Decoded giflibDecode(const QByteArray &bytes);

QString fixturePath(const QString &name);
QByteArray fixture(const QString &name);
