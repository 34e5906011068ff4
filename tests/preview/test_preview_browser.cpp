// The built-in browser showing real pages: pictures, tables and links by
// relative paths, the document's character set, and the real-time reload.
#include "PreviewTestSupport.h"

#include "editor/EditorDocument.h"
#include "preview/PreviewBrowserWindow.h"
#include "preview/PreviewController.h"
#include "preview/PreviewState.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEngineView>
#include <Qsci/qsciscintilla.h>

namespace {

// The script returns one JSON string holding the first picture's natural size ('loading' if it is
// not complete, 'none' if the page has no picture), the count of table rows, the cells joined by
// commas, the body text, the first link's resolved href and the title.
const QString kInspect = QStringLiteral(
    "JSON.stringify({"
    " picture: document.images.length ? (document.images[0].complete ? document.images[0].naturalWidth + 'x' +"
    "   document.images[0].naturalHeight : 'loading') : 'none',"
    " rows: document.querySelectorAll('table tr').length,"
    " cells: Array.from(document.querySelectorAll('table td')).map(c => c.textContent).join(','),"
    " text: document.body ? document.body.innerText : '',"
    " link: document.links.length ? document.links[0].href : '',"
    " title: document.title })");

QJsonObject inspect(PreviewBrowserWindow *w)
{
    // When runJs times out, its invalid result turns into an empty string, which does not parse,
    // so the function returns an empty object.
    return QJsonDocument::fromJson(runJs(w->view()->page(), kInspect).toString().toUtf8()).object();
}

// The bytes for "café" go into the page as they are, so each case's file has its own encoding
// while the rest of the page stays ASCII.
QByteArray pageBytes(const QByteArray &cafe)
{
    return "<HTML><HEAD><TITLE>Preview test</TITLE></HEAD><BODY>\r\n"
           "<P>" + cafe + "</P>\r\n"
           "<IMG SRC=\"images/dot.png\" ALT=\"dot\">\r\n"
           "<A HREF=\"page2.html\">next page</A>\r\n"
           "<TABLE BORDER=1>\r\n<TR><TD>a</TD><TD>b</TD><TD>c</TD></TR>\r\n"
           "<TR><TD>d</TD><TD>e</TD><TD>f</TD></TR>\r\n</TABLE>\r\n"
           "</BODY></HTML>";
}

} // namespace

TEST_F(PreviewTest, BuiltInPreviewOfASavedDocumentShowsItsPictureTableAndLinkedPage)
{
    struct Case {
        const char *name;
        QByteArray cafe; // "café" as the document's file holds it
    } cases[] = {{"utf-8 document", "caf\xC3\xA9"}, {"windows-1252 document", "caf\xE9"}};
    start();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so the second case's window goes to a different
        // page.
        const QString site = QStringLiteral("site%1/").arg(++n);
        QDir().mkpath(workPath(site + QStringLiteral("images")));
        QImage picture(7, 5, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // The picture is 7 by 5, so a natural size of 7x5 proves the file was found by its
        // relative path.
        ASSERT_TRUE(picture.save(workPath(site + QStringLiteral("images/dot.png"))));
        env.writeFile(site + QStringLiteral("page2.html"), "<HTML><HEAD><TITLE>Second page</TITLE></HEAD></HTML>");
        openSaved(site + QStringLiteral("index.html"), pageBytes(c.cafe));

        click("Command1");
        PreviewBrowserWindow *w = explorer();
        ASSERT_NE(w, nullptr);
        LoadWatch loads(w);
        ASSERT_TRUE(loads.waitFor(1)) << "the page did not load";
        EXPECT_TRUE(loads.lastOk());

        const QJsonObject page = inspect(w);
        EXPECT_EQ(page["title"].toString(), "Preview test");
        EXPECT_EQ(page["picture"].toString(), "7x5");
        EXPECT_EQ(page["rows"].toInt(), 2);
        EXPECT_EQ(page["cells"].toString(), "a,b,c,d,e,f");
        EXPECT_TRUE(page["text"].toString().contains(QStringLiteral("caf\u00e9"))) << page["text"].toString().toStdString();
        // The relative link must resolve to a file URL inside the document's own folder.
        EXPECT_EQ(page["link"].toString(), QUrl::fromLocalFile(workPath(site + QStringLiteral("page2.html"))).toString());
        // The window's title starts with the page's title, followed by a fixed suffix.
        EXPECT_EQ(w->windowTitle(), "Preview test - Pexora Preview");

        // The second page, by its relative link.
        runJs(w->view()->page(), QStringLiteral("document.links[0].click(); true"));
        // The same watch counts the second page's load, so two loads must have finished in all.
        ASSERT_TRUE(loads.waitFor(2));
        EXPECT_EQ(inspect(w)["title"].toString(), "Second page");
    }
    EXPECT_TRUE(env.prompts->shown.isEmpty());
}

