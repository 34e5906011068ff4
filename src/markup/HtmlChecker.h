#pragma once

#include "markup/HtmlDocument.h"

#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace markup {

class ReferenceResolver;

enum class Severity : char { Error, Warning, Info };
QString severityName(Severity s); // "error", "warning", "info"

// A change of the checked text: replace `length` bytes at `offset` by
// `replacement` (UTF-8). The editor applies one as one undo step.
struct TextEdit {
    qsizetype offset = 0;
    qsizetype length = 0;
    QByteArray replacement;
    bool operator==(const TextEdit &) const = default;
};

// A fix that is certain. Each fix is computed for the text as it was
// checked: apply one, then check again before applying another.
struct QuickFix {
    QString label;   // "Add alt=\"\"", "Close “span” here" ...
    TextEdit edit;
};

struct Problem {
    QString rule;
    Severity severity = Severity::Error;
    QString message;
    Range range;      // byte offsets into the text checked
    int line = 1;     // of range.start, 1-based
    int column = 1;   // characters from the line start, 1-based
    std::optional<QuickFix> fix;
};

struct RuleInfo {
    const char *name;
    Severity severity;
    const char *summary;
};

// Every rule the checker knows, in the order of the help page.
const std::vector<RuleInfo> &checkRules();
const RuleInfo *findRule(const QString &name);

struct CheckOptions {
    // Rules switched off (by name).
    QSet<QString> disabled;
    // The page's own path: references to files are checked only with one
    // and a resolver.
    QString filePath;
    std::shared_ptr<const ReferenceResolver> resolver;
    // What the LANG and TITLE fixes write.
    QByteArray language = "en";
    QString title; // empty: the file's base name, else "Untitled"
};

// Checks a page: parse errors and the rules above, in the order of the page.
// Plain functions on a snapshot of the text, safe to run on a worker thread.
QList<Problem> checkHtml(QByteArrayView utf8, const CheckOptions &options = {});
inline QList<Problem> checkHtml(const QByteArray &utf8, const CheckOptions &options = {})
{
    return checkHtml(QByteArrayView(utf8), options);
}
// The same on a QString: ranges and fixes are byte offsets of its UTF-8 form.
QList<Problem> checkHtml(const QString &text, const CheckOptions &options = {});
QList<Problem> checkDocument(const HtmlDocument &doc, const CheckOptions &options = {});

// The text with one edit applied.
QByteArray applyEdit(QByteArrayView text, const TextEdit &edit);

} // namespace markup
