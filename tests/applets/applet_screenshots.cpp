// Not a test: saves a picture of each applet dialog (the chooser, the six
// dialogs with the Animator holding frames and TextRipple previewing, and
// the message window) into the folder given, for looking at them.
//
//   xvfb-run -a build/tests/applet_screenshots OUTDIR
#include "applets/AnimatorDialog.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "applets/AppletDialogs.h"
#include "editor/EditorBuffer.h"
#include "imaging/Image.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

using namespace Applets;

namespace {

// Answers the file dialogs from a queue.
class QueuedPrompts : public SilentPrompts {
public:
    // Paths handed out in order, one per open-file dialog; an empty queue answers as a cancelled
    // dialog.
    std::deque<QString> files;
    std::optional<QString> openFile(const FileRequest &) override
    {
        if (files.empty())
            return std::nullopt;
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

// Shows and raises the widget, waits 300 ms and processes events so it is laid out and painted,
// then grabs it into dir/name.png.
void save(QWidget *w, const QString &dir, const QString &name)
{
    w->show();
    w->raise();
    QTest::qWait(300);
    QApplication::processEvents();
    w->grab().save(dir + "/" + name + ".png");
}

// Draws frame i as a 120 by 90 picture with one circle whose hue steps 90 degrees and whose centre
// moves 25 pixels right per frame; i = 3 gives hue 270 at x 95, saved as frame3.gif.
QString frame(const QString &dir, int i)
{
    Image img;
    img.create(120, 90, 24, QColor(230, 240, 255));
    img.paint([i](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor::fromHsv(i * 90 % 360, 200, 230));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(20 + i * 25, 45), 18, 18);
    });
    const QString path = dir + QString("/frame%1.gif").arg(i);
    img.save(path, Image::Format::Gif, 8);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without an output folder the program returns 2 before creating anything.
    if (argc < 2)
        return 2;
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    QTemporaryDir home, work;
    auto prompts = std::make_unique<QueuedPrompts>();
    QueuedPrompts *queue = prompts.get();
    // The context takes ownership of the prompts, so queue keeps a plain pointer for filling the
    // file queue; settings live in the temporary home folder.
    AppContext ctx(home.path(), std::move(prompts), home.path() + "/settings.ini");
    MemoryBuffer buffer("<BODY>");
    const QString page = work.filePath("index.html");
    // Every dialog inserts into the same in-memory buffer, with index.html in the temporary work
    // folder as its page.
    TargetProvider target = [&] { return AppletInsert::Target{&buffer, page}; };

    save(openInsertJava(ctx, target, nullptr), out, "insertjava");
    ctx.state<AppletDialogsState>().chooser->close();

    auto *anim = static_cast<AnimatorDialog *>(openAppletDialog(ctx, "animate", target, nullptr));
    for (int i = 0; i < 4; ++i) {
        // Frames are queued from 3 down to 0, so the four addImage calls take them in that order.
        queue->files.push_back(frame(work.path(), 3 - i));
    }
    for (int i = 0; i < 4; ++i)
        anim->addImage();
    // beep.au is never written; only its path is queued for addSound.
    queue->files.push_back(work.filePath("beep.au"));
    anim->addSound();
    save(anim, out, "animate");
    anim->hide();

    for (const char *form : {"Java_scroller", "java_blinkbars", "java_blinkbull", "java_spriteswarm"}) {
        QDialog *d = openAppletDialog(ctx, form, target, nullptr);
        save(d, out, form);
        d->hide();
    }
    auto *ripple = static_cast<MotionDialog *>(openAppletDialog(ctx, "java_textripple", target, nullptr));
    ripple->findChild<QAbstractButton *>("preview_button")->click();
    // Forty ticks move the ripple preview on before the picture is taken.
    for (int i = 0; i < 40; ++i)
        ripple->previewTick();
    save(ripple, out, "java_textripple");
    ripple->hide();

    save(JavaErrorWindow::report(ctx, nullptr, "Invalid path for Publishing: /srv/www/missing/"), out, "java_error");
    return 0;
}
