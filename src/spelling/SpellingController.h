#pragma once

#include "spelling/SpellChecker.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <atomic>
#include <memory>

class DocumentHost;
class EditorDocument;
class QMenu;
class QPoint;
class QThreadPool;
class QTimer;

// Marks the misspelt words of every open document with the spelling
// indicator (TextIndicators::Spelling) as the text is typed, and offers
// suggestions, "Add to Dictionary" and "Ignore" in the editor's context menu.
//
// A check copies the text and runs on a worker thread: first the part of the
// page the window shows, whose marks come at once, then the whole page. A
// change to the text starts a new check after a short pause and makes the
// running one stop; scrolling checks the newly shown part first.
class SpellingController : public QObject {
    Q_OBJECT
public:
    // personalWordsPath: the "Add to Dictionary" list; dictionaryDirs: where
    // the Hunspell dictionaries are.
    SpellingController(DocumentHost &host, const QString &personalWordsPath,
                       QStringList dictionaryDirs = SpellChecker::defaultDictionaryDirs());
    ~SpellingController() override;

    SpellChecker &checker() { return m_checker; }
    PersonalWords &personalWords() { return m_personal; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);

    void attach(EditorDocument *doc);
    // Checks the document again now (visible part first); also after Add and Ignore.
    void recheck(EditorDocument *doc);
    void recheckAll();
    // Fills the context menu for a click at `pos` (editor coordinates).
    void fillContextMenu(EditorDocument *doc, const QPoint &pos, QMenu *menu);
    // Names a language without a dictionary in the status bar, once a run.
    void reportMissing(const QString &lang);

    // Tests: the number of checks finished (visible parts and whole pages).
    int finishedChecks() const { return m_finished; }

signals:
    void checked(EditorDocument *doc, bool whole);

private:
    struct State {
        QPointer<EditorDocument> doc;
        std::shared_ptr<std::atomic<int>> generation = std::make_shared<std::atomic<int>>(0);
        QTimer *timer = nullptr;
        bool wholeDone = false;
    };
    State *stateOf(EditorDocument *doc);
    void start(EditorDocument *doc, bool visibleOnly);
    void apply(EditorDocument *doc, int generation, qint64 from, qint64 to, const QList<QPair<qint64, qint64>> &marks,
               const QStringList &missing, bool whole);

    DocumentHost &m_host;
    PersonalWords m_personal;
    SpellChecker m_checker;
    bool m_enabled = true;
    QHash<EditorDocument *, State *> m_states;
    QSet<QString> m_reported;
    int m_finished = 0;
    std::unique_ptr<QThreadPool> m_pool; // last: waited for first
};
