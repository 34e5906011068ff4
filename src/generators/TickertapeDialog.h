#pragma once

#include "generators/GeneratorDialog.h"

class QLineEdit;

// Scrolling text in status bar (tickertape): puts the scroller block in
// front of the document's BODY tag.
class TickertapeDialog : public GeneratorDialog {
    Q_OBJECT
public:
    TickertapeDialog(AppContext &ctx, BufferSource buffer, QWidget *parent = nullptr);
    void accept() override;

private:
    QLineEdit *m_text;
};