TEST_F(PreviewTest, TypingWithRealtimePreviewChangesThePageOnceAfterThePause)
{
    constexpr int delay = 1000;
    // Both settings must be made before start(), since the main window reads them there.
    config().RealtimePreview = true;
    config().PreviewDelayMs = delay;
    start();
    // A folder name that must be escaped in the page's address.
    EditorDocument *doc =
        openSaved(QStringLiteral("my site \u00e9/index.html"), "<HTML><BODY><P>start</P></BODY></HTML>");
    click("Command1");
    PreviewBrowserWindow *w = explorer();
    ASSERT_NE(w, nullptr);
    LoadWatch loads(w);
    ASSERT_TRUE(loads.waitFor(1));
    ASSERT_EQ(inspect(w)["text"].toString(), "start");
    ASSERT_TRUE(state().active);

    // The caret goes right after "start", so typing "ed" turns the word into "started".
    doc->buffer().setCaret(QByteArray("<HTML><BODY><P>start").size());
    QTest::keyClicks(doc->editor(), QStringLiteral("ed"));
    // The pause is a quarter of the delay, so no change may happen yet and the count stays at the
    // first load.
    QTest::qWait(delay / 4); // a pause shorter than the delay
    EXPECT_EQ(loads.changes(), 1);
    QElapsedTimer sinceLastKey;
    qint64 changedAfter = -1;
    // The time since the last key is recorded on an update in place or on a new load, whichever
    // happens first.
    auto changed = [&] { changedAfter = sinceLastKey.elapsed(); };
    QObject::connect(w, &PreviewBrowserWindow::updatedInPlace, w, changed);
    QObject::connect(w->view(), &QWebEngineView::loadStarted, w, changed);
    QTest::keyClicks(doc->editor(), QStringLiteral("!"));
    sinceLastKey.start();
    EXPECT_EQ(loads.changes(), 1);

    ASSERT_TRUE(loads.waitForChanges(2, 20000));
    // The page changed the delay after the last key, not after the first
    // (the timer may fire up to 5% early).
    EXPECT_GE(changedAfter, delay * 95 / 100);
    EXPECT_EQ(inspect(w)["text"].toString(), "started!");
    // A page like this one changes in place, without a new load.
    EXPECT_EQ(loads.updatedInPlace(), 1);
    // Only the first load ever started, so the update needed no reload.
    EXPECT_EQ(loads.started(), 1);
    // Once per pause, and not again without typing.
    QTest::qWait(delay * 2);
    EXPECT_EQ(loads.changes(), 2);
    EXPECT_TRUE(env.prompts->shown.isEmpty());
}

