#include "SiteGenerator.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace SiteGenerator {

namespace {
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}
QString folderName(int f) { return QStringLiteral("f%1").arg(f, 2, 10, QLatin1Char('0')); }
} // namespace

QString make(const QString &root, int folders, int docsPerFolder, int imageBytes)
{
    QDir().mkpath(root);
    QByteArray index = "<HTML><HEAD><TITLE>Site</TITLE></HEAD><BODY>\r\n";
    QRandomGenerator rng(42);
    QByteArray image(imageBytes, Qt::Uninitialized);
    for (int f = 0; f < folders; ++f) {
        const QString dir = root + QLatin1Char('/') + folderName(f);
        QDir().mkpath(dir);
        const QByteArray next = folderName((f + 1) % folders).toLatin1();
        index += "<A HREF=\"" + folderName(f).toLatin1() + "/doc" + folderName(f).toLatin1() + "000.html\">Part " + QByteArray::number(f) + "</A><BR>\r\n";
        for (int d = 0; d < docsPerFolder; ++d) {
            // Names are unique across folders: the published site is flat.
            const QByteArray here = folderName(f).toLatin1();
            const QByteArray n = here + QByteArray::number(d).rightJustified(3, '0');
            const QByteArray n2 = here + QByteArray::number((d + 1) % docsPerFolder).rightJustified(3, '0');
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
            rng.fillRange(reinterpret_cast<quint32 *>(image.data()), image.size() / 4);
            writeFile(dir + QStringLiteral("/img") + QString::fromLatin1(n) + QStringLiteral(".jpg"), image);
        }
    }
    index += "</BODY></HTML>\r\n";
    const QString path = root + QStringLiteral("/index.html");
    writeFile(path, index);
    return path;
}

QByteArray bigDocument(qsizetype bytes)
{
    QByteArray out;
    out.reserve(bytes + 4096);
    out += "<HTML><HEAD><TITLE>Big</TITLE></HEAD><BODY>\r\n";
    int i = 0;
    while (out.size() < bytes) {
        const QByteArray n = QByteArray::number(i % 5000);
        out += "<P CLASS=\"text\">A paragraph of ordinary text with <B>bold</B>, <I>italic</I> and <FONT SIZE=2>small"
               "</FONT> words, long enough to look like a real page.</P>\r\n";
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
