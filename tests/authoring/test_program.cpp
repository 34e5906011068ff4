/*
 * Runs the built orvanta program as a child process to check its --convert mode, and checks its
 * help window's context-to-page mapping in-process. The orvanta helper starts the executable from
 * the build output folder, waits for it to end and returns the exit code with everything it wrote
 * to standard error. Each conversion test creates its files in a TestEnv work folder, runs the
 * program, and then reads the output back through Pexscript::readFile or compares it byte for
 * byte. The help test builds the window directly from the help folder in the source tree.
 */
#include "TestEnv.h"
#include "authoring/ObjectDialogs.h"
#include "authoring/OrvantaProgram.h"
#include "wizard/PexscriptFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString errors;
};

// Only standard error is captured and standard output is left unread, so any message a test
// matches must be written to stderr.
ProgramRun orvanta(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(PEXORA_OUTPUT_DIR "/orvanta"), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// A minimal HotDog wizard with CRLF line ends: one page holding a label at LEFT=10 and a text box
// placed relative to it by LEFT=+4, then a skeleton whose single line must become the converted
// htmlTemplate without its CRLF.
const QByteArray kHotDog = "{INFO NAME=\"greeting\"}\r\n{PAGE}\r\n{LABEL LEFT=10 TOP=20 CAPTION=\"Your name:\"}\r\n"
                           "{TEXT NAME=who LEFT=+4 WIDTH=150 DEFAULT=\"nobody\"}\r\n{SKELETON}\r\n<P>Hello who%</P>\r\n";

} // namespace

TEST(OrvantaConvert, TurnsAHotDogWizardIntoPexscript)
{
    TestEnv env;
    const QString in = env.writeFile(QStringLiteral("greeting.hdw"), kHotDog);
    const QString out = env.workPath(QStringLiteral("greeting.ls"));
    const ProgramRun r = orvanta({QStringLiteral("--convert"), in, out});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const Pexscript::ReadResult back = Pexscript::readFile(out);
    ASSERT_TRUE(back.loaded());
    ASSERT_EQ(back.script.pages.size(), 1);
    ASSERT_EQ(back.script.pages[0].textBoxes.size(), 1);
    EXPECT_EQ(back.script.pages[0].textBoxes[0].name, "who");
    EXPECT_EQ(back.script.pages[0].labels[0].text, "Your name:");
    // The text box sits right of the label, as wide as its caption measured.
    EXPECT_GT(back.script.pages[0].textBoxes[0].left, 10 + 4);
    EXPECT_EQ(back.script.htmlTemplate, "<P>Hello who%</P>");
    // The conversion must leave the input file byte for byte as it was.
    EXPECT_EQ(TestEnv::readFile(in), kHotDog);
}

