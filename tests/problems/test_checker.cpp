/*
 * Tests ProblemChecker, which checks the document's text after a delay and publishes problems
 * tagged with the text revision they were found for, and ProblemMarks, which draws them in the
 * editor. Each test uses a document loaded with a fixed page and a 20 ms delay, then waits with
 * waitChecked until the results match the current text. Some tests swap in a blocking check
 * function to control exactly when a check finishes, so stale results and debouncing can be
 * observed.
 */
#include "ProblemsFixture.h"
#include "editor/ProblemMarks.h"
#include "editor/ProblemSettings.h"
#include "editor/ProblemTable.h"

#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <Qsci/qsciscintilla.h>
#include <atomic>

namespace {

using SB = QsciScintillaBase;

const QByteArray kPage = "<!DOCTYPE html><html lang=en><head><title>t</title></head><body>\n"
                         "<img src=a.png>\n<span>x</div>\n</body></html>";

class CheckerTest : public ::testing::Test {
protected:
    // The checker is created after the text is loaded, and the marks are tied to that checker so
    // they redraw from its results.
    void SetUp() override
    {
        doc = std::make_unique<EditorDocument>(*env.ctx, 1);
        doc->loadText(kPage, TextFormat{});
        checker = new ProblemChecker(doc.get());
        checker->setDelay(20);
        marks = new ProblemMarks(doc.get(), checker);
    }
    // Inserts raw UTF-8 at a byte offset, which the checker sees as an edit.
    void edit(qint64 at, const QByteArray &text) { doc->buffer().insertUtf8(at, text); }
    // Rule names in the order the checker reports them.
    QStringList rules() const
    {
        QStringList out;
        for (const markup::Problem &p : checker->problems())
            out << p.rule;
        return out;
    }

    TestEnv env;
    std::unique_ptr<EditorDocument> doc;
    ProblemChecker *checker = nullptr;
    ProblemMarks *marks = nullptr;
};

} // namespace

TEST_F(CheckerTest, ChecksAfterTheDelayAndFindsThePageProblems)
{
    checker->setEnabled(true);
    ASSERT_TRUE(waitChecked(checker));
    EXPECT_EQ(rules(), (QStringList{"img-alt", "unclosed-element", "stray-end-tag", "unclosed-element"}));
    // All four problems on the page are errors.
    EXPECT_EQ(checker->count(markup::Severity::Error), 4);
}

// The worker's copy is checked while the user goes on typing: the result of
// that copy must never be taken, and the page is checked again.
TEST_F(CheckerTest, StaleResultsAreNeverApplied)
{
    // entered is released when a check begins; release lets that check return.
    QSemaphore entered, release;
    // Each result names the text it was found in.
    checker->setCheckFunction([&](const QByteArray &text, const markup::CheckOptions &) {
        entered.release();
        release.acquire();
        markup::Problem p;
        p.rule = QStringLiteral("probe");
        p.message = QString::fromUtf8(text);
        return QList<markup::Problem>{p};
    });
    QList<QByteArray> takenFor; // the text each result was taken for
    QList<QByteArray> textAtTaking;
    // Records, for each applied result, the text it was found in and the document's text at that
    // moment.
    QObject::connect(checker, &ProblemChecker::problemsChanged, [&] {
        if (!checker->problems().isEmpty()) {
            takenFor << checker->problems().first().message.toUtf8();
            textAtTaking << textOf(doc.get());
        }
    });
    QSignalSpy dropped(checker, &ProblemChecker::staleResultDropped);
    checker->setEnabled(true);
    // Waits until the first check is inside the function, holding the old text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entered.available() == 1; }, 5000));
    entered.acquire();
    // Typing while the worker holds the copy.
    edit(0, "<!-- typed -->");
    // The first check now returns its result for the old text, which must be dropped.
    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropped.count() == 1; }, 5000));
    // The second check, of the text as it is now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entered.available() == 1; }, 5000));
    entered.acquire();
    release.release();
    ASSERT_TRUE(waitChecked(checker));
    // Only the second result was taken, and it matches the text both as found and as applied.
    ASSERT_EQ(takenFor.size(), 1);
    EXPECT_EQ(takenFor[0], textOf(doc.get()));
    EXPECT_EQ(takenFor[0], textAtTaking[0]);
    EXPECT_TRUE(takenFor[0].startsWith("<!-- typed -->"));
}

