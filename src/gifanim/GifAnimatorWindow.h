#pragma once

#include "gifanim/GifAnimation.h"
#include "gifanim/GifReader.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class AppContext;
class ImageView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTimer;

// The GIF animator (gif_animator): assembles an animated GIF from GIF
// animations and single pictures, reorders frames by cut, copy and paste,
// edits each frame's place, delay and disposal, the transparent colour and
// the comment, plays the animation and saves it. Frames stay raw GIF data
// (GifReader / GifWriter); each shown frame is decoded in memory from its
// one-frame GIF. Unsaved work is asked about on Close, Load GIF Anim and at
// program exit (a close query of the context).
class GifAnimatorWindow : public QDialog {
    Q_OBJECT
public:
    explicit GifAnimatorWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~GifAnimatorWindow() override;

    const GifAnimation &animation() const { return m_anim; }
    int currentFrame() const { return m_current; } // 0-based, -1 when empty
    bool isModified() const { return m_modified; }

    // Load image... without the dialog (the command line); shows messages.
    bool insertFile(const QString &path);
    // The same after the last frame.
    bool appendFile(const QString &path);
    // Replaces the animation with a GIF file (Load GIF Anim after its dialog).
    bool loadAnimation(const QString &path);
    // Sets every frame's delay (the command line's --delay).
    void setAllDelays(int delay);
    // Sets how often the animation plays (the command line's --loop):
    // 0 forever, else the number of showings.
    void setPlays(int plays);
    void showFrame(int index);

    bool previewing() const;
    QTimer *previewTimer() const { return m_timer; }
    void previewTick();
    // Asks to save changes; true when the work may go.
    bool maybeSave();

    // The preview decode refuses screens above this many bytes (4 per pixel).
    static constexpr qint64 PreviewLimitBytes = qint64(128) << 20;
    // The picture a slot of `area` shows of frame i: the logical screen
    // over a checkerboard, which shows through the frame's transparent
    // pixels and around a frame smaller than the screen alike. Null when
    // the frame cannot be drawn.
    static QImage framePicture(const GifAnimation &anim, int i, QSize area);
    static constexpr QRgb CheckLight = 0xFFFFFFFF;
    static constexpr QRgb CheckDark = 0xFFCCCCCC;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void loadAnimationClicked();
    void loadImageClicked();
    void deleteFrame();
    void copyFrame();
    void cutFrame();
    void pasteFrame();
    bool save();
    void startPreview();
    void stopPreview();
    void openPalette();
    void refresh();
    void updateEnabling();
    void showPreviewSlot(int slot, int frame);
    void showSwatch();
    void showPlays();
    void playsChosen();
    void showMessage(const QString &text);
    void showReadResult(const GifReader::Result &r);
    void fieldLeft(QLineEdit *box);
    void setModified(bool on = true) { m_modified = on; }
    bool insertAt(const QString &path, int position);

    AppContext &m_ctx;
    GifAnimation m_anim;
    struct Clip {
        GifFrame frame;
        QByteArray palette; // the global table it was drawn with
    };
    std::optional<Clip> m_clip;
    int m_current = -1;
    bool m_modified = false;
    bool m_filling = false;
    int m_closeQuery = 0;
    QString m_remembered;

    ImageView *m_views[3];
    QLabel *m_captions[3];
    QScrollBar *m_scroller;
    QLabel *m_count;
    QLabel *m_colours;
    QLineEdit *m_header;
    QLineEdit *m_appId;
    QLineEdit *m_screenW;
    QLineEdit *m_screenH;
    QCheckBox *m_transparent;
    QLabel *m_swatch;
    QPlainTextEdit *m_comment;
    QLineEdit *m_width;
    QLineEdit *m_height;
    QLineEdit *m_top;
    QLineEdit *m_left;
    QLineEdit *m_delay;
    QCheckBox *m_interlaced;
    QComboBox *m_disposal;
    QComboBox *m_loopMode;
    QSpinBox *m_loopTimes;
    QPushButton *m_loadAnim;
    QPushButton *m_loadImage;
    QPushButton *m_delete;
    QPushButton *m_cut;
    QPushButton *m_copy;
    QPushButton *m_paste;
    QPushButton *m_save;
    QPushButton *m_start;
    QPushButton *m_stop;
    QPushButton *m_palette;
    QPushButton *m_cancel;
    QTimer *m_timer;
};

// The one animator of a running program.
struct GifAnimatorState {
    QPointer<GifAnimatorWindow> window;
};
GifAnimatorWindow *openGifAnimator(AppContext &ctx, QWidget *parent);

// Help context numbers.
constexpr int GifAnimatorHelp = 1900;
constexpr int GifPaletteHelp = 1901;
