/*
 * Tests WizardDesigner, the editor that places objects on wizard pages, runs page commands, and
 * opens, saves and test-runs Pexscript files. Every test drives it through TestEnv's
 * ScriptedPrompts: answers and file names are queued before the call that consumes them, and the
 * shown list records each question, message and dialog for checking afterwards. Files are written
 * to and read from the environment's work folder. The tests fall into groups: placing and naming
 * objects, number parsing, page commands, and file handling (round trips, encodings, HotDog
 * imports, save questions and test mode).
 */
#include "TestEnv.h"
#include "WizardTestSupport.h"
#include "authoring/WizardDesigner.h"
#include "wizard/PexscriptFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace WizardTest;
using Answer = Prompts::Answer;

namespace {

// Fixture shared by most tests: a work environment and one designer wired to its prompts.
struct OrvantaDesigner : ::testing::Test {
    TestEnv env;
    // Declared after env so env is built first; the designer keeps a reference to *env.prompts, so
    // reordering these members would hand it an unbuilt object.
    WizardDesigner d{*env.prompts};

    QString write(const QString &name, const QByteArray &bytes) { return env.writeFile(name, bytes); }
    QByteArray read(const QString &path) { return TestEnv::readFile(path); }
};

} // namespace

// ------------------------------------------------------------- placing

TEST_F(OrvantaDesigner, DropsPlaceOnlyRightOfAndBelowThePageAreaCorner)
{
    // Each row is a drop point in designer coordinates and the page position expected. The page
    // corner sits at 128,8: for example 129,9 gives left 1, top 1, and 700,120 gives 572,112.
    const struct {
        int x, y;
        bool placed;
        int left, top;
    } cases[] = {
        {128, 100, false, 0, 0}, // on the left edge: the palette side
        {129, 9, true, 1, 1},    // one past each edge
        {300, 8, false, 0, 0},   // on the top edge
        {129, 8, false, 0, 0},
        {700, 120, true, 572, 112}, // right of the PageArea still counts
        {300, 430, true, 172, 422}, // below it too
        {16, 40, false, 0, 0},      // home
    };
    for (const auto &c : cases) {
        // A new designer for each row, so an earlier drop cannot add to count() or shift
        // labels[0].
        WizardDesigner fresh(*env.prompts);
        // place returns the new object's index, or a negative value when the drop is refused.
        const int i = fresh.place(ObjectKind::Label, c.x, c.y);
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.x).arg(c.y).toStdString());
        EXPECT_EQ(i >= 0, c.placed);
        EXPECT_EQ(fresh.count(ObjectKind::Label), c.placed ? 1 : 0);
        if (c.placed) {
            EXPECT_EQ(fresh.page().labels[0].left, c.left);
            EXPECT_EQ(fresh.page().labels[0].top, c.top);
        }
    }
}

TEST_F(OrvantaDesigner, PlacedObjectsGetTheirDefaultsAndNumberedNames)
{
    // All drops at x 200, y 50 land at page position 72,42 (200-128, 50-8). The three text boxes
    // show that numbered names count up per kind.
    d.place(ObjectKind::Label, 200, 50);
    d.place(ObjectKind::TextBox, 200, 50);
    d.place(ObjectKind::TextBox, 200, 80);
    d.place(ObjectKind::TextBox, 200, 110);
    d.place(ObjectKind::CheckBox, 200, 50);
    d.place(ObjectKind::List, 200, 50);
    d.place(ObjectKind::Image, 200, 50);
    d.place(ObjectKind::FileSelecter, 200, 50);
    d.place(ObjectKind::ColourSelecter, 200, 50);
    const WizardPage &p = d.page();
    EXPECT_EQ(p.labels[0], (LabelObject{"Label", 42, 72, 89}));
    EXPECT_EQ(p.textBoxes[2].name, "TextBox 3");
    EXPECT_EQ(p.textBoxes[2].contents, "Text Entry Box");
    EXPECT_EQ(p.textBoxes[2].width, 89);
    EXPECT_EQ(p.textBoxes[2].height, 19);
    EXPECT_EQ(p.checkBoxes[0].name, "Checkbox 1");
    EXPECT_EQ(p.checkBoxes[0].caption, "Check box");
    EXPECT_EQ(p.checkBoxes[0].width, 81);
    EXPECT_TRUE(p.checkBoxes[0].onValue.isEmpty() && p.checkBoxes[0].offValue.isEmpty());
    EXPECT_EQ(p.lists[0].name, "Listbox 1");
    EXPECT_TRUE(p.lists[0].items.isEmpty());
    EXPECT_EQ(p.lists[0].width, 89);
    EXPECT_EQ(p.lists[0].height, 43);
    EXPECT_EQ(p.images[0], (ImageObject{"", 42, 72, 89, 41}));
    EXPECT_EQ(p.selecters[0], (FileSelecterObject{42, 72, "", {}}));
    EXPECT_EQ(p.colours[0], (ColourSelecterObject{42, 72, ""}));
    // itemRect maps back to designer coordinates: the page position plus 128,8 again gives 200,50,
    // with the file selecter's default size of 23 by 22.
    EXPECT_EQ(d.itemRect(ObjectKind::FileSelecter, 0), QRect(200, 50, 23, 22));
}

