// The page's status text (window.status) in the built-in preview's status
// bar: the engine keeps it to itself, so the window reports it.
#include "PreviewTestSupport.h"

#include "preview/PageStatus.h"
#include "preview/PreviewBrowserWindow.h"

#include <QLabel>
#include <QStatusBar>
#include <QWebEngineView>

TEST(PageStatus, ReadsOnlyItsOwnMarkedMessages)
{
    // A message is read only when it starts exactly with the marker, case included and with no
    // leading space, followed by 's' for a status or 'd' for a default. The rest of the message is
    // the value, even when it is empty or holds the marker again.
    PageStatus s(QStringLiteral("mark:"));
    struct Case {
        const char *message;
        bool read;
        bool isDefault;
        const char *value;
    } cases[] = {
        {"mark:sHello", true, false, "Hello"},
        {"mark:dDefault text", true, true, "Default text"},
        {"mark:s", true, false, ""},
        {"mark:s mark:d x", true, false, " mark:d x"},
        {"mark:", false, false, ""},
        {"mark:xHello", false, false, ""},
        {"Mark:sHello", false, false, ""},
        {"a page's own message", false, false, ""},
        {" mark:sHello", false, false, ""},
    };
    // SCOPED_TRACE adds the message to any failure, so a failing case can be told apart from the
    // others.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const auto w = s.read(QString::fromLatin1(c.message));
        ASSERT_EQ(w.has_value(), c.read);
        if (w) {
            EXPECT_EQ(w->isDefault, c.isDefault);
            EXPECT_EQ(w->value, QString::fromLatin1(c.value));
        }
    }
    // Every call gives a new marker, so two calls never return the same one.
    EXPECT_NE(PageStatus::newMarker(), PageStatus::newMarker());
}

// take() returns true only when the text shown changes. A status hides the default, and an empty
// status brings back the latest default.
TEST(PageStatus, StatusOverDefaultOnOneLine)
{
    PageStatus s(QStringLiteral("m"));
    EXPECT_TRUE(s.take({true, QStringLiteral("default")}));
    EXPECT_EQ(s.text(), "default");
    EXPECT_TRUE(s.take({false, QStringLiteral("two\r\nlines\ttab")}));
    // CR and LF each become a space, giving two spaces, and the tab becomes one space, so the text
    // fits on a single line.
    EXPECT_EQ(s.text(), "two  lines tab");
    // The default is stored but stays hidden behind the status, so take() returns false.
    EXPECT_FALSE(s.take({true, QStringLiteral("other default")})); // hidden by the status
    EXPECT_FALSE(s.take({false, QStringLiteral("two\r\nlines\ttab")}));
    // Clearing the status shows the default taken while it was hidden, not the first default.
    EXPECT_TRUE(s.take({false, QString()}));
    EXPECT_EQ(s.text(), "other default");
    s.clear();
    EXPECT_EQ(s.text(), "");
}

namespace {

// This returns null when the status bar has no child label with that name.
QLabel *statusLabel(PreviewBrowserWindow *w)
{
    return w->statusBar()->findChild<QLabel *>(QStringLiteral("preview_page_status"));
}

// Waits until the status bar shows `text` as the page's status.
bool showsStatus(PreviewBrowserWindow *w, const QString &text, int timeoutMs = 20000)
{
    // The window's value and the label's text are both checked, so the wait lasts until the label
    // shows the text as well.
    return spinUntil([&] { return w->pageStatus() == text && statusLabel(w)->text() == text; }, timeoutMs);
}

} // namespace

