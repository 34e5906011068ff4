#pragma once

#include <QDialog>

class AppContext;

// The window preview_options: "New window" and "Current window" for the
// built-in browser (Command1, Command2) and for the external browser
// (Command4, Command5), and Cancel (Command3). The buttons only report the
// choice; the preview commands close the window when they are done.
class PreviewOptionsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 1500;

    explicit PreviewOptionsDialog(AppContext &ctx, QWidget *parent = nullptr);

signals:
    void explorerNew();
    void explorerCurrent();
    void netscapeNew();
    void netscapeCurrent();

private:
    AppContext &m_ctx;
};