TEST_F(PreviewTest, RealtimePreviewShowsWhatAReloadShows)
{
    struct Case {
        const char *name;
        QByteArray before; // the file's bytes
        const char *after; // the editor's text (UTF-8) when the timer fires
        bool inPlace;      // the page may change in place (else it reloads)
    } cases[] = {
        {"text in a paragraph", "<P>one</P>\r\n<P>two</P>", "<P>one more</P>\r\n<P>two</P>", true},
        {"element added in the middle", "<P>a</P>\r\n<P>b</P>\r\n<P>c</P>",
         "<P>a</P>\r\n<H2>new</H2>\r\n<P>b</P>\r\n<P>c</P>", true},
        {"element removed", "<P>a</P>\r\n<HR>\r\n<P>b</P>\r\n<P>c</P>", "<P>a</P>\r\n<P>b</P>\r\n<P>c</P>", true},
        {"attributes changed and removed", "<TABLE BORDER=1><TR><TD ALIGN=left WIDTH=50>x</TD></TR></TABLE>",
         "<TABLE BORDER=2><TR><TD ALIGN=right BGCOLOR=\"#FF0000\">x</TD></TR></TABLE>", true},
        {"body colours", "<HTML><BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\"><P>x</P></BODY></HTML>",
         "<HTML><BODY BGCOLOR=\"#000080\"><P>x</P></BODY></HTML>", true},
        {"table row added", "<TABLE><TR><TD>1</TD></TR></TABLE>",
         "<TABLE><TR><TD>1</TD></TR><TR><TD>2</TD><TD>3</TD></TR></TABLE>", true},
        {"sections swapped", "<H2>A</H2><P>aa</P><H2>B</H2><P>bb</P>", "<H2>B</H2><P>bb</P><H2>A</H2><P>aa</P>",
         true},
        {"half-typed tag", "<P>a</P>\r\n<P>b <B>c</B></P>\r\n<UL><LI>d</LI></UL>",
         "<P>a</P>\r\n<TAB<P>b <B>c</B></P>\r\n<UL><LI>d</LI></UL>", true},
        {"tag closed again", "<P>a <B>b</P><P>c</P>", "<P>a <B>b</B></P><P>c</P>", true},
        {"style element in the body", "<P>x</P><STYLE>P { color: red }</STYLE>",
         "<P>x</P><STYLE>P { color: blue }</STYLE>", true},
        {"style element in the head", "<HTML><HEAD><STYLE>P { color: red }</STYLE></HEAD><BODY><P>x</P>",
         "<HTML><HEAD><STYLE>P { color: blue }</STYLE></HEAD><BODY><P>x</P>", false},
        {"windows-1252 text", "<P>caf\xE9</P>", "<P>caf\xC3\xA9s \xE2\x82\xAC</P>", true},
        {"a script runs again", "<P id=a>a</P><SCRIPT>document.write('<P>written</P>')</SCRIPT>",
         "<P id=a>a!</P><SCRIPT>document.write('<P>written</P>')</SCRIPT>", false},
        {"an event handler runs again", "<BODY onload=\"document.body.appendChild(document.createElement('HR'))\">a",
         "<BODY onload=\"document.body.appendChild(document.createElement('HR'))\">ab", false},
        {"a script was added", "<P>a</P>", "<P>a</P><SCRIPT>document.title = 'set'</SCRIPT>", false},
        {"title changed", "<HTML><HEAD><TITLE>One</TITLE></HEAD><BODY>x</BODY></HTML>",
         "<HTML><HEAD><TITLE>Two</TITLE></HEAD><BODY>x</BODY></HTML>", false},
        {"document type added", "<P>x</P>", "<!DOCTYPE html>\r\n<P>x</P>", false},
        {"frames", "<FRAMESET COLS=\"50%,50%\"><FRAME SRC=\"a.html\"><FRAME SRC=\"b.html\"></FRAMESET>",
         "<FRAMESET COLS=\"30%,70%\"><FRAME SRC=\"a.html\"><FRAME SRC=\"b.html\"></FRAMESET>", false},
    };
    // The snapshot takes the whole DOM, the title and the compatibility mode, which catches
    // changes a DOM comparison alone would miss, such as an added document type.
    const QString snapshot = QStringLiteral("JSON.stringify({ html: document.documentElement.outerHTML,"
                                            " title: document.title, mode: document.compatMode })");
    start();
    QDir().mkpath(workPath(QStringLiteral("frames")));
    // a.html and b.html are the frames case's pages. They lie in the work folder next to the case
    // files, which name them by relative path.
    env.writeFile(QStringLiteral("a.html"), "<P>A</P>");
    env.writeFile(QStringLiteral("b.html"), "<P>B</P>");
    // Command1 on the untitled document makes the window. Every case after that uses Command2 to
    // load its file into the same window.
    click("Command1"); // on the untitled document: makes the window
    PreviewBrowserWindow *w = explorer();
    ASSERT_NE(w, nullptr);
    // One watch is kept for the whole loop, so each check compares its counts with the values
    // taken just before.
    LoadWatch watch(w);
    ASSERT_TRUE(watch.waitFor(1));
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorDocument *doc = openSaved(QStringLiteral("case%1.html").arg(++n), c.before);
        ASSERT_NE(doc, nullptr);
        int changes = watch.changes();
        click("Command2");
        ASSERT_TRUE(watch.waitForChanges(changes + 1));

        // The text is replaced only in the editor; the file on disk keeps the case's "before"
        // bytes.
        doc->buffer().setSelection(0, doc->buffer().length());
        doc->buffer().selectionReplace(QString::fromUtf8(c.after));
        const int updatesBefore = watch.updatedInPlace();
        changes = watch.changes();
        // The realtime update is called directly instead of waiting for the timer to fire.
        controller()->realtimePreview(); // what the timer runs when it fires
        ASSERT_TRUE(watch.waitForChanges(changes + 1));
        // An in-place case must give exactly one update in place; any other case must give none,
        // which means the page reloaded.
        EXPECT_EQ(watch.updatedInPlace() - updatesBefore, c.inPlace ? 1 : 0);
        const QString shown = runJs(w->view()->page(), snapshot).toString();

        changes = watch.changes();
        // A full refresh must give the same DOM, title and mode as the realtime update did.
        w->refresh();
        ASSERT_TRUE(watch.waitForChanges(changes + 1));
        const QString reloaded = runJs(w->view()->page(), snapshot).toString();
        // Without this check, two snapshots that both timed out as empty would pass as equal.
        EXPECT_FALSE(reloaded.isEmpty());
        EXPECT_EQ(shown.toStdString(), reloaded.toStdString());
    }
    EXPECT_TRUE(env.prompts->shown.isEmpty());
}

