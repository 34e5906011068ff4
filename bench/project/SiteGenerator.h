#pragma once

#include <QByteArray>
#include <QString>

// Test sites for the benchmarks.
namespace SiteGenerator {

// A site of `folders` folders under root, each with docsPerFolder documents
// and as many JPEG-named images of imageBytes bytes. root/index.html links
// to the first document of every folder; every document links to the next
// one in its folder and to a document of the next folder through "../",
// and shows its own image and one of the next folder. Returns the path of
// index.html.
QString make(const QString &root, int folders = 20, int docsPerFolder = 100, int imageBytes = 100 * 1000);

// An HTML text of about `bytes` bytes with a reference every few hundred
// bytes among ordinary markup.
QByteArray bigDocument(qsizetype bytes);

} // namespace SiteGenerator
