/*
 * Tests the spelling support built on hunspell dictionaries under /usr/share/hunspell, so the
 * en_US and German dictionaries must be installed. SpellScan::words pulls the checkable words out
 * of HTML, with their byte offsets and language. SpellChecker maps a language to a dictionary and
 * gives a verdict, also consulting personal and ignored words. runSpellCommand reports flagged
 * words for the --spell command line. SpellDialog steps through a buffer with Change, Change All,
 * Ignore and Add, and ends with a completion message.
 */
#include "TestEnv.h"
#include "editor/EditorBuffer.h"
#include "spelling/SpellChecker.h"
#include "spelling/SpellCommand.h"
#include "spelling/SpellDialog.h"
#include "spelling/SpellScan.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Every checker here searches only this folder, and FindsDictionaries builds its expected paths on
// it.
const QStringList kDicts{QStringLiteral("/usr/share/hunspell")};

// The words of a page that the checker flags (en_US for text without LANG).
QStringList flagged(const QByteArray &page)
{
    // en_US is the language for words with an empty lang; flagged words come out in page order.
    SpellChecker checker(kDicts, QStringLiteral("en_US"));
    QStringList out;
    for (const SpellWord &w : SpellScan::words(page))
        if (checker.check(w.word, w.lang) == SpellChecker::Verdict::Misspelt)
            out << w.word;
    return out;
}

struct FlagCase {
    const char *name;
    const char *page;
    QStringList words;
};

// Checked: text, alt, title and placeholder values, and the content of a Description meta only.
// Skipped: tag and attribute names, other values, script, style, comments, processing
// instructions, doctypes, URLs, mail addresses, paths, file names, and words with digits or all in
// capitals. References are decoded before checking. LANG covers its element and its children,
// "de-DE" counts as German, and a LANG on one li does not reach the next. Apostrophes inside a
// word, straight or &rsquo;, keep it whole; quotes around a word do not.
const FlagCase kFlags[] = {
    {"Text", "<html><body><p>This is a sentnce.</p></body></html>", {"sentnce"}},
    {"Alt", "<img src=\"teh.png\" alt=\"A piture of a cat\">", {"piture"}},
    {"Title", "<a href=\"clik.html\" title='Clik here'>Home</a>", {"Clik"}},
    {"Placeholder", "<input name=yuor placeholder=\"Yuor name\">", {"Yuor"}},
    {"DescriptionOnly",
     "<meta name=\"Description\" content=\"A pagge about cats\"><meta name=\"keywords\" content=\"catz\">"
     "<meta property=\"og:x\" content=\"catz\">",
     {"pagge"}},
    {"TagAndAttributeNames", "<blockquote cite=\"qwzx\"><foobar qwzx=\"1\" class=\"zorgl\">Hello</foobar></blockquote>", {}},
    {"ScriptStyleComment",
     "<script>var zorglub = '<p>teh</p>';</script><STYLE>.wrongg{}</STYLE><!-- mispeled <b>teh</b> -->"
     "<?xml vershun?><!DOCTYPE html><p>fine</p>",
     {}},
    {"UrlsAndMail", "<p>See https://exmple.com/pagge, www.exmple.org or nobdy@exmple.com.</p>", {}},
    {"PathsAndFileNames", "<p>Edit /etc/passwd, ~/.config/pexora or C:\\Progs\\Pexra, then indx.html. Teh end.</p>",
     {"Teh"}},
    {"DigitsAndCapitals", "<p>Call HTMLX or abc123 or NASAA or 3rd. Teh</p>", {"Teh"}},
    {"References", "<p>A na&iuml;ve&nbsp;tset, &zzbad; &amp;c &#116;&#x65;h</p>", {"naïve", "tset", "teh"}},
    {"NestedLang",
     "<html lang=\"en\"><p>The dog <span lang=\"de\">Der Hund</span> house <img lang=de alt=\"Hund\"></p>"
     "<p lang=\"de-DE\">Das house</p><p>Hund</p></html>",
     {"house", "Hund"}},
    {"LangOnSiblings", "<ul><li lang=de>Hund<li>Hund</ul>", {"Hund"}},
    {"Apostrophes", "<p>Don't won&rsquo;t 'quoted' cann't</p>", {"cann't"}},
    {"LoneLessThan", "<p>a < b and c <3 teh</p>", {"teh"}},
};

