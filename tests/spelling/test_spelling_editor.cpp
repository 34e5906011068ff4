/*
 * Tests that the spelling controller marks misspelt words in an HTML page, exposes the marks to
 * screen readers, rechecks after typing, offers suggestions, ignore and add in the context menu,
 * follows the Tools toggle and the program options, agrees with the command-line checker, and
 * names a language with no dictionary once. The fixture builds a MainWindow on a fresh TestEnv
 * with US English and installs spelling into it. load() and waitForWhole() block until the
 * controller reports a whole check of the active document, and only then do the tests read the
 * indicator runs through marks().
 */
#include "TestEnv.h"
#include "app/MainWindow.h"
#include "core/SpellingSettings.h"
#include "editor/EditorAccessible.h"
#include "editor/EditorDocument.h"
#include "editor/TextIndicators.h"
#include "spelling/SpellingController.h"
#include "spelling/SpellCommand.h"
#include "spelling/SpellingInstall.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QTextStream>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

// Readable failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Sci = QsciScintillaBase;
using Runs = QList<QPair<qint64, qint64>>;

class SpellingEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language is stored before the window and the controller exist, so they start from
        // en_US.
        SpellingSettings::setLanguage(env.ctx->settings(), QStringLiteral("en_US"));
        win = std::make_unique<MainWindow>(*env.ctx);
        spelling = installSpelling(*win);
        win->firstLoad();
        doc = win->activeDocument();
        ASSERT_TRUE(doc);
    }
    void TearDown() override
    {
        // Each open document's slot is set not dirty before the window is destroyed.
        for (EditorDocument *d : win->documents())
            env.ctx->slotTable[d->slot()].dirty = false;
        win.reset();
    }

    // Loads the page and waits for the whole page's check.
    void load(const QByteArray &page)
    {
        bool whole = false;
        // Connected before the load and the recheck, so a check that finishes during them is still
        // seen; the flag latches, and checks of other documents or partial checks (w false) do not
        // set it.
        auto c = QObject::connect(spelling, &SpellingController::checked, [&](EditorDocument *d, bool w) {
            whole = whole || (d == doc && w);
        });
        doc->loadText(page, TextFormat{});
        spelling->recheck(doc);
        // Polls for up to 500 × 10 ms = 5 s, running events so the check can finish; the assert
        // below fails the test if no whole check arrived.
        for (int i = 0; i < 500 && !whole; ++i)
            QTest::qWait(10);
        QObject::disconnect(c);
        ASSERT_TRUE(whole);
    }
    void waitForWhole()
    {
        bool whole = false;
        // Same wait as load() without starting a check, for checks started by typing, menu
        // actions, the toggle or option changes.
        auto c = QObject::connect(spelling, &SpellingController::checked, [&](EditorDocument *d, bool w) {
            whole = whole || (d == doc && w);
        });
        for (int i = 0; i < 500 && !whole; ++i)
            QTest::qWait(10);
        QObject::disconnect(c);
        ASSERT_TRUE(whole);
    }
    // The spelling marks: (offset, length) runs.
    Runs marks() const
    {
        QsciScintilla *e = doc->editor();
        Runs out;
        const long len = e->SendScintilla(Sci::SCI_GETLENGTH);
        // Walks the document run by run: SCI_INDICATOREND gives the end of the run of equal
        // indicator value containing p, and the value at p tells whether that run is a mark. For
        // example, a mark over 5..9 in 20 characters gives runs 0–5, 5–9 and 9–20, and only (5, 4)
        // is kept.
        for (long p = 0; p < len;) {
            const long end = e->SendScintilla(Sci::SCI_INDICATOREND, TextIndicators::Spelling, p);
            if (e->SendScintilla(Sci::SCI_INDICATORVALUEAT, TextIndicators::Spelling, p))
                out.append({p, end - p});
            // Stops when the end does not advance, so the loop cannot spin at the last position.
            if (end <= p)
                break;
            p = end;
        }
        return out;
    }
    QAction *menuEntry(QMenu &menu, const QString &name)
    {
        for (QAction *a : menu.actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }

    TestEnv env;
    std::unique_ptr<MainWindow> win;
    SpellingController *spelling = nullptr;
    EditorDocument *doc = nullptr;
};

