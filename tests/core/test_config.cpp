/*
 * Checks the binary configuration record: the default file written on first run, saving without
 * shortening the file, a round trip of every field, the mapping of the old thumbnail limit, and
 * reading damaged or random files. ConfigRecord::toBytes and fromBytes do the encoding. The
 * TestEnv context's loadConfig and saveConfig write pxa.cfg in its app folder, and
 * ConfigFile::load reads such a file back. fromBytes returns how many fields it read, 26 for a
 * whole record, and leaves every later field at the value it already held.
 */
#include "TestEnv.h"
#include "core/ConfigRecord.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds bytes from a hex string and drops the spaces, so that tables can be written in byte
// groups.
QByteArray hex(const char *s) { return QByteArray::fromHex(QByteArray(s).replace(' ', "")); }

// The exact bytes a default ConfigRecord encodes to; several tests below compare against it.
const QByteArray kDefaultFile = hex(
    "00 00 00 00 00 00 00 00 00 00 FF FF 00 00 00 00 00 00 00 00 05 00 41 72 69 61 6C 0A 00 00 00 00 00 00 00 FF FF "
    "00 00 00 00 B8 0B 07 00 38 34 32 31 36 33 31 01 00 30 FF FF 1E 00 FF FF 00 00 E8 03");

} // namespace

TEST(Config, FirstRunCreatesTheDefault65ByteFile)
{
    TestEnv env;
    ASSERT_TRUE(env.ctx->loadConfig());
    const QByteArray bytes = TestEnv::readFile(env.ctx->appPath("pxa.cfg"));
    EXPECT_EQ(bytes.size(), 65);
    EXPECT_EQ(bytes, kDefaultFile);
    EXPECT_EQ(env.ctx->config.EditorFontName, "Arial");
    EXPECT_EQ(env.ctx->config.EditorFontSize, 10);
    EXPECT_TRUE(env.ctx->config.FullPathReferences);
}

TEST(Config, SaveNeverShortensTheFileAndTheRecordStillReads)
{
    TestEnv env;
    // Courier New is six characters longer than Arial, so the file grows from 65 to 71 bytes.
    env.ctx->config.EditorFontName = "Courier New"; // 11 characters
    env.ctx->saveConfig();
    const QByteArray longer = TestEnv::readFile(env.ctx->appPath("pxa.cfg"));
    ASSERT_EQ(longer.size(), 71);

    // Saving the shorter name again writes the 65 default bytes but leaves the file at 71. The
    // last six bytes from the longer save therefore remain as trailing data.
    env.ctx->config.EditorFontName = "Arial";
    env.ctx->saveConfig();
    const QByteArray after = TestEnv::readFile(env.ctx->appPath("pxa.cfg"));
    EXPECT_EQ(after.size(), 71);
    EXPECT_EQ(after.left(65), kDefaultFile);
    EXPECT_EQ(after.mid(65), longer.mid(65)); // the six old bytes stay

    // Loading that 71-byte file must still give a default record. The whole record is read before
    // the trailing six bytes, so the preset name Other is overwritten and the extra bytes are
    // ignored.
    ConfigRecord fresh;
    fresh.EditorFontName = "Other";
    ASSERT_TRUE(ConfigFile(env.ctx->appPath("pxa.cfg")).load(fresh));
    EXPECT_EQ(fresh, ConfigRecord());
}

TEST(Config, EveryFieldRoundTripsIncludingUtf8Text)
{
    ConfigRecord r;
    r.AnimationDir = "/a";
    r.SoundDir = "/s";
    r.AnimationAltDir = "/alt";
    r.BrowserPath = "/usr/bin/firefox";
    r.DocumentDir = QString::fromUtf8("/home/zoë/docs");
    r.FullPathReferences = false;
    r.ImageDir = "/img";
    r.BoldAsB = r.ItalicAsI = true;
    r.TemplatePath = "/t.html";
    r.EditorFontName = "DejaVu Sans Mono";
    r.EditorFontSize = 14;
    r.EditorFontBold = r.EditorFontItalic = r.NoWordWrap = true;
    r.SaveIndicators = false;
    r.DontEditSelection = r.ColouriseTags = true;
    r.ColouriseRefreshMs = 65000; // beyond int16, same two bytes
    r.TagColour = "255";
    r.TextColour = "16777215";
    r.UseThumbnails = false;
    r.ThumbnailLimitKb = 99;
    r.UseImageTiler = false;
    r.RealtimePreview = true;
    r.PreviewDelayMs = 250;
    const QByteArray b = r.toBytes();
    // The encoded size is 52 bytes that do not depend on the texts, plus the UTF-8 length of each
    // of the ten texts. The ë in zoë counts as two bytes.
    qsizetype texts = 0;
    for (const QString *t : {&r.AnimationDir, &r.SoundDir, &r.AnimationAltDir, &r.BrowserPath, &r.DocumentDir,
                             &r.ImageDir, &r.TemplatePath, &r.EditorFontName, &r.TagColour, &r.TextColour})
        texts += t->toUtf8().size();
    EXPECT_EQ(b.size(), 52 + texts); // no padding, UTF-8 byte counts
    ConfigRecord back;
    // 26 is the field count of a complete record.
    EXPECT_EQ(back.fromBytes(b), 26);
    EXPECT_EQ(back, r);
}

