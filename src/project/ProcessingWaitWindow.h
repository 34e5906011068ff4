#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The wait window (processing_wait) shown while the site's files are
// collected and while they are copied: what is being done, the file being
// handled, and how many files are done of how many in all.
class ProcessingWaitWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProcessingWaitWindow(QWidget *parent = nullptr);

    static QString collectingText();
    static QString copyingText();

    void setInform(const QString &text);
    // Shows the file at once; a negative total leaves the bar as it is.
    void setCurrent(const QString &file, qint64 done = -1, qint64 total = -1);
    QString current() const;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void elide();
    QLabel *m_inform;
    QLabel *m_file;
    QProgressBar *m_bar;
    QString m_current;
};
