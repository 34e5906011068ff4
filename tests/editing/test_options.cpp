/*
 * Tests for the program options dialog, run through the editing window fixture. Each test opens
 * the dialog from its menu action and changes widgets. It then presses OK (Command2), Cancel
 * (Command1) or Help (Command3) and checks what changed: the in-memory config record, the pxa.cfg
 * bytes on disk, the user settings store, window timers and listeners. SetUp writes the default
 * pxa.cfg before the window is built, so every test starts from kDefaultFile. Settings kept in the
 * user store (spelling, recovery, problems) must leave pxa.cfg byte for byte as it was.
 */
#include "EditingFixture.h"
#include "editing/ProgramOptionsDialog.h"
#include "core/SpellingSettings.h"
#include "editor/DocumentGuard.h"
#include "editor/ProblemSettings.h"
#include "markup/HtmlChecker.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

namespace {

// The settings file of the default record.
const QByteArray kDefaultFile = QByteArray::fromHex(
    "00 00 00 00 00 00 00 00 00 00 FF FF 00 00 00 00 00 00 00 00 05 00 41 72 69 61 6C 0A 00 00 00 00 00 00 00 FF FF 00 "
    "00 00 00 B8 0B 07 00 38 34 32 31 36 33 31 01 00 30 FF FF 1E 00 FF FF 00 00 E8 03");

// Returns a copy of bytes with with.size() bytes overwritten from offset on, so the length never
// changes: patching two bytes at 41 keeps the array the same size. bytes is taken by value, so
// kDefaultFile itself stays untouched when chained.
QByteArray patched(QByteArray bytes, int offset, const QByteArray &with)
{
    bytes.replace(offset, with.size(), with);
    return bytes;
}

} // namespace

class OptionsTest : public EditingWindowTest {
protected:
    void SetUp() override
    {
        env.ctx->loadConfig(); // creates pxa.cfg with the defaults
        // Runs after loadConfig, so the base fixture starts with pxa.cfg already present on disk.
        EditingWindowTest::SetUp();
    }
    // Reads the file afresh on each call, so a test sees what OK or Cancel actually wrote rather
    // than anything held in memory.
    QByteArray file() { return TestEnv::readFile(env.ctx->appPath("pxa.cfg")); }
    // Null when the window has no child of that name, which is what the tests check after OK and
    // processEvents; every get<T>() call needs it non-null first.
    ProgramOptionsDialog *dialog() { return child<ProgramOptionsDialog>("program_options"); }
    template <typename T>
    T *get(const char *name)
    {
        // Looks a widget up by object name under the dialog; null if no child of type T has that
        // name.
        return dialog()->findChild<T *>(name);
    }
    // Opens the dialog through the menu action, the same path a user takes.
    void open() { win->action("mnuOProgramSetup")->trigger(); }
    void leave(QWidget *w)
    {
        // Sends a synthetic focus-out straight to the widget, so the box's leave check runs
        // without real focus moving.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }
};

// Pins the default bytes, so the patched expectations below rest on a known layout.
TEST_F(OptionsTest, DefaultFileIsTheKnownBytes) { EXPECT_EQ(file(), kDefaultFile); }

TEST_F(OptionsTest, OpensFilledFromTheSettings)
{
    // Set before open() so the dialog must read these values into its widgets rather than show
    // built-in defaults.
    env.ctx->config.SaveIndicators = false;
    env.ctx->config.BoldAsB = true;
    env.ctx->config.BrowserPath = "/usr/bin/navigator";
    open();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->windowTitle(), "Program Options");
    auto *tabs = get<QTabWidget>("SSTab1");
    ASSERT_EQ(tabs->count(), 8); // the five of the settings record, then Recovery, Spelling and Problems
    EXPECT_EQ(tabs->tabText(0), "General");
    EXPECT_EQ(tabs->tabText(1), "Requestors");
    EXPECT_EQ(tabs->tabText(2), "Preview");
    EXPECT_EQ(tabs->tabText(3), "Tag Options");
    EXPECT_EQ(tabs->tabText(4), "Toolbar");
    EXPECT_TRUE(get<QRadioButton>("Option1")->isChecked());
    EXPECT_TRUE(get<QCheckBox>("save_indicator")->isChecked());
    EXPECT_FALSE(get<QCheckBox>("thumbnail_option")->isChecked());
    EXPECT_TRUE(get<QCheckBox>("Check1")->isChecked());
    EXPECT_EQ(get<QLineEdit>("browser_path")->text(), "/usr/bin/navigator");
    EXPECT_EQ(get<QLineEdit>("thumbnail_limit")->text(), "8192"); // the standard limit, stored as 30
    EXPECT_EQ(get<QLineEdit>("prev_delay")->text(), "1000");
    EXPECT_EQ(get<QLineEdit>("c_refreshtime")->text(), "3000");
    EXPECT_EQ(get<QLineEdit>("c_tagcolour")->text(), "#FF8080");
    EXPECT_EQ(get<QLineEdit>("c_textcolour")->text(), "#000000");
    EXPECT_EQ(get<QCheckBox>("Check2")->text(), "Use <ITALIC> for Italic instead of <EM>");

