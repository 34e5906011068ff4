/*
 * Writes synthetic HTML test material for the benchmarks. make writes a folder site of documents
 * and random-byte images whose links form rings within and across folders. makeDocs writes a
 * documentation-like tree: shared stylesheets, fonts and pictures, plus per-section pages split
 * between the section folder and its api subfolder. bigDocument builds one HTML text in memory,
 * appending paragraphs until it reaches a requested size. make and makeDocs write every file
 * through writeFile and draw random bytes from generators with fixed seeds.
 */
#include "SiteGenerator.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace SiteGenerator {

namespace {
// Failures are silent: if the file cannot be opened, nothing is written and the caller is not
// told. Opening with WriteOnly truncates any existing file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}
// The number is zero-padded to at least two digits and never truncated: 3 gives "f03", 120 gives
// "f120".
QString folderName(int f) { return QStringLiteral("f%1").arg(f, 2, 10, QLatin1Char('0')); }
} // namespace

QString make(const QString &root, int folders, int docsPerFolder, int imageBytes)
{
    QDir().mkpath(root);
    QByteArray index = "<HTML><HEAD><TITLE>Site</TITLE></HEAD><BODY>\r\n";
    QRandomGenerator rng(42);
    // One buffer serves every image and is refilled with fresh random words before each write.
    QByteArray image(imageBytes, Qt::Uninitialized);
    for (int f = 0; f < folders; ++f) {
        const QString dir = root + QLatin1Char('/') + folderName(f);
        QDir().mkpath(dir);
        // The ring wraps around: with 20 folders, folder 19 points at f00. With zero folders the
        // loop body never runs, so this modulo is never reached.
        const QByteArray next = folderName((f + 1) % folders).toLatin1();
        // The link targets the folder's first document: for f = 3 it is "f03/docf03000.html".
        index += "<A HREF=\"" + folderName(f).toLatin1() + "/doc" + folderName(f).toLatin1() + "000.html\">Part " + QByteArray::number(f) + "</A><BR>\r\n";
        for (int d = 0; d < docsPerFolder; ++d) {
            // Names are unique across folders: the published site is flat.
            const QByteArray here = folderName(f).toLatin1();
            // Folder 3, document 7 gives "f03007". rightJustified pads but does not cut, so
            // document 1000 gives "f031000".
            const QByteArray n = here + QByteArray::number(d).rightJustified(3, '0');
            // The next-document link wraps to 000 after the folder's last document.
            const QByteArray n2 = here + QByteArray::number((d + 1) % docsPerFolder).rightJustified(3, '0');
            // This is the same document number in the next folder, used for both the cross-folder
            // image and link.
            const QByteArray across = next + QByteArray::number(d).rightJustified(3, '0');
            QByteArray doc = "<HTML><HEAD><TITLE>Page " + n + "</TITLE></HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n";
            for (int p = 0; p < 8; ++p)
                doc += "<P>Some text of the page, with <B>bold</B> and <I>italic</I> words, for the scanner to pass "
                       "over on its way to the references.</P>\r\n";
            doc += "<IMG SRC=\"img" + n + ".jpg\" WIDTH=100 HEIGHT=100>\r\n";
            doc += "<IMG SRC=\"../" + next + "/img" + across + ".jpg\">\r\n";
            doc += "<A HREF=\"doc" + n2 + ".html#top\">next</A>\r\n";
            doc += "<A HREF=\"../" + next + "/doc" + across + ".html\">across</A>\r\n";
            doc += "<A HREF=\"../index.html\">home</A> <A HREF=\"http://example.org/\">web</A>\r\n</BODY></HTML>\r\n";
            writeFile(dir + QStringLiteral("/doc") + QString::fromLatin1(n) + QStringLiteral(".html"), doc);
            // fillRange writes image.size() / 4 whole 32-bit words into the buffer.
            rng.fillRange(reinterpret_cast<quint32 *>(image.data()), image.size() / 4);
            writeFile(dir + QStringLiteral("/img") + QString::fromLatin1(n) + QStringLiteral(".jpg"), image);
        }
    }
    index += "</BODY></HTML>\r\n";
    const QString path = root + QStringLiteral("/index.html");
    // The index is written after all folders, so it is complete when its path is returned.
    writeFile(path, index);
    return path;
}

