#pragma once

#include "applets/AppletBlocks.h"
#include "applets/AppletInsert.h"
#include "applets/MotionPreview.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>
#include <optional>

class AppContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTimer;
class QVBoxLayout;
class QWidget;

namespace Applets {

// Gives the active document (buffer nullptr when none is open).
using TargetProvider = std::function<AppletInsert::Target()>;

// The small "Message" window of the applets' Build operations
// (java_error): one label, one "Ok" button that hides it. One per program.
class JavaErrorWindow : public QDialog {
    Q_OBJECT
public:
    explicit JavaErrorWindow(QWidget *parent = nullptr);
    // Shows the window modeless with the text.
    static JavaErrorWindow *report(AppContext &ctx, QWidget *parent, const QString &text);
    QString text() const;

private:
    QLabel *m_label;
};

// What the applet dialogs share: OK runs AppletInsert with the block the
// dialog builds (the dialog stays open with its values on failure), Cancel
// hides or closes as the applet's row says, Help opens the applet's page,
// and (except the Animator) the work directory box, its folder button and
// Build, which lie below the visible part of the window and are reached by
// moving the focus.
class AppletDialog : public QDialog {
    Q_OBJECT
public:
    AppletDialog(AppContext &ctx, Applet applet, TargetProvider target, QWidget *parent);
    const AppletInfo &applet() const { return m_info; }

    // The OK sequence. Returns true when the block went in.
    bool ok();
    void cancel();
    // Build: copies the applet's class folder into the work directory.
    void build();

protected:
    // Fills empty size boxes with their defaults (the boxes change).
    virtual void applyDefaults() = 0;
    // The block, or nothing when it cannot be formed (a copy failure).
    virtual std::optional<QString> block() = 0;
    // Runs before the OK sequence; false stops it (the dialog stays).
    virtual bool beforeInsert() { return true; }
    // Adds the button row and, with withBuild, the Build controls; sizes
    // and centres the dialog.
    void finish(QVBoxLayout *layout, const QString &okName, const QString &helpName, const QString &cancelName,
                bool withBuild);
    void reject() override;

    QLineEdit *numberBox(const QString &name, const QString &text, const QString &fallback);
    QLabel *label(const QString &text, QWidget *buddy);
    // A colour swatch (named swatchName) with its button; value in *colour.
    QWidget *colourRow(const QString &swatchName, const QString &buttonText, quint32 *colour);
    void showColour(const QString &swatchName, quint32 colour);

    AppContext &m_ctx;
    const AppletInfo &m_info;
    TargetProvider m_target;
    QLineEdit *m_workDir = nullptr;
    QHash<QString, quint32 *> m_colourValues;
};

// Java_scroller.
class ScrollerDialog : public AppletDialog {
    Q_OBJECT
public:
    ScrollerDialog(AppContext &ctx, TargetProvider target, QWidget *parent = nullptr);
    ScrollerSettings settings() const;

protected:
    void applyDefaults() override;
    std::optional<QString> block() override { return scrollerBlock(settings()); }

private:
    QLineEdit *m_width, *m_height, *m_velocity, *m_text, *m_fontSize;
    QComboBox *m_font;
    QScrollBar *m_sizeBar;
    QCheckBox *m_bold, *m_italic;
    quint32 m_back = 14737632, m_fore = 8438015;
};

// java_blinkbars and java_blinkbull share the design.
class BlinkDialog : public AppletDialog {
    Q_OBJECT
public:
    BlinkDialog(AppContext &ctx, Applet applet, TargetProvider target, QWidget *parent = nullptr);
    BlinkBarsSettings barsSettings() const;
    BlinkBullSettings bullSettings() const;

protected:
    void applyDefaults() override;
    std::optional<QString> block() override;

private:
    bool bull() const { return m_info.applet == Applet::BlinkBull; }
    QLineEdit *m_width, *m_height = nullptr, *m_velocity, *m_barWidth;
    QRadioButton *m_horiz, *m_vert;
    QComboBox *m_colour;
    QCheckBox *m_cycle = nullptr;
    quint32 m_back = 14737632;
};

// java_textripple and java_spriteswarm: presets, motion sliders and the
// preview.
class MotionDialog : public AppletDialog {
    Q_OBJECT
public:
    // The preview's tick, in milliseconds.
    static constexpr int PreviewInterval = 16;

    MotionDialog(AppContext &ctx, Applet applet, TargetProvider target, QWidget *parent = nullptr);
    MotionSettings settings() const;
    void choosePreset(int index);
    bool previewRunning() const;
    // One preview tick (the timer calls it).
    void previewTick();
    // Where the items stood on the last tick.
    const QList<QPointF> &previewPositions() const { return m_positions; }
    // What the TextRipple preview moves: the typed text ("Pexora" when the
    // box is empty, as the block writes it); empty for SpriteSwarm.
    QString previewText() const;

protected:
    void applyDefaults() override;
    std::optional<QString> block() override;
    void hideEvent(QHideEvent *e) override;

private:
    bool ripple() const { return m_info.applet == Applet::TextRipple; }
    void pickImage(QLineEdit *box);
    QSlider *slider(const QString &name, int lo, int hi, QLabel **valueLabel, const QString &labelName);
    void togglePreview();
    // Draws the items at the positions one tick from `angle` on.
    void drawPreview(double &angle);

    QLineEdit *m_text, *m_background, *m_xoff, *m_yoff, *m_width, *m_height;
    QComboBox *m_font = nullptr;
    QLineEdit *m_fontSize = nullptr, *m_sprites = nullptr;
    QScrollBar *m_sizeBar = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_same;
    QSlider *m_sliders[6];
    QLabel *m_values[6];
    QComboBox *m_presets;
    QLabel *m_preview;
    QPushButton *m_previewButton;
    QTimer *m_timer;
    double m_angle = 0;
    QList<QPointF> m_positions;
    quint32 m_fore = 8454143, m_back = 0;
};

// The Insert Java chooser (insertjava). Each button closes it and opens one
// applet dialog.
class InsertJavaDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 2100;
    // open(form) opens the applet dialog with that object name.
    InsertJavaDialog(AppContext &ctx, std::function<void(const QString &)> open, QWidget *parent = nullptr);
};

// The open dialogs of the run (kept while hidden).
struct AppletDialogsState {
    QHash<QString, QPointer<QDialog>> open;
    QPointer<QDialog> chooser;
    QPointer<JavaErrorWindow> error;
};

// Opens (or shows again) the dialog of a form name; nullptr for an unknown one.
QDialog *openAppletDialog(AppContext &ctx, const QString &form, TargetProvider target, QWidget *parent);
// Opens the chooser.
QDialog *openInsertJava(AppContext &ctx, TargetProvider target, QWidget *parent);

} // namespace Applets
