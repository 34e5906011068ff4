/*
 * Tests ImageTag and the ImageInsertDialog built on it. build writes a new IMG or FIG tag from
 * Fields. read and readAt find an image tag in text or around a caret and return its fields with
 * start and end. edit changes only the attributes whose values differ and keeps the rest of the
 * tag byte for byte. On opening, the dialog reads a selected tag, or the tag around the caret,
 * unless DontEditSelection is set. OK then either edits that tag in place or inserts a newly built
 * tag.
 */
#include "TestEnv.h"
#include "editor/EditorBuffer.h"
#include "generators/ImageInsertDialog.h"
#include "generators/ImageTag.h"
#include "imaging/Image.h"
#include "imaging/ImageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ImageTag::Align;

// build writes SRC, LOWSRC, ALT, WIDTH, HEIGHT, HSPACE, VSPACE, BORDER, ALIGN, ISMAP in that order
// and leaves out empty ones. ALIGN is always present, bottom by default.
TEST(ImageTagBuild, PiecesInOrder)
{
    struct Case { ImageTag::Fields f; const char *tag; };
    ImageTag::Fields all;
    all.src = "a.gif";
    all.lowsrc = "l.gif";
    all.alt = "two words";
    all.width = "10";
    all.height = "20";
    all.hspace = "1";
    all.vspace = "2";
    all.border = "0";
    all.align = Align::AbsMiddle;
    all.ismap = true;
    ImageTag::Fields fig;
    fig.figure = true;
    fig.src = "pic.jpg";
    ImageTag::Fields quote;
    quote.src = "a\"b.gif";
    quote.alt = "say \"hi\" <now>";
    const Case cases[] = {
        {ImageTag::Fields{}, "<IMG ALIGN=bottom>"},
        {fig, "<FIG SRC=\"pic.jpg\" ALIGN=bottom>"},
        {all, "<IMG SRC=\"a.gif\" LOWSRC=\"l.gif\" ALT=\"two words\" WIDTH=10 HEIGHT=20 HSPACE=1 VSPACE=2 BORDER=0 "
              "ALIGN=absmiddle ISMAP>"},
        {quote, "<IMG SRC=\"a&quot;b.gif\" ALT=\"say &quot;hi&quot; &lt;now>\" ALIGN=bottom>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImageTag::build(c.f), QString::fromUtf8(c.tag));
    // Quotes survive the round trip.
    const ImageTag::ReadBack r = ImageTag::read(ImageTag::build(quote));
    EXPECT_EQ(r.fields.src, quote.src);
    EXPECT_EQ(r.fields.alt, quote.alt);
    // A size read back from a hand-written tag with spaces and quotes in it
    // is written quoted: it cannot become an ALT of its own (found by fuzzing).
    const ImageTag::ReadBack odd = ImageTag::read(QStringLiteral("<img src=a.gif border='1 \" ALT=x>"));
    ASSERT_TRUE(odd.found);
    EXPECT_EQ(odd.fields.border, QStringLiteral("1 \" ALT=x>"));
    EXPECT_EQ(odd.fields.alt, QString());
    const QString rebuilt = ImageTag::build(odd.fields);
    EXPECT_EQ(rebuilt, QStringLiteral("<IMG SRC=\"a.gif\" BORDER=\"1 &quot; ALT=x>\" ALIGN=bottom>"));
    const ImageTag::ReadBack again = ImageTag::read(rebuilt);
    EXPECT_EQ(again.fields.alt, QString());
    EXPECT_EQ(again.fields.border, odd.fields.border);
}

TEST(ImageTagRead, AttributesOfTheImageTagOnly)
{
    // read takes the first IMG or FIG tag. start and end are its offsets in the text, with end
    // just past ">".
    const QString lower = QStringLiteral("<img src=a.gif alt=\"a dog\" align=left ismap>");
    ImageTag::ReadBack r = ImageTag::read(lower);
    ASSERT_TRUE(r.found);
    EXPECT_FALSE(r.fields.figure);
    EXPECT_EQ(r.fields.src, "a.gif");
    EXPECT_EQ(r.fields.alt, "a dog");
    EXPECT_EQ(r.fields.align, Align::Left);
    EXPECT_TRUE(r.fields.ismap);
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.end, lower.size());

    const QString linked = QStringLiteral("<A HREF=\"x.html\" ALT=\"link\"><IMG SRC=\"b.gif\" WIDTH=3 Height=4 "
                                          "BORDER=0 width=5></A> <IMG SRC=c.gif ALIGN=top>");
    r = ImageTag::read(linked);
    EXPECT_EQ(r.fields.src, "b.gif");
    // Only attributes of the IMG itself count. The ALT on the enclosing link is ignored.
    EXPECT_TRUE(r.fields.alt.isEmpty()); // the link's ALT is not the image's
    // When reading, a later duplicate replaces an earlier one, so the width is 5. An unset align
    // reads back as Bottom.
    EXPECT_EQ(r.fields.width, "5");      // a later duplicate wins
    EXPECT_EQ(r.fields.height, "4");
    EXPECT_EQ(r.fields.align, Align::Bottom);
    EXPECT_EQ(linked.mid(r.start, r.end - r.start), "<IMG SRC=\"b.gif\" WIDTH=3 Height=4 BORDER=0 width=5>");

    r = ImageTag::read(QStringLiteral("<FIG SRC=\"f.gif\" LOWSRC=\"l.gif\" VSPACE=7 hspace=6 ALIGN=ABSMIDDLE>"));
    EXPECT_TRUE(r.fields.figure);
    EXPECT_EQ(r.fields.lowsrc, "l.gif");
    EXPECT_EQ(r.fields.vspace, "7");
    EXPECT_EQ(r.fields.hspace, "6");
    EXPECT_EQ(r.fields.align, Align::AbsMiddle);

    // Only the names IMG and FIG count. IMAGE and FIGURE are other tags.
    EXPECT_FALSE(ImageTag::read(QStringLiteral("<IMAGE SRC=x.gif> <FIGURE>")).found);
    EXPECT_FALSE(ImageTag::read(QStringLiteral("plain text")).found);
    // Cut-off tags read what is there.
    r = ImageTag::read(QStringLiteral("<IMG SRC=\"open"));
    EXPECT_EQ(r.fields.src, "open");
}

TEST(ImageTagRead, TheTagAroundTheCaret)
{
    // A caret counts as inside a tag from just after its "<" up to just before its ">". The ">"
    // inside the quoted src does not end the tag, and "/" after FIG separates the name from its
    // first attribute.
    const QString text = QStringLiteral("<a href=\"x\">go</a> <img src=\"a>b.gif\" alt=x> <p title=q> <FIG/src=f>");
    const qsizetype img = text.indexOf(QLatin1String("<img"));
    const qsizetype imgEnd = text.indexOf(QLatin1String("alt=x>")) + 6;
    const qsizetype fig = text.indexOf(QLatin1String("<FIG"));
    struct Case { qsizetype caret; qsizetype start; };
    const Case cases[] = {
        {0, -1},       {3, -1},          {img, -1},         {img + 1, img}, {img + 12, img},
        {imgEnd - 1, img}, {imgEnd, -1}, {imgEnd + 4, -1},  {fig + 1, fig}, {text.size() - 1, fig},
        {text.size(), -1},
    };
    for (const Case &c : cases) {
        const ImageTag::ReadBack r = ImageTag::readAt(text, c.caret);
        EXPECT_EQ(r.found ? r.start : -1, c.start) << c.caret;
    }
    const ImageTag::ReadBack r = ImageTag::readAt(text, img + 12);
    EXPECT_EQ(r.fields.src, "a>b.gif");
    EXPECT_EQ(r.end, imgEnd);
    EXPECT_TRUE(ImageTag::readAt(text, fig + 2).fields.figure);
    // Not an image tag, and a tag that never ends.
    EXPECT_FALSE(ImageTag::readAt(QStringLiteral("<imgx src=a>"), 3).found);
    EXPECT_FALSE(ImageTag::readAt(QStringLiteral("<img src=\"a"), 3).found);
}

TEST(ImageTagEdit, ChangesOnlyWhatChanged)
{
    using Change = std::function<void(ImageTag::Fields &)>;
    struct Case { const char *tag; Change change; const char *edited; };
    // A null expected value in a row means edit must return the tag unchanged.
    const Change nothing = [](ImageTag::Fields &) {};
    const Case cases[] = {
        // Nothing changed: byte for byte, however the tag is written.
        {"<img src=a.gif class=\"photo\" title='T' id=\"b1\" loading=\"lazy\">", nothing, nullptr},
        {"<IMG SRC=\"x.gif\" WIDTH=3 width=5 align=center ismap=\"ismap\">", nothing, nullptr},
        {"<img\n  src = \"a.gif\"\n  alt='l&#39;eau' />", nothing, nullptr},
        {"<FIG src='q&quot;.gif' ALIGN=AbsMiddle>", nothing, nullptr},
        // New attributes go behind the last one, in the tag's letter case.
        {"<img src=\"p.jpg\" class=\"photo\" title=\"Sunset\" id=\"b1\" loading=\"lazy\">",
         [](ImageTag::Fields &f) { f.width = "150"; f.height = "76"; },
         "<img src=\"p.jpg\" class=\"photo\" title=\"Sunset\" id=\"b1\" loading=\"lazy\" width=150 height=76>"},
        {"<IMG class=c>", [](ImageTag::Fields &f) { f.src = "a b.gif"; f.ismap = true; f.align = Align::Top; },
         "<IMG class=c SRC=\"a b.gif\" ALIGN=top ISMAP>"},
        {"<img src=\"a.gif\" />", [](ImageTag::Fields &f) { f.border = "0"; }, "<img src=\"a.gif\" border=0 />"},
        {"<img src=\"a.gif\"/>", [](ImageTag::Fields &f) { f.border = "0"; }, "<img src=\"a.gif\" border=0 />"},
        {"<IMG/>", [](ImageTag::Fields &f) { f.align = Align::Top; }, "<IMG ALIGN=top />"},
        {"<img>", [](ImageTag::Fields &f) { f.alt = "x"; }, "<img alt=\"x\">"},
        // A tag cut off inside a quote: new ones cannot go behind that value.
        {"<img src=a.gif border='1 \" ALT=x>", [](ImageTag::Fields &f) { f.alt = "y"; },
         "<img alt=\"y\" src=a.gif border='1 \" ALT=x>"},
        // Behind a "title=" without a value they would become its value.
        {"<img title=>", [](ImageTag::Fields &f) { f.alt = "y"; }, "<img alt=\"y\" title=>"},
        // Changed where they stand, keeping name and quotes.
        {"<img Src='a.gif' ALT='x' id=k>", [](ImageTag::Fields &f) { f.src = "b.gif"; f.alt = "it's \"so\""; },
         "<img Src='b.gif' ALT='it&#39;s &quot;so&quot;' id=k>"},
        {"<img alt=x width=\"5\">", [](ImageTag::Fields &f) { f.alt = "two words"; f.width = "6"; },
         "<img alt=\"two words\" width=\"6\">"},
        {"<img align=LEFT id=k>", [](ImageTag::Fields &f) { f.align = Align::Right; }, "<img align=right id=k>"},
        {"<img alt src=a>", [](ImageTag::Fields &f) { f.alt = "x"; }, "<img alt=\"x\" src=a>"},
        {"<img alt ALT src=a>", [](ImageTag::Fields &f) { f.alt = "x"; }, "<img alt=\"x\" src=a>"},
        {"<img src=a>", [](ImageTag::Fields &f) { f.figure = true; }, "<fig src=a>"},
        // A duplicate gives way to the first, which browsers take.
        {"<img width=3 src=a.gif WIDTH=5>", [](ImageTag::Fields &f) { f.width = "7"; }, "<img width=7 src=a.gif>"},
        // Emptied or unticked: gone with the blanks in front.
        {"<IMG SRC=\"a.gif\" ALT=\"x\" class=c ISMAP>", [](ImageTag::Fields &f) { f.alt.clear(); f.ismap = false; },
         "<IMG SRC=\"a.gif\" class=c>"},
        {"<img id=\"k\"alt=\"x\"class=c>", [](ImageTag::Fields &f) { f.alt.clear(); }, "<img id=\"k\" class=c>"},
        {"<img id alt=\"x\" =y>", [](ImageTag::Fields &f) { f.alt.clear(); }, "<img id / =y>"},
        {"<img id=k width/3>", [](ImageTag::Fields &f) { f.ismap = true; f.width = "4"; }, "<img id=k width=4 /3 ismap>"},
        {"<img id=k ismap/>", [](ImageTag::Fields &f) { f.ismap = false; }, "<img id=k />"},
        {"<img ismap=ismap src=a alt=b>", [](ImageTag::Fields &f) { f.ismap = false; f.alt.clear(); f.border = "1"; },
         "<img src=a border=1>"},
    };
    // For every row the edited text must also read back as the fields it was built from.
    for (const Case &c : cases) {
        const QString tag = QString::fromUtf8(c.tag);
        SCOPED_TRACE(c.tag);
        ImageTag::Fields f = ImageTag::read(tag).fields;
        c.change(f);
        const QString edited = ImageTag::edit(tag, f);
        EXPECT_EQ(edited, c.edited ? QString::fromUtf8(c.edited) : tag);
        // What is written reads back as the fields.
        const ImageTag::Fields back = ImageTag::read(edited).fields;
        EXPECT_EQ(back.src, f.src);
        EXPECT_EQ(back.alt, f.alt);
        EXPECT_EQ(back.width, f.width);
        EXPECT_EQ(back.border, f.border);
        EXPECT_EQ(back.align, f.align);
        EXPECT_EQ(back.ismap, f.ismap);
        EXPECT_EQ(back.figure, f.figure);
    }
}

// Gives each dialog the test buffer and a document folder that relative image addresses resolve
// against.
struct DialogEnv : TestEnv {
    MemoryBuffer buffer;
    QString docFolder;
    ImageInsertDialog *open()
    {
        auto *d = new ImageInsertDialog(*ctx, [this] { return &buffer; }, [this] { return docFolder; });
        // The dialogs here are owned by unique_ptr. Turning off delete-on-close keeps OK from
        // deleting a dialog the pointer still owns.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        return d;
    }
};

template <typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

TEST(ImageInsertDialog, ConfirmedAtOnceAndFigure)
{
    DialogEnv env;
    env.buffer.setText("ab");
    env.buffer.setCaret(1);
    std::unique_ptr<ImageInsertDialog> d(env.open());
    // OK with nothing filled in inserts the default tag at the caret.
    child<QPushButton>(d.get(), "image_ok")->click();
    EXPECT_EQ(env.buffer.text(), "a<IMG ALIGN=bottom>b");

    env.buffer.setText("");
    std::unique_ptr<ImageInsertDialog> f(env.open());
    // Choosing the figure format makes the tag a FIG. The address typed into previewload becomes
    // its SRC.
    child<QRadioButton>(f.get(), "format_figure")->setChecked(true);
    child<QComboBox>(f.get(), "previewload")->setEditText("x.gif");
    child<QPushButton>(f.get(), "image_ok")->click();
    EXPECT_EQ(env.buffer.text(), "<FIG SRC=\"x.gif\" ALIGN=bottom>");
}

TEST(ImageInsertDialog, EmptyNumberBoxLeftBecomesZero)
{
    DialogEnv env;
    std::unique_ptr<ImageInsertDialog> d(env.open());
    // Shown so that focus changes reach the boxes.
    d->show();
    auto *w = child<QLineEdit>(d.get(), "image_width");
    auto *h = child<QLineEdit>(d.get(), "image_height");
    h->setText("-4");
    w->setFocus();
    QApplication::processEvents();
    child<QLineEdit>(d.get(), "enteralt")->setFocus();
    QApplication::processEvents();
    // Leaving an empty number box puts 0 into it. The "-4" in height becomes 0 only when OK is
    // pressed.
    EXPECT_EQ(w->text(), "0");
    child<QPushButton>(d.get(), "image_ok")->click();
    EXPECT_EQ(env.buffer.text(), "<IMG WIDTH=0 HEIGHT=0 ALIGN=bottom>");
}

TEST(ImageInsertDialog, ChoosingThroughThePickerFillsAddressAndSize)
{
    DialogEnv env;
    const QString dir = env.workPath("pics");
    QDir().mkpath(dir);
    Image img;
    img.create(33, 21, 8, Qt::red);
    ASSERT_TRUE(img.save(dir + "/a.gif", Image::Format::Gif, 8));
    // With thumbnails on, chooseImage asks the image loader stub rather than the file dialog.
    env.ctx->config.UseThumbnails = true;
    QString next = dir + "/a.gif";
    env.ctx->showImageLoader = [&](QWidget *) { env.ctx->imageResult = next; };
    for (bool full : {false, true}) {
        env.ctx->config.FullPathReferences = full;
        std::unique_ptr<ImageInsertDialog> d(env.open());
        d->chooseImage();
        EXPECT_EQ(child<QComboBox>(d.get(), "previewload")->currentText(),
                  full ? "file://" + dir + "/a.gif" : QStringLiteral("a.gif"));
        // Picking an image also fills in its pixel size and shows a preview.
        EXPECT_EQ(child<QLineEdit>(d.get(), "image_width")->text(), "33");
        EXPECT_EQ(child<QLineEdit>(d.get(), "image_height")->text(), "21");
        EXPECT_FALSE(child<ImageView>(d.get(), "preview_picture")->image().isNull());
    }
    // A broken file: the message, and the boxes keep what they had.
    env.writeFile("pics/bad.gif", "GIF89a broken");
    next = dir + "/bad.gif";
    std::unique_ptr<ImageInsertDialog> d(env.open());
    child<QComboBox>(d.get(), "previewload")->setEditText("keep.gif");
    d->chooseImage();
    EXPECT_EQ(env.prompts->messages(),
              QStringList{"Had trouble with the image.  Please check it before using it on your web page."});
    EXPECT_EQ(child<QComboBox>(d.get(), "previewload")->currentText(), "keep.gif");
    // A cancelled picker changes nothing.
    next.clear();
    d->chooseImage();
    EXPECT_EQ(env.prompts->messages().size(), 1);
}

TEST(ImageInsertDialog, FileDialogPathRemembersTheFolder)
{
    DialogEnv env;
    // With thumbnails off, the plain file dialog answers from the prompt queue.
    env.ctx->config.UseThumbnails = false;
    env.ctx->config.FullPathReferences = false;
    Image img;
    img.create(5, 6, 24, Qt::blue);
    ASSERT_TRUE(img.save(env.workPath("b.bmp"), Image::Format::Bmp, 24));
    env.prompts->files.push_back(env.workPath("b.bmp"));
    std::unique_ptr<ImageInsertDialog> d(env.open());
    d->chooseLowRes();
    EXPECT_EQ(child<QComboBox>(d.get(), "load_lowres")->currentText(), "b.bmp");
    // Choosing the low-resolution image does not fill in the size boxes.
    EXPECT_TRUE(child<QLineEdit>(d.get(), "image_width")->text().isEmpty());
    // The chosen folder is remembered in ImageDir, and currentDir is restored to the application
    // folder.
    EXPECT_EQ(env.ctx->config.ImageDir, env.work.path());
    EXPECT_EQ(env.ctx->currentDir, env.ctx->appDir());
}

TEST(ImageInsertDialog, TypedAddressesPreviewLocallyOnly)
{
    DialogEnv env;
    env.docFolder = env.work.path();
    Image img;
    img.create(4, 4, 24, Qt::green);
    ASSERT_TRUE(img.save(env.workPath("c.jpg"), Image::Format::Jpeg, 24));
    std::unique_ptr<ImageInsertDialog> d(env.open());
    auto *view = child<ImageView>(d.get(), "preview_picture");
    EXPECT_TRUE(d->previewAddress("c.jpg", view));
    EXPECT_TRUE(d->previewAddress("file://" + env.workPath("c.jpg"), view));
    // A web address has no local path, so it cannot be previewed. A missing file fails too.
    EXPECT_TRUE(d->addressPath("http://example.com/c.jpg").isEmpty());
    EXPECT_FALSE(d->previewAddress("http://example.com/c.jpg", view));
    EXPECT_FALSE(d->previewAddress("missing.gif", view));
    // The low-resolution box previews on every change.
    child<QComboBox>(d.get(), "load_lowres")->setEditText("c.jpg");
    EXPECT_FALSE(child<ImageView>(d.get(), "lowres_picture")->image().isNull());
}

TEST(ImageInsertDialog, ReadBackReplacesOnlyTheImageTag)
{
    DialogEnv env;
    const QString text = QStringLiteral("x <A HREF=\"p.html\"><img src=a.gif alt=\"a \u00e9t\u00e9 dog\" align=left ismap></A> y");
    env.buffer.setText(text);
    // The selection covers the link as well. The dialog still reads the image tag inside it.
    env.buffer.setSelection(2, env.buffer.length() - 2);
    std::unique_ptr<ImageInsertDialog> d(env.open());
    EXPECT_EQ(child<QComboBox>(d.get(), "previewload")->currentText(), "a.gif");
    // The accented letters come back as the same characters.
    EXPECT_EQ(child<QLineEdit>(d.get(), "enteralt")->text(), QStringLiteral("a \u00e9t\u00e9 dog"));
    EXPECT_TRUE(child<QRadioButton>(d.get(), "align_left")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(d.get(), "ismap")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(d.get(), "format_image")->isChecked());
    child<QLineEdit>(d.get(), "image_border_width")->setText("2");
    child<QPushButton>(d.get(), "image_ok")->click();
    // OK edits only the IMG in place. The one new value, border, goes behind ismap.
    EXPECT_EQ(env.buffer.text(), QStringLiteral("x <A HREF=\"p.html\"><img src=a.gif alt=\"a \u00e9t\u00e9 dog\" "
                                                "align=left ismap border=2></A> y"));
}

TEST(ImageInsertDialog, EditedTagKeepsWhatTheDialogDoesNotKnow)
{
    DialogEnv env;
    const QString tag = QStringLiteral("<img src=\"p.jpg\" class=\"photo\" title=\"Sunset\" id=\"b1\" loading=\"lazy\">");
    env.buffer.setText("<P>" + tag + "</P>");
    env.buffer.setSelection(3, 3 + tag.size());
    std::unique_ptr<ImageInsertDialog> d(env.open());
    child<QLineEdit>(d.get(), "image_width")->setText("150");
    child<QLineEdit>(d.get(), "image_height")->setText("76");
    child<QPushButton>(d.get(), "image_ok")->click();
    EXPECT_EQ(env.buffer.text(), "<P><img src=\"p.jpg\" class=\"photo\" title=\"Sunset\" id=\"b1\" loading=\"lazy\" "
                                 "width=150 height=76></P>");

    // OK with nothing changed leaves the tag as it was, a width the number
    // rule would turn into 0 included.
    const QString odd = QStringLiteral("<IMG SRC=a.gif WIDTH=\"50%\" data-x='1'>");
    env.buffer.setText(odd);
    env.buffer.setSelection(0, env.buffer.length());
    std::unique_ptr<ImageInsertDialog> again(env.open());
    EXPECT_EQ(child<QLineEdit>(again.get(), "image_width")->text(), "50%");
    child<QPushButton>(again.get(), "image_ok")->click();
    EXPECT_EQ(env.buffer.text(), odd);
}

TEST(ImageInsertDialog, CaretInsideAnImageTagEditsThatTag)
{
    // The "é" before the tag is two bytes in UTF-8, so character and buffer positions differ by
    // one from there on.
    const QString text = QStringLiteral("<P>caf\u00e9 <a href=x.html><IMG SRC=\"a>b.gif\" ALT='old' id=k></a> end</P>");
    const qsizetype tagStart = text.indexOf(QLatin1String("<IMG"));
    const qsizetype tagEnd = text.indexOf(QLatin1String("id=k>")) + 5;
    const QString editedTag = QStringLiteral("<IMG SRC=\"a>b.gif\" ALT='new' id=k>");
    // Caret positions in characters; inside the tag is after its "<" up to
    // its ">" (the ">" inside the quoted address does not end it).
    struct Case { qsizetype caret; bool inside; };
    const Case cases[] = {
        {tagStart, false},     {tagStart + 1, true}, {text.indexOf(QLatin1String("a>b")) + 2, true},
        {tagEnd - 1, true},    {tagEnd, false},      {text.indexOf(QLatin1String("x.html")), false},
        {text.size(), false},  {0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caret);
        DialogEnv env;
        env.buffer.setText(text);
        // Buffer positions are UTF-8 byte offsets, so the character index is converted first.
        const EditorBuffer::Pos caret = EditorBuffer::utf8Length(text.left(c.caret));
        env.buffer.setCaret(caret);
        std::unique_ptr<ImageInsertDialog> d(env.open());
        auto *alt = child<QLineEdit>(d.get(), "enteralt");
        EXPECT_EQ(alt->text(), c.inside ? QStringLiteral("old") : QString());
        EXPECT_EQ(child<QComboBox>(d.get(), "previewload")->currentText(), c.inside ? "a>b.gif" : "");
        alt->setText("new");
        child<QPushButton>(d.get(), "image_ok")->click();
        QString expected = text;
        // Inside, only ALT changes and its single quotes stay. Outside, a new tag goes in at the
        // caret.
        if (c.inside)
            expected.replace(tagStart, tagEnd - tagStart, editedTag);
        else
            expected.insert(c.caret, QStringLiteral("<IMG ALT=\"new\" ALIGN=bottom>"));
        EXPECT_EQ(env.buffer.text(), expected);
    }

    // The document changed under the open dialog: the tag is no longer
    // where it was read, and OK writes a new tag at the caret.
    DialogEnv env;
    env.buffer.setText(text);
    env.buffer.setCaret(EditorBuffer::utf8Length(text.left(tagStart + 2)));
    std::unique_ptr<ImageInsertDialog> d(env.open());
    // The tag that was read is gone from the buffer by the time OK is pressed.
    env.buffer.setText("x");
    env.buffer.setCaret(1);
    child<QPushButton>(d.get(), "image_ok")->click();
    // The values read earlier, including the ">" inside the address, are written as a newly built
    // tag at the caret.
    EXPECT_EQ(env.buffer.text(), "x<IMG SRC=\"a>b.gif\" ALT=\"old\" ALIGN=bottom>");

    // Edit mode off: the caret inside a tag reads nothing back.
    DialogEnv off;
    // With DontEditSelection on, nothing is read back, even when the caret is inside a tag.
    off.ctx->config.DontEditSelection = true;
    off.buffer.setText(text);
    off.buffer.setCaret(EditorBuffer::utf8Length(text.left(tagStart + 2)));
    std::unique_ptr<ImageInsertDialog> o(off.open());
    EXPECT_TRUE(child<QLineEdit>(o.get(), "enteralt")->text().isEmpty());
}

TEST(ImageInsertDialog, DontEditSelectionInsertsAfterTheSelection)
{
    DialogEnv env;
    env.ctx->config.DontEditSelection = true;
    env.buffer.setText("<IMG SRC=old.gif>");
    env.buffer.setSelection(0, env.buffer.length());
    std::unique_ptr<ImageInsertDialog> d(env.open());
    EXPECT_TRUE(child<QComboBox>(d.get(), "previewload")->currentText().isEmpty());
    child<QPushButton>(d.get(), "image_ok")->click();
    // A selected tag is neither read nor replaced. The new tag goes in after the selection.
    EXPECT_EQ(env.buffer.text(), "<IMG SRC=old.gif><IMG ALIGN=bottom>");
}

} // namespace
