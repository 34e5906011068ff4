/*
 * Tests the Pexscript wizard format in both directions. The writer must lay out every record kind
 * exactly and never write run-time state. A round trip must keep every field. The template is read
 * either joined or as written. The header must match exactly, records are dispatched on their
 * first four characters and fields are found by position and commas. Bad records are reported and
 * either skipped or stop the read. Further tests cover truncated, huge, 8-bit and fuzzed inputs,
 * file reading and writing, and 16-bit number parsing. The helpers turn line lists into CR LF
 * bytes, and readRecords adds the header and one page.
 */
#include "WizardTestSupport.h"
#include "wizard/HotDogFormat.h"
#include "wizard/PexscriptFormat.h"
#include "wizard/WizardResult.h"
#include "wizard/WizardText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

using namespace WizardTest;

namespace {

// SkipLine, the default, reports a bad record and goes on with the next line.
Pexscript::ReadResult readLines(const QStringList &lines, Pexscript::OnBadRecord onBad = Pexscript::OnBadRecord::SkipLine)
{
    return Pexscript::readBytes(crlf(lines), onBad);
}

// A file of the header, one page and the given record lines.
Pexscript::ReadResult readRecords(const QStringList &records)
{
    return readLines(QStringList{QStringLiteral("Pexscript v1.0"), QStringLiteral("page")} + records);
}

// Counts every object kind on a page. Files to copy are not counted.
int objectCount(const WizardPage &p)
{
    return int(p.labels.size() + p.textBoxes.size() + p.selecters.size() + p.colours.size() + p.checkBoxes.size()
               + p.lists.size() + p.images.size());
}

} // namespace

TEST(Pexscript, WritesEveryRecordInItsPlace)
{
    // Each page's objects follow its page line, grouped by kind. The files record, the html line
    // and the template close the file.
    const QByteArray expected = crlf({
        "Pexscript v1.0",
        "page",
        "label(4,10,200,\"Name, \"as you like\" (any text):\")",
        "label(0,-3,1,\"Second\")",
        "tbox(\"who\",\"nobody\",4,30,150,19)",
        "tbox(\"pic\",\"\",4,60,100,19)",
        "selecter(110,60,\"pic\",\"GIF pictures\",\"gif\",\"Any\",\"*\")",
        "selecter(110,90,\"who\")",
        "colour(300,120,\"who\")",
        "image(400,0,96,96,\"my, picture.png\")",
        "page",
        "check(\"bold\",6,5,120,\"Bold & loud\",\"<B>\",\"plain, simple\")",
        "list(\"size\",6,40,80,60,\"1\",\"2\",\"three\")",
        "list(\"one\",0,0,0,0,\"only\")",
        "files(\"a.gif\",\"b.class\")",
        "html",
        "<P>who% pic% bold% size% one%</P>",
    });
    WizardScript s = sampleScript();
    // Run-time state is never written.
    s.pages[1].checkBoxes[0].checked = 1;
    s.pages[0].textBoxes[0].currentText = QStringLiteral("typed");
    // The checked flag and the typed text are set, yet the output matches the expected bytes.
    EXPECT_EQ(Pexscript::writeBytes(s), expected);

    WizardScript empty;
    // An empty script still gets its header and an html line, followed by an empty template line.
    // No files record is written for an empty list.
    EXPECT_EQ(Pexscript::writeBytes(empty), crlf({"Pexscript v1.0", "html", ""}));
}

TEST(Pexscript, RoundTripKeepsEveryFieldAndStartsStateAfresh)
{
    WizardScript s = sampleScript();
    s.pages[1].checkBoxes[0].checked = 1;
    s.pages[1].lists[0].selectedIndex = 2;
    s.pages[1].lists[0].selectedText = QStringLiteral("three");
    s.pages[0].textBoxes[0].currentText = QStringLiteral("typed");

    const Pexscript::ReadResult r = Pexscript::readBytes(Pexscript::writeBytes(s));
    ASSERT_TRUE(r.loaded());
    EXPECT_TRUE(r.problems.isEmpty());
    WizardScript fresh = sampleScript(); // the same objects with their start state
    // The read script equals a fresh sample, so every saved field came back and every run-time
    // field was reset.
    EXPECT_EQ(r.script, fresh);
    // Label texts and image names keep their commas and quotes.
    EXPECT_EQ(r.script.pages[0].labels[0].text, "Name, \"as you like\" (any text):");
    EXPECT_EQ(r.script.pages[0].images[0].file, "my, picture.png");
    EXPECT_EQ(r.script.pages[1].checkBoxes[0].offValue, "plain, simple");
    // A check box saved checked opens unchecked; text boxes hold their
    // contents; lists have no value until their page is shown.
    EXPECT_EQ(r.script.pages[1].checkBoxes[0].checked, 0);
    EXPECT_EQ(r.script.pages[0].textBoxes[0].currentText, "nobody");
    EXPECT_EQ(r.script.pages[1].lists[0].selectedIndex, 0);
    // A list starts with index 0 and no selected text.
    EXPECT_EQ(r.script.pages[1].lists[0].selectedText, "");
}

