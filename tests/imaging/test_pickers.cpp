/*
 * Drives the image loader dialog, a grid of twelve thumbnail slots paged by a scroll bar and fed
 * by a background thumbnail loader, and the tiler dialog, reaching their child widgets by object
 * name. Each test writes small pictures into a test folder, points a dialog at it, and waits for
 * loader().waitForIdle() before reading slots. The checks cover file order, slot contents,
 * selection, scrolling and wheel steps, the thumbnail size limit, the result left in
 * ctx->imageResult, and keeping the last folder in the settings file.
 */
#include "ImagingTestUtil.h"
#include "imaging/ImagePickers.h"
#include "imaging/ImageView.h"
#include "imaging/ThumbnailLoader.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QWheelEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A folder of small pictures, picture n filled with colourOf(n).
QRgb colourOf(int n) { return qRgb((n * 37) % 256, (n * 91) % 256, (n * 53 + 20) % 256); }

// Picks the format from the extension in any case, GIF at 8 bits and the others at 24; the ASSERT
// only ends this helper, not the test.
void makePicture(const QString &path, int n, int w = 20, int h = 10)
{
    Image img;
    img.create(w, h, 24, QColor(colourOf(n)));
    const QString lower = path.toLower();
    const Image::Format f = lower.endsWith(QLatin1String(".gif"))   ? Image::Format::Gif
                            : lower.endsWith(QLatin1String(".bmp")) ? Image::Format::Bmp
                                                                    : Image::Format::Jpeg;
    ASSERT_TRUE(img.save(path, f, f == Image::Format::Gif ? 8 : 24, 100));
}

// A folder of twenty pictures, p00.bmp to p19.bmp.
QString twentyPictures(TestEnv &env)
{
    const QString dir = env.workPath(QStringLiteral("pics"));
    QDir().mkpath(dir);
    for (int i = 0; i < 20; ++i)
        makePicture(dir + QStringLiteral("/p%1.bmp").arg(i, 2, 10, QLatin1Char('0')), i);
    return dir;
}

QRgb slotColour(ImageLoaderDialog &d, int slot)
{
    // Gives 0 for a slot with no picture, otherwise its pixel (2, 2).
    auto *v = d.findChild<ImageView *>(QStringLiteral("il_preview(%1)").arg(slot));
    return v->image().isNull() ? 0u : v->image().toRgb().pixel(2, 2);
}

QString slotName(ImageLoaderDialog &d, int slot)
{
    return d.findChild<QLabel *>(QStringLiteral("il_filename(%1)").arg(slot))->text();
}

