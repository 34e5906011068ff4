#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

// Every message box, question and common dialog of the program goes through
// this interface. The program uses QtPrompts; tests install ScriptedPrompts
// (tests/support) and assert the exact texts that were shown.
class Prompts {
public:
    enum class Icon { None, Information, Exclamation, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };
    enum class PrintResult { Accepted, Cancelled, Failed };

    struct FileRequest {
        QString title;
        QString directory;   // starting folder
        QString fileName;    // suggested name (save) or empty
        // Filter in description|pattern|description|pattern form, e.g.
        // "HTML files (*.html;*.htm)|*.html;*.htm|All Files (*.*)|*.*".
        QString filter;
        bool overwritePrompt = false;
        // Save dialogs: when set, receives the description|pattern pair of
        // the filter left selected (the first pair when the dialog cannot tell).
        QString *selectedFilter = nullptr;
    };

    virtual ~Prompts() = default;

    // A plain message with an OK button. The text is always plain text.
    virtual void message(const QString &text, const QString &title, Icon icon = Icon::None) = 0;
    // defaultAnswer is the button that Enter presses; questions that can
    // lose work default to the safe answer. Without one the first button is
    // the default.
    virtual Answer question(const QString &text, const QString &title, Buttons buttons,
                            Icon icon = Icon::Question, std::optional<Answer> defaultAnswer = std::nullopt) = 0;

    // File dialogs return the chosen absolute path, or nothing on cancel.
    virtual std::optional<QString> openFile(const FileRequest &req) = 0;
    virtual std::optional<QStringList> openFiles(const FileRequest &req) = 0;
    virtual std::optional<QString> saveFile(const FileRequest &req) = 0;
    virtual std::optional<QString> directory(const QString &title, const QString &start) = 0;
    virtual std::optional<QColor> colour(const QColor &initial, const QString &title = {}) = 0;
    virtual std::optional<QFont> font(const QFont &initial) = 0;
    // Sets the printer up; `selection` preselects printing the selection.
    virtual PrintResult print(QPrinter &printer, bool selection, QString *error) = 0;
    // The platform's warning sound (refused input, nothing to do).
    virtual void beep();
    // A secret typed without being shown (a server's password); nothing on
    // cancel. The answer is never recorded or logged.
    virtual std::optional<QString> password(const QString &prompt, const QString &title);

    // Converts a description|pattern filter to Qt's "desc (p1 p2);;..." form.
    static QString toQtFilter(const QString &vbarFilter);
    // The path a save dialog's answer stands for: a file name typed without
    // any suffix gets the one suffix of the chosen filter ("GIF files
    // (*.gif)|*.gif" or "*.gif"; of a whole filter its first pair counts).
    // A name with a suffix, or a filter naming several patterns or none
    // ("*.*", "*.jpg;*.jpeg"), leaves the path as it is.
    static QString withFilterSuffix(const QString &path, const QString &filter);
};

// The real dialogs. Parent windows are looked up through the active window.
class QtPrompts : public Prompts {
public:
    void message(const QString &text, const QString &title, Icon icon) override;
    Answer question(const QString &text, const QString &title, Buttons buttons, Icon icon,
                    std::optional<Answer> defaultAnswer) override;
    std::optional<QString> openFile(const FileRequest &req) override;
    std::optional<QStringList> openFiles(const FileRequest &req) override;
    std::optional<QString> saveFile(const FileRequest &req) override;
    std::optional<QString> directory(const QString &title, const QString &start) override;
    std::optional<QColor> colour(const QColor &initial, const QString &title) override;
    std::optional<QFont> font(const QFont &initial) override;
    PrintResult print(QPrinter &printer, bool selection, QString *error) override;
    std::optional<QString> password(const QString &prompt, const QString &title) override;
};

// Shows nothing: questions get one fixed answer (No unless told), dialogs are
// cancelled, messages go to the optional sink (for command-line jobs and
// benchmarks).
class SilentPrompts : public Prompts {
public:
    explicit SilentPrompts(std::function<void(const QString &)> sink = {}, Answer answer = Answer::No)
        : m_sink(std::move(sink)), m_answer(answer)
    {
    }
    void message(const QString &text, const QString &, Icon) override
    {
        if (m_sink)
            m_sink(text);
    }
    Answer question(const QString &text, const QString &, Buttons, Icon, std::optional<Answer>) override
    {
        if (m_sink)
            m_sink(text);
        return m_answer;
    }
    std::optional<QString> openFile(const FileRequest &) override { return std::nullopt; }
    std::optional<QStringList> openFiles(const FileRequest &) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileRequest &) override { return std::nullopt; }
    std::optional<QString> directory(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QColor> colour(const QColor &, const QString &) override { return std::nullopt; }
    std::optional<QFont> font(const QFont &) override { return std::nullopt; }
    PrintResult print(QPrinter &, bool, QString *) override { return PrintResult::Cancelled; }
    void beep() override {}

private:
    std::function<void(const QString &)> m_sink;
    Answer m_answer;
};
