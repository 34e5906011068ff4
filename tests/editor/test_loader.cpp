/*
 * Tests background document loading. DocumentLoader reads a file in pieces and sends the decoded
 * UTF-8 to a sink callback, along with the detected format, a disk hash, progress, cancellation
 * and errors. EditorDocument uses the loader for large files, shows a progress bar and keeps the
 * editor read-only until loadFinished fires. The tests build their input with page() and compare
 * the result with TextCodec::decode of the whole file, so a piece-by-piece load has to match a
 * one-shot decode byte for byte.
 */
#include "TestEnv.h"
#include "editor/DocumentFile.h"
#include "editor/DocumentLoader.h"
#include "editor/EditorDocument.h"

#include <QFrame>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using SB = QsciScintillaBase;

namespace {

// A page of about `size` bytes in the file's own bytes: CR LF line ends and
// non-ASCII text (UTF-8 with or without BOM, or Windows-1252).
QByteArray page(qsizetype size, TextFormat::Encoding enc, bool bom)
{
    // The Windows-1252 variant must not pass as UTF-8, so the loader settles on Windows-1252, as
    // the cp1252 round-trip case expects.
    const QByteArray line = enc == TextFormat::Encoding::Utf8
                                ? QByteArray("<P>caf\xC3\xA9 10 \xE2\x82\xAC \xF0\x9F\x98\x80 r\xC3\xA9sum\xC3\xA9</P>\r\n")
                                : QByteArray("<P>caf\xE9 10 \x80 r\xE9sum\xE9 \x81\x8D</P>\r\n");
    // The BOM counts toward size, so the result still holds at least size bytes.
    QByteArray out = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    out.reserve(size + line.size());
    // Only whole lines are appended, so the result runs up to one line past size. The reserve
    // covers that overshoot.
    while (out.size() < size)
        out += line;
    return out;
}

QByteArray editorText(EditorDocument &doc)
{
    qsizetype len = 0;
    // rawText exposes the editor's bytes and their length, and they are copied out at once.
    const char *p = doc.buffer().rawText(&len);
    return QByteArray(p, len);
}

// loadFinished may already have fired before the wait starts, so the count is checked first. The
// wait gives up after 60 s.
bool waitLoaded(QSignalSpy &spy) { return spy.count() > 0 || spy.wait(60000); }

} // namespace