TEST_F(OrvantaDesigner, ANameReusedAfterARemovalIsRefusedWhileTheOtherBearsIt)
{
    // Makes TextBox 1 to 3, then removes the first, leaving TextBox 2 at index 0 and TextBox 3 at
    // index 1.
    for (int i = 0; i < 3; ++i)
        d.place(ObjectKind::TextBox, 200, 50 + 30 * i);
    d.remove(ObjectKind::TextBox, 0); // TextBox 2 and TextBox 3 remain
    // Two text boxes remain, so the next number is 3 and the new box repeats a name already in
    // use. The checks below show isNameAvailable rejects it for both holders.
    const int i = d.place(ObjectKind::TextBox, 200, 200);
    EXPECT_EQ(d.page().textBoxes[i].name, "TextBox 3");
    EXPECT_FALSE(d.isNameAvailable(QStringLiteral("TextBox 3"), ObjectKind::TextBox, i));
    EXPECT_FALSE(d.isNameAvailable(QStringLiteral("TextBox 3"), ObjectKind::TextBox, 1));
    EXPECT_TRUE(d.isNameAvailable(QStringLiteral("TextBox 4"), ObjectKind::TextBox, i));
    // Index 0 holds TextBox 2, so checking its own name against itself passes.
    EXPECT_TRUE(d.isNameAvailable(QStringLiteral("TextBox 2"), ObjectKind::TextBox, 0)); // its own name
}

TEST_F(OrvantaDesigner, NamesAreUniqueAcrossTheNamedKindsOfOnePage)
{
    d.place(ObjectKind::TextBox, 200, 50);
    d.place(ObjectKind::List, 200, 100);
    // Renaming the text box shows that a list's name is checked against other kinds on the same
    // page. The cases show the match ignores case and that an empty name is refused.
    d.page().textBoxes[0].name = QStringLiteral("colour");
    const struct {
        const char *name;
        bool ok;
    } cases[] = {{"colour", false}, {"COLOUR", false}, {"", false}, {"colours", true}, {"Listbox 1", true}};
    for (const auto &c : cases)
        EXPECT_EQ(d.isNameAvailable(QString::fromUtf8(c.name), ObjectKind::List, 0), c.ok) << c.name;
    // The same name on another page is accepted.
    d.addPage();
    d.place(ObjectKind::List, 200, 100);
    EXPECT_TRUE(d.isNameAvailable(QStringLiteral("colour"), ObjectKind::List, 0));
}

TEST(OrvantaNumbers, TellNumbersOutOfRangeFromOtherText)
{
    // Signs and surrounding spaces are still read as numbers, so "-5", " -1 " and "+40000" count
    // as out of range. Text that is not a whole number ("abc", "1e3", "-", empty) is not.
    const struct {
        const char *text;
        bool outOfRange;
    } cases[] = {{"32768", true}, {"40000", true},  {"99999999999", true}, {"-5", true},  {" -1 ", true},
                 {"+40000", true}, {"32767", false}, {"0", false},         {"-0", false}, {"abc", false},
                 {"", false},      {"-", false},     {"1e3", false},       {"12", false}, {"00040000", true}};
    for (const auto &c : cases)
        EXPECT_EQ(DesignNumbers::isOutOfRange(QString::fromUtf8(c.text)), c.outOfRange) << c.text;
}