TEST(Pexscript, TemplateLosesItsLineBreaksAndSkeletonLines)
{
    WizardScript s;
    // Mixed CR LF and bare LF in the template are both written as CR LF lines. The
    // skeleton-closing lines are written unchanged.
    s.htmlTemplate = QStringLiteral("<TABLE>\r\n<TR>\n{/SKELETON}\r\n{/skeleton x}\r\n{/SK kept}\r\n</TABLE>");
    const QByteArray bytes = Pexscript::writeBytes(s);
    EXPECT_TRUE(bytes.endsWith("html\r\n<TABLE>\r\n<TR>\r\n{/SKELETON}\r\n{/skeleton x}\r\n{/SK kept}\r\n</TABLE>\r\n"));
    const Pexscript::ReadResult r = Pexscript::readBytes(bytes);
    // The default read joins the lines and drops those starting {/SKELETON in either case; {/SK
    // kept} is not such a line.
    EXPECT_EQ(r.script.htmlTemplate, "<TABLE><TR>{/SK kept}</TABLE>");
    EXPECT_TRUE(r.script.pages.isEmpty());
}

// Orvanta reads the template as the file holds it: written again, the file
// comes back byte for byte.
TEST(Pexscript, TemplateReadAsWrittenKeepsItsLines)
{
    // Each case runs the same tail through both template modes and through a rewrite.
    const struct {
        QByteArray tail;  // the file from the line after "html"
        QString asWritten; // the template as Orvanta reads it
        QString joined;    // as the player reads it
    } cases[] = {
        {"<TABLE>\r\n<TR>\r\n{/SKELETON}\r\n{/skeleton x}\r\n</TABLE>\r\n",
         "<TABLE>\n<TR>\n{/SKELETON}\n{/skeleton x}\n</TABLE>", "<TABLE><TR></TABLE>"},
        {"one line\r\n", "one line", "one line"},
        {"\r\n", "", ""},                                    // an empty template
        {"<P>\r\n\r\n\r\n</P>\r\n", "<P>\n\n\n</P>", "<P></P>"}, // blank lines
        {"  indented\r\n\ttabbed  \r\n", "  indented\n\ttabbed  ", "  indented\ttabbed  "},
        {"last\r\n\r\n", "last\n", "last"}, // a blank last line
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tail.toStdString());
        // The html line comes after one page with a label. The page and label come back, so only
        // the template differs between modes.
        const QByteArray bytes = "Pexscript v1.0\r\npage\r\nlabel(1,2,3,\"x\")\r\nhtml\r\n" + c.tail;
        const Pexscript::ReadResult kept =
            Pexscript::readBytes(bytes, Pexscript::OnBadRecord::Stop, Pexscript::TemplateText::AsWritten);
        ASSERT_TRUE(kept.loaded());
        EXPECT_EQ(kept.script.htmlTemplate, c.asWritten);
        // A template read AsWritten and written again gives the original bytes, including blank
        // lines and a blank last line.
        EXPECT_EQ(Pexscript::writeBytes(kept.script), bytes);
        EXPECT_EQ(Pexscript::readBytes(bytes).script.htmlTemplate, c.joined);
    }
    // Line ends of other kinds are read as line breaks and written as CR LF.
    const Pexscript::ReadResult lf = Pexscript::read(u"Pexscript v1.0\nhtml\na\nb\rc\n", Pexscript::OnBadRecord::Stop,
                                                     Pexscript::TemplateText::AsWritten);
    EXPECT_EQ(lf.script.htmlTemplate, "a\nb\nc");
    EXPECT_TRUE(Pexscript::writeBytes(lf.script).endsWith("html\r\na\r\nb\r\nc\r\n"));
}