TEST(DocumentLoader, LargeFilesRoundTripByteExactInEveryEncoding)
{
    struct Case {
        const char *name;
        TextFormat::Encoding enc;
        bool bom;
    };
    const Case cases[] = {
        {"utf8.htm", TextFormat::Encoding::Utf8, false},
        {"utf8bom.htm", TextFormat::Encoding::Utf8, true},
        {"cp1252.htm", TextFormat::Encoding::Windows1252, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        // Above the size read in the background, and not a whole number of
        // loader pieces (a CR LF and a character may straddle two pieces).
        const QByteArray bytes = page(EditorDocument::BackgroundLoadBytes + 12345, c.enc, c.bom);
        const QString path = env.writeFile(QString::fromLatin1(c.name), bytes);

        EditorDocument doc(*env.ctx, 1);
        QSignalSpy done(&doc, &EditorDocument::loadFinished);
        doc.loadFileInBackground(path);
        ASSERT_TRUE(waitLoaded(done));
        // Index 1 of the signal arguments is the success flag and index 2 is the error text, which
        // is printed if the load failed.
        ASSERT_TRUE(done[0][1].toBool()) << done[0][2].toString().toStdString();
        EXPECT_FALSE(doc.isLoading());
        EXPECT_TRUE(doc.loadingBar()->isHidden());

        EXPECT_EQ(doc.format().encoding, c.enc);
        EXPECT_EQ(doc.format().bom, c.bom);
        EXPECT_EQ(doc.format().lineEnd, TextFormat::LineEnd::CrLf);
        TextFormat expectFormat;
        // expectFormat is only a required out-parameter. The format is checked through
        // doc.format() above.
        EXPECT_EQ(editorText(doc), TextCodec::decode(bytes, &expectFormat));
        // The editor takes the document as it took the small one: UTF-8,
        // the file's line ends, nothing to undo, unmodified, editable.
        QsciScintilla *ed = doc.editor();
        EXPECT_EQ(ed->SendScintilla(SB::SCI_GETCODEPAGE), long(SB::SC_CP_UTF8));
        EXPECT_EQ(ed->SendScintilla(SB::SCI_GETEOLMODE), long(SB::SC_EOL_CRLF));
        EXPECT_FALSE(ed->SendScintilla(SB::SCI_CANUNDO));
        EXPECT_FALSE(ed->SendScintilla(SB::SCI_GETMODIFY));
        EXPECT_FALSE(ed->SendScintilla(SB::SCI_GETREADONLY));
        // The stored hash must match the file as read again from disk, and the stat must match a
        // fresh probe, so the document does not look changed outside the editor straight after
        // loading.
        EXPECT_EQ(doc.diskState().hash, DiskState::read(path).hash);
        EXPECT_TRUE(doc.diskState().sameStat(DiskState::probe(path)));

        // Written back unchanged: the same bytes.
        const QString out = env.workPath(QStringLiteral("out.htm"));
        qsizetype len = 0;
        const char *text = doc.buffer().rawText(&len);
        // Writing with the detected format has to restore the BOM, the line ends and the encoding
        // exactly.
        ASSERT_EQ(DocumentFile::write(out, text, len, doc.format()), DocumentFile::WriteResult::Ok);
        EXPECT_TRUE(TestEnv::readFile(out) == bytes);

        // An edit after the load is one undo step and marks the document.
        doc.buffer().setSelection(3, 3);
        doc.buffer().selectionReplace(QStringLiteral("\u00e9"));
        EXPECT_TRUE(ed->SendScintilla(SB::SCI_GETMODIFY));
        // One undo has to bring back the loaded text exactly, so the load itself must have left no
        // undo steps behind.
        ed->SendScintilla(SB::SCI_UNDO);
        EXPECT_EQ(editorText(doc), TextCodec::decode(bytes, &expectFormat));
    }
}

TEST(DocumentLoader, ShowsProgressAndKeepsTheTextReadOnlyWhileLoading)
{
    TestEnv env;
    // 3 << 20 is 3 MiB, enough to load in the background over several pieces.
    const QString path = env.writeFile(QStringLiteral("big.htm"), page(3 << 20, TextFormat::Encoding::Utf8, false));
    EditorDocument doc(*env.ctx, 1);
    QSignalSpy done(&doc, &EditorDocument::loadFinished);
    auto *bar = doc.findChild<QProgressBar *>(QStringLiteral("prgLoading"));
    ASSERT_TRUE(bar);
    QList<int> seen;
    // Connected before the load starts, so the first progress value is not missed.
    QObject::connect(bar, &QProgressBar::valueChanged, [&seen](int v) { seen << v; });
    doc.loadFileInBackground(path);
    EXPECT_TRUE(doc.isLoading());
    EXPECT_FALSE(doc.loadingBar()->isHidden());
    // Read-only from the moment the load starts, so no typing can mix with text that is still
    // arriving.
    EXPECT_TRUE(doc.editor()->SendScintilla(SB::SCI_GETREADONLY));
    ASSERT_TRUE(waitLoaded(done));
    ASSERT_TRUE(done[0][1].toBool());
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Steadily: the first pass (hash and encoding check) moves the bar too,
    // and no step is larger than one piece's share.
    EXPECT_LE(seen.first(), DocumentLoader::ScanPercent);
    // The 3 MiB file is taken as three pieces. If ScanPercent were 10, for example, no step could
    // exceed 90 / 3 + 1 = 31.
    const int pieces = 3;
    for (int i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i] - seen[i - 1], (100 - DocumentLoader::ScanPercent) / pieces + 1) << i;
}

