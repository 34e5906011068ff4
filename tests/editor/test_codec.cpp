/*
 * Tests TextCodec and DocumentFile, which stand between the bytes of a file and the editor's UTF-8
 * text. decode detects a file's encoding, byte order mark and line end and returns UTF-8. encode
 * turns that text back into the recorded format, and fails without touching its output when a
 * character has no byte in that encoding. DocumentFile reads and writes whole files in that format
 * and adds a final line end when the text lacks one. After a failed write, the old file is left as
 * it was and no temporary file stays behind.
 */
#include "TestEnv.h"
#include "editor/DocumentFile.h"
#include "editor/TextCodec.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <csignal>

namespace {

// Decodes and then re-encodes, handing the detected format to the caller when fmt is given; a
// failing encode fails the test.
QByteArray roundTrip(const QByteArray &file, TextFormat *fmt = nullptr)
{
    TextFormat f;
    const QByteArray text = TextCodec::decode(file, &f);
    if (fmt)
        *fmt = f;
    QByteArray out;
    EXPECT_TRUE(TextCodec::encode(text, f, &out));
    return out;
}

} // namespace

TEST(TextCodec, FilesRoundTripByteForByte)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        TextFormat::Encoding enc;
        bool bom;
        TextFormat::LineEnd eol;
    };
    using E = TextFormat::Encoding;
    using L = TextFormat::LineEnd;
    QByteArray all256;
    // Every byte value once. It is not valid UTF-8, so it is read as Windows-1252, and its first
    // line end is the LF byte 10, which comes before 13.
    for (int i = 0; i < 256; ++i)
        all256.append(static_cast<char>(i));
    // Mixed line ends come back unchanged, so the format records only the first line end, CR LF
    // here; a text with no line end at all gets CR LF.
    const Case cases[] = {
        {"utf8 crlf", "<P>caf\xC3\xA9</P>\r\nx\r\n", E::Utf8, false, L::CrLf},
        {"utf8 bom lf", "\xEF\xBB\xBFh\xE2\x82\xAC\ny\n", E::Utf8, true, L::Lf},
        {"cp1252", "caf\xE9 \x80 \x93quoted\x94\r\n", E::Windows1252, false, L::CrLf},
        {"mixed line ends", "a\r\nb\nc\rd\r\n", E::Utf8, false, L::CrLf},
        {"old mac", "a\rb\r", E::Utf8, false, L::Cr},
        {"every byte value", all256, E::Windows1252, false, L::Lf},
        {"no line end", "abc", E::Utf8, false, L::CrLf},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextFormat f;
        EXPECT_EQ(roundTrip(c.bytes, &f), c.bytes);
        EXPECT_EQ(f.encoding, c.enc);
        EXPECT_EQ(f.bom, c.bom);
        EXPECT_EQ(f.lineEnd, c.eol);
    }
}

TEST(TextCodec, Cp1252DecodesToTheRightCharacters)
{
    TextFormat f;
    // Bytes that do not form valid UTF-8 are read as Windows-1252.
    const QByteArray text = TextCodec::decode("\x80\xE9\x9F", &f);
    EXPECT_EQ(QString::fromUtf8(text), QString::fromUtf8("€éŸ"));
}

TEST(TextCodec, InvalidUtf8IsRejected)
{
    // Each string here is rejected; the valid string below mixes a four-byte character with ASCII.
    for (const char *bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "ab\x80"})
        EXPECT_FALSE(TextCodec::isValidUtf8(bad, static_cast<qsizetype>(strlen(bad)))) << bad;
    EXPECT_TRUE(TextCodec::isValidUtf8("\xF0\x9F\x98\x80 plain ascii text here", 25));
    // A bad byte anywhere in a long ASCII run (the runs are checked many
    // bytes at a time), and a good character at the same places.
    for (int at = 0; at < 100; ++at) {
        QByteArray text(100, 'a');
        text[at] = '\x80';
        EXPECT_FALSE(TextCodec::isValidUtf8(text.constData(), text.size())) << at;
        // Replacing the bad byte with a two-byte character gives valid text at every offset, so
        // every position inside and at the edges of the fast ASCII runs is covered.
        text.replace(at, 1, "\xC3\xA9");
        EXPECT_TRUE(TextCodec::isValidUtf8(text.constData(), text.size())) << at;
    }
}