TEST(Pexscript, CommasSurviveOnlyWhereTheFieldPositionsAllowThem)
{
    struct Case {
        const char *what;
        std::function<void(WizardPage &)> make;
        bool survives;
    };
    // The cases that survive are each the single field that closes its record. Text box names and
    // contents, check names and captions, list items and selecter links are split at the comma.
    const Case cases[] = {
        {"label text", [](WizardPage &p) { p.labels.append({QStringLiteral("a, b,, c"), 1, 2, 3}); }, true},
        {"image file", [](WizardPage &p) { p.images.append({QStringLiteral("x,y.gif"), 1, 2, 3, 4}); }, true},
        {"check off value",
         [](WizardPage &p) {
             CheckBoxObject c;
             c.name = QStringLiteral("c");
             c.offValue = QStringLiteral("1,2");
             p.checkBoxes.append(c);
         },
         true},
        {"text box name",
         [](WizardPage &p) {
             TextBoxObject t;
             t.name = QStringLiteral("a,b");
             p.textBoxes.append(t);
         },
         false},
        {"text box contents",
         [](WizardPage &p) {
             TextBoxObject t;
             t.name = QStringLiteral("t");
             t.contents = QStringLiteral("x,y");
             p.textBoxes.append(t);
         },
         false},
        {"check name",
         [](WizardPage &p) {
             CheckBoxObject c;
             c.name = QStringLiteral("a,b");
             p.checkBoxes.append(c);
         },
         false},
        {"check caption",
         [](WizardPage &p) {
             CheckBoxObject c;
             c.name = QStringLiteral("c");
             c.caption = QStringLiteral("Yes, please");
             p.checkBoxes.append(c);
         },
         false},
        {"list item",
         [](WizardPage &p) {
             ListBoxObject l;
             l.name = QStringLiteral("l");
             l.items = {QStringLiteral("a,b")};
             p.lists.append(l);
         },
         false},
        {"selecter link",
         [](WizardPage &p) {
             FileSelecterObject f;
             f.link = QStringLiteral("a,b");
             p.selecters.append(f);
         },
         false},
    };
    for (const Case &c : cases) {
        WizardScript s;
        s.pages.append(WizardPage());
        c.make(s.pages[0]);
        // Both sides start from the same run state, so the equality below compares only saved
        // fields.
        s.resetRunState();
        const Pexscript::ReadResult r = Pexscript::readBytes(Pexscript::writeBytes(s));
        ASSERT_TRUE(r.loaded()) << c.what;
        EXPECT_EQ(r.script == s, c.survives) << c.what;
    }
    // A text box with a comma in its name is reported, not misread.
    WizardScript s;
    s.pages.append(WizardPage());
    TextBoxObject t;
    t.name = QStringLiteral("a,b");
    s.pages[0].textBoxes.append(t);
    const Pexscript::ReadResult r = Pexscript::readBytes(Pexscript::writeBytes(s));
    // The comma gives the text box record too many fields, so it is reported and not kept.
    EXPECT_TRUE(r.script.pages[0].textBoxes.isEmpty());
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_EQ(r.problems[0].line, 3);
    EXPECT_EQ(r.problems[0].keyword, "tbox");
}

TEST(Pexscript, RecognisesOnlyTheExactHeader)
{
    struct Case {
        QByteArray bytes;
        bool loaded;
    };
    // The header must begin at the first byte, match in case and end with v1.0. Trailing text is
    // allowed, a UTF-8 byte order mark is skipped, and no line end is needed.
    const Case cases[] = {
        {"Pexscript v1.0\r\n", true},
        {"Pexscript v1.0", true},
        {"Pexscript v1.0 made by hand\r\npage\r\n", true},
        {"\xEF\xBB\xBFPexscript v1.0\r\n", true}, // a byte order mark is not part of the text
        {"pexscript v1.0\r\n", false},
        {" Pexscript v1.0\r\n", false},
        {"Pexscript v1.\r\n", false},
        {"\r\nPexscript v1.0\r\n", false},
        {"", false},
        {"{INFO}\r\n", false},
    };
    for (const Case &c : cases) {
        const Pexscript::ReadResult r = Pexscript::readBytes(c.bytes);
        EXPECT_EQ(r.loaded(), c.loaded) << c.bytes.toStdString();
        EXPECT_EQ(r.status == Pexscript::ReadStatus::NotRecognised, !c.loaded);
        if (!c.loaded) {
            // A file that is not recognised yields no pages.
            EXPECT_TRUE(r.script.pages.isEmpty());
        }
    }
    // The header alone: no pages and an empty template.
    const Pexscript::ReadResult r = Pexscript::readBytes("Pexscript v1.0\r\n");
    EXPECT_TRUE(r.script.pages.isEmpty());
    EXPECT_TRUE(r.script.htmlTemplate.isEmpty());
    EXPECT_TRUE(r.script.filesToCopy.isEmpty());
}