QString makeDocs(const QString &root, int docs, int sections)
{
    QRandomGenerator rng(7);
    QDir().mkpath(root + QStringLiteral("/_static/fonts"));
    QDir().mkpath(root + QStringLiteral("/_images"));
    // This gives 200 pictures of 16,000 bytes each, named pic0.png to pic199.png.
    constexpr int kImages = 200;
    constexpr int kSheets = 4;
    QByteArray picture(16 * 1000, Qt::Uninitialized);
    for (int i = 0; i < kImages; ++i) {
        rng.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
        writeFile(root + QStringLiteral("/_images/pic%1.png").arg(i), picture);
    }
    for (int i = 0; i < kSheets; ++i) {
        // Each sheet imports the next one, and base3 imports base0, so the imports form a cycle.
        QByteArray css = "@import url(\"base" + QByteArray::number((i + 1) % kSheets) + ".css\");\n";
        for (int r = 0; r < 200; ++r)
            css += ".rule" + QByteArray::number(r) + " { margin: 0 " + QByteArray::number(r % 7) +
                   "px; color: #333; }\n";
        // The font URL is relative to _static, while the background URL climbs to the root's
        // _images folder.
        css += "@font-face { font-family: F; src: url('fonts/f" + QByteArray::number(i) + ".woff2') format('woff2'); }\n";
        css += "body { background: url(../_images/pic" + QByteArray::number(i) + ".png) repeat-x; }\n";
        writeFile(root + QStringLiteral("/_static/base%1.css").arg(i), css);
        // The picture buffer is reused, filled with new random words, to give each font file its
        // bytes.
        rng.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
        writeFile(root + QStringLiteral("/_static/fonts/f%1.woff2").arg(i), picture);
    }
    writeFile(root + QStringLiteral("/_static/search.js"), QByteArray(20000, 'x'));

    // With the defaults, 2000 / 20 gives 100 pages per section and half = 50. There are never
    // fewer than 2 pages, so half is at least 1 and page 0 is never deep.
    const int perSection = qMax(2, docs / sections);
    const int half = perSection / 2;
    auto pageName = [](int p) { return "page" + QByteArray::number(p).rightJustified(3, '0') + ".html"; };
    QByteArray rootIndex = "<!DOCTYPE html>\n<html><head><link rel=\"stylesheet\" href=\"_static/base0.css\"></head><body>\n";
    for (int s = 0; s < sections; ++s) {
        const QByteArray sec = "s" + QByteArray::number(s).rightJustified(2, '0');
        const QByteArray next = "s" + QByteArray::number((s + 1) % sections).rightJustified(2, '0');
        QDir().mkpath(root + QLatin1Char('/') + QString::fromLatin1(sec) + QStringLiteral("/api"));
        rootIndex += "<li><a class=\"reference internal\" href=\"" + sec + "/index.html\">Section " + sec + "</a></li>\n";
        for (int p = 0; p < perSection; ++p) {
            // Page 0 of a section is its index.html; the rest are pageNNN.html,
            // the first half beside it and the second in api/.
            const bool deep = p > half;
            // up leads back to the root: one level from the section folder, two from api.
            const QByteArray up = deep ? "../../" : "../";
            const QByteArray name = p == 0 ? QByteArray("index.html") : pageName(p);
            QByteArray doc = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>" + sec + " " +
                             name + "</title>\n";
            for (int k = 0; k < 2; ++k)
                doc += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + up + "_static/base" +
                       QByteArray::number((p + k) % kSheets) + ".css\" />\n";
            doc += "<script data-url_root=\"" + up + "\" src=\"" + up + "_static/search.js\"></script>\n</head>\n<body>\n";
            doc += "<div class=\"related\"><a class=\"reference\" href=\"" + up + "index.html\" title=\"Home\">Home</a> "
                   "<a class=\"reference\" href=\"" + up + next + "/index.html\">Next section</a></div>\n";
            for (int para = 0; para < 24; ++para) {
                doc += "<p class=\"body\">Ordinary documentation text with <code class=\"docutils literal\"><span "
                       "class=\"pre\">code</span></code>, <em>emphasis</em> and <strong>strong</strong> words, long "
                       "enough to be a real paragraph of a real manual page.\n";
                // The target lies in 1..perSection-1, so it is never page 0, the section's index.
                const int target = int(rng.bounded(perSection - 1)) + 1;
                const bool targetDeep = target > half;
                // The relative link depends on where both pages live. A deep page linking a
                // shallow one writes "../page010.html"; a shallow page linking a deep one writes
                // "api/page060.html"; pages on the same level use the bare name.
                QByteArray href = (deep == targetDeep) ? pageName(target) : (deep ? "../" + pageName(target) : "api/" + pageName(target));
                doc += "See <a class=\"reference internal\" href=\"" + href + "#sec" + QByteArray::number(para) +
                       "\" title=\"x\"><span class=\"std std-ref\">page " + QByteArray::number(target) + "</span></a>";
                if (para % 6 == 0)
                    doc += " and <a class=\"reference external\" href=\"https://example.org/" + QByteArray::number(para) +
                           "\">the web</a>";
                doc += ".</p>\n";
                if (para % 8 == 3)
                    doc += "<img alt=\"figure\" class=\"align-center\" src=\"" + up + "_images/pic" +
                           QByteArray::number(rng.bounded(kImages)) + ".png\" style=\"width: 50%;\" />\n";
            }
            // For deep pages, up.mid(3) drops one "../" so the link reaches the section's
            // index.html. Shallow pages link index.html beside them, which for page 0 is itself.
            doc += "<a class=\"reference internal\" href=\"" + (deep ? up.mid(3) : QByteArray()) + "index.html\">Up</a>\n"
                   "</body></html>\n";
            writeFile(root + QLatin1Char('/') + QString::fromLatin1(sec) + (deep ? QStringLiteral("/api/") : QStringLiteral("/")) +
                          QString::fromLatin1(name),
                      doc);
        }
    }
    rootIndex += "</body></html>\n";
    const QString path = root + QStringLiteral("/index.html");
    writeFile(path, rootIndex);
    return path;
}