// Edits in a row without a pause give one check, of the last text.
TEST_F(CheckerTest, EditsWithoutAPauseGiveOneCheckOfTheLastText)
{
    checker->setEnabled(true);
    ASSERT_TRUE(waitChecked(checker));
    // Spied only after the first check, so it counts only checks caused by the edits below.
    QSignalSpy started(checker, &ProblemChecker::checkStarted);
    for (int i = 0; i < 5; ++i)
        edit(doc->buffer().length(), "\n");
    ASSERT_TRUE(waitChecked(checker));
    ASSERT_EQ(started.count(), 1);
    // The single check carries the revision of the text after the fifth edit.
    EXPECT_EQ(started[0][0].toULongLong(), checker->revision());
}

namespace {
// A rule, a page that triggers it, and the exact text after its fix.
struct FixCase {
    const char *rule;
    const char *page;
    const char *fixed;
};
// The doctype fix adds its own line ahead of the page, and the stray-end-tag fix deletes the tag.
const FixCase kFixes[] = {
    {"img-alt", "<!DOCTYPE html><html lang=en><title>t</title><img src=a.png>",
     "<!DOCTYPE html><html lang=en><title>t</title><img alt=\"\" src=a.png>"},
    {"unclosed-element", "<!DOCTYPE html><html lang=en><title>t</title><body><span>x</div></body>",
     "<!DOCTYPE html><html lang=en><title>t</title><body><span>x</div></span></body>"},
    {"stray-end-tag", "<!DOCTYPE html><html lang=en><title>t</title><p>x</div>",
     "<!DOCTYPE html><html lang=en><title>t</title><p>x"},
    {"doctype", "<html lang=en><title>t</title>", "<!DOCTYPE html>\n<html lang=en><title>t</title>"},
    {"html-lang", "<!DOCTYPE html><html><title>t</title>", "<!DOCTYPE html><html lang=\"en\"><title>t</title>"},
};
class QuickFixTable : public CheckerTest, public ::testing::WithParamInterface<FixCase> {};
} // namespace

// Each fix writes exactly its text and is undone in one step.
TEST_P(QuickFixTable, AppliesAsOneUndoStep)
{
    const FixCase &c = GetParam();
    doc->loadText(c.page, TextFormat{});
    checker->setEnabled(true);
    ASSERT_TRUE(waitChecked(checker));
    // Keeps the last problem of this rule that carries a fix.
    const markup::Problem *found = nullptr;
    for (const markup::Problem &p : checker->problems())
        if (p.rule == QLatin1String(c.rule) && p.fix)
            found = &p;
    ASSERT_NE(found, nullptr) << c.rule;
    // Counts with markup::checkHtml directly, independent of the checker's stored results.
    auto countRule = [&](const QByteArray &text) {
        int n = 0;
        for (const markup::Problem &p : markup::checkHtml(text))
            n += p.rule == QLatin1String(c.rule);
        return n;
    };
    const int before = countRule(c.page);
    ASSERT_TRUE(checker->applyFix(*found));
    EXPECT_EQ(textOf(doc.get()), QByteArray(c.fixed));
    // The checker no longer finds what the fix mended.
    EXPECT_LT(countRule(c.fixed), before);
    // A single undo must restore the original page.
    doc->editor()->SendScintilla(SB::SCI_UNDO);
    EXPECT_EQ(textOf(doc.get()), QByteArray(c.page));
}

INSTANTIATE_TEST_SUITE_P(Fixes, QuickFixTable, ::testing::ValuesIn(kFixes),
                         [](const auto &i) {
                             // Parameter names may hold only letters, digits and underscores in
                             // GoogleTest, so hyphens become underscores.
                             QByteArray n(i.param.rule);
                             n.replace('-', '_');
                             return std::string(n.constData());
                         });

// A fix computed for an older text is not applied to a newer one.
TEST_F(CheckerTest, FixOfAChangedTextIsRefused)
{
    checker->setEnabled(true);
    ASSERT_TRUE(waitChecked(checker));
    const markup::Problem p = checker->problems().first();
    ASSERT_TRUE(p.fix);
    // Changing the text after the check makes the stored fix belong to an older text, so applyFix
    // refuses it.
    edit(0, " ");
    const QByteArray before = textOf(doc.get());
    EXPECT_FALSE(checker->applyFix(p));
    EXPECT_EQ(textOf(doc.get()), before);
}