TEST(DocumentLoader, DecodesPieceByPieceAsTheWholeFileWouldBe)
{
    // Characters cut by the pieces' edges, and bytes that are not UTF-8
    // only in the last piece, which makes the whole file Windows-1252.
    const QByteArray ascii(DocumentLoader::PieceBytes - 1, 'a');
    const QByteArray tail = QByteArray("\r\n<P>").repeated(40000);
    struct Case {
        const char *name;
        QByteArray bytes;
        TextFormat::Encoding enc;
    };
    const Case cases[] = {
        {"euro across the edge", ascii + "\xE2\x82\xAC" + tail, TextFormat::Encoding::Utf8},
        {"emoji across the edge after a BOM", "\xEF\xBB\xBF" + ascii.left(ascii.size() - 4) + "\xF0\x9F\x98\x80" + tail,
         TextFormat::Encoding::Utf8},
        {"a stray byte in the last piece", ascii + "\xE2\x82\xAC" + tail + "\x80 done", TextFormat::Encoding::Windows1252},
        {"a character cut short at the end", ascii + tail + "\xE2\x82", TextFormat::Encoding::Windows1252},
        {"a lone continuation byte at the edge", ascii + "\x82\x82" + tail, TextFormat::Encoding::Windows1252},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        const QString path = env.writeFile(QStringLiteral("page.htm"), c.bytes);
        QByteArray got;
        // Returning true from the sink lets the loader go on to the next piece.
        DocumentLoader loader(path, [&](const char *p, qsizetype n) {
            got.append(p, n);
            return true;
        });
        QSignalSpy done(&loader, &DocumentLoader::finished);
        loader.start();
        ASSERT_TRUE(done.wait(30000));
        ASSERT_TRUE(done[0][0].toBool());
        TextFormat expected;
        EXPECT_TRUE(got == TextCodec::decode(c.bytes, &expected));
        EXPECT_EQ(loader.format(), expected);
        EXPECT_EQ(loader.format().encoding, c.enc);
        EXPECT_EQ(loader.textBytes(), got.size());
        // The hash covers the raw file bytes, BOM included, not the decoded text.
        EXPECT_EQ(loader.disk().hash, DiskState::hashBytes(c.bytes.constData(), c.bytes.size()));
    }
}

TEST(DocumentLoader, CancelStopsBeforeTheNextPiece)
{
    TestEnv env;
    const QString path = env.writeFile(QStringLiteral("big.htm"), page(5 << 20, TextFormat::Encoding::Utf8, false));
    QByteArray got;
    // The sink captures this pointer by reference, and it is set once the loader exists, before
    // start() can call the sink.
    DocumentLoader *self = nullptr;
    DocumentLoader loader(path, [&](const char *p, qsizetype n) {
        got.append(p, n);
        // Cancelling inside the first sink call means exactly one piece is delivered and no more.
        self->cancel(); // as if the user pressed Cancel meanwhile
        return true;
    });
    self = &loader;
    QSignalSpy done(&loader, &DocumentLoader::finished);
    loader.start();
    ASSERT_TRUE(done.wait(30000));
    // A cancelled load reports failure, and cancelled() tells it apart from a read error.
    EXPECT_FALSE(done[0][0].toBool());
    EXPECT_TRUE(loader.cancelled());
    EXPECT_EQ(got.size(), DocumentLoader::PieceBytes);
}

TEST(DocumentLoader, ReportsWhatCannotBeRead)
{
    TestEnv env;
    const QString big = env.writeFile(QStringLiteral("big.htm"), page(2 << 20, TextFormat::Encoding::Utf8, false));
    struct Case {
        QString path;
        bool sinkFails;
        QString error;
    };
    // Covers a missing file, a directory, and a sink returning false, which the loader reports as
    // out of memory.
    const Case cases[] = {
        {env.workPath(QStringLiteral("missing.htm")), false, QStringLiteral("No such file or directory")},
        {env.work.path(), false, QStringLiteral("Is a directory")},
        {big, true, QStringLiteral("Not enough memory")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        DocumentLoader loader(c.path, [&](const char *, qsizetype) { return !c.sinkFails; });
        QSignalSpy done(&loader, &DocumentLoader::finished);
        loader.start();
        ASSERT_TRUE(done.wait(30000));
        EXPECT_FALSE(done[0][0].toBool());
        // Errors are not reported as cancellations.
        EXPECT_FALSE(loader.cancelled());
        EXPECT_EQ(loader.error(), c.error);
    }
}

TEST(DocumentLoader, ClosingWhileLoadingLeavesNothingRunning)
{
    TestEnv env;
    const QString path = env.writeFile(QStringLiteral("big.htm"), page(8 << 20, TextFormat::Encoding::Utf8, false));
    for (int i = 0; i < 3; ++i) {
        auto doc = std::make_unique<EditorDocument>(*env.ctx, 1);
        doc->loadFileInBackground(path);
        if (i > 0)
            QTest::qWait(i * 5); // at different points of the load
        doc.reset(); // waits for the worker; its document is released
    }
    // The test passes if destroying mid-load neither crashes nor hangs.
    SUCCEED();
}