TEST(OrvantaNumbers, AcceptWholeNumbersUpTo32767)
{
    // orDefault accepts only 0 to 32767, with surrounding spaces allowed. Unlike isOutOfRange, it
    // also rejects a leading "+" and leading zeros ("0000012"), returning the default.
    const struct {
        const char *text;
        int expected; // -1: the default
    } cases[] = {{"0", 0},     {"40", 40},   {" 12 ", 12},   {"32767", 32767}, {"32768", -1}, {"40000", -1},
                 {"-5", -1},   {"abc", -1},  {"", -1},       {"1e3", -1},      {"+4", -1},    {"0000012", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(DesignNumbers::orDefault(QString::fromUtf8(c.text), -1), c.expected) << c.text;
}

// ---------------------------------------------------------------- pages

TEST_F(OrvantaDesigner, PageCommandsKeepTheOtherPages)
{
    // Each page gets a label whose text names its page (page 1 keeps the default text), so later
    // checks can tell which pages survived a delete.
    d.place(ObjectKind::Label, 200, 50); // page 1
    for (int i = 2; i <= 4; ++i) {
        d.addPage();
        d.place(ObjectKind::Label, 200, 50);
        d.page().labels[0].text = QStringLiteral("page %1").arg(i);
    }
    EXPECT_EQ(d.pageCount(), 4);
    EXPECT_EQ(d.currentPage(), 4);
    EXPECT_FALSE(d.nextVisible());
    d.previous();
    d.previous();
    EXPECT_EQ(d.currentPage(), 2);
    // Add New Page on page 2 of 4 makes page 5 and shows it.
    d.addPage();
    EXPECT_EQ(d.pageCount(), 5);
    EXPECT_EQ(d.currentPage(), 5);
    EXPECT_EQ(d.script().pages[2].labels[0].text, "page 3");
    EXPECT_EQ(d.script().pages[3].labels[0].text, "page 4");
    // Deleting page 2 of 3 shows the former page 3 as page 2. Pages with
    // objects go only when the user says so.
    env.prompts->answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    d.deletePage(); // page 5, empty: no question
    EXPECT_TRUE(env.prompts->questions().isEmpty());
    d.deletePage(); // page 4, the last: page 3 becomes current
    EXPECT_EQ(d.currentPage(), 3);
    d.previous();
    EXPECT_TRUE(d.deletePage());
    EXPECT_EQ(d.pageCount(), 2);
    EXPECT_EQ(d.currentPage(), 2);
    EXPECT_EQ(d.page().labels[0].text, "page 3");
    EXPECT_TRUE(d.previousVisible());
    EXPECT_FALSE(d.nextVisible());
    d.deletePage();
    // With one page left, deletePage returns false and shows a message instead of a question.
    EXPECT_FALSE(d.deletePage());
    EXPECT_EQ(env.prompts->messages(), QStringList{"You cannot delete this page."});
    EXPECT_EQ(d.pageCount(), 1);
    EXPECT_EQ(env.prompts->questions().size(), 3);
}

TEST_F(OrvantaDesigner, DeletePageAsksFirstWhenThePageHoldsObjects)
{
    // Builds three pages: page 1 empty, page 2 holding a text box and an image, page 3 holding a
    // label.
    d.addPage();
    d.place(ObjectKind::TextBox, 200, 50);
    d.place(ObjectKind::Image, 200, 100);
    d.addPage();
    d.place(ObjectKind::Label, 200, 50);
    d.previous(); // page 2 of 3, with two objects
    const struct {
        Answer answer;
        bool deleted;
    } cases[] = {{Answer::No, false}, {Answer::Yes, true}};
    // The No answer runs first, so the Yes row still finds page 2 with its two objects. shown is
    // cleared each time so questions() holds only this row's question.
    for (const auto &c : cases) {
        env.prompts->shown.clear();
        env.prompts->answers.push_back(c.answer);
        EXPECT_EQ(d.deletePage(), c.deleted);
        ASSERT_EQ(env.prompts->questions(),
                  QStringList{"Delete page 2 and the 2 objects on it?  This cannot be undone."});
        const ScriptedPrompts::Shown &q = env.prompts->shown.last();
        EXPECT_EQ(q.title, "Pexora Orvanta");
        EXPECT_EQ(q.buttons, Prompts::Buttons::YesNo);
        // The question defaults to No, so confirming is never the default.
        EXPECT_EQ(q.defaultAnswer, Answer::No);
        EXPECT_EQ(d.pageCount(), c.deleted ? 2 : 3);
        EXPECT_EQ(d.count(ObjectKind::TextBox), c.deleted ? 0 : 1);
    }
    // The former page 3 with its one label.
    EXPECT_EQ(d.count(ObjectKind::Label), 1);
    env.prompts->shown.clear();
    // Page 2 now holds the single label, and the question switches to the singular "the object".
    env.prompts->answers.push_back(Answer::No);
    EXPECT_FALSE(d.deletePage());
    EXPECT_EQ(env.prompts->questions(), QStringList{"Delete page 2 and the object on it?  This cannot be undone."});
}

// ---------------------------------------------------------------- files

namespace {

// A wizard with every kind of object, as the designer would make it.
WizardScript designed()
{
    // resetRunState clears whatever sampleScript carries from a run. The result can then be
    // compared with a script read back from a file.
    WizardScript s = sampleScript();
    s.resetRunState();
    return s;
}

} // namespace

TEST_F(OrvantaDesigner, EverySavedKindOpensAgainEqual)
{
    d.script() = designed();
    const QString path = env.workPath(QStringLiteral("all.ls"));
    // The designer has never been saved, so save() opens a Save dialog; this queued path answers
    // it. The dialog's suggested name is checked to be empty.
    env.prompts->files.push_back(path);
    ASSERT_TRUE(d.save()); // never saved: asks for a name
    EXPECT_EQ(d.fileName(), path);
    EXPECT_EQ(env.prompts->last(ScriptedPrompts::Shown::SaveFile)->request.fileName, "");

    // A second designer reads the file, so nothing from the first can leak into the comparison.
    WizardDesigner other(*env.prompts);
    ASSERT_TRUE(other.openFile(path));
    EXPECT_EQ(other.script(), designed());
    EXPECT_EQ(other.fileName(), path);
    EXPECT_FALSE(other.isModified());
}

TEST_F(OrvantaDesigner, FilesInTheWritersFormComeBackByteForByte)
{
    const QByteArray utf8 = Pexscript::writeBytes(designed()).replace("Second", "Sécond €");
    // The literal is split after \xe9 because a hex escape keeps taking hex digits, and 'c' would
    // otherwise join it. The bytes are the same text as the UTF-8 line, in Windows-1252.
    QByteArray cp1252 = Pexscript::writeBytes(designed()).replace("Second", "S\xe9"
                                                                            "cond \x80");
    for (const QByteArray &bytes : {utf8, cp1252}) {
        const QString path = write(QStringLiteral("form.ls"), bytes);
        ASSERT_TRUE(d.openFile(path));
        EXPECT_FALSE(d.isModified());
        ASSERT_TRUE(d.save());
        // value(i) returns an empty array past the end, so a missing or extra line shows up as a
        // mismatch at that line number.
        const QList<QByteArray> got = read(path).split('\n'), want = bytes.split('\n');
        for (int i = 0; i < qMax(got.size(), want.size()); ++i)
            ASSERT_EQ(got.value(i).toStdString(), want.value(i).toStdString()) << "line " << i + 1;
    }
    // A Windows-1252 file whose new text does not fit goes to UTF-8.
    d.page().labels[0].text = QStringLiteral("\u4e2d");
    ASSERT_TRUE(d.save());
    EXPECT_EQ(Pexscript::readFile(d.fileName()).script.pages[0].labels[0].text, "\u4e2d");
    EXPECT_TRUE(read(d.fileName()).contains("\xe2\x82\xac")); // the euro sign now in UTF-8
}

TEST_F(OrvantaDesigner, AHandWrittenFileIsSavedInTheWritersForm)
{
    // The file uses LF line ends and a spaced label line, so the save is expected to rewrite only
    // that line's spacing and the line ends.
    const QString path = write(QStringLiteral("hand.ls"), "Pexscript v1.0\npage\nlabel( 4, 10,200,\"Hi\")\n"
                                                          "tbox(\"a\",\"b\",1,2,3,4)\nhtml\n<P>\n a%</P>\n");
    ASSERT_TRUE(d.openFile(path));
    EXPECT_FALSE(d.isModified()); // nothing changed since it was opened
    ASSERT_TRUE(d.save());
    // The template keeps its lines; only the line ends become CR LF.
    EXPECT_EQ(read(path), crlf({"Pexscript v1.0", "page", "label(4,10,200,\"Hi\")", "tbox(\"a\",\"b\",1,2,3,4)",
                                "html", "<P>", " a%</P>"}));
}

// Open then Save changes nothing, and a change to one object changes only
// its line: the template stays as the file holds it, line breaks and
// "{/SKE" lines included.
TEST_F(OrvantaDesigner, OpenThenSaveKeepsTheFileAndTheTemplateAsTheyStand)
{
    QList<std::pair<QString, QByteArray>> files;
    // Every .ls file under the shipped folder, found recursively, is checked. At least six are
    // required, so an empty or wrong folder fails instead of passing with no work.
    const QDir shipped(shippedFolder());
    QDirIterator it(shipped.path(), {QStringLiteral("*.ls")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        files.append({shipped.relativeFilePath(from), read(from)});
    }
    ASSERT_GE(files.size(), 6);
    // Adds a file whose template has a blank line and skeleton markers in both letter cases, which
    // must survive untouched.
    files.append({QStringLiteral("multi.ls"),
                  crlf({"Pexscript v1.0", "page", "label(0,0,200,\"Name:\")", "tbox(\"who\",\"you\",0,20,200,19)",
                        "html", "<TABLE>", "  <TR><TD>who%</TD></TR>", "{/SKELETON}", "", "</TABLE>", "{/skel}"})});
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = write(QFileInfo(name).fileName(), bytes);
        WizardDesigner w(*env.prompts);
        ASSERT_TRUE(w.openFile(path));
        EXPECT_FALSE(w.isModified());
        // fileBytes is compared before saving, so an open that alters the bytes fails here and not
        // only after a save.
        EXPECT_EQ(w.fileBytes(), bytes);
        ASSERT_TRUE(w.save());
        EXPECT_EQ(read(path), bytes);

        // One label's text changed: that line alone differs.
        ASSERT_FALSE(w.page().labels.isEmpty());
        // Appending to one label's text marks the wizard modified. The save must then change
        // exactly that line and keep the line count.
        w.page().labels[0].text += QStringLiteral(" (changed)");
        EXPECT_TRUE(w.isModified());
        ASSERT_TRUE(w.save());
        const QList<QByteArray> before = bytes.split('\n'), after = read(path).split('\n');
        ASSERT_EQ(after.size(), before.size());
        int differ = 0;
        for (qsizetype i = 0; i < before.size(); ++i)
            differ += before[i] != after[i];
        EXPECT_EQ(differ, 1);
        EXPECT_FALSE(w.isModified());
    }
}

TEST_F(OrvantaDesigner, HotDogImportIsUntitledAndNeverWrittenOver)
{
    // A HotDog wizard with one text field and a template, with CR LF line ends.
    const QByteArray hdw = "{INFO NAME=\"x\"}\r\n{PAGE}\r\n{TEXT NAME=who LEFT=10 TOP=20 WIDTH=150 DEFAULT=\"n\"}\r\n"
                           "{SKELETON}\r\n<P>who%</P>\r\n";
    const QString path = write(QStringLiteral("old.hdw"), hdw);
    ASSERT_TRUE(d.openFile(path));
    EXPECT_TRUE(d.isUntitled());
    ASSERT_EQ(d.page().textBoxes.size(), 1);

    // Save asks for a name, suggesting the imported name with ".ls".
    env.prompts->files.push_back(std::nullopt);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(env.prompts->last(ScriptedPrompts::Shown::SaveFile)->request.fileName,
              env.workPath(QStringLiteral("old.ls")));
    // Choosing the HotDog file itself is refused.
    env.prompts->files.push_back(path);
    // Choosing the .hdw file itself is refused with a message, and its bytes stay as written.
    EXPECT_FALSE(d.saveAs());
    EXPECT_EQ(env.prompts->messages().last(),
              path + " is a HotDog wizard file.  Orvanta does not write over HotDog files: choose another name.");
    EXPECT_EQ(read(path), hdw);
    env.prompts->files.push_back(env.workPath(QStringLiteral("old.ls")));
    ASSERT_TRUE(d.save());
    EXPECT_EQ(d.fileName(), env.workPath(QStringLiteral("old.ls")));
    EXPECT_EQ(read(path), hdw);
    EXPECT_EQ(Pexscript::readFile(d.fileName()).script.pages[0].textBoxes[0].name, "who");
}

TEST_F(OrvantaDesigner, SaveAsAsksBeforeReplacingAndReportsAFailedWrite)
{
    // A file that already exists is picked in Save As; answering No must leave it unwritten and
    // the designer untitled.
    const QString existing = write(QStringLiteral("there.ls"), "old");
    d.place(ObjectKind::Label, 200, 50);
    env.prompts->files.push_back(existing);
    env.prompts->answers.push_back(Answer::No);
    EXPECT_FALSE(d.saveAs());
    EXPECT_EQ(env.prompts->questions(), QStringList{existing + " already exists.  Do you want to replace it?"});
    EXPECT_EQ(env.prompts->shown.last().defaultAnswer, Answer::No);
    EXPECT_EQ(read(existing), "old");
    EXPECT_TRUE(d.isUntitled());

    // A path in folders that do not exist makes the write fail. The message begins with the path
    // and then gives the cause, and the designer stays untitled.
    const QString missing = env.workPath(QStringLiteral("no/such/folder/x.ls"));
    env.prompts->files.push_back(missing);
    EXPECT_FALSE(d.saveAs());
    EXPECT_TRUE(env.prompts->messages().last().startsWith("Could not save " + missing + ": "));
    EXPECT_TRUE(d.isUntitled());

    // Save on a named file that can no longer be written keeps its name.
    env.prompts->files.push_back(existing);
    env.prompts->answers.push_back(Answer::Yes);
    ASSERT_TRUE(d.saveAs());
    QFile::remove(existing);
    // A folder with the file's name makes the next save fail. The message then points to Save As,
    // and fileName() keeps the old path.
    QDir().mkpath(existing); // a folder now stands in its place
    d.page().labels[0].text = QStringLiteral("changed");
    EXPECT_FALSE(d.save());
    EXPECT_EQ(env.prompts->messages().last(), "Problem saving file.  Try Save As..");
    EXPECT_EQ(d.fileName(), existing);
}

TEST_F(OrvantaDesigner, SaveAsAddsTheFilterSuffixToANameTypedWithoutOne)
{
    d.place(ObjectKind::Label, 200, 50);
    // A name typed without a suffix gets .ls from the filter. No file is written under the bare
    // name.
    env.prompts->files.push_back(env.workPath(QStringLiteral("mywizard")));
    ASSERT_TRUE(d.saveAs());
    EXPECT_EQ(env.prompts->last(ScriptedPrompts::Shown::SaveFile)->request.filter, "Pexscript Files (*.ls)|*.ls");
    EXPECT_EQ(d.fileName(), env.workPath(QStringLiteral("mywizard.ls")));
    EXPECT_EQ(Pexscript::readFile(d.fileName()).script.pages[0].labels.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(env.workPath(QStringLiteral("mywizard"))));

    // The name with its suffix is the one asked about.
    const QString existing = write(QStringLiteral("there.ls"), "old");
    // The typed "there" becomes there.ls before the replace question, so the question names the
    // existing file.
    env.prompts->files.push_back(env.workPath(QStringLiteral("there")));
    env.prompts->answers.push_back(Answer::No);
    EXPECT_FALSE(d.saveAs());
    EXPECT_EQ(env.prompts->questions(), QStringList{existing + " already exists.  Do you want to replace it?"});
    EXPECT_EQ(read(existing), "old");
    // A suffix of its own stays.
    env.prompts->files.push_back(env.workPath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(d.saveAs());
    EXPECT_EQ(d.fileName(), env.workPath(QStringLiteral("plain.txt")));
}

// A comma typed straight into a text box on the page is caught at Save,
// with the words of the object dialogs.
TEST_F(OrvantaDesigner, SaveNamesTheCommaThatWouldNotReadBack)
{
    // Each row changes one field to hold a comma and gives the exact message expected at save. The
    // save is on page 2, so the message names that page.
    const struct {
        std::function<void(WizardPage &)> change;
        const char *message;
    } cases[] = {
        {[](WizardPage &p) { p.textBoxes[0].contents = QStringLiteral("a, b"); },
         "In the text box \"TextBox 1\" on page 2, \"Contents\" cannot hold a comma: wizard files separate this "
         "field from the next by commas.  Nothing was saved; change it and save again."},
        {[](WizardPage &p) { p.textBoxes[0].name = QStringLiteral("x,y"); },
         "In the text box \"x,y\" on page 2, \"Name\" cannot hold a comma: wizard files separate this field from "
         "the next by commas.  Nothing was saved; change it and save again."},
        {[](WizardPage &p) { p.checkBoxes[0].onValue = QStringLiteral("<B>,"); },
         "In the check box \"Checkbox 1\" on page 2, \"On value\" cannot hold a comma: wizard files separate this "
         "field from the next by commas.  Nothing was saved; change it and save again."},
        {[](WizardPage &p) { p.lists[0].items << QStringLiteral("1,5"); },
         "In the list \"Listbox 1\" on page 2, \"Items\" cannot hold a comma: wizard files separate this field "
         "from the next by commas.  Nothing was saved; change it and save again."},
        {[](WizardPage &p) { p.selecters[0].filters << FilterPair{QStringLiteral("GIF, PNG"), QStringLiteral("gif")}; },
         "In file selecter 1 on page 2, \"Description\" cannot hold a comma: wizard files separate this field "
         "from the next by commas.  Nothing was saved; change it and save again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        WizardDesigner w(*env.prompts);
        // Adds page 2 and places one of each checked kind on it.
        w.addPage();
        for (ObjectKind k : {ObjectKind::TextBox, ObjectKind::CheckBox, ObjectKind::List, ObjectKind::FileSelecter})
            w.place(k, 200, 50);
        // Gives the list one item, since a list line without items does not load (see the
        // load-failure cases), so only the comma is at fault.
        w.page().lists[0].items = QStringList{QStringLiteral("one")};
        c.change(w.page());
        const QString path = env.workPath(QStringLiteral("comma.ls"));
        env.prompts->files.push_back(path);
        // The queued path answers Save As. The comma stops the save first, so no file is created.
        EXPECT_FALSE(w.save());
        EXPECT_EQ(env.prompts->messages().last(), c.message);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    // The last field of a check box and a label's text may hold commas.
    d.place(ObjectKind::CheckBox, 200, 50);
    d.place(ObjectKind::Label, 200, 80);
    // Commas are accepted in a check box's off value, its last field, and in label text; this save
    // succeeds.
    d.page().checkBoxes[0].offValue = QStringLiteral("a, b");
    d.page().labels[0].text = QStringLiteral("Name, please:");
    env.prompts->files.push_back(env.workPath(QStringLiteral("fine.ls")));
    EXPECT_TRUE(d.save());
    EXPECT_TRUE(holdsComma(QStringLiteral("a,b")));
}

// The design items find the pictures of images where the player will: in
// the folder of the wizard file.
TEST_F(OrvantaDesigner, ImagesAreLookedUpBesideTheWizardFile)
{
    // Untitled and never opened, the image folder follows the directory member, which changes when
    // that member changes.
    EXPECT_EQ(d.imageFolder(), d.directory); // untitled: the folder last used
    d.directory = QStringLiteral("/somewhere/else");
    EXPECT_EQ(d.imageFolder(), "/somewhere/else");
    QDir(env.work.path()).mkpath(QStringLiteral("sub"));
    const QString path = write(QStringLiteral("sub/w.ls"), Pexscript::writeBytes(designed()));
    ASSERT_TRUE(d.openFile(path));
    // After an open, images are looked up in the wizard file's folder, whatever directory holds.
    EXPECT_EQ(d.imageFolder(), env.workPath(QStringLiteral("sub")));
    // A HotDog import (untitled) looks beside the imported file.
    const QString hdw = write(QStringLiteral("sub/x.hdw"), "{INFO}\r\n{PAGE}\r\n");
    // A HotDog import stays untitled, yet the folder comes from the imported file and not from
    // directory.
    ASSERT_TRUE(d.openFile(hdw));
    EXPECT_EQ(d.imageFolder(), env.workPath(QStringLiteral("sub")));
}

TEST_F(OrvantaDesigner, TheTitleNamesTheFile)
{
    EXPECT_EQ(d.displayName(), "untitled");
    // windowTitle keeps Qt's "[*]" placeholder, which shows the modified mark in the title.
    EXPECT_EQ(OrvantaTexts::windowTitle(d.displayName()), "untitled[*] - Pexora Orvanta");
    const QString path = write(QStringLiteral("form.ls"), Pexscript::writeBytes(designed()));
    ASSERT_TRUE(d.openFile(path));
    EXPECT_EQ(d.displayName(), "form.ls");
    // testFile switches to a test run, and the display name says so.
    ASSERT_TRUE(d.testFile(path));
    EXPECT_EQ(d.displayName(), "form.ls (test run)");
}

TEST_F(OrvantaDesigner, UnreadableAndUnrecognisedFilesLeaveANewWizard)
{
    const struct {
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"<HTML>not a wizard</HTML>", "Cannot recognise file format."},
        {"Pexscript v1.0\r\npage\r\nlabel(1,2)\r\n", "Trouble loading file. Stopped loading now."},
        {"Pexscript v1.0\r\nlabel(1,2,3,\"before any page\")\r\n", "Trouble loading file. Stopped loading now."},
    };
    for (const auto &c : cases) {
        // Each row places a label so the wizard is modified. The No answer lets mayClose discard
        // it before the failing open.
        d.place(ObjectKind::Label, 200, 50);
        env.prompts->answers.push_back(Answer::No);
        ASSERT_TRUE(d.mayClose());
        // Each failed open must leave one empty, untitled page. Text that is not Pexscript gives
        // "Cannot recognise". A truncated label line, or a label before any page, gives "Trouble
        // loading".
        EXPECT_FALSE(d.openFile(write(QStringLiteral("bad.ls"), c.bytes)));
        EXPECT_EQ(env.prompts->messages().last(), c.message);
        EXPECT_EQ(d.pageCount(), 1);
        EXPECT_EQ(d.count(ObjectKind::Label), 0);
        EXPECT_TRUE(d.isUntitled());
    }
    EXPECT_FALSE(d.openFile(env.workPath(QStringLiteral("missing.ls"))));
    EXPECT_EQ(env.prompts->messages().last(), "Trouble loading file. Stopped loading now.");

    // What went wrong is kept for messages that can say more.
    const struct {
        QString path;
        const char *cause;
        bool notRecognised;
    } failures[] = {
        {env.workPath(QStringLiteral("missing.ls")), "no such file", false},
        {env.work.path(), "it is a folder", false},
        {write(QStringLiteral("bad.ls"), "Pexscript v1.0\r\npage\r\nlist(\"x\",1,2,3,4)\r\n"),
         "line 3: the list has no items", false},
        {write(QStringLiteral("page.html"), "<HTML>"), "", true},
    };
    for (const auto &f : failures) {
        EXPECT_FALSE(d.openFile(f.path));
        ASSERT_TRUE(d.loadFailure().has_value()) << f.cause;
        EXPECT_EQ(d.loadFailure()->path, f.path);
        EXPECT_EQ(d.loadFailure()->cause, f.cause);
        EXPECT_EQ(d.loadFailure()->notRecognised, f.notRecognised);
    }
    // A successful open clears the failure recorded by the last row.
    ASSERT_TRUE(d.openFile(write(QStringLiteral("good.ls"), Pexscript::writeBytes(designed()))));
    EXPECT_FALSE(d.loadFailure().has_value());
}

TEST_F(OrvantaDesigner, TheSaveQuestionGuardsEveryCommandThatDropsTheWizard)
{
    const QString other = write(QStringLiteral("other.ls"), Pexscript::writeBytes(designed()));
    const QString mine = env.workPath(QStringLiteral("mine.ls"));
    struct Case {
        const char *name;
        std::function<bool(WizardDesigner &)> command;
    };
    // Each command that would drop the current wizard is run once with each answer to the save
    // question.
    const Case commands[] = {
        {"New", [](WizardDesigner &w) { return w.newWizard(); }},
        {"Open", [](WizardDesigner &w) { return w.open(); }},
        {"Test", [](WizardDesigner &w) { return w.test(); }},
        {"Quit", [](WizardDesigner &w) { return w.mayClose(); }},
    };
    for (const Case &c : commands) {
        for (Answer a : {Answer::Cancel, Answer::No, Answer::Yes}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(a)));
            QFile::remove(mine);
            WizardDesigner w(*env.prompts);
            w.place(ObjectKind::Label, 200, 50);
            env.prompts->shown.clear();
            // Open and Test need a file to open, so one is queued for their Open dialog.
            if (std::string(c.name) == "Open" || std::string(c.name) == "Test")
                env.prompts->files.push_back(other);
            env.prompts->answers.push_back(a);
            // Yes saves first. The designer is untitled, so Save As needs the path that mine.ls is
            // checked against.
            if (a == Answer::Yes)
                env.prompts->files.push_back(mine);
            const bool done = c.command(w);
            EXPECT_EQ(env.prompts->questions(), QStringList{"Do you want to save the changes to untitled?"});
            // Cancel stops the command and keeps the label; No goes ahead without writing mine.ls.
            EXPECT_EQ(done, a != Answer::Cancel);
            EXPECT_EQ(QFileInfo::exists(mine), a == Answer::Yes);
            if (a == Answer::Cancel)
                EXPECT_EQ(w.count(ObjectKind::Label), 1);
        }
    }
    // A failed save stops the command.
    WizardDesigner w(*env.prompts);
    w.place(ObjectKind::Label, 200, 50);
    env.prompts->answers.push_back(Answer::Yes);
    // Yes followed by a cancelled Save As makes newWizard fail and keep the unsaved label.
    env.prompts->files.push_back(std::nullopt); // Save As cancelled
    EXPECT_FALSE(w.newWizard());
    EXPECT_EQ(w.count(ObjectKind::Label), 1);
    // Nothing changed: no question.
    WizardDesigner clean(*env.prompts);
    // The size of shown before the call; an unchanged designer asks nothing, so the size stays the
    // same.
    const int before = int(env.prompts->shown.size());
    EXPECT_TRUE(clean.newWizard());
    EXPECT_EQ(int(env.prompts->shown.size()), before);
}

TEST_F(OrvantaDesigner, TestModeRunsAFileAndSavesNothing)
{
    const QString path = write(QStringLiteral("run.ls"), Pexscript::writeBytes(designed()));
    d.place(ObjectKind::Label, 200, 50);
    // No discards the placed label at the save question. The queued path then answers Test's Open
    // dialog, which uses the .ls filter.
    env.prompts->answers.push_back(Answer::No);
    env.prompts->files.push_back(path);
    ASSERT_TRUE(d.test());
    EXPECT_EQ(env.prompts->last(ScriptedPrompts::Shown::OpenFile)->request.filter, "Pexscript Files (*.ls)|*.ls");
    EXPECT_EQ(d.mode(), WizardDesigner::Mode::Test);
    EXPECT_EQ(d.pageCount(), 2);
    EXPECT_TRUE(d.nextVisible());
    // The run loads the file's two pages but keeps the designer's own untitled name and unmodified
    // state.
    EXPECT_TRUE(d.isUntitled()); // a test run keeps the designer's file name
    EXPECT_FALSE(d.isModified());
    const int shown = int(env.prompts->shown.size());
    // In test mode, save and saveAs report success without showing a dialog, and place refuses
    // with -1.
    EXPECT_TRUE(d.save());
    EXPECT_TRUE(d.saveAs());
    EXPECT_EQ(int(env.prompts->shown.size()), shown); // no dialog, nothing written
    EXPECT_EQ(d.place(ObjectKind::Label, 200, 50), -1);

    // A HotDog file is not recognised by a test run.
    const QString hdw = write(QStringLiteral("x.hdw"), "{INFO}\r\n{PAGE}\r\n");
    // A test run accepts only Pexscript files. A HotDog file fails with the same title and
    // message, leaving no pages.
    EXPECT_FALSE(d.testFile(hdw));
    EXPECT_EQ(env.prompts->shown.last().text, "Cannot recognise file format.");
    EXPECT_EQ(env.prompts->shown.last().title, "Pexora Orvanta");
    EXPECT_EQ(d.pageCount(), 0);
    // newWizard leaves test mode and starts again with one empty design page.
    d.newWizard();
    EXPECT_EQ(d.mode(), WizardDesigner::Mode::Design);
    EXPECT_EQ(d.pageCount(), 1);
}