TEST_F(CheckerTest, RulesSwitchedOffInTheSettingsAreNotReported)
{
    QSettings &s = env.ctx->settings();
    // Turns off two of the three rules found on the page.
    ProblemSettings::setDisabledRules(s, {QStringLiteral("img-alt"), QStringLiteral("stray-end-tag")});
    // The checker asks this provider for its options, which are read from the settings.
    checker->setOptionsProvider([&s] { return ProblemSettings::checkOptions(s, {}); });
    checker->setEnabled(true);
    ASSERT_TRUE(waitChecked(checker));
    EXPECT_EQ(rules(), (QStringList{"unclosed-element", "unclosed-element"}));
}

TEST_F(CheckerTest, PagesAboveTheLimitAreSkipped)
{
    // The 16-byte limit is far below the page's length, so the check is skipped and no problems
    // are published.
    checker->setMaxBytes(16);
    QSignalSpy changed(checker, &ProblemChecker::problemsChanged);
    checker->setEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->skippedAsTooLarge(); }, 5000));
    EXPECT_TRUE(checker->problems().isEmpty());
}

// Underline, margin marker, tool tip and Next/Previous over the checked page.
TEST_F(CheckerTest, MarksTheProblemsInTheEditor)
{
    checker->setEnabled(true);
    ASSERT_TRUE(waitChecked(checker));
    QsciScintilla *ed = doc->editor();
    // Byte offsets in the page, used to probe indicators, tool tips and selections.
    const qint64 img = kPage.indexOf("<img");
    const qint64 span = kPage.indexOf("<span");
    auto indicatorAt = [ed](markup::Severity s, qint64 pos) {
        return ed->SendScintilla(SB::SCI_INDICATORVALUEAT, static_cast<unsigned long>(ProblemMarks::indicator(s)),
                                 long(pos));
    };
    // The indicator starts exactly at "<img": value 1 there, 0 one byte earlier.
    EXPECT_EQ(indicatorAt(markup::Severity::Error, img), 1);
    EXPECT_EQ(indicatorAt(markup::Severity::Error, img - 1), 0);
    // Lines 2 and 3 (0-based 1, 2) carry the error marker, line 1 none.
    auto markersOn = [ed](int line) { return ed->SendScintilla(SB::SCI_MARKERGET, static_cast<unsigned long>(line)); };
    EXPECT_EQ(markersOn(0), 0);
    // SCI_MARKERGET returns a bit mask, so the error marker shows as the bit at its marker number.
    EXPECT_EQ(markersOn(1), 1L << ProblemMarks::marker(markup::Severity::Error));
    EXPECT_EQ(markersOn(2), 1L << ProblemMarks::marker(markup::Severity::Error));
    EXPECT_EQ(marks->toolTipAt(img + 2), QStringLiteral("An “img” element must have an “alt” attribute."));
    // Outside any problem there is no tool tip.
    EXPECT_EQ(marks->toolTipAt(img - 1), QString());

    doc->buffer().setCaret(0);
    ASSERT_TRUE(marks->goToNext(true));
    EXPECT_EQ(doc->buffer().selectionStart(), img);
    // The selection covers "<img src=a.png>", 15 bytes.
    EXPECT_EQ(doc->buffer().selectionEnd(), img + 15);
    ASSERT_TRUE(marks->goToNext(true));
    EXPECT_EQ(doc->buffer().selectionStart(), span);
    // Back from the first problem wraps to the last.
    doc->buffer().setCaret(img);
    ASSERT_TRUE(marks->goToNext(false));
    // Moving back from the first problem wraps to the last one, which is reported at </body>.
    EXPECT_EQ(doc->buffer().selectionStart(), kPage.indexOf("</body>"));
}

TEST_F(CheckerTest, SwitchingOffClearsTheMarks)
{
    checker->setEnabled(true);
    ASSERT_TRUE(waitChecked(checker));
    // Switching off empties the problem list and removes the indicators.
    checker->setEnabled(false);
    EXPECT_TRUE(checker->problems().isEmpty());
    const qint64 img = kPage.indexOf("<img");
    EXPECT_EQ(doc->editor()->SendScintilla(SB::SCI_INDICATORVALUEAT,
                                           static_cast<unsigned long>(ProblemMarks::indicator(markup::Severity::Error)),
                                           long(img)),
              0);
}

TEST(ProblemCounts, StatusText)
{
    // The arguments are errors, warnings and notes. Each word is singular for 1, and a zero count
    // is left out unless all three are zero.
    EXPECT_EQ(problemCountText(0, 0, 0), "No problems");
    EXPECT_EQ(problemCountText(2, 1, 0), "2 errors, 1 warning");
    EXPECT_EQ(problemCountText(1, 0, 3), "1 error, 3 notes");
}