TEST(ImageLoader, FiveFilesFillFiveSlotsAndOkReturnsTheFirst)
{
    TestEnv env;
    const QString dir = env.workPath(QStringLiteral("pics"));
    QDir().mkpath(dir);
    makePicture(dir + "/b.JPG", 1);
    makePicture(dir + "/A.gif", 0);
    makePicture(dir + "/c.bmp", 2);
    makePicture(dir + "/d.jpeg", 3);
    makePicture(dir + "/E.Gif", 4);
    env.writeFile("pics/notes.txt", "not a picture");
    ImageLoaderDialog d(*env.ctx);
    d.setFolder(dir);
    d.loader().waitForIdle();
    // Files sort without regard to case, and notes.txt is left out as not a picture.
    EXPECT_EQ(d.files(), QStringList({"A.gif", "b.JPG", "c.bmp", "d.jpeg", "E.Gif"}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(slotName(d, i).isEmpty());
        EXPECT_TRUE(near(slotColour(d, i), colourOf(i), 6)) << i;
    }
    // Slots 5 to 11 stay empty; the scroll bar has no range because all five fit.
    for (int i = 5; i < 12; ++i) {
        EXPECT_TRUE(slotName(d, i).isEmpty());
        EXPECT_EQ(slotColour(d, i), 0u);
    }
    EXPECT_EQ(d.findChild<QScrollBar *>("imageloader_scroller")->maximum(), 0);
    // Accepting with nothing clicked returns the first file and overwrites the old result.
    env.ctx->imageResult = "stale";
    d.accept();
    EXPECT_EQ(env.ctx->imageResult, dir + "/A.gif");
}

TEST(ImageLoader, ClickDoubleClickAndCancel)
{
    TestEnv env;
    const QString dir = env.workPath(QStringLiteral("pics"));
    QDir().mkpath(dir);
    for (int i = 0; i < 4; ++i)
        makePicture(dir + QStringLiteral("/p%1.bmp").arg(i), i);
    {
        ImageLoaderDialog d(*env.ctx);
        d.setFolder(dir);
        d.show();
        auto *v = d.findChild<ImageView *>("il_preview(2)");
        // A click chooses slot 2 and puts the selection frame around it; cancelling leaves no
        // result.
        QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(d.chosen(), 2);
        auto *frame = d.findChild<QFrame *>("selection_box");
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(frame->geometry().contains(v->geometry()));
        d.reject();
        EXPECT_TRUE(env.ctx->imageResult.isEmpty());
    }
    {
        ImageLoaderDialog d(*env.ctx);
        d.setFolder(dir);
        d.show();
        // A double-click accepts the dialog with that file.
        QTest::mouseDClick(d.findChild<ImageView *>("il_preview(3)"), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        EXPECT_EQ(env.ctx->imageResult, dir + "/p3.bmp");
    }
}

TEST(ImageLoader, LargeFilesShowOnlyTheirNameAndBrokenFilesGetAPlaceholder)
{
    TestEnv env;
    // At 130×120 and 24 bits the BMP is over 46 000 bytes, above 40 KB, so it shows only its name.
    env.ctx->config.ThumbnailLimitKb = 40;
    const QString dir = env.workPath(QStringLiteral("pics"));
    QDir().mkpath(dir);
    makePicture(dir + "/a.bmp", 0);
    makePicture(dir + "/big.bmp", 1, 130, 120); // 45 KB
    env.writeFile("pics/broken.jpg", "no picture here");
    makePicture(dir + "/z.gif", 3);
    ImageLoaderDialog d(*env.ctx);
    d.setFolder(dir);
    d.loader().waitForIdle();
    ASSERT_EQ(d.files(), QStringList({"a.bmp", "big.bmp", "broken.jpg", "z.gif"}));
    EXPECT_EQ(slotName(d, 1), QStringLiteral("big.bmp"));
    EXPECT_EQ(slotColour(d, 1), 0u);
    // The broken file gets a placeholder, a line names it and the page still fills.
    EXPECT_NE(slotColour(d, 2), 0u);
    EXPECT_EQ(d.findChild<QLabel *>("load_trouble")->text(), "Having trouble loading " + dir + "/broken.jpg");
    EXPECT_TRUE(near(slotColour(d, 3), colourOf(3), 6));
}

TEST(ImageLoader, ScrollingPagesAndDropsLateThumbnails)
{
    TestEnv env;
    const QString dir = twentyPictures(env);
    ImageLoaderDialog d(*env.ctx);
    d.setFolder(dir);
    d.show();
    auto *bar = d.findChild<QScrollBar *>("imageloader_scroller");
    // Twenty files give a maximum of 19, a single step of one row of four and a page step of three
    // rows.
    EXPECT_EQ(bar->maximum(), 19);
    EXPECT_EQ(bar->singleStep(), 4);
    EXPECT_EQ(bar->pageStep(), 12);
    // Page 0's thumbnails are still on their way when the page changes.
    bar->setValue(4);
    // Moving straight on to row 12 means thumbnails asked for the earlier pages must not land in
    // the slots; only p12 to p19 fill slots 0 to 7.
    bar->setValue(12);
    d.loader().waitForIdle();
    EXPECT_EQ(d.firstShown(), 12);
    EXPECT_EQ(slotName(d, 0), QStringLiteral("p12.bmp"));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(near(slotColour(d, i), colourOf(12 + i), 6)) << i;
    EXPECT_TRUE(slotName(d, 8).isEmpty());
    // The chosen file (0) scrolled off: the frame hides.
    EXPECT_FALSE(d.findChild<QFrame *>("selection_box")->isVisible());
    // Slot 1 on this page is p13.
    d.chooseSlot(1);
    d.accept();
    EXPECT_EQ(env.ctx->imageResult, dir + "/p13.bmp");
}

// One notch of the wheel anywhere over the pictures (or the scroll bar)
// moves the scroll bar by one row of four; half notches add up.
TEST(ImageLoader, WheelScrollsByARow)
{
    TestEnv env;
    const QString dir = twentyPictures(env);
    ImageLoaderDialog d(*env.ctx);
    d.setFolder(dir);
    d.show();
    auto *bar = d.findChild<QScrollBar *>("imageloader_scroller");
    // Sends a vertical wheel event at the widget's centre; 120 is one notch.
    auto wheel = [](QWidget *over, int delta) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &e);
    };
    const struct {
        const char *over;
        int delta;
        int value;
    } steps[] = {
        {"il_preview(5)", -120, 4},  {"il_filename(2)", -120, 8}, {"il_preview(0)", 120, 4},
        {"imageloader_scroller", -120, 8}, {"il_preview(11)", -60, 8}, {"il_preview(11)", -60, 12},
        {"il_slots", 240, 4},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.over) + " " + std::to_string(s.delta));
        auto *w = d.findChild<QWidget *>(QLatin1String(s.over));
        ASSERT_TRUE(w);
        wheel(w, s.delta);
        EXPECT_EQ(bar->value(), s.value);
        EXPECT_EQ(d.firstShown(), s.value);
    }
    d.loader().waitForIdle();
    // At row 4, slot 0 shows p04.
    EXPECT_EQ(slotName(d, 0), QStringLiteral("p04.bmp"));
}