TEST(Pexscript, DispatchesOnTheFirstFourCharacters)
{
    // A line ending with no problem reported covers blank lines, comments, lines shorter than four
    // characters and keywords in other cases. The html line ends record reading: every later line
    // goes into the template, and its own trailing text is dropped.
    const Pexscript::ReadResult r = readLines({
        "Pexscript v1.0",
        "",
        "# a comment line",
        "pages of anything",        // "page": a new page
        "label(1,2,3,\"one\")",
        "Page",                     // capital P: ignored
        "PAGE",
        "pag",
        "labelled(1,2,3,\"x\")",    // "labe": a label record, whose fields are then garbage
        "tboxes",                   // "tbox": likewise
        "page",
        "imag(1,2,3,4,\"x\")",      // dispatched on four characters only
        "chec",
        "files(\"one.gif\")",
        "files(\"two.gif\",\"three.gif\")", // the last files record wins
        "html trailing text is not part of the template",
        "line one ",
        "page",
        "label(9,9,9,\"not a record any more\")",
        "{/SKELETON}",
    });
    ASSERT_TRUE(r.loaded());
    ASSERT_EQ(r.script.pages.size(), 2);
    EXPECT_EQ(r.script.pages[0].labels.size(), 1);
    EXPECT_EQ(r.script.pages[0].labels[0].text, "one");
    EXPECT_EQ(objectCount(r.script.pages[0]), 1);
    // "imag(1,2,3,4,..." reads from position 7, so its fields are off by one.
    EXPECT_EQ(objectCount(r.script.pages[1]), 0);
    // A later files record replaces the earlier list, not adds to it.
    EXPECT_EQ(r.script.filesToCopy, QStringList({"two.gif", "three.gif"}));
    // "line one " keeps its trailing blank, and the {/SKELETON} line is dropped.
    EXPECT_EQ(r.script.htmlTemplate, "line one pagelabel(9,9,9,\"not a record any more\")");
    QStringList keys;
    for (const Pexscript::RecordProblem &p : r.problems)
        keys << p.keyword;
    EXPECT_EQ(keys, QStringList({"labe", "tbox", "imag", "chec"}));
    EXPECT_EQ(r.problems[0].line, 9);
}

TEST(Pexscript, LineEndsOfAnyKindSeparateRecords)
{
    // Each kind of line end must split records and template lines alike.
    for (const char *sep : {"\r\n", "\n", "\r"}) {
        const QByteArray bytes = QByteArray("Pexscript v1.0") + sep + "page" + sep + "label(1,2,3,\"x\")" + sep + "html"
            + sep + "<a>" + sep + "<b>" + sep;
        const Pexscript::ReadResult r = Pexscript::readBytes(bytes);
        ASSERT_EQ(r.script.pages.size(), 1) << sep;
        EXPECT_EQ(r.script.pages[0].labels.size(), 1);
        EXPECT_EQ(r.script.htmlTemplate, "<a><b>");
    }
}

