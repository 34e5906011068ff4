#pragma once

#include "editor/DocumentGuard.h"
#include "editor/TextCodec.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>

// Scintilla's loader interface (SCI_CREATELOADER): a document that no editor
// shows yet, filled piece by piece from any thread, then handed to an editor
// with SCI_SETDOCPOINTER. Declared here as Scintilla's ILoader.h declares it
// (the Qt build does not install that header).
class ScintillaLoader {
public:
    virtual int Release() = 0;
    // Returns 0, or an SC_STATUS_ value (out of memory, failure).
    virtual int AddData(const char *data, std::ptrdiff_t length) = 0;
    virtual void *ConvertToDocument() = 0;

protected:
    ~ScintillaLoader() = default;
};

// Reads a document file on a worker thread: maps it, hashes its bytes for the
// changed-on-disk check (DiskState), decodes it (TextCodec: encoding, BOM and
// line ends are remembered, every byte kept) and hands the UTF-8 text to a
// sink in pieces, reporting progress. Both passes go piece by piece (the
// first hashes and checks the encoding, the second converts and hands over),
// so progress moves steadily from 0 to 100. A text already decoded (a
// recovery copy) is only handed over. progress() and finished() arrive on
// the thread that created the loader. Deleting the loader cancels and waits
// for the worker.
class DocumentLoader : public QObject {
    Q_OBJECT
public:
    // Takes one piece of the text; false when it cannot (out of memory).
    using Sink = std::function<bool(const char *data, qsizetype len)>;

    DocumentLoader(const QString &path, Sink sink, QObject *parent = nullptr);
    // Hands UTF-8 text that is already in the editor's form to the sink.
    DocumentLoader(const QByteArray &utf8, Sink sink, QObject *parent = nullptr);
    ~DocumentLoader() override;

    void start();
    // The worker stops before its next piece; finished(false) follows with
    // cancelled() true.
    void cancel();
    bool isRunning() const { return m_running; }

    // Valid once finished() arrived.
    bool ok() const { return m_ok; }
    bool cancelled() const { return m_cancel; }
    const QString &error() const { return m_error; }
    const TextFormat &format() const { return m_format; }
    const DiskState &disk() const { return m_disk; }
    qsizetype textBytes() const { return m_textBytes; }

    // The size of the pieces handed to the sink.
    static constexpr qsizetype PieceBytes = 1 << 20;
    // The share of the progress bar that the first pass over a file takes
    // (hashing and checking the encoding, as the file's pages come in),
    // the rest is converting and handing over.
    static constexpr int ScanPercent = 25;

signals:
    void progress(int percent);
    void finished(bool ok);

private:
    void run();
    void readFile(QString *error, TextFormat *format, DiskState *disk, qsizetype *textBytes);
    bool hand(const char *data, qsizetype len, QString *error);
    void report(qint64 done, qint64 total);

    QString m_path;
    QByteArray m_text; // the text to hand over, when not read from a file
    bool m_fromFile = true;
    Sink m_sink;
    int m_shown = -1; // the last percentage reported (worker only)
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
    bool m_ok = false;
    QString m_error;
    TextFormat m_format;
    DiskState m_disk;
    qsizetype m_textBytes = 0;
};
