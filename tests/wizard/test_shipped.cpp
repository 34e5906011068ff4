/*
 * Checks the wizard scripts shipped with the program. The wizards are first read from the source
 * tree, where each must load without problems, write back byte for byte up to its template, and
 * keep its markers, links, pictures, files and layout consistent. The copies installed by
 * installShipped are then run: with defaults, and with chosen values for two specific wizards,
 * whose output is compared exactly. The last test checks that the build's AppDir copy matches the
 * source files. The helpers shippedWizards and objectNames are shared by every test that walks the
 * scripts.
 */
#include "WizardTestSupport.h"
#include "editor/EditorBuffer.h"
#include "wizard/PexscriptFormat.h"
#include "wizard/WizardFileNames.h"
#include "wizard/WizardResult.h"
#include "wizard/WizardSession.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace WizardTest;

namespace {

// One script the catalogue found, with the category it was listed under.
struct Shipped {
    QString category;
    QString path;
};

// Flattens the catalogue into one list, category by category in the catalogue's order; it is empty
// if root holds no wizards.
QList<Shipped> shippedWizards(const QString &root)
{
    QList<Shipped> out;
    for (const QString &category : WizardCatalogue::categories())
        for (const WizardCatalogue::Entry &e : WizardCatalogue::list(root, category))
            out.append({category, e.path});
    return out;
}

// Gathers the names of text boxes, check boxes and lists, page by page, keeping duplicates so the
// caller can count them; labels, images and selecters are not included.
QStringList objectNames(const WizardScript &s)
{
    QStringList names;
    for (const WizardPage &p : s.pages) {
        for (const TextBoxObject &o : p.textBoxes)
            names << o.name;
        for (const CheckBoxObject &o : p.checkBoxes)
            names << o.name;
        for (const ListBoxObject &o : p.lists)
            names << o.name;
    }
    return names;
}

} // namespace

TEST(ShippedWizards, EveryCategoryHasWizardsInGroupFolders)
{
    // The catalogue reads AppDir/wizards; the source tree's top folder has the same layout.
    const QString root = QStringLiteral(PEXORA_SOURCE_DIR);
    // Lower bounds only, so adding wizards keeps these passing.
    EXPECT_GE(WizardCatalogue::list(root, QStringLiteral("page")).size(), 4);
    EXPECT_GE(WizardCatalogue::list(root, QStringLiteral("java")).size(), 1);
    EXPECT_GE(WizardCatalogue::list(root, QStringLiteral("plugin")).size(), 1);
}

