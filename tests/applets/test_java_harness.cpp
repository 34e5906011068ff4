// The compiled applets run in a recording applet stub (under a virtual X
// display) on the pages the builders write: with each dialog's defaults and
// with bad values, every PARAM written is read, nothing is thrown, the
// background is the backcolour, stop() ends the applet's thread, and the
// Animator asks for the files AnimationBuild laid out.
#include "TestEnv.h"
#include "applets/AnimationBuild.h"
#include "applets/AppletBlocks.h"
#include "imaging/Image.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Applets;

namespace {

// The blocks are joined with no separator, because each block already ends its own lines.
QString page(const QStringList &blocks) { return "<HTML><BODY>\r\n" + blocks.join(QString()) + "</BODY></HTML>\r\n"; }

} // namespace

TEST(AppletHarness, AppletsReadTheirParamsAndPaintTheirBackground)
{
    // The applets need a display, so without xvfb-run the test is skipped, not failed.
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    TestEnv env;
    const QString site = env.workPath("site/");
    // The gifs and sounds folders exist before AnimationBuild runs, and the URLs checked at the
    // end point into them.
    QDir().mkpath(site + "gifs");
    QDir().mkpath(site + "sounds");

    // The Animator's files, laid out by AnimationBuild.
    AnimatorSettings anim;
    // Two 8x8 frames, the first red and the second blue, are saved as 8-bit GIFs. Their paths are
    // the Animator's frames.
    for (int i = 0; i < 2; ++i) {
        Image img;
        img.create(8, 8, 8, i ? Qt::blue : Qt::red);
        const QString p = env.workPath(QString("f%1.gif").arg(i));
        ASSERT_TRUE(img.save(p, Image::Format::Gif, 8));
        anim.frames << p;
    }
    // The first frame has no sound and the second plays beep.au; tune.au plays behind the whole
    // animation.
    anim.sounds = {noSound(), env.writeFile("beep.au", "snd")};
    anim.backSound = env.writeFile("tune.au", "snd");
    // AnimationBuild::run reports success with an empty string.
    ASSERT_EQ(AnimationBuild::run(anim, site), "");

    ScrollerSettings scroller;
    scroller.message = "Say \"hi\"";
    MotionSettings ripple;
    ripple.text = "Ripple";
    ripple.same = true;
    // The defaults page holds seven blocks, because a second BlinkBars with vertical bars is
    // appended. With the six bad blocks that gives the thirteen verdicts expected below.
    QStringList defaults = {scrollerBlock(scroller), blinkBarsBlock({}), *blinkBullBlock({}), textRippleBlock(ripple),
                            spriteSwarmBlock({}), *animatorBlock(anim)};
    BlinkBarsSettings verticalBars;
    verticalBars.horizontal = false;
    defaults << blinkBarsBlock(verticalBars);

    // Values that are not numbers, out of range or empty: each applet falls
    // back to its defaults.
    ScrollerSettings badScroller;
    badScroller.fontSize = "huge";
    badScroller.velocity = "-";
    badScroller.font = 99;
    BlinkBarsSettings badBars;
    badBars.barWidth = "-5";
    badBars.velocity = "slow";
    badBars.colour = 12;
    BlinkBullSettings badBull;
    badBull.diameter = "0";
    badBull.velocity = "99999";
    badBull.colour = 7;
    MotionSettings badRipple;
    badRipple.fontSize = "x";
    badRipple.uspeed = "0";
    badRipple.velocity = "fast";
    badRipple.font = "NoSuchFont";
    badRipple.background = "missing.gif";
    MotionSettings badSwarm;
    badSwarm.spriteCount = "lots";
    badSwarm.text = "nothere.gif";
    badSwarm.hangle = "-";
    // badAnim is copied from anim, so its frames and sounds stay valid and only its delay is bad.
    AnimatorSettings badAnim = anim;
    badAnim.delay = "soon";
    const QStringList bad = {scrollerBlock(badScroller), blinkBarsBlock(badBars), *blinkBullBlock(badBull),
                             textRippleBlock(badRipple), spriteSwarmBlock(badSwarm), *animatorBlock(badAnim)};

    const QString defaultsPage = site + "defaults.html";
    const QString badPage = site + "bad.html";
    // Both pages go into the site folder, so the Animator's relative gifs/ and sounds/ paths
    // resolve against it.
    for (const auto &[path, blocks] : {std::pair{defaultsPage, defaults}, std::pair{badPage, bad}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(page(blocks).toUtf8());
    }

    QProcess java;
    java.setProcessChannelMode(QProcess::SeparateChannels);
    // The classpath joins the compiled applets' folder and the harness folder with ':', the Unix
    // separator.
    const QString classPath = QStringLiteral(PEXORA_OUTPUT_DIR "/java") + ":" + QStringLiteral(APPLET_HARNESS_DIR);
    // "-a" lets xvfb-run pick a free display number. Headless is switched off so AWT will open
    // windows on that display.
    java.start(xvfb, {"-a", QStringLiteral(JAVA_EXECUTABLE), "-Djava.awt.headless=false", "-cp", classPath,
                      "AppletHarness", defaultsPage, badPage});
    // The test waits at most 300000 ms, five minutes, for the harness to finish.
    ASSERT_TRUE(java.waitForFinished(300000));
    const QString out = QString::fromUtf8(java.readAllStandardOutput());
    const QString err = QString::fromUtf8(java.readAllStandardError());
    EXPECT_EQ(java.exitCode(), 0) << out.toStdString() << err.toStdString();

    QStringList verdicts;
    QStringList animatorUrls;
    // "URL Animator " lines carry, after their 13-character prefix, a URL the Animator asked for.
    // Other "URL " lines are dropped, and every remaining line is one applet's verdict, in page
    // order.
    for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("URL Animator "))
            animatorUrls << line.mid(13);
        else if (!line.startsWith("URL "))
            verdicts << line;
    }
    const QStringList allOk = {"OK Scroll_1",    "OK BlinkBars",   "OK BlinkBull",    "OK TextRipple", "OK spriteswarm",
                               "OK Animator",    "OK BlinkBars",   "OK Scroll_1",     "OK BlinkBars",  "OK BlinkBull",
                               "OK TextRipple",  "OK spriteswarm", "OK Animator"};
    EXPECT_EQ(verdicts.join('\n').toStdString(), allOk.join('\n').toStdString());
    const QString base = QUrl::fromLocalFile(site).toString(QUrl::None).replace("file:///", "file:/");
    // The first four requests are the frames renamed T1 and T2, then the background sound, then
    // the second frame's sound.
    const QStringList expected = {base + "gifs/T1.gif", base + "gifs/T2.gif", base + "sounds/tune.au",
                                  base + "sounds/beep.au"};
    EXPECT_EQ(animatorUrls.mid(0, 4).join(' ').toStdString(), expected.join(' ').toStdString());
    // Each requested URL must name a file that really exists on disk.
    for (const QString &u : expected)
        EXPECT_TRUE(QFile::exists(QUrl(u).toLocalFile())) << u.toStdString();
}