class Flags : public ::testing::TestWithParam<FlagCase> {};

} // namespace

TEST_P(Flags, FlagsExactlyTheseWords)
{
    // The whole list must match, so order and repeats matter.
    EXPECT_EQ(flagged(GetParam().page), GetParam().words);
}

// Case names are used as they stand, so they hold only letters.
INSTANTIATE_TEST_SUITE_P(Spelling, Flags, ::testing::ValuesIn(kFlags),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SpellScan, KeepsSourceOffsetsAndLanguages)
{
    const QByteArray page = "<p lang=de>Sch&ouml;n</p> x<b title=\"Gr&uuml;&szlig;e\">\xc3\xa9t\xc3\xa9</b>";
    const QList<SpellWord> words = SpellScan::words(page);
    // Fields are start, length, word and lang. Offsets count source bytes: "Sch&ouml;n" starts at
    // 11, after the 11-byte "<p lang=de>", and spans 10 bytes for 5 letters; "été" spans 5 bytes
    // of UTF-8. Text after </p> has an empty lang.
    const QList<SpellWord> want{{11, 10, "Schön", "de"},
                                {26, 1, "x", ""},
                                {37, 16, "Grüße", ""},
                                {55, 5, "été", ""}};
    EXPECT_EQ(words, want);
    // A range: only the words starting in it, languages still known.
    EXPECT_EQ(SpellScan::words(page, 11, 12), QList<SpellWord>{want[0]});
    EXPECT_EQ(SpellScan::words(page, 12, 55), (QList<SpellWord>{want[1], want[2]}));
}

TEST(SpellScan, ReferenceTableAgreesWithHtml)
{
    // The references the scan knows stand for the characters HTML says.
    for (const auto &[name, cp] : std::initializer_list<std::pair<const char *, char32_t>>{
             {"eacute", 0xE9}, {"nbsp", 0xA0}, {"yuml", 0xFF}, {"szlig", 0xDF}, {"rsquo", 0x2019}, {"AElig", 0xC6}})
        EXPECT_EQ(SpellScan::namedReference(name), cp) << name;
    // An unknown name gives 0; a known name followed by more letters does not match.
    EXPECT_EQ(SpellScan::namedReference("Eacutex"), 0u);
}

TEST(SpellChecker, GermanTextAndReferences)
{
    SpellChecker checker(kDicts, QStringLiteral("en_US"));
    QStringList out;
    // With lang=de the decoded words go to the German dictionary: the two correct ones pass, and
    // only "Grüxe" is flagged.
    for (const SpellWord &w : SpellScan::words("<p lang=de>Sch&ouml;ne Gr&uuml;&szlig;e und Gr&uuml;xe</p>"))
        if (checker.check(w.word, w.lang) == SpellChecker::Verdict::Misspelt)
            out << w.word;
    EXPECT_EQ(out, QStringList{"Grüxe"});
}

