/*
 * Declares the fixed-size About dialog, which centres itself whenever shown.
 */
#pragma once

#include <QDialog>

// The About window (program_info).
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *e) override;
};