TEST(TextCodec, UnencodableCharacterIsReported)
{
    TextFormat f;
    f.encoding = TextFormat::Encoding::Windows1252;
    // out is preset so the test can see that a failed encode leaves it untouched.
    QByteArray out = "unchanged";
    QString bad;
    // bad receives the character that could not be encoded.
    EXPECT_FALSE(TextCodec::encode(QString::fromUtf8("a \u4e2d b").toUtf8(), f, &out, &bad));
    EXPECT_EQ(bad, QString::fromUtf8("\u4e2d"));
    EXPECT_EQ(out, "unchanged");
}

TEST(DocumentFile, SaveAddsOneLineEndOnlyWhenMissing)
{
    TestEnv env;
    struct Case {
        QByteArray text;
        TextFormat::LineEnd eol;
        QByteArray file;
    };
    const Case cases[] = {
        {"abc", TextFormat::LineEnd::CrLf, "abc\r\n"},
        {"abc\r\n", TextFormat::LineEnd::CrLf, "abc\r\n"},
        {"a\nb", TextFormat::LineEnd::Lf, "a\nb\n"},
        {"a\nb\n", TextFormat::LineEnd::Lf, "a\nb\n"},
        {"", TextFormat::LineEnd::CrLf, "\r\n"},
    };
    // The added line end follows the format, CR LF or LF; text that already ends in one gets
    // nothing more.
    for (const Case &c : cases) {
        TextFormat f;
        f.lineEnd = c.eol;
        const QString p = env.workPath("out.html");
        ASSERT_EQ(DocumentFile::write(p, c.text.constData(), c.text.size(), f), DocumentFile::WriteResult::Ok);
        EXPECT_EQ(TestEnv::readFile(p), c.file);
        // Re-reading and re-saving never grows the file.
        DocumentFile::Loaded l;
        ASSERT_TRUE(DocumentFile::read(p, &l));
        ASSERT_EQ(DocumentFile::write(p, l.text.constData(), l.text.size(), l.format), DocumentFile::WriteResult::Ok);
        EXPECT_EQ(TestEnv::readFile(p), c.file);
    }
}

TEST(DocumentFile, BinaryFileWithNulBytesSavesBackWhole)
{
    TestEnv env;
    QByteArray bin;
    // 2001 bytes with NULs among them; saving them back keeps every byte and adds only the missing
    // final line end.
    for (int i = 0; i < 2000; ++i)
        bin.append(static_cast<char>((i * 37) & 0xFF));
    bin.append('x');
    const QString p = env.writeFile("bin.dat", bin);
    DocumentFile::Loaded l;
    ASSERT_TRUE(DocumentFile::read(p, &l));
    ASSERT_EQ(DocumentFile::write(p, l.text.constData(), l.text.size(), l.format), DocumentFile::WriteResult::Ok);
    EXPECT_EQ(TestEnv::readFile(p), bin + "\n"); // the first line end in the data is LF
}

TEST(DocumentFile, ReadFailsForMissingFilesAndFolders)
{
    TestEnv env;
    DocumentFile::Loaded l;
    QString err;
    EXPECT_FALSE(DocumentFile::read(env.workPath("missing.html"), &l, &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(DocumentFile::read(env.work.path(), &l, &err));
}

TEST(DocumentFile, FailedWriteLeavesTheOldFileIntact)
{
    TestEnv env;
    const QString p = env.writeFile("keep.html", "old contents\r\n");
    // A real write failure that also happens as root: a file-size limit.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lim = old;
    // 4096 bytes is far below the 100000-byte write, so the write cannot complete.
    lim.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    const QByteArray big(100000, 'z');
    QString err;
    const auto r = DocumentFile::write(p, big.constData(), big.size(), TextFormat(), &err);
    // The old limit is put back right after the write and before the checks, so later tests run
    // without it.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(r, DocumentFile::WriteResult::Failed);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(TestEnv::readFile(p), "old contents\r\n");
    EXPECT_EQ(QDir(env.work.path()).entryList(QDir::Files), QStringList{"keep.html"}); // no temporary left behind
}

TEST(DocumentFile, WriteIntoAMissingFolderFails)
{
    TestEnv env;
    QString err;
    // The folder is not created; the write fails and gives a message.
    EXPECT_EQ(DocumentFile::write(env.workPath("no/such/dir/a.html"), "x", 1, TextFormat(), &err),
              DocumentFile::WriteResult::Failed);
    EXPECT_FALSE(err.isEmpty());
}