TEST(SpellChecker, FindsDictionaries)
{
    SpellChecker checker(kDicts, QStringLiteral("en_US"));
    const struct {
        const char *lang;
        const char *base;
    } cases[] = {{"", "en_US"},    {"en", "en_US"},    {"en-GB", "en_US"}, {"de", "de_DE"}, {"DE-lu", "de_LU"},
                 {"de_AT", "de_DE"}, {"xx", nullptr}, {"../etc", nullptr}, {"en_US.UTF-8", "en_US"}};
    // dictionaryFor gives a dictionary path without an extension, or an empty string. Empty and
    // English tags fall to en_US here. A region, in either letter case and with either separator,
    // is kept when its dictionary exists ("DE-lu" gives de_LU); otherwise it drops to the language
    // ("de_AT" gives de_DE). An encoding suffix is dropped, and an unknown tag or a path gives
    // nothing.
    for (const auto &c : cases)
        EXPECT_EQ(checker.dictionaryFor(QString::fromLatin1(c.lang)),
                  c.base ? QStringLiteral("/usr/share/hunspell/") + QLatin1String(c.base) : QString())
            << c.lang;
    // Without a dictionary the verdict is NoDictionary, not Misspelt.
    EXPECT_EQ(checker.check(QStringLiteral("word"), QStringLiteral("xx")), SpellChecker::Verdict::NoDictionary);
}

TEST(SpellChecker, PersonalWordsAndIgnoredWords)
{
    TestEnv env;
    const QString path = env.workPath("data/spelling-words.txt");
    {
        // The braces end the list and the checker before the file is read below.
        PersonalWords personal(path);
        SpellChecker checker(kDicts, QStringLiteral("en_US"));
        checker.setPersonalWords(&personal);
        EXPECT_EQ(checker.check(QStringLiteral("Pexora"), {}), SpellChecker::Verdict::Misspelt);
        ASSERT_TRUE(checker.addToPersonal(QStringLiteral("Pexora")));
        ASSERT_TRUE(checker.addToPersonal(QStringLiteral("Orvanta")));
        // An ignored word lives only in this checker; it is not written to the file.
        checker.ignore(QStringLiteral("zorglub"));
        EXPECT_EQ(checker.check(QStringLiteral("Pexora"), {}), SpellChecker::Verdict::Correct);
        EXPECT_EQ(checker.check(QStringLiteral("zorglub"), {}), SpellChecker::Verdict::Correct);
        // Exact words: another case is still checked.
        EXPECT_EQ(checker.check(QStringLiteral("pexora"), {}), SpellChecker::Verdict::Misspelt);
    }
    // The file holds one added word per line in sorted order, although Orvanta was added second.
    EXPECT_EQ(TestEnv::readFile(path), QByteArray("Orvanta\nPexora\n"));
    // A new run: the added words stay, the ignored one does not.
    PersonalWords again(path);
    SpellChecker checker(kDicts, QStringLiteral("en_US"));
    checker.setPersonalWords(&again);
    EXPECT_EQ(checker.check(QStringLiteral("Pexora"), {}), SpellChecker::Verdict::Correct);
    EXPECT_EQ(checker.check(QStringLiteral("zorglub"), {}), SpellChecker::Verdict::Misspelt);
    // A list that cannot be written says why and keeps the word for the run.
    PersonalWords blocked(env.writeFile("file", "x") + QStringLiteral("/words.txt"));
    QString error;
    EXPECT_FALSE(blocked.add(QStringLiteral("Pexora"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(blocked.contains(QStringLiteral("Pexora")));
}

// --- pexora --spell ----------------------------------------------------------

namespace {

struct CommandRun {
    int status;
    QString out, err;
};

CommandRun spell(QStringList args, const QString &personal = {})
{
    // The program name goes first, as on a real command line; personal is the path of a word list,
    // empty by default.
    args.prepend(QStringLiteral("pexora"));
    QString out, err;
    QTextStream o(&out), e(&err);
    // Output and errors are collected as text rather than printed.
    const int status = runSpellCommand(args, o, e, kDicts, personal);
    return {status, out, err};
}

} // namespace

TEST(SpellCommand, LinesAndExitStatus)
{
    TestEnv env;
    const QString a = env.writeFile("a.html", "<html lang=\"en\">\r\n<p title=\"teh\">Fine\r\n  words, "
                                              "\xc3\xa9t\xc3\xa9 wrogn <b>speling</b></p>\r\n</html>\r\n");
    const QString b = env.writeFile("b.html", "<p>All fine here.</p>\n<p lang=\"xx\">Qwzx</p>\n<p lang=xx>Qwzx</p>\n");
    const QString latin = env.writeFile("c.html", "<p>caf\xe9 wrogn</p>");
    const CommandRun r = spell({"--spell", a, b, latin});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, a + ":2:11: teh\n" + a + ":3:10: été\n" + a + ":3:14: wrogn\n" + a + ":3:23: speling\n" + latin +
                         ":1:4: café\n" + latin + ":1:9: wrogn\n");
    // b.html names the missing language twice, yet the warning is printed once, and the words in
    // that language are not reported.
    EXPECT_EQ(r.err, "pexora: no dictionary for the language \"xx\": its text is not checked\n");

    const CommandRun clean = spell({"--spell", b});
    // Status 0 and no output when nothing is flagged.
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "");

    // --lang: the language of text without LANG.
    const QString de = env.writeFile("de.html", "<p>Der Hund house</p>");
    // --lang may come before or after the files: with de, "house" is flagged; with en-US, "Hund"
    // is.
    EXPECT_EQ(spell({"--spell", de, "--lang", "de"}).out, de + ":1:13: house\n");
    EXPECT_EQ(spell({"--lang", "en-US", "--spell", de}).out, de + ":1:8: Hund\n");

    // The personal word list counts.
    const QString words = env.writeFile("words.txt", "speling\nwrogn\nteh\n");
    const CommandRun personal = spell({"--spell", a}, words);
    // The three listed words pass, leaving only "été".
    EXPECT_EQ(personal.out, a + ":3:10: été\n");
}

TEST(SpellCommand, UsageErrors)
{
    TestEnv env;
    const QString a = env.writeFile("a.html", "<p>fine</p>");
    const struct {
        QStringList args;
        const char *why;
    } cases[] = {
        {{"--spell"}, "--spell needs at least one file"},
        {{"--spell", a, "--lang"}, "--lang needs a value"},
        {{"--spell", a, "--colour"}, "unknown option --colour"},
    };
    // Each usage error exits with status 2 and prints the reason after the command prefix,
    // followed by a usage line.
    for (const auto &c : cases) {
        const CommandRun r = spell(c.args);
        EXPECT_EQ(r.status, 2) << c.why;
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("pexora --spell: ") + QLatin1String(c.why) + "\nUsage: pexora --spell FILE...")) << r.err.toStdString();
    }
    // An unreadable file gives status 2, even though the next file can be read.
    const CommandRun missing = spell({"--spell", env.workPath("none.html"), a});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.startsWith("pexora: cannot read " + env.workPath("none.html")));
}

