/*
 * Reads and writes the page checker's two QSettings keys and turns them, with the page's path,
 * into the options of one check.
 */
#include "editor/ProblemSettings.h"

#include "markup/ReferenceResolver.h"

#include <QSettings>

namespace {
const QString kEnabled = QStringLiteral("Problems/Check As You Type");
const QString kDisabled = QStringLiteral("Problems/Disabled Rules");
} // namespace

namespace ProblemSettings {

// Checking as you type is on when the key has never been written.
bool checkAsYouType(QSettings &s) { return s.value(kEnabled, true).toBool(); }

void setCheckAsYouType(QSettings &s, bool on) { s.setValue(kEnabled, on); }

QSet<QString> disabledRules(QSettings &s)
{
    const QStringList list = s.value(kDisabled).toStringList();
    return QSet<QString>(list.begin(), list.end());
}

// Rules are stored sorted so the saved list has a stable order. An empty set removes the key
// instead, and reading it back then yields an empty set.
void setDisabledRules(QSettings &s, const QSet<QString> &rules)
{
    QStringList list(rules.begin(), rules.end());
    list.sort();
    if (list.isEmpty())
        s.remove(kDisabled);
    else
        s.setValue(kDisabled, list);
}

markup::CheckOptions checkOptions(QSettings &s, const QString &filePath)
{
    markup::CheckOptions o;
    o.disabled = disabledRules(s);
    // An untitled page gets neither a path nor a resolver, so its references are not followed.
    if (!filePath.isEmpty()) {
        o.filePath = filePath;
        o.resolver = std::make_shared<markup::FileReferenceResolver>();
    }
    return o;
}

} // namespace ProblemSettings