// Only "Clik" in the title attribute and "sentnce" in the text are expected as marks; the script
// word and the URL parts are not. The page is ASCII, so byte offsets from indexOf equal editor
// positions.
const QByteArray kPage = "<html lang=\"en\"><head><script>var teh;</script></head>\n"
                         "<body><p title=\"Clik\">A sentnce, see https://exmple.com/pagge</p></body></html>";

} // namespace

TEST_F(SpellingEditorTest, MarksMisspeltWordsForEyesAndScreenReaders)
{
    ASSERT_NO_FATAL_FAILURE(load(kPage));
    const qint64 clik = kPage.indexOf("Clik");
    const qint64 sentnce = kPage.indexOf("sentnce");
    EXPECT_EQ(marks(), (Runs{{clik, 4}, {sentnce, 7}}));

    installEditorAccessibility();
    QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(doc->editor());
    ASSERT_TRUE(acc && acc->textInterface());
    int from = -1, to = -1;
    // A position three characters into "sentnce" reports the spelling attribute, with the range
    // widened to the whole 7-character word.
    EXPECT_EQ(acc->textInterface()->attributes(int(sentnce) + 3, &from, &to), "invalid:spelling;");
    EXPECT_EQ(from, sentnce);
    EXPECT_EQ(to, sentnce + 7);
    // Two characters before "sentnce" is unmarked text, and its range is the gap from the end of
    // "Clik" to the start of "sentnce".
    EXPECT_EQ(acc->textInterface()->attributes(int(sentnce) - 2, &from, &to), "");
    EXPECT_EQ(from, clik + 4);
    EXPECT_EQ(to, sentnce);
}

TEST_F(SpellingEditorTest, TypingStartsACheckAndMarkingDoesNot)
{
    win->show(); // painting reports updates
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    ASSERT_NO_FATAL_FAILURE(load(kPage));
    // Once the load's check is done, a second of waiting finishes no further check, so setting the
    // marks does not trigger a new check.
    const int checks = spelling->finishedChecks();
    QTest::qWait(1000); // over three pauses after a change
    EXPECT_EQ(spelling->finishedChecks(), checks);
    // Typing does: the new word is marked after the pause.
    doc->buffer().setSelection(0, 0);
    // Inserting "Speling " at 0 adds a mark at (0, 7) and shifts the two page marks, giving three
    // in all.
    doc->buffer().selectionReplace(QStringLiteral("Speling "));
    ASSERT_NO_FATAL_FAILURE(waitForWhole());
    EXPECT_EQ(marks().value(0), (QPair<qint64, qint64>(0, 7)));
    EXPECT_EQ(marks().size(), 3);
}

TEST_F(SpellingEditorTest, ContextMenuSuggestsIgnoresAndAdds)
{
    ASSERT_NO_FATAL_FAILURE(load(kPage));
    const qint64 sentnce = kPage.indexOf("sentnce");
    // A caret placed right after the word still selects that word for the menu.
    doc->buffer().setSelection(sentnce + 7, sentnce + 7); // just behind the word
    {
        QMenu menu;
        // The far-off point lies over no text, so the caret decides which word the menu is for.
        spelling->fillContextMenu(doc, QPoint(-10000, -10000), &menu);
        ASSERT_TRUE(menuEntry(menu, "mnuSpellAdd"));
        ASSERT_TRUE(menuEntry(menu, "mnuSpellIgnore"));
        QAction *first = menu.actions().value(0);
        ASSERT_TRUE(first);
        // The first entry is the top suggestion, and triggering it replaces the word in the
        // buffer.
        EXPECT_EQ(first->objectName(), "mnuSpellSuggestion");
        EXPECT_EQ(first->text(), "sentence");
        first->trigger();
    }
    EXPECT_TRUE(doc->buffer().text().contains("A sentence, see"));
    ASSERT_NO_FATAL_FAILURE(waitForWhole());
    const qint64 clik = kPage.indexOf("Clik");
    // "Clik" comes before the replaced word, so its offset is unchanged and it is the only mark
    // left.
    EXPECT_EQ(marks(), (Runs{{clik, 4}}));

    doc->buffer().setSelection(clik + 1, clik + 1);
    {
        QMenu menu;
        spelling->fillContextMenu(doc, QPoint(-10000, -10000), &menu);
        ASSERT_TRUE(menuEntry(menu, "mnuSpellAdd"));
        // Adding writes the word, one per line, to spelling-words.txt in the user data folder and
        // removes its mark after the next check.
        menuEntry(menu, "mnuSpellAdd")->trigger();
    }
    ASSERT_NO_FATAL_FAILURE(waitForWhole());
    EXPECT_EQ(marks(), Runs{});
    EXPECT_EQ(TestEnv::readFile(env.ctx->locations().userDataDir() + "/spelling-words.txt"), "Clik\n");

    // Nothing marked under the caret: the usual menu alone.
    QMenu menu;
    spelling->fillContextMenu(doc, QPoint(-10000, -10000), &menu);
    EXPECT_TRUE(menu.isEmpty());
}