TEST_F(PreviewTest, RealtimeUpdatesKeepTheReadersPlaceAndNoneIsLost)
{
    config().RealtimePreview = true;
    start();
    // The 200 paragraphs make the page long enough that the anchor at the end lies below the first
    // screen, so the scroll position is above 0.
    QByteArray page = "<HTML><BODY>\r\n";
    for (int i = 0; i < 200; ++i)
        page += "<P>Paragraph " + QByteArray::number(i) + "</P>\r\n";
    page += "<H2><A NAME=\"end\">End</A></H2>\r\n<P>last</P>\r\n</BODY></HTML>";
    EditorDocument *doc = openSaved(QStringLiteral("long/index.html"), page);
    click("Command1");
    PreviewBrowserWindow *w = explorer();
    ASSERT_NE(w, nullptr);
    LoadWatch watch(w);
    ASSERT_TRUE(watch.waitFor(1));
    // The reader followed a link to the anchor at the end of the page.
    runJs(w->view()->page(), QStringLiteral("location.hash = 'end'; true"));
    ASSERT_TRUE(spinUntil([&] { return w->view()->url().fragment() == "end"; }, 10000));
    const int scrolled = runJs(w->view()->page(), QStringLiteral("window.scrollY")).toInt();
    ASSERT_GT(scrolled, 0);

    // Two pauses in quick succession: the second update is asked for while
    // the first still runs, and must not be lost.
    auto edit = [doc](const QByteArray &from, const QByteArray &to) {
        const QByteArray text = doc->buffer().utf8(0, doc->buffer().length());
        // The page is ASCII, so the index found in the UTF-8 bytes is also the position in the
        // buffer. If the text is not found, the assertion fails the test and leaves this edit
        // undone.
        const qsizetype at = text.indexOf(from);
        ASSERT_GE(at, 0);
        doc->buffer().setSelection(at, at + from.size());
        doc->buffer().selectionReplace(QString::fromUtf8(to));
    };
    const int loads = watch.count();
    edit("<P>last</P>", "<P>first change</P>");
    controller()->realtimePreview();
    edit("<P>first change</P>", "<P>second change</P>");
    // This second request comes while the first update may still be running. Both must reach the
    // page as updates in place.
    controller()->realtimePreview();
    ASSERT_TRUE(spinUntil([&] { return watch.updatedInPlace() == 2; }, 20000));
    // No load has finished since before the edits, so neither update reloaded the page.
    EXPECT_EQ(watch.count(), loads); // no reload
    const QString body = runJs(w->view()->page(), QStringLiteral("document.body.innerText")).toString();
    EXPECT_TRUE(body.endsWith(QStringLiteral("second change"))) << body.right(40).toStdString();
    EXPECT_EQ(w->view()->url().fragment(), "end");
    // Both the fragment and the exact scroll position must be the same as before the updates.
    EXPECT_EQ(runJs(w->view()->page(), QStringLiteral("window.scrollY")).toInt(), scrolled);
}