// --- Check Spelling dialog ---------------------------------------------------

TEST(SpellDialog, ChangeChangeAllIgnoreAdd)
{
    TestEnv env;
    // The first flagged word is the "teh" inside the title value, at bytes 10 to 13, before any
    // text.
    MemoryBuffer buffer(QStringLiteral("<p title=\"teh\">Teh cat, teh dog and teh bird sat on a mattt near Pexora. "
                                       "A mattt.</p>"));
    PersonalWords personal(env.workPath("words.txt"));
    SpellChecker checker(kDicts, QStringLiteral("en_US"));
    checker.setPersonalWords(&personal);
    SpellDialog dialog(*env.ctx, buffer, checker);
    auto *word = dialog.findChild<QLineEdit *>("txtNotInDictionary");
    auto *changeTo = dialog.findChild<QLineEdit *>("txtChangeTo");
    auto *list = dialog.findChild<QListWidget *>("lstSuggestions");
    auto button = [&](const char *name) { return dialog.findChild<QPushButton *>(name); };
    // Every button must exist and carry an accessible name.
    for (const char *name : {"cmdChange", "cmdChangeAll", "cmdIgnore", "cmdAdd", "cmdClose", "cmdHelp"}) {
        ASSERT_TRUE(button(name)) << name;
        EXPECT_FALSE(button(name)->accessibleName().isEmpty()) << name;
    }

    // Help opens the Spelling page.
    int helpContext = -1;
    env.ctx->showHelp = [&](int c) { helpContext = c; };
    button("cmdHelp")->click();
    EXPECT_EQ(helpContext, SpellDialog::HelpContext);
    // The help contexts file must map 120 to spelling.html, and that page must exist.
    QFile contexts(QStringLiteral(PEXORA_SOURCE_DIR "/help/contexts.txt"));
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly));
    EXPECT_TRUE(contexts.readAll().contains("\n120 spelling.html\n"));
    EXPECT_TRUE(QFile::exists(QStringLiteral(PEXORA_SOURCE_DIR "/help/spelling.html")));

    ASSERT_TRUE(dialog.start());
    EXPECT_EQ(word->text(), "teh");
    EXPECT_EQ(buffer.selectionStart(), 10);
    EXPECT_EQ(buffer.selectionEnd(), 13);
    EXPECT_TRUE(list->count() > 0);
    // The change-to field starts with the first suggestion.
    EXPECT_EQ(changeTo->text(), list->item(0)->text());
    changeTo->setText("the");
    button("cmdChange")->click();
    EXPECT_EQ(word->text(), "Teh");
    changeTo->setText("The");
    button("cmdChange")->click();
    EXPECT_EQ(word->text(), "teh");
    changeTo->setText("the");
    // Change All replaces both remaining "teh" at once, so the next word is "mattt".
    button("cmdChangeAll")->click();
    EXPECT_EQ(word->text(), "mattt");
    button("cmdIgnore")->click(); // the second "mattt" too
    EXPECT_EQ(word->text(), "Pexora");
    EXPECT_TRUE(env.prompts->shown.isEmpty());
    // Add writes the word to the personal list and, with no word left, ends the check.
    button("cmdAdd")->click();
    EXPECT_EQ(env.prompts->messages(), QStringList{"The spelling check is complete."});
    // Each change kept the case typed in the field, and both "mattt" stay as they were.
    EXPECT_EQ(buffer.utf8(0, buffer.length()),
              "<p title=\"the\">The cat, the dog and the bird sat on a mattt near Pexora. A mattt.</p>");
    EXPECT_EQ(TestEnv::readFile(env.workPath("words.txt")), "Pexora\n");
}