// The default limit (the settings' standard value) gives photos of a few
// megabytes a thumbnail; a limit set lower still leaves bigger files bare.
TEST(ImageLoader, StandardLimitShowsPhotoSizedFiles)
{
    TestEnv env;
    const QString dir = env.workPath(QStringLiteral("pics"));
    QDir().mkpath(dir);
    // About 45 KB and, at 1000×700×3, about 2.1 MB; both get thumbnails.
    makePicture(dir + "/a45kb.bmp", 0, 130, 120);
    makePicture(dir + "/b2mb.bmp", 1, 1000, 700);
    ImageLoaderDialog d(*env.ctx);
    d.setFolder(dir);
    d.loader().waitForIdle();
    EXPECT_TRUE(near(slotColour(d, 0), colourOf(0), 6));
    EXPECT_TRUE(near(slotColour(d, 1), colourOf(1), 6));
}

// Both pickers start in the folder the last picture was chosen from, also
// in a later run: the folder is kept in the settings file.
TEST(ImagePickers, ReopenInTheFolderLastChosenFrom)
{
    TestEnv env;
    const QString one = env.workPath(QStringLiteral("one"));
    const QString two = env.workPath(QStringLiteral("two"));
    const QString three = env.workPath(QStringLiteral("three"));
    for (const QString &dir : {one, two, three}) {
        QDir().mkpath(dir);
        makePicture(dir + "/p.bmp", 1);
    }
    // Reads the settings file back, so the check covers what a later run would load.
    auto storedImageDir = [&env] {
        ConfigRecord rec;
        ConfigFile(env.ctx->locations().configFile(env.ctx->settingsFileName())).load(rec);
        return QDir::cleanPath(rec.ImageDir);
    };
    {
        ImageLoaderDialog d(*env.ctx);
        d.setFolder(one);
        d.accept();
        EXPECT_EQ(env.ctx->imageResult, one + "/p.bmp");
    }
    EXPECT_EQ(QDir::cleanPath(env.ctx->config.ImageDir), one);
    EXPECT_EQ(storedImageDir(), one);
    {
        ImageLoaderDialog d(*env.ctx);
        EXPECT_EQ(QDir::cleanPath(d.folder()), one);
        d.setFolder(three);
        // Cancelling leaves the kept folder at `one`.
        d.reject(); // nothing chosen: the folder is not kept
    }
    {
        // The tiler starts from the loader's folder, and its own choice is then kept for both
        // dialogs.
        ImageTilerDialog d(*env.ctx);
        EXPECT_EQ(QDir::cleanPath(d.folder()), one);
        d.setFolder(two);
        d.fileList()->setCurrentRow(0);
        d.accept();
        EXPECT_EQ(env.ctx->imageResult, two + "/p.bmp");
    }
    EXPECT_EQ(storedImageDir(), two);
    ImageTilerDialog tiler(*env.ctx);
    EXPECT_EQ(QDir::cleanPath(tiler.folder()), two);
    ImageLoaderDialog loader(*env.ctx);
    EXPECT_EQ(QDir::cleanPath(loader.folder()), two);
}

TEST(ImageTiler, TilesFromTheTopLeftAndReturnsTheChosenFile)
{
    TestEnv env;
    const QString dir = env.workPath(QStringLiteral("tiles"));
    QDir().mkpath(dir);
    // Red marks the top-left pixel of the tile and blue its bottom-right, so each tiled copy can
    // be located.
    QImage tile(40, 30, QImage::Format_RGB32);
    tile.fill(Qt::yellow);
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    tile.setPixel(39, 29, qRgb(0, 0, 255));
    ASSERT_TRUE(Image(tile).save(dir + "/tile.bmp", Image::Format::Bmp, 24));
    {
        ImageTilerDialog d(*env.ctx);
        d.setFolder(dir);
        d.accept();
        // Accepting with no file selected gives no result.
        EXPECT_TRUE(env.ctx->imageResult.isEmpty()); // no file chosen
    }
    ImageTilerDialog d(*env.ctx);
    d.setFolder(dir);
    auto *list = d.findChild<QListWidget *>("tile_filelist");
    ASSERT_EQ(list->count(), 1);
    list->setCurrentRow(0);
    const QImage shown = d.findChild<ImageView *>("Lead1")->image().toRgb();
    ASSERT_FALSE(shown.isNull());
    // The preview fills its widget; every whole 40×30 cell from the top-left starts red and ends
    // blue, so the tiling starts at (0, 0).
    EXPECT_EQ(shown.size(), d.preview()->size());
    for (int ty = 0; ty + 30 <= shown.height(); ty += 30)
        for (int tx = 0; tx + 40 <= shown.width(); tx += 40) {
            ASSERT_EQ(shown.pixel(tx, ty), qRgb(255, 0, 0));
            ASSERT_EQ(shown.pixel(tx + 39, ty + 29), qRgb(0, 0, 255));
        }
    d.accept();
    EXPECT_EQ(env.ctx->imageResult, dir + "/tile.bmp");
}

} // namespace
