#pragma once

#include "imaging/BatchConversion.h"

#include <QDialog>
#include <QPointer>
#include <atomic>

class AppContext;
class FolderLists;
class ImageView;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QThread;

// The batch converter (batch_converter): converts the JPEG, GIF and BMP
// files of a folder into one format in another folder. "Go do it" runs the
// conversion on a worker thread with a progress bar and Stop; Exit stops
// after the current file. A summary closes each run.
class BatchConverterWindow : public QDialog {
    Q_OBJECT
public:
    explicit BatchConverterWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~BatchConverterWindow() override;

    void setSourceFolder(const QString &folder);
    void setDestFolder(const QString &folder);
    BatchConversion::Options options() const;
    // Starts a run (false when the prefix is refused or a run is going).
    bool start();
    bool running() const;
    // Waits for the running conversion and delivers its reports (tests).
    void waitForRun();
    void stop();

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void fillFiles();
    void showPreview(const QString &name);
    void finishedRun(const BatchConversion::Summary &summary);
    void setRunning(bool on);

    AppContext &m_ctx;
    FolderLists *m_source;
    FolderLists *m_dest;
    QListWidget *m_files;
    QRadioButton *m_jpeg;
    QRadioButton *m_gif;
    QRadioButton *m_bmp;
    QSlider *m_quality;
    QLabel *m_qualityText;
    QComboBox *m_dither;
    QLineEdit *m_prefix;
    ImageView *m_preview;
    QLabel *m_current;
    QProgressBar *m_progress;
    QPushButton *m_go;
    QPushButton *m_stop;
    QPushButton *m_exit;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_stopFlag{false};
    bool m_closeAfterRun = false;
};

// The one batch converter of a running program.
struct BatchConverterState {
    QPointer<BatchConverterWindow> window;
};
BatchConverterWindow *openBatchConverter(AppContext &ctx, QWidget *parent);