TEST(Pexscript, FindsFieldsByPositionAndCommas)
{
    // Numbers may carry blanks, tabs and a sign. A label's text runs from its first quote to the
    // final one, so inner quotes and commas stay. An extra field on a colour is ignored.
    const Pexscript::ReadResult r = readRecords({
        "label( +5 ,\t-3 ,+7,\"a \"quoted\", text\")",
        "tbox(\"\",\"\",1,2,3,4)",
        "tbox(ab,cd,1,2,3,4)",       // pieces of two characters give empty texts
        "tbox(\"a\",\"b\",1,2,3, 4 )",
        "selecter(1,2,\"only link\")",
        "selecter(1,2,\"l\",\"Pictures\",\"gif\")",
        "selecter(1,2,\"\")",
        "colour(-1,-2,\"c\")",
        "colour(3,4,\"c\",\"ignored\")",
        "check(\"n\",1,2,3,\"cap\",\"<on>\",\"off, with \"quotes\"\")",
        "list(\"one\",1,2,3,4,\"item\")",
        "list(\"two\",1,2,3,4,\"\",\"b\")",
        "image(1,2,3,4,\"pic.gif\")",
        "image(1,2,3,4,\"\")",
        "files(\"single.gif\")",
    });
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems[0].line << r.problems[0].reason.toStdString();
    const WizardPage &p = r.script.pages[0];
    ASSERT_EQ(p.labels.size(), 1);
    EXPECT_EQ(p.labels[0].left, 5);
    EXPECT_EQ(p.labels[0].top, -3);
    EXPECT_EQ(p.labels[0].width, 7);
    EXPECT_EQ(p.labels[0].text, "a \"quoted\", text");
    ASSERT_EQ(p.textBoxes.size(), 3);
    EXPECT_EQ(p.textBoxes[0].name, "");
    // Text pieces lose their first and last characters without any check that these are quotes, so
    // "ab" and "cd" become empty.
    EXPECT_EQ(p.textBoxes[1].name, "");
    EXPECT_EQ(p.textBoxes[1].contents, "");
    EXPECT_EQ(p.textBoxes[2].name, "a");
    EXPECT_EQ(p.textBoxes[2].contents, "b");
    EXPECT_EQ(p.textBoxes[2].height, 4);
    ASSERT_EQ(p.selecters.size(), 3);
    EXPECT_EQ(p.selecters[0].link, "only link");
    EXPECT_TRUE(p.selecters[0].filters.isEmpty());
    EXPECT_EQ(p.selecters[1].link, "l");
    // Filters come in pairs after the link, so one description and one extension make one pair.
    EXPECT_EQ(p.selecters[1].filters, QList<FilterPair>({{"Pictures", "gif"}}));
    EXPECT_EQ(p.selecters[2].link, "");
    ASSERT_EQ(p.colours.size(), 2);
    EXPECT_EQ(p.colours[0].left, -1);
    EXPECT_EQ(p.colours[0].top, -2);
    EXPECT_EQ(p.colours[1].link, "c");
    ASSERT_EQ(p.checkBoxes.size(), 1);
    EXPECT_EQ(p.checkBoxes[0].caption, "cap");
    EXPECT_EQ(p.checkBoxes[0].onValue, "<on>");
    EXPECT_EQ(p.checkBoxes[0].offValue, "off, with \"quotes\"");
    ASSERT_EQ(p.lists.size(), 2);
    EXPECT_EQ(p.lists[0].items, QStringList({"item"}));
    EXPECT_EQ(p.lists[1].items, QStringList({"", "b"}));
    ASSERT_EQ(p.images.size(), 2);
    EXPECT_EQ(p.images[0].file, "pic.gif");
    EXPECT_EQ(p.images[1].file, "");
    EXPECT_EQ(r.script.filesToCopy, QStringList({"single.gif"}));

    // A list with one item is written with four numbers and that item.
    WizardScript s;
    s.pages.append(WizardPage());
    s.pages[0].lists.append(p.lists[0]);
    // Writing reproduces the record with its four numbers and single item.
    EXPECT_TRUE(Pexscript::write(s).contains("\r\nlist(\"one\",1,2,3,4,\"item\")\r\n"));
}