TEST(SpellDialog, StartsAtTheCaretAndWrapsRound)
{
    TestEnv env;
    MemoryBuffer buffer(QStringLiteral("<p>wun two thre</p>"));
    // "thre" starts at 11, so 13 falls inside it.
    buffer.setSelection(13, 13); // inside "thre"
    SpellChecker checker(kDicts, QStringLiteral("en_US"));
    SpellDialog dialog(*env.ctx, buffer, checker);
    auto *word = dialog.findChild<QLineEdit *>("txtNotInDictionary");
    // The check begins with the word at the caret, then wraps to the start of the page: "wun"
    // comes next, and "two" is correct.
    ASSERT_TRUE(dialog.start());
    EXPECT_EQ(word->text(), "thre");
    dialog.findChild<QPushButton *>("cmdIgnore")->click();
    EXPECT_EQ(word->text(), "wun");
    dialog.findChild<QPushButton *>("cmdIgnore")->click();
    EXPECT_EQ(env.prompts->messages(), QStringList{"The spelling check is complete."});

    // A page without mistakes: only the closing message.
    TestEnv clean;
    MemoryBuffer fine(QStringLiteral("<p>All fine.</p>"));
    SpellDialog none(*clean.ctx, fine, checker);
    // start returns false when nothing is flagged, yet still shows the completion message.
    EXPECT_FALSE(none.start());
    EXPECT_EQ(clean.prompts->messages(), QStringList{"The spelling check is complete."});
}
