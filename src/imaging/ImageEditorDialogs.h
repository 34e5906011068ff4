#pragma once

#include "imaging/Image.h"
#include "imaging/ImageEdits.h"

#include <QDialog>
#include <QFont>

class AppContext;
class ImageView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;

// The image editor's dialogs. Each one only collects values (and shows a
// preview on a scaled copy); the editor applies the result, so Cancel
// changes nothing.

// Save As (image_editor_savetype).
class SaveTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveTypeDialog(AppContext &ctx, QWidget *parent = nullptr);
    Image::Format format() const;
    int bits() const;
    int quality() const;
    void choose(Image::Format format); // as clicking the format

private:
    QRadioButton *m_jpeg, *m_gif, *m_bmp;
    QRadioButton *m_24, *m_8, *m_4;
    QSlider *m_quality;
    QLabel *m_qualityText;
};

// Direction of filter (filter_direction). The direction and depth live in
// the editor for the whole run and are written back on OK.
struct EmbossSettings {
    int direction = 0; // N
    int depth = 500;
};
class FilterDirectionDialog : public QDialog {
    Q_OBJECT
public:
    FilterDirectionDialog(AppContext &ctx, const Image &source, const EmbossSettings &settings, QWidget *parent = nullptr);
    EmbossSettings settings() const { return m_settings; }
    void preview();
    const Image &previewImage() const;

private:
    void changed();
    Image m_source; // scaled copy
    EmbossSettings m_settings;
    QSlider *m_depth;
    QLabel *m_depthText;
    QCheckBox *m_realtime;
    ImageView *m_preview;
};

// Colour Conversion (image_editor_colourconvert).
class ColourConvertDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColourConvertDialog(AppContext &ctx, QWidget *parent = nullptr);
    ImageEdits::EditStep step() const;

private:
    void update();
    QButtonGroup *m_bits;
    QButtonGroup *m_palette;
    QRadioButton *m_none;
    QComboBox *m_dither;
};

// Resize image (image_editor_resizeimage).
class ResizeImageDialog : public QDialog {
    Q_OBJECT
public:
    ResizeImageDialog(AppContext &ctx, int w, int h, QWidget *parent = nullptr);
    ImageEdits::EditStep step() const;
    void accept() override; // refuses a bad size with a message

private:
    void widthSlider(int p);
    void heightSlider(int p);
    void times(double f);
    void typed(const QString &text, int side, int otherSide, QLineEdit *other);
    AppContext &m_ctx;
    int m_w, m_h;
    bool m_following = false;
    QLineEdit *m_width, *m_height;
    QSlider *m_wSlider, *m_hSlider;
    QLabel *m_wText, *m_hText;
    QCheckBox *m_keep;
};

// Resize canvas (image_editor_resizecanvas).
class ResizeCanvasDialog : public QDialog {
    Q_OBJECT
public:
    ResizeCanvasDialog(AppContext &ctx, int w, int h, QWidget *parent = nullptr);
    ImageEdits::EditStep step() const;
    void accept() override;
    void placeAt(int box);

private:
    AppContext &m_ctx;
    QLineEdit *m_width, *m_height;
    QPushButton *m_boxes[9];
    QPushButton *m_back;
    int m_box = 4;
    QColor m_colour;
};

// Rotate (image_editor_rotate).
class RotateDialog : public QDialog {
    Q_OBJECT
public:
    RotateDialog(AppContext &ctx, const Image &source, QWidget *parent = nullptr);
    int angle() const;
    const Image &previewImage() const;

private:
    void changed(int value);
    Image m_small;
    QSlider *m_slider;
    QLabel *m_angle;
    ImageView *m_preview;
};

// Dropshadow Creator (image_editor_dropshadow). Previews run on a copy
// scaled to the preview; OK's result is made from the full picture.
class DropShadowDialog : public QDialog {
    Q_OBJECT
public:
    DropShadowDialog(AppContext &ctx, const Image &source, QWidget *parent = nullptr);
    ImageEdits::EditStep step() const;
    void compute();
    void setDefaults();
    const Image &previewImage() const;

private:
    void sliderMoved();
    void setDirection(int d);
    AppContext &m_ctx;
    Image m_small;
    double m_scale = 1;
    QSlider *m_depth, *m_brightness, *m_softness;
    QLabel *m_depthText, *m_brightnessText, *m_softnessText;
    QPushButton *m_dirs[4];
    QPushButton *m_back;
    QCheckBox *m_realtime;
    ImageView *m_preview;
    int m_direction = 2;
    QColor m_colour;
};

// Text Entry (image_editor_textentry): kept by the editor and only hidden,
// so its text, font and colour stay for the next time.
class TextEntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit TextEntryDialog(AppContext &ctx, QWidget *parent = nullptr);
    QString text() const;
    ImageEdits::TextAlign align() const;
    // The font to draw with: the chosen face at round(pt * 96 / 72) pixels.
    QFont drawingFont() const;
    QColor colour() const { return m_colour; }
    void setChosenFont(const QFont &f);

private:
    void showChoice();
    AppContext &m_ctx;
    QPlainTextEdit *m_text;
    QRadioButton *m_left, *m_center, *m_right;
    QLabel *m_fontText;
    QFont m_font;
    QColor m_colour = Qt::black;
};

// Button Creator (button_creator).
class ButtonCreatorDialog : public QDialog {
    Q_OBJECT
public:
    ButtonCreatorDialog(AppContext &ctx, const Image &source, QWidget *parent = nullptr);
    // The last drawing: what OK hands back.
    const Image &result() const { return m_result; }
    void draw();
    int corner() const { return m_corner; }
    void chooseCorner(int corner);

private:
    void changed();
    Image m_source;
    Image m_result;
    int m_corner = 1;
    ImageView *m_view;
    QPushButton *m_lamps[4];
    QSlider *m_width;
    QLabel *m_widthText;
    QRadioButton *m_straight, *m_ramp;
    QCheckBox *m_realtime;
};