TEST(Pexscript, ReportsAndSkipsRecordsItCannotRead)
{
    // Each line breaks one rule: too few or too many fields, a missing closing quote or
    // parenthesis, a number outside 16 bits or not an integer, filters not in pairs, empty fields,
    // or a list without items.
    const char *bad[] = {
        "labe",
        "label(1,2)",
        "label(1,2,3)",
        "label(1,2,3,\"",
        "label(32768,0,0,\"x\")",
        "label(0,-32769,0,\"x\")",
        "label(0,0,99999999999999999999999999,\"x\")",
        "label(abc,0,0,\"x\")",
        "label(,0,0,\"x\")",
        "label(1.5,0,0,\"x\")",
        "label(- 1,0,0,\"x\")",
        "tbox(\"a\",\"b\",1,2,3)",
        "tbox(\"a\",\"b\",1,2,3,4",
        "tbox(\"a\")",
        "selecter(1,2,\"l\",\"description without extension\")",
        "selecter(1,2,\"l\",\"d\",\"e\",\"d2\")",
        "selecter(1,2)",
        "selecter(1,2,)",
        "colour(1,2)",
        "colour(1)",
        "check(\"n\",1,2,3,\"c\",\"on\")",
        "check(\"n\",1,2,3)",
        "list(\"n\",1,2,3,4)",
        "list(\"n\",1,2,3,4,",
        "list(\"n\")",
        "image(1,2,3,4)",
        "image(1,2,3,4,\"",
        "files()",
        "files(\"no closing quote)",
        "files(,\"a\")",
        "file",
    };
    for (const char *line : bad) {
        const Pexscript::ReadResult r = readRecords({line, "label(1,2,3,\"next\")"});
        ASSERT_TRUE(r.loaded()) << line;
        ASSERT_EQ(r.problems.size(), 1) << line;
        EXPECT_EQ(r.problems[0].line, 3) << line;
        EXPECT_FALSE(r.problems[0].reason.isEmpty());
        // Nothing of the bad record is kept; reading went on with the next line.
        const WizardPage &p = r.script.pages[0];
        EXPECT_EQ(objectCount(p), 1) << line;
        EXPECT_EQ(p.labels.value(0).text, "next") << line;
        EXPECT_TRUE(r.script.filesToCopy.isEmpty()) << line;
    }
    // An object before the first page has no page to go to.
    const Pexscript::ReadResult r = readLines({"Pexscript v1.0", "label(1,2,3,\"x\")", "page"});
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_EQ(r.problems[0].reason, "the record comes before the first page");
    EXPECT_EQ(objectCount(r.script.pages[0]), 0);
    // A list without items is named as such.
    EXPECT_EQ(readRecords({"list(\"n\",1,2,3,4)"}).problems.value(0).reason, "the list has no items");
}

TEST(Pexscript, StopModeEndsAtTheFirstBadRecord)
{
    const QStringList lines{"Pexscript v1.0", "page", "label(1,2,3,\"a\")", "list(\"n\",1,2,3,4)",
                            "label(4,5,6,\"b\")", "html", "<x>"};
    const Pexscript::ReadResult stop = readLines(lines, Pexscript::OnBadRecord::Stop);
    ASSERT_EQ(stop.problems.size(), 1);
    EXPECT_EQ(stop.problems[0].line, 4);
    EXPECT_EQ(stop.problems[0].keyword, "list");
    EXPECT_EQ(stop.script.pages[0].labels.size(), 1);
    EXPECT_TRUE(stop.script.htmlTemplate.isEmpty());
    const Pexscript::ReadResult skip = readLines(lines);
    EXPECT_EQ(skip.script.pages[0].labels.size(), 2);
    // In skip mode the same file yields both labels and the template.
    EXPECT_EQ(skip.script.htmlTemplate, "<x>");
}

// Every cut-off piece of a valid record either reads or is reported; none
// crashes or reads past its line.
TEST(Pexscript, EveryTruncatedRecordReadsOrIsReported)
{
    // Every record line that holds a parenthesis is cut at every length from empty to whole, and
    // each piece is read after a header and page.
    const QByteArray full = Pexscript::writeBytes(sampleScript());
    const QList<QByteArray> lines = full.split('\n');
    for (QByteArray line : lines) {
        // Splitting on LF leaves the CR at the end of each line, so it is removed here.
        line.chop(line.endsWith('\r') ? 1 : 0);
        if (!line.contains('('))
            continue;
        for (qsizetype k = 0; k <= line.size(); ++k) {
            const QByteArray cut = line.left(k);
            const Pexscript::ReadResult r = Pexscript::readBytes("Pexscript v1.0\r\npage\r\n" + cut + "\r\n");
            ASSERT_TRUE(r.loaded());
            // A files record counts as one object. Each cut piece may yield one object or one
            // problem, never both and never more.
            const int objects = objectCount(r.script.pages[0]) + (r.script.filesToCopy.isEmpty() ? 0 : 1);
            EXPECT_LE(objects + r.problems.size(), 1) << cut.toStdString();
        }
    }
}