    // Another subsystem opens it on a given tab.
    get<QPushButton>("Command1")->click();
    // showProgramOptions is a hook on the shared context; calling it with 2 must open a new dialog
    // with the third tab, Preview, current.
    ASSERT_TRUE(env.ctx->showProgramOptions);
    env.ctx->showProgramOptions(2);
    // Lets queued events run, so the cancelled dialog is gone before the new one is looked up.
    QApplication::processEvents();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(get<QTabWidget>("SSTab1")->currentIndex(), 2);
}

TEST_F(OptionsTest, EveryTabTitleShowsWhole)
{
    open();
    ASSERT_TRUE(dialog());
    // The dialog must be shown and events processed before layout gives the tab bar its real
    // geometry; hidden widgets report provisional sizes.
    dialog()->show();
    QApplication::processEvents();
    QTabBar *bar = get<QTabWidget>("SSTab1")->tabBar();
    // Maps the tab bar's rectangle into dialog coordinates, so it can be compared with the
    // dialog's own rect.
    const QRect inDialog(bar->mapTo(dialog(), QPoint(0, 0)), bar->size());
    EXPECT_TRUE(dialog()->rect().contains(inDialog)) << "the tab bar sticks out of the dialog";
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        const QRect r = bar->tabRect(i);
        EXPECT_GE(r.left(), 0);
        EXPECT_LT(r.right(), bar->width());
        // Each tab must be at least as wide as its title's advance in the bar's font; a narrower
        // tab would elide or clip the title.
        EXPECT_GE(r.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
    }
}

TEST_F(OptionsTest, OkSavesTheRecord)
{
    open();
    // The radio button writes to the config record at once, before OK; the file changes only at
    // OK.
    get<QRadioButton>("Option2")->click();
    EXPECT_FALSE(env.ctx->config.FullPathReferences) << "changes at once";
    get<QLineEdit>("c_refreshtime")->setText("65000");
    get<QLineEdit>("prev_delay")->setText("500");
    get<QPushButton>("Command2")->click();
    // The expected file is the default bytes with three two-byte patches, at offsets 10, 41 and
    // 63. Any other byte that differs fails the comparison.
    QByteArray expected = patched(kDefaultFile, 10, QByteArray::fromHex("0000"));
    expected = patched(expected, 41, QByteArray::fromHex("E8FD")); // 65000 in the same two bytes
    expected = patched(expected, 63, QByteArray::fromHex("F401"));
    EXPECT_EQ(file(), expected);
    EXPECT_EQ(env.ctx->config.ColouriseRefreshMs, 65000);
    // OK also hands the new preview delay to the window's preview timer.
    EXPECT_EQ(win->findChild<QTimer *>("timer_previewer")->interval(), 500);
    QApplication::processEvents();
    // After OK the dialog no longer exists once pending events have run.
    EXPECT_FALSE(dialog());
    // And it reads back.
    ConfigRecord again;
    ASSERT_TRUE(ConfigFile(env.ctx->appPath("pxa.cfg")).load(again));
    EXPECT_EQ(again.ColouriseRefreshMs, 65000);
}

TEST_F(OptionsTest, CancelReadsTheFileBack)
{
    open();
    get<QCheckBox>("save_indicator")->click();
    get<QCheckBox>("Check2")->click();
    // Check boxes change the record live, so Cancel must undo them by reading pxa.cfg back rather
    // than by simply closing.
    EXPECT_FALSE(env.ctx->config.SaveIndicators);
    EXPECT_TRUE(env.ctx->config.ItalicAsI);
    get<QPushButton>("Command1")->click();
    EXPECT_TRUE(env.ctx->config.SaveIndicators);
    EXPECT_FALSE(env.ctx->config.ItalicAsI);
    EXPECT_EQ(file(), kDefaultFile);
    // Colouring is off, so Cancel asks for one pass that paints black.
    EXPECT_TRUE(win->findChild<QTimer *>("Timer1")->isActive());
}