TEST(ShippedWizards, ReadCleanlyAndAreWellFormed)
{
    const QList<Shipped> all = shippedWizards(QStringLiteral(PEXORA_SOURCE_DIR));
    // Without this, an empty tree would let the loop below pass having checked nothing.
    ASSERT_FALSE(all.isEmpty());
    for (const Shipped &w : all) {
        SCOPED_TRACE(w.path.toStdString());
        QFile f(w.path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const Pexscript::ReadResult r = Pexscript::readBytes(bytes);
        ASSERT_TRUE(r.loaded());
        // value(0) gives a default problem when the list is empty, so the message can be built
        // either way.
        EXPECT_TRUE(r.problems.isEmpty()) << r.problems.value(0).line;
        ASSERT_FALSE(r.script.pages.isEmpty());
        const QString folder = QFileInfo(w.path).path();

        // Written as the writer writes it, up to the template.
        const QByteArray written = Pexscript::writeBytes(r.script);
        // If "\r\nhtml\r\n" is absent, indexOf gives -1 and left(-1) returns the whole array, so
        // the comparison then covers all of it.
        EXPECT_EQ(bytes.left(bytes.indexOf("\r\nhtml\r\n")), written.left(written.indexOf("\r\nhtml\r\n")));
        EXPECT_FALSE(bytes.contains("\n\n")) << "line ends are CR LF";
        // Equal counts mean every LF follows a CR, so no bare LF is present.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));

        // The template breaks its lines only between ">" and "<", where the
        // reader's joining loses nothing.
        const QList<QByteArray> templ = bytes.mid(bytes.indexOf("\r\nhtml\r\n") + 8).split('\n');
        // The last two pieces are never tested as a left side. For "<a>\r\n<b>\r\n", the pieces
        // are "<a>\r", "<b>\r" and "", so only i=0 runs.
        for (qsizetype i = 0; i + 2 < templ.size(); ++i) {
            EXPECT_TRUE(templ[i].endsWith(">\r")) << templ[i].toStdString();
            EXPECT_TRUE(templ[i + 1].startsWith('<')) << templ[i + 1].toStdString();
        }

        // Every value has its marker in the template, or in the on value of
        // a check box of an earlier page, which brings the marker in before
        // the value's turn; no marker is the end of another (nothing marks a
        // marker's left end).
        const QStringList names = objectNames(r.script);
        for (const QString &n : names) {
            EXPECT_FALSE(n.isEmpty());
            EXPECT_FALSE(n.contains(u','));
            EXPECT_EQ(names.count(n), 1) << n.toStdString();
            // Starts from the template and adds the on values of check boxes on pages before the
            // one holding n. The break stops at that page, so its own check boxes do not count.
            QString reachable = r.script.htmlTemplate;
            for (const WizardPage &p : r.script.pages) {
                // Wraps a single page in a throwaway script so objectNames can be reused.
                if (objectNames(WizardScript{{p}, {}, {}}).contains(n))
                    break;
                for (const CheckBoxObject &c : p.checkBoxes)
                    reachable += c.onValue;
            }
            // A result of -1 means the marker is absent, so at least 0 is required.
            EXPECT_GE(WizardResult::indexOfFolded(reachable, WizardResult::valueMarker(n)), 0) << n.toStdString();
            for (const QString &other : names) {
                if (other != n) {
                    EXPECT_FALSE(
                        WizardResult::valueMarker(other).endsWith(WizardResult::valueMarker(n), Qt::CaseInsensitive))
                        << n.toStdString() << " ends " << other.toStdString();
                }
            }
        }

        // Links name a text box of their page; pictures and files are there.
        for (const WizardPage &p : r.script.pages) {
            // Only this page's text boxes are collected, so a link to a box on another page fails.
            QStringList boxes;
            for (const TextBoxObject &t : p.textBoxes)
                boxes << t.name;
            for (const FileSelecterObject &s : p.selecters)
                EXPECT_TRUE(boxes.contains(s.link)) << s.link.toStdString();
            for (const ColourSelecterObject &c : p.colours)
                EXPECT_TRUE(boxes.contains(c.link)) << c.link.toStdString();
            for (const ImageObject &img : p.images) {
                const QString path = WizardFileNames::imagePath(folder, img.file);
                // ASSERT returns from the whole test, so wizards after a failing one go unchecked.
                ASSERT_FALSE(path.isEmpty()) << img.file.toStdString();
                QImageReader reader(path);
                const QImage pic = reader.read();
                ASSERT_FALSE(pic.isNull()) << img.file.toStdString();
                // The picture must fit within the declared box; a smaller picture passes.
                EXPECT_LE(pic.width(), img.width);
                EXPECT_LE(pic.height(), img.height);
            }
            // Everything stays inside the PageArea.
            auto inside = [](int left, int top, int width, int height) {
                // Positions are relative to the page area, so the limits are its width and height.
                // An edge landing exactly on the limit passes.
                return left >= 0 && top >= 0 && left + width <= PageArea::Right - PageArea::Left
                    && top + height <= PageArea::Bottom - PageArea::Top;
            };
            for (const LabelObject &o : p.labels)
                EXPECT_TRUE(inside(o.left, o.top, o.width, 16)) << o.text.toStdString();
            for (const TextBoxObject &o : p.textBoxes)
                EXPECT_TRUE(inside(o.left, o.top, o.width, o.height)) << o.name.toStdString();
            for (const FileSelecterObject &o : p.selecters)
                EXPECT_TRUE(inside(o.left, o.top, 23, 22));
            for (const ListBoxObject &o : p.lists)
                EXPECT_TRUE(inside(o.left, o.top, o.width, o.height)) << o.name.toStdString();
            for (const ImageObject &o : p.images)
                EXPECT_TRUE(inside(o.left, o.top, o.width, o.height)) << o.file.toStdString();
        }
        for (const QString &name : r.script.filesToCopy) {
            // Requiring a bare name keeps the joined path inside the wizard's folder.
            EXPECT_TRUE(WizardFileNames::isBareFileName(name));
            EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + name).isFile()) << name.toStdString();
        }
    }
}

