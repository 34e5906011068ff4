#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The start-up window (frmsplash): shows the program's picture and version
// for two seconds, then emits finished() and hides itself.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(const QString &version, QWidget *parent = nullptr);
    QTimer *timer() const { return m_timer; }

signals:
    void finished();

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void arm();
    QString m_version;
    QLabel *m_versionLabel;
    QPushButton *m_start;
    QTimer *m_timer;
};

// Fills a window with the program's picture and name labels (shared by the
// start-up and About windows). Returns the layout holding them.
class QVBoxLayout;
QVBoxLayout *addProgramBanner(QWidget *w);
