/*
 * Checks the scroller generator: the exact block of CR LF lines it builds around a text, how it
 * escapes that text as a JavaScript string literal, and how insert places the block in a buffer.
 * Insert puts the block in front of the first real BODY tag and moves the caret to just after it.
 * A second insert swaps the earlier block out and moves an old onLoad handler into the new tag. A
 * buffer with no real BODY tag is left alone.
 */
#include "editor/EditorBuffer.h"
#include "generators/ScrollerScript.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ScrollerScript, TheExactBlock)
{
    const QString b = ScrollerScript::block(QStringLiteral("Welcome to my page"));
    const QStringList lines = b.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 45); // 44 lines, each ending with CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    // A bare LF matches this pattern only when something other than CR comes before it, so no
    // match means every line break is a full CR LF pair.
    EXPECT_FALSE(b.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    EXPECT_EQ(lines[0], "<SCRIPT LANGUAGE=\"JavaScript\">");
    EXPECT_EQ(lines[1], "<!-- Beginning of JavaScript Applet - Pexora---------");
    EXPECT_TRUE(lines[2].startsWith("<!-- ") && lines[2].endsWith("---------"));
    EXPECT_EQ(lines[3], "function scrollit_r2l(seed)");
    // The caller's text lands inside this double-quoted literal, which is why the escaping tested
    // next matters.
    EXPECT_EQ(lines[5], "var box=\"Welcome to my page\";");
    EXPECT_EQ(lines[6], "var out = \" \";");
    EXPECT_EQ(lines[11], "var cmd=\"scrollit_r2l(\" + seed + \")\";");
    EXPECT_EQ(lines[14], "else if (seed <= 100 && seed > 0)");
    EXPECT_EQ(lines[30], "out+=box.substring(-seed,box.length);");
    EXPECT_EQ(lines[38], "timerTwo=window.setTimeout(\"scrollit_r2l(100)\",75);");
    EXPECT_EQ(lines[41], "}");
    EXPECT_EQ(lines[42], "// -- End of JavaScript code -------------- --></SCRIPT>");
    EXPECT_EQ(lines[43], "<BODY onLoad=\"timerONE=window.setTimeout('scrollit_r2l(100)',500);\" >");
}

TEST(ScrollerScript, EscapesTheTextAsAStringLiteral)
{
    const struct {
        QString in;
        const char *out;
    } cases[] = {
        {QStringLiteral("plain text"), "plain text"},
        {QStringLiteral("say \"hi\""), "say \\\"hi\\\""},
        {QStringLiteral("C:\\dir\\"), "C:\\\\dir\\\\"},
        {QStringLiteral("one\r\ntwo\nthree"), "one\\r\\ntwo\\nthree"},
        {QStringLiteral("</script><b>"), "\\x3C/script>\\x3Cb>"},
        {QStringLiteral("tab\there\x01"), "tab\\u0009here\\u0001"},
        {QString(QChar(0x2028)) + QChar(0x2029) + QStringLiteral("caf\u00e9"), "\\u2028\\u2029caf\u00e9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScrollerScript::jsString(c.in), QString::fromUtf8(c.out)) << c.in.toStdString();
}

TEST(ScrollerScript, InsertsInFrontOfTheBodyTag)
{
    const QString head = QStringLiteral("<html><head></head>\r\n");
    const QString tail = QStringLiteral("<body bgcolor=\"red\">\r\nText</body>");
    MemoryBuffer b(head + tail);
    ASSERT_TRUE(ScrollerScript::insert(b, QStringLiteral("One")));
    const QString once = head + ScrollerScript::block(QStringLiteral("One")) + tail;
    EXPECT_EQ(b.text(), once);
    // The caret is counted in UTF-8 bytes and ends just after the inserted block, at the start of
    // the BODY tag.
    EXPECT_EQ(b.caret(), EditorBuffer::utf8Length(head + ScrollerScript::block(QStringLiteral("One"))));

    // A second insertion replaces the first block.
    ASSERT_TRUE(ScrollerScript::insert(b, QStringLiteral("Two \"quoted\"\nline")));
    // The expected text holds exactly one block, so the first block was replaced rather than
    // stacked above the new one.
    EXPECT_EQ(b.text(), head + ScrollerScript::block(QStringLiteral("Two \"quoted\"\nline")) + tail);
}

TEST(ScrollerScript, AnOldOnLoadRunsAfterTheScroller)
{
    const QString tail = QStringLiteral("<BODY onload='init(\"x\")' bgcolor=red>");
    MemoryBuffer b(tail);
    ASSERT_TRUE(ScrollerScript::insert(b, QStringLiteral("T")));
    EXPECT_TRUE(b.text().endsWith(
        QStringLiteral("<BODY onLoad=\"timerONE=window.setTimeout('scrollit_r2l(100)',500); init(&quot;x&quot;)\" >\r\n")
        + tail));
    // Inserted again: still one block, the old tag's handler once.
    ASSERT_TRUE(ScrollerScript::insert(b, QStringLiteral("U")));
    // The old tag's handler goes in as block's second argument and so appears once. Reinsertion
    // takes it from the original tag, not again from the scroller's own onLoad tag.
    EXPECT_EQ(b.text(), ScrollerScript::block(QStringLiteral("U"), QStringLiteral("init(\"x\")")) + tail);
}

TEST(ScrollerScript, NoBodyTagChangesNothing)
{
    // The only <body> here sits inside an HTML comment, so it does not count as a tag: insert
    // returns false and the text stays byte for byte.
    MemoryBuffer b(QStringLiteral("<html><head></head><!-- <body> --></html>"));
    EXPECT_FALSE(ScrollerScript::insert(b, QStringLiteral("x")));
    EXPECT_EQ(b.text(), QStringLiteral("<html><head></head><!-- <body> --></html>"));
}