TEST_F(OptionsTest, RefreshTimeIsCheckedWhenLeavingTheBox)
{
    open();
    auto *box = get<QLineEdit>("c_refreshtime");
    // Each bad entry (over 65000, negative, not a number, or empty) is put back to the value the
    // box held, 3000, when focus leaves.
    for (const char *bad : {"65001", "-1", "abc", ""}) {
        box->setText(QString::fromLatin1(bad));
        leave(box);
        EXPECT_EQ(box->text(), "3000") << bad;
    }
    // Both limits, 0 and 65000, are accepted and kept as typed.
    for (const char *good : {"0", "65000", "250"}) {
        box->setText(QString::fromLatin1(good));
        leave(box);
        EXPECT_EQ(box->text(), QString::fromLatin1(good));
    }
}

TEST_F(OptionsTest, BadNumbersAtOkKeepTheirValues)
{
    // 44 is not the default, so the test can tell a kept value from a reset.
    env.ctx->config.ThumbnailLimitKb = 44;
    open();
    get<QLineEdit>("thumbnail_limit")->setText("lots");
    get<QLineEdit>("prev_delay")->setText("99999");
    get<QLineEdit>("c_refreshtime")->setText("70000"); // not left: checked at OK too
    get<QPushButton>("Command2")->click();
    // Each bad field leaves its config value exactly as it was before OK: 44, 1000 and 3000.
    EXPECT_EQ(env.ctx->config.ThumbnailLimitKb, 44);
    EXPECT_EQ(env.ctx->config.PreviewDelayMs, 1000);
    EXPECT_EQ(env.ctx->config.ColouriseRefreshMs, 3000);
}

TEST_F(OptionsTest, ColouriseAndColoursStartTheColourTimer)
{
    QTimer *t = win->findChild<QTimer *>("Timer1");
    open();
    // Turning colourising on starts Timer1 at once, without waiting for OK.
    get<QCheckBox>("colourise_on")->click();
    EXPECT_TRUE(env.ctx->config.ColouriseTags);
    EXPECT_TRUE(t->isActive());
    // Stopped so the next isActive check proves that picking a colour restarted it.
    t->stop();
    // Scripted answers for the colour picker: red for the first pick, then nullopt so the second
    // pick acts as a cancel.
    prompts().colours = {QColor(Qt::red), std::nullopt};
    get<QPushButton>("c_colourtag")->click();
    EXPECT_EQ(get<QLineEdit>("c_tagcolour")->text(), "#FF0000");
    // The box shows the colour as #RRGGBB while the record keeps a decimal string; red gives
    // "#FF0000" and "255".
    EXPECT_EQ(env.ctx->config.TagColour, "255");
    EXPECT_TRUE(t->isActive());
    get<QPushButton>("c_colourtext")->click(); // cancelled: nothing changes
    EXPECT_EQ(env.ctx->config.TextColour, "0");
    get<QPushButton>("Command2")->click();
    EXPECT_EQ(file().mid(43, 5), QByteArray::fromHex("0300323535")); // "255"
}

TEST_F(OptionsTest, HelpAndNoWordWrap)
{
    int shown = -1;
    // Records the context number the Help button passes, so the test can check it is 67.
    env.ctx->showHelp = [&](int c) { shown = c; };
    open();
    get<QPushButton>("Command3")->click();
    EXPECT_EQ(shown, 67);
    get<QCheckBox>("wordwrapoption")->click();
    get<QPushButton>("Command2")->click();
    // OK with word wrap unchecked sets the active document's editor to WrapNone.
    EXPECT_EQ(doc()->editor()->wrapMode(), QsciScintilla::WrapNone);
}

TEST_F(OptionsTest, SpellingSettingsAreTakenAtOkAndAnnounced)
{
    int announced = 0;
    // Counts optionsChanged signals; only OK should emit one, Cancel none.
    QObject::connect(win.get(), &DocumentHost::optionsChanged, [&] { ++announced; });
    open();
    auto *on = get<QCheckBox>("chkSpelling");
    auto *lang = get<QLineEdit>("txtSpellingLanguage");
    ASSERT_TRUE(on && lang);
    EXPECT_TRUE(on->isChecked());
    EXPECT_EQ(lang->text(), "");
    on->click();
    // The spaces around the language name are trimmed at OK, so "de_DE" is what gets stored.
    lang->setText(" de_DE ");
    get<QPushButton>("Command1")->click(); // Cancel
    EXPECT_TRUE(SpellingSettings::asYouType(env.ctx->settings()));
    EXPECT_EQ(announced, 0);
    // Lets the cancelled dialog be removed before the next open looks it up by name.
    QApplication::processEvents();
    open();
    get<QCheckBox>("chkSpelling")->click();
    get<QLineEdit>("txtSpellingLanguage")->setText(" de_DE ");
    get<QPushButton>("Command2")->click(); // OK
    EXPECT_FALSE(SpellingSettings::asYouType(env.ctx->settings()));
    EXPECT_EQ(SpellingSettings::language(env.ctx->settings()), "de_DE");
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(file(), kDefaultFile); // not in pxa.cfg
}

