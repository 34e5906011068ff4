/*
 * Checks the preview helpers without any window. PreviewFile::locate picks the temp page's path
 * and folder, PreviewFile::write and charsetName handle encoding, CR LF and failure, and
 * PreviewLayout computes split rectangles from a screen rectangle and a DPI.
 */
#include "TestEnv.h"
#include "preview/PreviewFile.h"
#include "preview/PreviewLayout.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(PreviewFileLocate, UntitledDocumentsUseAppJavaAndSavedOnesTheirOwnFolder)
{
    // One input to locate(): the caption, the untitled flag, and the expected page path and
    // folder.
    struct Case {
        const char *caption;
        bool untitled;
        const char *path;
        const char *folder;
    } cases[] = {
        {"Untitled", true, "/opt/pexora/java/__TEMP.HTM", "/opt/pexora/java"},
        {"Untitled:3", true, "/opt/pexora/java/__TEMP.HTM", "/opt/pexora/java"},
        {"/home/me/site/index.html", false, "/home/me/site/__TEMP.HTM", "/home/me/site"},
        {"/home/me/my site/a.b.htm", false, "/home/me/my site/__TEMP.HTM", "/home/me/my site"},
        {"/page.html", false, "/__TEMP.HTM", "/"},
    };
    for (const Case &c : cases) {
        const auto loc = PreviewFile::locate(QStringLiteral("/opt/pexora/java"), QString::fromUtf8(c.caption), c.untitled);
        EXPECT_EQ(loc.path, QString::fromUtf8(c.path)) << c.caption;
        EXPECT_EQ(loc.folder, QString::fromUtf8(c.folder)) << c.caption;
    }
}

TEST(PreviewFileWrite, WritesTheTextFollowedByCrLfInTheDocumentsEncoding)
{
    struct Case {
        const char *name;
        QByteArray utf8;
        TextFormat format;
        QByteArray file;
        TextFormat::Encoding written;
    };
    TextFormat utf8;
    TextFormat utf8Bom;
    utf8Bom.bom = true;
    TextFormat cp1252;
    cp1252.encoding = TextFormat::Encoding::Windows1252;
    TextFormat lf;
    lf.lineEnd = TextFormat::LineEnd::Lf;
    // Each case gives the input text, the document's format, the exact file bytes expected, and
    // the encoding write() reports having used.
    const Case cases[] = {
        {"plain", "<P>caf\xC3\xA9</P>", utf8, "<P>caf\xC3\xA9</P>\r\n", TextFormat::Encoding::Utf8},
        // The text already ends with a line end: CR LF still follows.
        {"ends with a line", "<P>x</P>\r\n", utf8, "<P>x</P>\r\n\r\n", TextFormat::Encoding::Utf8},
        // Line ends inside the text stay as they are.
        {"lf document", "a\nb", lf, "a\nb\r\n", TextFormat::Encoding::Utf8},
        {"empty", "", utf8, "\r\n", TextFormat::Encoding::Utf8},
        {"bom kept", "x", utf8Bom, "\xEF\xBB\xBFx\r\n", TextFormat::Encoding::Utf8},
        {"windows-1252", "caf\xC3\xA9 \xE2\x82\xAC", cp1252, "caf\xE9 \x80\r\n", TextFormat::Encoding::Windows1252},
        // Characters the code page cannot hold: the page is written as UTF-8.
        {"falls back to utf-8", "\xCE\xB1\xCE\xB2", cp1252, "\xCE\xB1\xCE\xB2\r\n", TextFormat::Encoding::Utf8},
    };
    TestEnv env;
    // One path is reused, so each case overwrites the previous file.
    const QString path = env.workPath(QStringLiteral("__TEMP.HTM"));
    for (const Case &c : cases) {
        TextFormat written;
        QString error;
        // The last argument receives the format actually written, which is how the UTF-8 fallback
        // becomes visible.
        ASSERT_TRUE(PreviewFile::write(path, c.utf8.constData(), c.utf8.size(), c.format, &error, &written)) << c.name;
        EXPECT_EQ(TestEnv::readFile(path), c.file) << c.name;
        EXPECT_EQ(written.encoding, c.written) << c.name;
    }
    TextFormat cp;
    cp.encoding = TextFormat::Encoding::Windows1252;
    EXPECT_EQ(PreviewFile::charsetName(cp), "windows-1252");
    // A default TextFormat counts as UTF-8.
    EXPECT_EQ(PreviewFile::charsetName(TextFormat()), "utf-8");
}

TEST(PreviewFileWrite, AFailedWriteReportsAndLeavesWhatWasThere)
{
    TestEnv env;
    const QByteArray text = "<P>new</P>";
    QString error;
    // No such folder.
    EXPECT_FALSE(PreviewFile::write(env.workPath(QStringLiteral("gone/__TEMP.HTM")), text.constData(), text.size(),
                                    TextFormat(), &error));
    // A failed write must fill the error text.
    EXPECT_FALSE(error.isEmpty());
    // The page's name is taken by a folder: it stays a folder with its file.
    const QString blocked = env.workPath(QStringLiteral("__TEMP.HTM"));
    // A folder created under the page's name makes the write fail. The file inside shows the
    // folder was not removed or replaced.
    ASSERT_TRUE(QDir().mkpath(blocked));
    env.writeFile(QStringLiteral("__TEMP.HTM/keep.txt"), "kept");
    error.clear();
    EXPECT_FALSE(PreviewFile::write(blocked, text.constData(), text.size(), TextFormat(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TestEnv::readFile(blocked + QStringLiteral("/keep.txt")), "kept");
}

TEST(PreviewLayoutSplit, PlacesBothWindowsAsTheMenuEntriesSay)
{
    const QRect screen(0, 0, 1280, 800);
    const auto h = PreviewLayout::horizontal(screen);
    // 800 / 2 = 400 for the main window. The preview starts at 400 and is 400 − 30 = 370 high.
    EXPECT_EQ(h.main, QRect(0, 0, 1280, 400));
    EXPECT_EQ(h.preview, QRect(0, 400, 1280, 370));

    // 330 twips are 22 pixels at 96 dots per inch, 33 at 144.
    EXPECT_EQ(PreviewLayout::twipsToPixels(330, 96), 22);
    EXPECT_EQ(PreviewLayout::twipsToPixels(330, 144), 33);
    const auto v = PreviewLayout::vertical(screen, 96);
    // Half the width, 640, each. The main window is 800 − 22 = 778 high, the preview 800 − 30 =
    // 770.
    EXPECT_EQ(v.main, QRect(0, 0, 640, 778));
    EXPECT_EQ(v.preview, QRect(640, 0, 640, 770));

    // A second screen to the right keeps its own origin; odd sizes round down.
    const auto v2 = PreviewLayout::vertical(QRect(1920, 0, 1025, 769), 96);
    // 1025 / 2 rounds down to 512, so the preview starts at 1920 + 512 = 2432. Heights are 769 −
    // 22 = 747 and 769 − 30 = 739.
    EXPECT_EQ(v2.main, QRect(1920, 0, 512, 747));
    EXPECT_EQ(v2.preview, QRect(2432, 0, 512, 739));
    const auto h2 = PreviewLayout::horizontal(QRect(1920, 0, 1025, 769));
    // 769 / 2 rounds down to 384, and the preview height is 384 − 30 = 354.
    EXPECT_EQ(h2.main, QRect(1920, 0, 1025, 384));
    EXPECT_EQ(h2.preview, QRect(1920, 384, 1025, 354));
}
