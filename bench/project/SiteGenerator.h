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

// A generated documentation tree like the ones documentation tools write:
// `sections` folders, each with an index.html and docs/sections-1 pages
// half in the folder and half in a nested "api" folder (so index.html and
// the page names repeat from folder to folder: name clashes), shared
// "_static" (stylesheets that name fonts and pictures through url()) and
// "_images" folders, and pages whose links hide behind class="..." and
// whose pictures behind alt="...". HTML is most of the bytes. Returns the
// path of the root index.html.
QString makeDocs(const QString &root, int docs = 2000, int sections = 20);

// An HTML text of about `bytes` bytes with a reference every few hundred
// bytes among ordinary markup.
QByteArray bigDocument(qsizetype bytes);

} // namespace SiteGenerator
