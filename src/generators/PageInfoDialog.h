#pragma once

#include "generators/BodyTag.h"
#include "generators/GeneratorDialog.h"

class ColourSwatch;
class QComboBox;
class QLineEdit;

// Page Information (page_info): the colours and background image of the
// document's BODY tag, read when the dialog opens and written back on OK.
class PageInfoDialog : public GeneratorDialog {
    Q_OBJECT
public:
    PageInfoDialog(AppContext &ctx, BufferSource buffer, QWidget *parent = nullptr);

    BodyColours values() const;
    void setValues(const BodyColours &v);
    void clearColours();
    void chooseImage();
    void chooseLink();
    void accept() override;

private:
    QComboBox *m_box[5];
    ColourSwatch *m_swatch[5];
    QLineEdit *m_image;
};