// Each shipped wizard run from AppDir with its defaults fills every marker.
TEST(ShippedWizards, RunWithTheirDefaults)
{
    // From here on, the wizards are read from the copies under env.home rather than from the
    // source tree.
    TestEnv env;
    installShipped(env);
    const QList<Shipped> all = shippedWizards(env.home.path());
    ASSERT_GE(all.size(), 6);
    for (const Shipped &w : all) {
        SCOPED_TRACE(w.path.toStdString());
        WizardSession session;
        ASSERT_TRUE(session.load(w.path, *env.prompts));
        // Advances through every page without setting anything, so only defaults reach the output.
        while (session.nextVisible())
            session.next();
        // Each wizard gets its own folder named after the script, so files copied by one cannot
        // satisfy another's check.
        QDir().mkpath(env.workPath(QFileInfo(w.path).baseName()));
        MemoryBuffer buf;
        WizardTarget t;
        t.buffer = &buf;
        t.path = env.workPath(QFileInfo(w.path).baseName() + QStringLiteral("/page.html"));
        t.untitled = false;
        ASSERT_TRUE(session.finish(t, *env.prompts));
        // No prompt may have been raised during load or finish.
        EXPECT_TRUE(env.prompts->shown.isEmpty());
        for (const QString &n : objectNames(session.script()))
            EXPECT_EQ(WizardResult::indexOfFolded(buf.text(), WizardResult::valueMarker(n)), -1) << n.toStdString();
        // The output must begin with markup.
        EXPECT_TRUE(buf.text().startsWith(u'<'));
        for (const QString &f : session.script().filesToCopy)
            EXPECT_TRUE(QFileInfo(QFileInfo(t.path).path() + QLatin1Char('/') + f).isFile());
    }
}

TEST(ShippedWizards, ContactFormWritesTheChosenFields)
{
    TestEnv env;
    installShipped(env);
    WizardSession s;
    ASSERT_TRUE(s.load(env.home.path() + QStringLiteral("/wizards/page/forms/contact_form.ls"), *env.prompts));
    // Values are set on two pages, with next() between them; result() is then compared as a whole.
    s.setText(0, QStringLiteral("me@example.org"));
    s.next();
    s.setChecked(1, true);
    s.selectItem(0, 2);
    EXPECT_EQ(s.result(),
              "<h2>Write to me</h2><form action=\"mailto:me@example.org?subject=Message from my web page\" "
              "method=\"post\" enctype=\"text/plain\"><p>Your e-mail address:<br><input type=\"text\" name=\"email\" "
              "size=\"40\"></p><p>Telephone:<br><input type=\"text\" name=\"phone\" size=\"20\"></p><p>Your "
              "message:<br><textarea name=\"message\" rows=\"15\" cols=\"50\"></textarea></p><p><input "
              "type=\"submit\" value=\"Send\"> <input type=\"reset\" value=\"Clear\"></p></form>");
}

// The applet wizard writes a PARAM tag only for the parameters ticked, as
// its pages say.
TEST(ShippedWizards, AppletParametersAreLeftOutUnlessTicked)
{
    TestEnv env;
    installShipped(env);
    WizardSession s;
    ASSERT_TRUE(s.load(env.home.path() + QStringLiteral("/wizards/java/applets/applet_block.ls"), *env.prompts));
    const QString start = QStringLiteral(
        "<applet code=\"MyApplet.class\" codebase=\".\" width=\"300\" height=\"200\">");
    const QString end = QStringLiteral("Your browser cannot run Java applets.</applet>");
    // Before anything is ticked, only the opening tag and the fallback text remain.
    EXPECT_EQ(s.result(), start + end);
    EXPECT_FALSE(s.result().contains(QStringLiteral("<param"), Qt::CaseInsensitive));
    s.setChecked(1, true); // the second parameter only
    s.next();
    // The second parameter's name and value boxes are filled, giving exactly one PARAM tag below.
    s.setText(2, QStringLiteral("speed"));
    s.setText(3, QStringLiteral("fast"));
    EXPECT_EQ(s.result(), start + QStringLiteral("<param name=\"speed\" value=\"fast\">") + end);

}

// The build puts the wizards into the program's folder (AppDir).
TEST(ShippedWizards, TheBuildCopiesThemIntoAppDir)
{
    // The AppDir path comes from the build as a macro.
    const QString data = QStringLiteral(PEXORA_WIZARD_APPDIR);
    const QDir src(shippedFolder());
    QDirIterator it(src.path(), QDir::Files, QDirIterator::Subdirectories);
    int n = 0;
    while (it.hasNext()) {
        const QString from = it.next();
        // The relative path keeps the folder layout, so page/forms/contact_form.ls maps to
        // data/wizards/page/forms/contact_form.ls.
        const QString to = data + QStringLiteral("/wizards/") + src.relativeFilePath(from);
        EXPECT_EQ(TestEnv::readFile(to), TestEnv::readFile(from)) << to.toStdString();
        ++n;
    }
    // Guards against a wrong or empty source folder, which would let the loop compare nothing and
    // pass.
    EXPECT_GE(n, 12);
}
