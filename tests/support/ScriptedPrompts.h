#pragma once

#include "core/Prompts.h"

#include <QList>
#include <deque>
#include <variant>

// A Prompts double: answers come from queues the test fills, and every
// message, question and dialog request is recorded for assertions.
// Running out of scripted answers fails the test (and answers Cancel).
class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        enum Kind { Message, Question, OpenFile, OpenFiles, SaveFile, Directory, Colour, Font, Print, Password } kind;
        QString text;  // message / question text, or dialog title
        QString title; // message box title
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        FileRequest request;
        std::optional<Answer> defaultAnswer; // questions only
    };

    std::deque<Answer> answers;
    std::deque<std::optional<QString>> files;      // openFile / saveFile / directory
    std::deque<int> saveFilters; // the filter pair a save dialog leaves selected (0 when empty)
    std::deque<std::optional<QStringList>> fileLists;
    std::deque<std::optional<QColor>> colours;
    std::deque<std::optional<QFont>> fonts;
    std::deque<PrintResult> printResults;
    std::deque<std::optional<QString>> passwords; // shown records the prompt, never the answer

    QList<Shown> shown;
    int beeps = 0;

    // The texts of the messages shown (not questions).
    QStringList messages() const;
    QStringList questions() const;
    const Shown *last(Shown::Kind k) const;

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
    void beep() override { ++beeps; }
    std::optional<QString> password(const QString &prompt, const QString &title) override;
};