QByteArray bigDocument(qsizetype bytes)
{
    QByteArray out;
    // The extra 4096 bytes leave room for the last paragraph, which can overshoot bytes, and for
    // the closing tags.
    out.reserve(bytes + 4096);
    out += "<HTML><HEAD><TITLE>Big</TITLE></HEAD><BODY>\r\n";
    int i = 0;
    // The size is checked only before each paragraph, so the result ends a little past bytes.
    while (out.size() < bytes) {
        // Numbers cycle through 0..4999, so reference names repeat in long documents.
        const QByteArray n = QByteArray::number(i % 5000);
        out += "<P CLASS=\"text\">A paragraph of ordinary text with <B>bold</B>, <I>italic</I> and <FONT SIZE=2>small"
               "</FONT> words, long enough to look like a real page.</P>\r\n";
        // The four reference kinds take turns, one after each paragraph: link, image, table
        // background, then an external link with a named anchor.
        switch (i % 4) {
        case 0: out += "<A HREF=\"pages/page" + n + ".html#s\">link</A>\r\n"; break;
        case 1: out += "<IMG SRC=\"images/pic" + n + ".gif\" ALT=\"pic\">\r\n"; break;
        case 2: out += "<TD BACKGROUND=\"tiles/t" + n + ".jpg\">cell</TD>\r\n"; break;
        default: out += "<A HREF=\"http://example.org/" + n + "\">web</A> <A NAME=\"a" + n + "\" HREF=\"x.html\">x</A>\r\n";
        }
        ++i;
    }
    out += "</BODY></HTML>\r\n";
    return out;
}

} // namespace SiteGenerator
