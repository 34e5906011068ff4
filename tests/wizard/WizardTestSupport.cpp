/*
 * Test helpers shared by the wizard tests. crlf builds file bytes line by line, and sampleScript
 * builds one script holding every object kind, reset to its start state. The install functions put
 * files under the test environment's home wizards/category/group folders or copy the source tree's
 * wizards there. pngBytes makes an in-memory PNG. The wizard tests feed these helpers' results
 * into the readers and compare the results.
 */
#include "WizardTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>

namespace WizardTest {

// Each line, the last included, is encoded as UTF-8 and ends with CR LF. An empty list gives empty
// bytes.
QByteArray crlf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

WizardScript sampleScript()
{
    WizardScript s;
    WizardPage p1;
    // The initializer gives text, top, left and width, while the file writes left first, as
    // label(4,10,200,...). The comma and quotes test that a label's text survives a round trip.
    p1.labels.append({QStringLiteral("Name, \"as you like\" (any text):"), 10, 4, 200});
    p1.labels.append({QStringLiteral("Second"), -3, 0, 1});
    TextBoxObject who;
    who.name = QStringLiteral("who");
    who.contents = QStringLiteral("nobody");
    who.top = 30;
    who.left = 4;
    who.width = 150;
    who.height = 19;
    p1.textBoxes.append(who);
    TextBoxObject pic;
    pic.name = QStringLiteral("pic");
    pic.contents = QString();
    // Empty contents, written as "".
    pic.top = 60;
    pic.left = 4;
    pic.width = 100;
    pic.height = 19;
    p1.textBoxes.append(pic);
    FileSelecterObject sel;
    sel.top = 60;
    sel.left = 110;
    // The selecter is tied to the text box named "pic". Its filters are description and extension
    // pairs written after the link.
    sel.link = QStringLiteral("pic");
    sel.filters = {{QStringLiteral("GIF pictures"), QStringLiteral("gif")}, {QStringLiteral("Any"), QStringLiteral("*")}};
    p1.selecters.append(sel);
    // A selecter with no filters, written with only its position and link.
    FileSelecterObject bare;
    bare.top = 90;
    bare.left = 110;
    bare.link = QStringLiteral("who");
    p1.selecters.append(bare);
    // Its two numbers are written in the other order, as colour(300,120,"who").
    p1.colours.append({120, 300, QStringLiteral("who")});
    // An image name with a comma and a blank, written last in its record.
    p1.images.append({QStringLiteral("my, picture.png"), 0, 400, 96, 96});
    WizardPage p2;
    CheckBoxObject bold;
    bold.name = QStringLiteral("bold");
    bold.onValue = QStringLiteral("<B>");
    // The off value holds a comma, which reads back intact because it is the record's final field.
    bold.offValue = QStringLiteral("plain, simple");
    bold.top = 5;
    bold.left = 6;
    bold.width = 120;
    bold.caption = QStringLiteral("Bold & loud");
    p2.checkBoxes.append(bold);
    ListBoxObject size;
    size.name = QStringLiteral("size");
    size.items = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("three")};
    size.top = 40;
    size.left = 6;
    size.width = 80;
    size.height = 60;
    p2.lists.append(size);
    // A list with no position set, written with four zero numbers.
    ListBoxObject one;
    one.name = QStringLiteral("one");
    one.items = {QStringLiteral("only")};
    p2.lists.append(one);
    s.pages = {p1, p2};
    s.filesToCopy = {QStringLiteral("a.gif"), QStringLiteral("b.class")};
    // The template mentions each named object with a trailing %.
    s.htmlTemplate = QStringLiteral("<P>who% pic% bold% size% one%</P>");
    // Puts the run-time fields at their start values, so the script compares equal with one
    // freshly read from a file.
    s.resetRunState();
    return s;
}

QString installGroupFile(const TestEnv &env, const QString &category, const QString &group, const QString &fileName,
                         const QByteArray &bytes)
{
    // mkpath creates any missing folders of category/group under the home wizards folder before
    // the file is written.
    const QString dir = env.home.path() + QStringLiteral("/wizards/") + category + QLatin1Char('/') + group;
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + fileName;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QString installWizard(const TestEnv &env, const QString &category, const QString &group, const QString &fileName,
                      const QByteArray &bytes)
{
    // Places the file the same way as installGroupFile.
    return installGroupFile(env, category, group, fileName, bytes);
}

// PEXORA_SOURCE_DIR is a string macro, joined to "/wizards" by literal concatenation at compile
// time.
QString shippedFolder() { return QStringLiteral(PEXORA_SOURCE_DIR "/wizards"); }

void installShipped(const TestEnv &env)
{
    const QDir src(shippedFolder());
    QDirIterator it(src.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // The path relative to the source wizards folder is kept, so category and group subfolders
        // keep their layout in the copy.
        const QString to = env.home.path() + QStringLiteral("/wizards/") + src.relativeFilePath(from);
        QDir().mkpath(QFileInfo(to).path());
        // QFile::copy does not overwrite a file that already exists at the destination.
        QFile::copy(from, to);
    }
}

QByteArray pngBytes(int w, int h)
{
    // A solid red RGB32 picture, encoded as PNG into a byte array through a write-only buffer.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace WizardTest