TEST_F(OptionsTest, RecoverySettingsLiveInTheUserStoreNotInTheRecord)
{
    open();
    auto *on = get<QCheckBox>("chkRecovery");
    auto *interval = get<QLineEdit>("txtRecoveryInterval");
    EXPECT_TRUE(on->isChecked());
    EXPECT_EQ(interval->text(), "30");
    // Cancel changes nothing.
    on->click();
    interval->setText("10");
    get<QPushButton>("Command1")->click();
    EXPECT_TRUE(RecoverySettings::enabled(env.ctx->settings()));
    EXPECT_EQ(RecoverySettings::intervalSeconds(env.ctx->settings()), 30);

    struct Case {
        const char *typed;
        int stored;
    };
    // Not a number keeps the value; out of range takes the nearest limit.
    for (const Case &c : {Case{"10", 10}, Case{"abc", 10}, Case{"1", 5}, Case{"99999", 3600}}) {
        open();
        get<QLineEdit>("txtRecoveryInterval")->setText(c.typed);
        get<QPushButton>("Command2")->click();
        EXPECT_EQ(RecoverySettings::intervalSeconds(env.ctx->settings()), c.stored) << c.typed;
        QApplication::processEvents();
    }
    open();
    get<QCheckBox>("chkRecovery")->click();
    get<QPushButton>("Command2")->click();
    EXPECT_FALSE(RecoverySettings::enabled(env.ctx->settings()));
    EXPECT_EQ(file(), kDefaultFile); // pxa.cfg keeps its layout
}

// The Problems tab lists every rule with a check box; OK stores the rules
// switched off and the checker switch in the user store and tells the open
// documents' checkers; Cancel changes nothing.
TEST_F(OptionsTest, ProblemsTabSwitchesRulesAndTheChecker)
{
    int notices = 0;
    // Registers a listener on the shared ProblemSettingsNotice state; OK must call it exactly
    // once, Cancel never.
    env.ctx->state<ProblemSettingsNotice>().listeners.push_back([&notices] { ++notices; });
    open();
    auto *rules = get<QListWidget>("lstRules");
    auto *onOff = get<QCheckBox>("chkCheckAsYouType");
    ASSERT_TRUE(rules && onOff);
    // One list item for each rule markup::checkRules returns.
    ASSERT_EQ(rules->count(), int(markup::checkRules().size()));
    EXPECT_TRUE(onOff->isChecked());
    // Finds the item whose UserRole data equals the rule id, or returns null if none does. It
    // fetches the list again on each call because each open() makes a new dialog.
    auto itemOf = [this](const QString &rule) -> QListWidgetItem * {
        auto *rules = get<QListWidget>("lstRules");
        for (int i = 0; i < rules->count(); ++i)
            if (rules->item(i)->data(Qt::UserRole).toString() == rule)
                return rules->item(i);
        return nullptr;
    };
    ASSERT_NE(itemOf("img-alt"), nullptr);
    // The item text starts with the rule id followed by its severity in brackets.
    EXPECT_TRUE(itemOf("img-alt")->text().startsWith("img-alt (error): "));
    for (int i = 0; i < rules->count(); ++i)
        EXPECT_EQ(rules->item(i)->checkState(), Qt::Checked);

    itemOf("img-alt")->setCheckState(Qt::Unchecked);
    get<QPushButton>("Command1")->click(); // Cancel
    EXPECT_TRUE(ProblemSettings::disabledRules(env.ctx->settings()).isEmpty());
    EXPECT_EQ(notices, 0);
    QApplication::processEvents();

    open();
    // Cancel discarded the unchecked state, so a fresh dialog shows the rule checked again.
    EXPECT_EQ(itemOf("img-alt")->checkState(), Qt::Checked);
    itemOf("img-alt")->setCheckState(Qt::Unchecked);
    itemOf("doctype")->setCheckState(Qt::Unchecked);
    get<QCheckBox>("chkCheckAsYouType")->click();
    get<QPushButton>("Command2")->click(); // OK
    // Only the unchecked rules are stored, as a set of their ids.
    EXPECT_EQ(ProblemSettings::disabledRules(env.ctx->settings()), (QSet<QString>{"img-alt", "doctype"}));
    EXPECT_FALSE(ProblemSettings::checkAsYouType(env.ctx->settings()));
    EXPECT_EQ(notices, 1);
    QApplication::processEvents();
    open();
    // Reopening reads the stored rules and the switch back into the widgets.
    EXPECT_EQ(itemOf("doctype")->checkState(), Qt::Unchecked);
    EXPECT_FALSE(get<QCheckBox>("chkCheckAsYouType")->isChecked());
    EXPECT_EQ(file(), kDefaultFile); // pxa.cfg keeps its layout
}
