#pragma once

#include <QColor>
#include <QDialog>
#include <functional>

class AppContext;
class ColourSwatch;
class EditorBuffer;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
struct DialogButtons;

// The frame of the element dialogs: modeless, one at a time, centred on the
// screen when first shown. "OK" writes into whichever document is active at
// that moment (the buffer source answers nullptr without a document).
class GeneratorDialog : public QDialog {
    Q_OBJECT
public:
    using BufferSource = std::function<EditorBuffer *()>;
    GeneratorDialog(AppContext &ctx, BufferSource buffer, const QString &name, const QString &caption,
                    QWidget *parent);

protected:
    void showEvent(QShowEvent *e) override;
    // Opens the colour dialog from the last colour chosen; a chosen colour
    // goes into the swatch and its #RRGGBB form to `setText`. A cancelled
    // dialog changes nothing.
    void chooseColour(ColourSwatch *swatch, const std::function<void(const QString &)> &setText);
    // Makes the swatch follow a box's text whenever it names a colour.
    static void followText(ColourSwatch *swatch, const QString &text);

    // Small builders for the forms.
    QLineEdit *lineEdit(const char *name, int width = 0);
    QLabel *label(const QString &text, QWidget *buddy);
    static QRadioButton *radio(const char *name, const QString &text);

    AppContext &m_ctx;
    BufferSource m_buffer;
    QColor m_lastColour = Qt::black;

private:
    bool m_centred = false;
};