TEST(Pexscript, HugeLinesAndLongListsRead)
{
    const QString big(4 * 1024 * 1024, QLatin1Char('x'));
    QStringList items;
    for (int i = 0; i < 200000; ++i)
        items << QStringLiteral("\"i%1\"").arg(i);
    // A 4 MiB label, a 200000-item list, a million-digit number and a text box with only a name.
    // The last two are the two problems expected.
    const Pexscript::ReadResult r = readRecords({
        "label(1,2,3,\"" + big + "\")",
        "list(\"n\",1,2,3,4," + items.join(',') + ")",
        "label(" + QString(1024 * 1024, QLatin1Char('9')) + ",0,0,\"x\")",
        "tbox(\"" + big + "\")",
    });
    ASSERT_EQ(r.script.pages[0].labels.size(), 1);
    EXPECT_EQ(r.script.pages[0].labels[0].text.size(), big.size());
    ASSERT_EQ(r.script.pages[0].lists.size(), 1);
    EXPECT_EQ(r.script.pages[0].lists[0].items.size(), 200000);
    EXPECT_EQ(r.script.pages[0].lists[0].items.last(), "i199999");
    EXPECT_EQ(r.problems.size(), 2);
}

TEST(Pexscript, ReadsEightBitFilesAndWritesUtf8)
{
    // Windows-1252 (not valid UTF-8): é and the euro sign.
    const Pexscript::ReadResult r =
        Pexscript::readBytes("Pexscript v1.0\r\npage\r\nlabel(1,2,3,\"caf\xE9 \x80\")\r\nhtml\r\n\x93quoted\x94\r\n");
    ASSERT_EQ(r.script.pages[0].labels.size(), 1);
    EXPECT_EQ(r.script.pages[0].labels[0].text, QString::fromUtf8("caf\u00e9 \u20ac"));
    // The bytes are not valid UTF-8 and are decoded as Windows-1252, the template included.
    EXPECT_EQ(r.script.htmlTemplate, QString::fromUtf8("\u201cquoted\u201d"));
    // Writing always produces UTF-8, so é and the euro sign come out as multi-byte sequences.
    EXPECT_TRUE(Pexscript::writeBytes(r.script).contains("caf\xC3\xA9 \xE2\x82\xAC"));
}

TEST(Pexscript, WritesAndReadsFiles)
{
    TestEnv env;
    const QString path = env.workPath(QStringLiteral("w.ls"));
    QString error;
    ASSERT_TRUE(Pexscript::writeFile(path, sampleScript(), &error)) << error.toStdString();
    const Pexscript::ReadResult r = Pexscript::readFile(path);
    EXPECT_EQ(r.script, sampleScript());
    // Both a missing file and a folder path give CannotOpen.
    EXPECT_EQ(Pexscript::readFile(env.workPath(QStringLiteral("missing.ls"))).status, Pexscript::ReadStatus::CannotOpen);
    EXPECT_EQ(Pexscript::readFile(env.work.path()).status, Pexscript::ReadStatus::CannotOpen);
    // Writing into folders that do not exist fails and fills in the error text.
    EXPECT_FALSE(Pexscript::writeFile(env.workPath(QStringLiteral("no/such/folder/w.ls")), sampleScript(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(WizardText, ParsesSixteenBitNumbers)
{
    struct Case {
        const char *text;
        std::optional<qint16> value;
    };
    // Blanks and tabs around the number and one sign are allowed, and leading zeros are read. The
    // range is -32768 to 32767. Empty text, a lone sign, inner blanks, letters, hex, exponents and
    // double signs give no value.
    const Case cases[] = {
        {"0", 0},        {"32767", 32767}, {"-32768", -32768}, {" +12 ", 12},   {"\t-7\t", -7},
        {"007", 7},      {"32768", {}},    {"-32769", {}},     {"", {}},        {"  ", {}},
        {"+", {}},       {"-", {}},        {"1 2", {}},        {"12a", {}},     {"0x10", {}},
        {"++1", {}},     {"1e3", {}},      {"99999999999999999999", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WizardText::parseInt16(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Inputs kept from fuzzing (and hand-made nasty ones) go through both
// readers and WizardResult without harm.
TEST(Pexscript, FuzzRegressionsReadSafely)
{
    int files = 0;
    // Every file in both folders goes through both readers, and each result goes through
    // WizardResult::compute. The test passes if none of this crashes.
    for (const char *sub : {"/fuzz/wizard/regressions", "/fuzz/wizard/corpus"}) {
        QDirIterator it(QStringLiteral(PEXORA_SOURCE_DIR) + QLatin1String(sub), QDir::Files);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            ++files;
            Pexscript::ReadResult r = Pexscript::readBytes(bytes);
            WizardResult::compute(r.script);
            r = HotDog::readBytes(bytes);
            WizardResult::compute(r.script);
        }
    }
    // Guards against a wrong source path quietly making the loop run over nothing.
    EXPECT_GT(files, 0);
}
