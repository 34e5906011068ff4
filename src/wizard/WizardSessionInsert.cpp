// What the player's OK does with a finished wizard: the parts of the
// session that write into a document, kept apart so that programs without
// documents (Orvanta's test run) link the session alone.
#include "wizard/WizardSession.h"

#include "core/Prompts.h"
#include "editor/EditorBuffer.h"
#include "wizard/WizardFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool sameContents(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 1 << 16;
    while (!fa.atEnd()) {
        if (fa.read(chunk) != fb.read(chunk))
            return false;
    }
    return fb.atEnd();
}

} // namespace

bool WizardSession::finish(const std::optional<WizardTarget> &target, Prompts &prompts)
{
    if (!m_loaded)
        return true; // nothing loaded: nothing to insert
    if (!target || !target->buffer) {
        prompts.message(WizardMessages::NoDocument, WizardMessages::Title);
        return false;
    }
    const QString html = result();
    if (!m_script.filesToCopy.isEmpty()) {
        if (target->untitled)
            prompts.message(WizardMessages::SaveFirst, WizardMessages::Title);
        else
            copyFiles(QFileInfo(QDir::fromNativeSeparators(target->path)).absolutePath(), prompts);
    }
    target->buffer->selectionInsert(html);
    return true;
}

// Every name is checked to be a plain file name, so nothing is written
// outside the document's folder; a file there that differs from the
// wizard's is only replaced when the user agrees.
void WizardSession::copyFiles(const QString &documentFolder, Prompts &prompts)
{
    for (const QString &name : std::as_const(m_script.filesToCopy)) {
        if (!WizardFileNames::isBareFileName(name)) {
            prompts.message(WizardMessages::refusedName(name), WizardMessages::Title);
            continue;
        }
        const QString source = m_folder + QLatin1Char('/') + name;
        if (!QFileInfo(source).isFile()) {
            prompts.message(WizardMessages::MissingFile, WizardMessages::Title);
            continue;
        }
        const QString target = documentFolder + QLatin1Char('/') + name;
        const QFileInfo existing(target);
        if (existing.exists() || existing.isSymLink()) {
            if (existing.isFile() && !existing.isSymLink() && sameContents(source, target))
                continue; // already there
            if (existing.isDir()) {
                prompts.message(WizardMessages::copyFailed(name), WizardMessages::Title);
                continue;
            }
            if (prompts.question(WizardMessages::replaceQuestion(name), WizardMessages::Title, Prompts::Buttons::YesNo,
                                 Prompts::Icon::Question, Prompts::Answer::No)
                != Prompts::Answer::Yes)
                continue;
            // Removing first replaces a link itself, never the file it points to.
            QFile::remove(target);
        }
        if (!QFile::copy(source, target))
            prompts.message(WizardMessages::copyFailed(name), WizardMessages::Title);
    }
}