TEST(OrvantaConvert, FailuresWriteNothingAndSaySo)
{
    TestEnv env;
    const QString hdw = env.writeFile(QStringLiteral("old.hdw"), kHotDog);
    const QString notWizard = env.writeFile(QStringLiteral("page.html"), "<HTML></HTML>");
    // Each case pairs an input and an output path with text that must appear in standard error.
    // The first three cover the loader's messages, the fourth an unrecognised format, the fifth a
    // file converted onto itself, and the sixth a save into a folder that does not exist.
    const struct {
        QString input, output;
        QString message;
    } cases[] = {
        // Without a window the message names the file and the cause.
        {env.workPath(QStringLiteral("missing.ls")), env.workPath(QStringLiteral("a.ls")),
         QStringLiteral("orvanta: Trouble loading file ") + env.workPath(QStringLiteral("missing.ls"))
             + QStringLiteral(": no such file. Stopped loading now.\n")},
        {env.work.path(), env.workPath(QStringLiteral("d.ls")),
         QStringLiteral("orvanta: Trouble loading file ") + env.work.path()
             + QStringLiteral(": it is a folder. Stopped loading now.\n")},
        {env.writeFile(QStringLiteral("cut.ls"), "Pexscript v1.0\r\npage\r\ntbox(\"a\",\"b\",1)\r\n"),
         env.workPath(QStringLiteral("e.ls")),
         QStringLiteral("orvanta: Trouble loading file ") + env.workPath(QStringLiteral("cut.ls"))
             + QStringLiteral(": line 3: a field is missing. Stopped loading now.\n")},
        {notWizard, env.workPath(QStringLiteral("b.ls")),
         QStringLiteral("orvanta: Cannot recognise file format of ") + notWizard + QStringLiteral(".\n")},
        {hdw, hdw, hdw + QStringLiteral(" is a HotDog wizard file.")},
        {hdw, env.workPath(QStringLiteral("no/folder/c.ls")),
         QStringLiteral("Could not save ") + env.workPath(QStringLiteral("no/folder/c.ls"))},
    };
    for (const auto &c : cases) {
        // If there is no output file beforehand, it reads as empty and must still not exist after
        // the failed run. Otherwise its earlier bytes must survive, as in the case that names the
        // input as its own output.
        const QByteArray before = QFileInfo::exists(c.output) ? TestEnv::readFile(c.output) : QByteArray();
        const ProgramRun r = orvanta({QStringLiteral("--convert"), c.input, c.output});
        EXPECT_EQ(r.exitCode, 1) << c.message.toStdString();
        EXPECT_TRUE(r.errors.contains(c.message)) << r.errors.toStdString();
        if (before.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(c.output));
        else
            EXPECT_EQ(TestEnv::readFile(c.output), before);
    }
    // With only one path after --convert the program exits with 2, which keeps a usage error apart
    // from the conversion failures above.
    EXPECT_EQ(orvanta({QStringLiteral("--convert"), hdw}).exitCode, 2);
}

// A wizard that Orvanta wrote converts to the very same bytes: the shipped
// wizards, and one whose template spans several lines.
TEST(OrvantaConvert, APexscriptFileComesOutByteForByte)
{
    TestEnv env;
    QStringList inputs;
    // Collects every shipped .ls wizard under the source tree's wizards folder, searched
    // recursively. At least six must be found, so a moved folder fails the test instead of letting
    // it check nothing.
    QDirIterator it(QStringLiteral(PEXORA_SOURCE_DIR "/wizards"), {QStringLiteral("*.ls")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        inputs << it.next();
    ASSERT_GE(inputs.size(), 6);
    // This added wizard has an html section spanning several lines, including a {/SKELETON} line
    // and a blank line, and all of them must come out unchanged.
    inputs << env.writeFile(QStringLiteral("multi.ls"),
                            "Pexscript v1.0\r\npage\r\ntbox(\"who\",\"you\",0,20,200,19)\r\nhtml\r\n<TABLE>\r\n"
                            "  <TR><TD>who%</TD></TR>\r\n{/SKELETON}\r\n\r\n</TABLE>\r\n");
    for (const QString &in : std::as_const(inputs)) {
        SCOPED_TRACE(in.toStdString());
        const QString out = env.workPath(QStringLiteral("out.ls"));
        // The output is removed first so that a stale file left by the previous input cannot pass
        // the byte comparison.
        QFile::remove(out);
        const ProgramRun r = orvanta({QStringLiteral("--convert"), in, out});
        EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
        EXPECT_EQ(TestEnv::readFile(out), TestEnv::readFile(in));
    }
}

TEST(OrvantaHelp, EveryWindowHasItsPage)
{
    const QString help = QStringLiteral(PEXORA_SOURCE_DIR "/help");
    std::unique_ptr<HelpWindow> owner(makeOrvantaHelpWindow(help));
    HelpWindow &w = *owner;
    EXPECT_EQ(w.pageForContext(0), "orvanta.html");
    // Every context from Contents through TestRun must map to a page whose name starts with
    // orvanta and which exists in the help folder.
    for (int context = OrvantaHelp::Contents; context <= OrvantaHelp::TestRun; ++context) {
        const QString page = w.pageForContext(context);
        EXPECT_TRUE(page.startsWith(QStringLiteral("orvanta"))) << context;
        EXPECT_TRUE(QFileInfo::exists(help + QLatin1Char('/') + page)) << page.toStdString();
    }
    // Showing a context loads its page into the browser, so the document title shows that the List
    // context reaches the listbox page.
    w.showContext(OrvantaHelp::List);
    EXPECT_EQ(w.browser()->documentTitle(), "Listbox Details");
}