TEST_F(SpellingEditorTest, ToggleInTheToolsMenu)
{
    ASSERT_NO_FATAL_FAILURE(load(kPage));
    QAction *toggle = win->action("mnuTSpellAsYouType");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(win->action("mnuTCheckSpelling")->isEnabled());
    toggle->setChecked(false);
    // Unchecking clears the marks at once, with no wait, and stores the setting as off.
    EXPECT_EQ(marks(), Runs{});
    EXPECT_FALSE(SpellingSettings::asYouType(env.ctx->settings()));
    toggle->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(waitForWhole());
    EXPECT_EQ(marks().size(), 2);
}

TEST_F(SpellingEditorTest, FollowsProgramOptions)
{
    // "<p>" takes offsets 0–2 and "Der " 3–6, so "Hund" is at 7 with length 4 and "house" at 12
    // with length 5.
    ASSERT_NO_FATAL_FAILURE(load("<p>Der Hund house</p>"));
    EXPECT_EQ(marks(), (Runs{{7, 4}})); // "Hund" in English
    SpellingSettings::setLanguage(env.ctx->settings(), QStringLiteral("de"));
    // The settings change takes effect only once optionsChanged is emitted.
    emit win->optionsChanged();
    ASSERT_NO_FATAL_FAILURE(waitForWhole());
    EXPECT_EQ(marks(), (Runs{{12, 5}})); // "house" in German
    SpellingSettings::setAsYouType(env.ctx->settings(), false);
    emit win->optionsChanged();
    // Turning the option off unchecks the Tools entry and clears the marks without waiting for a
    // check.
    EXPECT_FALSE(win->action("mnuTSpellAsYouType")->isChecked());
    EXPECT_EQ(marks(), Runs{});
}

// A documentation page with three words misspelt by hand (and misspellings in
// its tags, scripts, styles, comments and URLs, which do not count): the
// editor marks exactly those three, where `pexora --spell` reports them.
TEST_F(SpellingEditorTest, ManualPageEditorAndCommandAgree)
{
    const QString path = QStringLiteral(PEXORA_SOURCE_DIR "/tests/spelling/pages/manual.html");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray page = f.readAll();
    ASSERT_NO_FATAL_FAILURE(load(page));
    // The +1 skips the '>' so the run starts at the word; "ofen." is matched with its period for
    // uniqueness, but only the four letters are marked.
    const Runs want{{page.indexOf(">tutorail") + 1, 8}, {page.indexOf("documnet"), 8}, {page.indexOf("ofen."), 4}};
    EXPECT_EQ(marks(), want);

    QString out, err;
    QTextStream o(&out), e(&err);
    // The command is expected to return 1 and print one "path:line:column: word" line per
    // misspelling, in page order.
    EXPECT_EQ(runSpellCommand({"pexora", "--spell", path, "--lang", "en_US"}, o, e, {"/usr/share/hunspell"}, {}), 1);
    EXPECT_EQ(out, path + ":16:92: tutorail\n" + path + ":18:63: documnet\n" + path + ":22:88: ofen\n");
    EXPECT_EQ(err, "");
}

TEST_F(SpellingEditorTest, LanguageWithoutDictionaryIsNamedOnce)
{
    // Both "xx" paragraphs are left unchecked, so only "teh" is marked, and the status message
    // names "xx" a single time.
    ASSERT_NO_FATAL_FAILURE(load("<p lang=\"xx\">Qwzx</p><p lang=\"xx\">Qwzx</p> teh"));
    EXPECT_EQ(marks().size(), 1);
    EXPECT_EQ(win->statusBar()->currentMessage(),
              "No spelling dictionary is installed for the language \"xx\": its text is not checked.");
    win->statusBar()->clearMessage();
    // Loading another "xx" page after the message is cleared shows nothing, as the language was
    // already named.
    ASSERT_NO_FATAL_FAILURE(load("<p lang=\"xx\">Qwzx</p>"));
    EXPECT_EQ(win->statusBar()->currentMessage(), "");
}