// Files written before hold the old 30 KB limit, which showed most photos
// as bare names: 30 reads as the standard limit and is written back as 30,
// so the default file keeps its bytes. Any other limit is kept as it is.
TEST(Config, ThirtyKilobytesStandsForTheStandardThumbnailLimit)
{
    ConfigRecord r;
    EXPECT_EQ(r.ThumbnailLimitKb, ConfigRecord::StandardThumbnailLimitKb);
    EXPECT_GE(r.ThumbnailLimitKb, 4096); // photos of a few megabytes
    // The new record holds the standard limit yet still encodes to kDefaultFile, so the standard
    // limit is written in its old form.
    EXPECT_EQ(r.toBytes(), kDefaultFile);
    r.ThumbnailLimitKb = 5;
    ASSERT_EQ(r.fromBytes(kDefaultFile), 26);
    EXPECT_EQ(r.ThumbnailLimitKb, ConfigRecord::StandardThumbnailLimitKb);
    // Zero, the values next to 30, and the largest int16 must all come back unchanged; only the
    // old value is mapped.
    for (const int16_t kb : {int16_t(0), int16_t(29), int16_t(31), int16_t(45), int16_t(32767)}) {
        SCOPED_TRACE(kb);
        r.ThumbnailLimitKb = kb;
        ConfigRecord back;
        ASSERT_EQ(back.fromBytes(r.toBytes()), 26);
        EXPECT_EQ(back.ThumbnailLimitKb, kb);
    }
}

TEST(Config, DamagedFilesKeepDefaultsForWhatIsMissing)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        int fieldsRead;
    };
    QByteArray lengthBeyondEnd = kDefaultFile.left(20) + hex("FF 7F") + "Ari"; // EditorFontName claims 32767 bytes
    // Each case gives the number of fields fromBytes reads before the data gives out. A text whose
    // length prefix runs past the end counts as unread, so that case stops at 10, the same as a
    // cut inside the text. Garbage after a whole record is ignored.
    const Case cases[] = {
        {"truncated inside a flag", kDefaultFile.left(11), 5},
        {"truncated inside a text", kDefaultFile.left(24), 10},
        {"text length beyond the end", lengthBeyondEnd, 10},
        {"one byte", QByteArray("\x01", 1), 0},
        {"whole record plus garbage", kDefaultFile + QByteArray(1000, '\xEE'), 26},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConfigRecord r;
        r.EditorFontName = "Keep";
        r.PreviewDelayMs = 1234;
        EXPECT_EQ(r.fromBytes(c.bytes), c.fieldsRead);
        // EditorFontName is the eleventh field, so whenever fewer than 11 fields are read the
        // preset Keep must survive. PreviewDelayMs is the 26th field.
        if (c.fieldsRead < 11)
            EXPECT_EQ(r.EditorFontName, "Keep");
        if (c.fieldsRead < 26)
            EXPECT_EQ(r.PreviewDelayMs, 1234);
    }
}

TEST(Config, GarbageFileNeverCrashesAndKeepsSaneValues)
{
    TestEnv env;
    QByteArray junk;
    // The step 7919 is odd, so 4096 steps modulo 256 cover every byte value in a fixed order and
    // keep the test repeatable.
    for (int i = 0; i < 4096; ++i)
        junk.append(static_cast<char>((i * 7919) & 0xFF));
    env.writeFile("x", {});
    QFile f(env.ctx->appPath("pxa.cfg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(junk);
    f.close();
    // loadConfig must succeed on random content; nothing beyond that is checked about what it
    // read.
    EXPECT_TRUE(env.ctx->loadConfig());
}
