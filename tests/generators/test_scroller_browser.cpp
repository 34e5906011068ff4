// The scroller block run by a browser engine (Qt WebEngine, offscreen):
// for every kind of text the status bar gets exactly that text, and the old
// BODY tag's colour still reaches the page.
#include "editor/EditorBuffer.h"
#include "generators/ScrollerScript.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

namespace {

QVariant run(QWebEnginePage &page, const QString &script)
{
    QVariant result;
    bool done = false;
    page.runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 10000);
    EXPECT_TRUE(done) << script.toStdString();
    return result;
}

} // namespace

TEST(ScrollerInBrowser, StatusBarShowsTheTextForEveryKindOfText)
{
    const QString texts[] = {QStringLiteral("Welcome to my page"),
                             QStringLiteral("say \"hi\" and 'bye'"),
                             QStringLiteral("back\\slash \\\" quote\\"),
                             QStringLiteral("two\r\nlines\nand\rmore"),
                             QStringLiteral("</script><b>bold</b>"),
                             QString(QChar(0x2028)) + QStringLiteral("sep") + QChar(0x2029) + QChar(9)};
    QWebEngineProfile profile; // off the record
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        MemoryBuffer b(QStringLiteral("<html><head></head>\r\n<body bgcolor=\"#FF0000\" onload=\"window.inited=1\">"
                                      "\r\nPage</body></html>"));
        ASSERT_TRUE(ScrollerScript::insert(b, text));
        QWebEnginePage page(&profile);
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.setHtml(b.text(), QUrl(QStringLiteral("about:blank")));
        ASSERT_TRUE(loaded.wait(20000));
        ASSERT_TRUE(loaded.first().first().toBool());

        // The scroller runs: within 5 s the status bar ends with the text.
        QElapsedTimer clock;
        clock.start();
        bool seen = false;
        while (!seen && clock.elapsed() < 5000) {
            seen = run(page, QStringLiteral("String(window.status)")).toString().endsWith(text);
            if (!seen)
                QTest::qWait(50);
        }
        EXPECT_TRUE(seen);
        EXPECT_EQ(run(page, QStringLiteral("scrollit_r2l(0); window.status")).toString(), QLatin1Char(' ') + text);
        EXPECT_EQ(run(page, QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
                  "rgb(255, 0, 0)");
        EXPECT_EQ(run(page, QStringLiteral("window.inited")).toInt(), 1);
    }
}