// The cases cover a status set by onLoad, by a bare global written during parsing, by
// defaultStatus, by a page that replaced console.log, from inside a frame, and with line breaks.
TEST_F(PreviewTest, PageStatusTextShowsInTheStatusBar)
{
    struct Case {
        const char *name;
        QByteArray page;
        QString shown;
    } cases[] = {
        {"set by the body's onLoad", "<HTML><BODY onLoad=\"window.status='Welcome to <b>my</b> page'\">x</BODY></HTML>",
         QStringLiteral("Welcome to <b>my</b> page")},
        {"set by a script as the page loads, as a bare global",
         "<HTML><HEAD><SCRIPT>status = 'early';</SCRIPT></HEAD><BODY>x</BODY></HTML>", QStringLiteral("early")},
        {"the default status", "<HTML><BODY onLoad=\"defaultStatus='the default'\">x</BODY></HTML>",
         QStringLiteral("the default")},
        {"a page that replaced console.log",
         "<HTML><BODY><SCRIPT>console.log = function () {}; window.status = 'still shown';</SCRIPT></BODY></HTML>",
         QStringLiteral("still shown")},
        {"written in a frame", "<HTML><BODY><IFRAME SRCDOC=\"<body onload=&quot;window.status='from the frame'&quot;>\">"
                               "</IFRAME></BODY></HTML>",
         QStringLiteral("from the frame")},
        {"line breaks", "<HTML><BODY onLoad=\"window.status='one\\r\\ntwo'\">x</BODY></HTML>",
         QStringLiteral("one  two")},
    };
    start();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each page in a folder of its own: the window goes to it, as to
        // another page.
        openSaved(QStringLiteral("site%1/status.html").arg(++n), c.page);
        // The first click makes the browser window; the later cases use Command2 on the window
        // that is already open.
        click(n == 1 ? "Command1" : "Command2");
        PreviewBrowserWindow *w = explorer();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(statusLabel(w), nullptr);
        LoadWatch loads(w);
        ASSERT_TRUE(loads.waitFor(1));
        EXPECT_TRUE(showsStatus(w, c.shown)) << w->pageStatus().toStdString();
        EXPECT_TRUE(statusLabel(w)->isVisible());
        // The page's status goes to its own label, not to the status bar's temporary message.
        EXPECT_EQ(w->statusBar()->currentMessage(), "");
    }
    // None of the pages may bring up a prompt.
    EXPECT_TRUE(env.prompts->shown.isEmpty());
}

TEST_F(PreviewTest, PageStatusKeepsWorkingForThePageAndFollowsIt)
{
    start();
    // A text that moves through the status bar, as the status-bar scroller
    // of the Tags menu writes it.
    openSaved(QStringLiteral("moving.html"),
              "<HTML><BODY onLoad=\"var n = 10; var t = setInterval(function () {"
              " window.status = ' '.repeat(n) + 'Moving'; if (--n < 0) clearInterval(t); }, 50)\">x</BODY></HTML>");
    click("Command1");
    PreviewBrowserWindow *w = explorer();
    ASSERT_NE(w, nullptr);
    QStringList seen;
    // Every reported text is recorded, so the check below can tell whether the steps along the way
    // were reported and not just the last one.
    QObject::connect(w, &PreviewBrowserWindow::pageStatusChanged, w, [&](const QString &t) { seen << t; });
    ASSERT_TRUE(showsStatus(w, QStringLiteral("Moving")));
    EXPECT_GE(seen.size(), 5);
    // The text with five spaces is the one written when n is 5, halfway through the movement.
    EXPECT_TRUE(seen.contains(QStringLiteral("     Moving")));

    // The page reads back what it wrote.
    EXPECT_EQ(runJs(w->view()->page(), QStringLiteral("window.status = 'abc'; window.status")).toString(), "abc");
    // The bare global status is both read and written here, and the result must build on the value
    // written just before.
    EXPECT_EQ(runJs(w->view()->page(), QStringLiteral("status += 'd'; String(status)")).toString(), "abcd");
    ASSERT_TRUE(showsStatus(w, QStringLiteral("abcd")));

    // A link under the pointer covers the text until the pointer leaves.
    emit w->view()->page()->linkHovered(QStringLiteral("file:///somewhere.html"));
    EXPECT_EQ(w->statusBar()->currentMessage(), "file:///somewhere.html");
    runJs(w->view()->page(), QStringLiteral("window.status = 'under the link'; true"));
    ASSERT_TRUE(showsStatus(w, QStringLiteral("under the link")));
    // The label follows the page while the link's message stays on top of it.
    EXPECT_EQ(w->statusBar()->currentMessage(), "file:///somewhere.html");
    emit w->view()->page()->linkHovered(QString());
    EXPECT_EQ(w->statusBar()->currentMessage(), "");

    // Another page starts without one; the page's other console messages
    // are not taken for status texts.
    openSaved(QStringLiteral("plain.html"), "<HTML><BODY><P>plain</P></BODY></HTML>");
    // This time the window already exists, so the watch is made before the click that loads the
    // next page.
    LoadWatch loads(w);
    click("Command2");
    ASSERT_TRUE(loads.waitFor(1));
    // The new page starts with an empty status, so the previous page's text is not carried over.
    EXPECT_EQ(w->pageStatus(), "");
    EXPECT_EQ(statusLabel(w)->text(), "");
    runJs(w->view()->page(), QStringLiteral("console.log('just a message'); window.status = 'after'; true"));
    ASSERT_TRUE(showsStatus(w, QStringLiteral("after")));
    // Only marked messages count as status texts; a plain console.log is not one.
    EXPECT_FALSE(seen.contains(QStringLiteral("just a message")));
}
