/*
 * Tests how ProjectFile reads and writes project lists. parseEntries splits bytes into entries at
 * line ends and unquoted commas; it skips leading blanks, drops quotes and any text after a
 * closing quote, and decodes both UTF-8 and the windows-1252 case. documentsOf keeps the non-empty
 * entries after the first. write stores a header and one path per CRLF line, readEntries reads the
 * file back, and both report failure on a bad path.
 */
#include "Printers.h"
#include "TestEnv.h"
#include "project/ProjectFile.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char *name;
    QByteArray bytes;
    QStringList entries;
};

class ProjectFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ProjectFileParse, ReadsEntries)
{
    EXPECT_EQ(ProjectFile::parseEntries(GetParam().bytes), GetParam().entries);
}

// Empty lines give empty entries, a final line end adds none, a lone CR or LF also ends a line,
// and an empty file gives no entries at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectFileParse,
    ::testing::Values(
        ParseCase{"written", "[PXA Project]\r\n/a/b.html\r\n/c d/e.htm\r\n", {"[PXA Project]", "/a/b.html", "/c d/e.htm"}},
        // A comma ends an entry: a path holding one comes back as two.
        ParseCase{"comma", "[PXA Project]\r\n/web/a,b.html\r\n", {"[PXA Project]", "/web/a", "b.html"}},
        // Blanks before an entry are skipped, quotes are dropped and keep commas.
        ParseCase{"blanks and quotes", "  [PXA Project]\r\n \t\"/x, y.html\"  tail\r\n", {"[PXA Project]", "/x, y.html"}},
        ParseCase{"empty lines", "[PXA Project]\r\n\r\n/a.html\r\n\r\n", {"[PXA Project]", "", "/a.html", ""}},
        ParseCase{"LF and CR line ends", "[PXA Project]\n/a.html\r/b.html", {"[PXA Project]", "/a.html", "/b.html"}},
        ParseCase{"no final line end", "[PXA Project]\r\n/a.html", {"[PXA Project]", "/a.html"}},
        ParseCase{"unclosed quote", "\"abc,def", {"abc,def"}},
        ParseCase{"windows-1252 bytes", "[PXA Project]\r\n/caf\xe9.html\r\n", {"[PXA Project]", QString::fromUtf8("/caf\xc3\xa9.html")}},
        ParseCase{"utf-8 bytes", "[PXA Project]\r\n/caf\xc3\xa9.html\r\n", {"[PXA Project]", QString::fromUtf8("/caf\xc3\xa9.html")}},
        ParseCase{"empty file", "", {}}),
    [](const auto &info) {
        // Case names hold blanks and hyphens, which gtest does not allow in test names, so every
        // non-alphanumeric character becomes '_'.
        std::string n = info.param.name;
        for (char &c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// The ",," between two paths yields an empty entry, which documentsOf drops along with the empty
// line.
TEST(ProjectFile, DocumentsAreTheNonEmptyEntriesAfterTheFirst)
{
    // A file without the header loses its first entry, whatever it is.
    EXPECT_EQ(ProjectFile::documentsOf(ProjectFile::parseEntries("/first.html\r\n\r\n/second.html,,/third.html\r\n")),
              (QStringList{"/second.html", "/third.html"}));
}

TEST(ProjectFile, WritesHeaderAndOnePathALineWithCrLf)
{
    TestEnv env;
    const QString path = env.workPath("p.prj");
    // The non-ASCII path is written as UTF-8 bytes.
    ASSERT_TRUE(ProjectFile::write(path, {"/a/x.html", QString::fromUtf8("/b/\xc3\xa9.htm")}));
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("[PXA Project]\r\n/a/x.html\r\n/b/\xc3\xa9.htm\r\n"));
    QStringList entries;
    ASSERT_TRUE(ProjectFile::readEntries(path, &entries));
    EXPECT_EQ(ProjectFile::documentsOf(entries), (QStringList{"/a/x.html", QString::fromUtf8("/b/\xc3\xa9.htm")}));

    // An empty list still writes the header line.
    ASSERT_TRUE(ProjectFile::write(path, {}));
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("[PXA Project]\r\n"));
    QString error;
    // write fails and fills error when the target folder does not exist.
    EXPECT_FALSE(ProjectFile::write(env.workPath("missing/p.prj"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    // readEntries returns false for a file that is not there.
    EXPECT_FALSE(ProjectFile::readEntries(env.workPath("none.prj"), &entries));
}

// Inputs the fuzzer once found troublesome are replayed here.
TEST(ProjectFile, FuzzRegressionsParse)
{
    // PEXORA_FUZZ_PROJECT_DIR is joined at compile time. Every file under regressions is parsed,
    // and none may yield an empty document.
    const QDir dir(QStringLiteral(PEXORA_FUZZ_PROJECT_DIR "/regressions"));
    for (const QString &f : dir.entryList(QDir::Files)) {
        const QByteArray bytes = TestEnv::readFile(dir.filePath(f));
        const QStringList entries = ProjectFile::parseEntries(bytes);
        for (const QString &d : ProjectFile::documentsOf(entries))
            EXPECT_FALSE(d.isEmpty()) << f.toStdString();
    }
}

} // namespace
