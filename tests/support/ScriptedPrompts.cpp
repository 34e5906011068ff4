/*
 * Implements the scripted prompts: every call first appends a Shown record, then takes its answer
 * from the front of the matching queue. take() fails the test and returns a fallback when the
 * queue is empty: Cancel, an empty optional or Cancelled. openFile, saveFile and directory share
 * the files queue, so their answers must be queued in the order the code asks for them.
 */
#include "ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace {
template <typename Q, typename T>
T take(Q &q, T fallback, const char *what)
{
    if (q.empty()) {
        ADD_FAILURE() << "no scripted answer left for " << what;
        return fallback;
    }
    T v = q.front();
    q.pop_front();
    return v;
}
} // namespace

QStringList ScriptedPrompts::messages() const
{
    QStringList out;
    for (const Shown &s : shown)
        if (s.kind == Shown::Message)
            out << s.text;
    return out;
}

QStringList ScriptedPrompts::questions() const
{
    QStringList out;
    for (const Shown &s : shown)
        if (s.kind == Shown::Question)
            out << s.text;
    return out;
}

const ScriptedPrompts::Shown *ScriptedPrompts::last(Shown::Kind k) const
{
    // Scans from the newest record backwards and returns the most recent of that kind, or nullptr.
    for (auto it = shown.crbegin(); it != shown.crend(); ++it)
        if (it->kind == k)
            return &*it;
    return nullptr;
}

void ScriptedPrompts::message(const QString &text, const QString &title, Icon icon)
{
    // Messages take no answer from any queue.
    shown.append({Shown::Message, text, title, icon, Buttons::Ok, {}});
}

Prompts::Answer ScriptedPrompts::question(const QString &text, const QString &title, Buttons buttons, Icon icon,
                                          std::optional<Answer> defaultAnswer)
{
    shown.append({Shown::Question, text, title, icon, buttons, {}, defaultAnswer});
    return take(answers, Answer::Cancel, "question");
}

std::optional<QString> ScriptedPrompts::openFile(const FileRequest &req)
{
    // For file dialogs, text holds the dialog title and the whole request is kept.
    shown.append({Shown::OpenFile, req.title, {}, Icon::None, Buttons::Ok, req});
    return take(files, std::optional<QString>(), "openFile");
}

std::optional<QStringList> ScriptedPrompts::openFiles(const FileRequest &req)
{
    shown.append({Shown::OpenFiles, req.title, {}, Icon::None, Buttons::Ok, req});
    return take(fileLists, std::optional<QStringList>(), "openFiles");
}

std::optional<QString> ScriptedPrompts::saveFile(const FileRequest &req)
{
    shown.append({Shown::SaveFile, req.title, {}, Icon::None, Buttons::Ok, req});
    // The filter is "description|pattern" pairs joined by '|'; entry at picks a pair. With
    // "A|*.a|B|*.b" and at 1, pairs 2 and 3 give "B|*.b". An index past the end gives an empty
    // string, and an empty queue selects pair 0.
    if (req.selectedFilter) {
        int at = 0;
        if (!saveFilters.empty()) {
            at = saveFilters.front();
            saveFilters.pop_front();
        }
        const QStringList pairs = req.filter.split(QLatin1Char('|'));
        *req.selectedFilter = 2 * at + 1 < pairs.size() ? pairs[2 * at] + QLatin1Char('|') + pairs[2 * at + 1]
                                                        : QString();
    }
    return take(files, std::optional<QString>(), "saveFile");
}

std::optional<QString> ScriptedPrompts::directory(const QString &title, const QString &start)
{
    FileRequest r;
    r.title = title;
    r.directory = start;
    shown.append({Shown::Directory, title, {}, Icon::None, Buttons::Ok, r});
    return take(files, std::optional<QString>(), "directory");
}

std::optional<QColor> ScriptedPrompts::colour(const QColor &, const QString &title)
{
    shown.append({Shown::Colour, title, {}, Icon::None, Buttons::Ok, {}});
    return take(colours, std::optional<QColor>(), "colour");
}

std::optional<QFont> ScriptedPrompts::font(const QFont &)
{
    shown.append({Shown::Font, {}, {}, Icon::None, Buttons::Ok, {}});
    return take(fonts, std::optional<QFont>(), "font");
}

Prompts::PrintResult ScriptedPrompts::print(QPrinter &, bool selection, QString *error)
{
    // Only a selection print records any text.
    shown.append({Shown::Print, selection ? QStringLiteral("selection") : QString(), {}, Icon::None, Buttons::Ok, {}});
    const PrintResult r = take(printResults, PrintResult::Cancelled, "print");
    // A Failed result also fills in the error text when the caller passed a place for it.
    if (r == PrintResult::Failed && error)
        *error = QStringLiteral("The printer is not available.");
    return r;
}

std::optional<QString> ScriptedPrompts::password(const QString &prompt, const QString &title)
{
    // Records only the prompt and title; the answer is never stored.
    shown.append({Shown::Password, prompt, title, Icon::None, Buttons::OkCancel, {}});
    return take(passwords, std::optional<QString>(), "password");
}
