/*
 * Marks misspelt words in each attached editor with a squiggle indicator as the user types. attach
 * creates a State per document, with a single-shot pause timer and a generation counter, and hooks
 * editor notices: an edit bumps the generation and restarts the timer, a scroll checks just the
 * visible lines, and a load rechecks. start copies the text and gives a thread pool a pass over
 * the visible lines, then one over the whole page. Results return on the main thread through
 * apply, which drops them if the generation has moved on. The controller also builds the
 * context-menu entries for a marked word and reports languages without a dictionary in the status
 * bar.
 */
#include "spelling/SpellingController.h"

#include "core/AppContext.h"
#include "core/SpellingSettings.h"
#include "editor/ChangeNotices.h"
#include "editor/DocumentHost.h"
#include "editor/EditorDocument.h"
#include "editor/TextIndicators.h"
#include "spelling/SpellScan.h"

#include <QMenu>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

long send(QsciScintillaBase *s, unsigned int msg, unsigned long w = 0, long l = 0)
{
    return s->SendScintilla(msg, w, l);
}

// The text of the editor (one copy: the worker reads it while typing goes on).
QByteArray textOf(QsciScintillaBase *s)
{
    const long len = send(s, Sci::SCI_GETLENGTH);
    const auto *p = reinterpret_cast<const char *>(send(s, Sci::SCI_GETCHARACTERPOINTER));
    return QByteArray(p, len);
}

// The bytes of the lines the window shows.
std::pair<qint64, qint64> visibleRange(QsciScintillaBase *s)
{
    // Wrapping and folding make display lines differ from document lines, so the first visible
    // line and one line past the screen are converted before being turned into byte positions.
    const long first = send(s, Sci::SCI_GETFIRSTVISIBLELINE);
    const long lines = send(s, Sci::SCI_LINESONSCREEN);
    const long fromLine = send(s, Sci::SCI_DOCLINEFROMVISIBLE, first);
    const long toLine = send(s, Sci::SCI_DOCLINEFROMVISIBLE, first + lines + 1);
    return {send(s, Sci::SCI_POSITIONFROMLINE, fromLine), send(s, Sci::SCI_GETLINEENDPOSITION, toLine)};
}

constexpr int kPauseMs = 300; // after the last change, before a check

} // namespace

SpellingController::SpellingController(DocumentHost &host, const QString &personalWordsPath, QStringList dictionaryDirs)
    : QObject(&host), m_host(host), m_personal(personalWordsPath), m_checker(std::move(dictionaryDirs)),
      m_pool(std::make_unique<QThreadPool>())
{
    // Two workers: a scroll's visible part need not wait for a whole page.
    m_pool->setMaxThreadCount(2);
    m_checker.setPersonalWords(&m_personal);
    QSettings &s = host.context().settings();
    m_checker.setDefaultLanguage(SpellingSettings::language(s));
    m_enabled = SpellingSettings::asYouType(s);
    // Reading a dictionary takes a while: the default one is read now, not
    // when the first page opens.
    if (m_enabled) {
        SpellChecker *checker = &m_checker;
        // Checking one common word in the default language makes the checker load that dictionary
        // on a pool thread; the verdict is discarded.
        m_pool->start([checker] { checker->check(QStringLiteral("the"), QString()); });
    }
}

SpellingController::~SpellingController()
{
    // Bumping every generation makes running passes stop at their next poll, and waitForDone lets
    // them end before the States are deleted.
    for (State *st : std::as_const(m_states))
        st->generation->fetch_add(1);
    m_pool->waitForDone();
    qDeleteAll(m_states);
}

SpellingController::State *SpellingController::stateOf(EditorDocument *doc)
{
    return m_states.value(doc, nullptr);
}

void SpellingController::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    SpellingSettings::setAsYouType(m_host.context().settings(), on);
    for (State *st : std::as_const(m_states)) {
        if (!st->doc)
            continue;
        if (on) {
            recheck(st->doc);
        } else {
            // The bump makes apply drop any results still on their way, and the existing marks are
            // cleared over the whole text.
            st->generation->fetch_add(1);
            QsciScintilla *e = st->doc->editor();
            send(e, Sci::SCI_SETINDICATORCURRENT, TextIndicators::Spelling);
            send(e, Sci::SCI_INDICATORCLEARRANGE, 0, send(e, Sci::SCI_GETLENGTH));
        }
    }
}

void SpellingController::attach(EditorDocument *doc)
{
    if (!doc || m_states.contains(doc))
        return;
    auto *st = new State;
    st->doc = doc;
    // The timer is parented to the document and goes with it; its timeout starts a full check once
    // edits have paused for kPauseMs.
    st->timer = new QTimer(doc);
    st->timer->setSingleShot(true);
    st->timer->setInterval(kPauseMs);
    m_states.insert(doc, st);

    QsciScintilla *e = doc->editor();
    send(e, Sci::SCI_INDICSETSTYLE, TextIndicators::Spelling, Sci::INDIC_SQUIGGLE);
    send(e, Sci::SCI_INDICSETFORE, TextIndicators::Spelling, 0x0000FF); // BGR: red
    send(e, Sci::SCI_INDICSETUNDER, TextIndicators::Spelling, 1);

    connect(st->timer, &QTimer::timeout, this, [this, doc] { start(doc, false); });
    // Text changes through the before-change notices: the UI update's
    // "content" flag also comes after our own marks are drawn.
    ChangeNotices::hold(e);
    connect(e, &QsciScintillaBase::SCN_MODIFIED, this,
            [this, doc](int, int type, const char *, int, int, int, int, int, int, int) {
                // Only the before-insert and before-delete notices count. Each one restarts the
                // pause, so a burst of typing leads to a single check.
                if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
                    return;
                State *st = stateOf(doc);
                if (!st || !m_enabled)
                    return;
                st->generation->fetch_add(1); // the running check no longer counts
                st->wholeDone = false;
                st->timer->start();
            });
    connect(e, &QsciScintillaBase::SCN_UPDATEUI, this, [this, doc](int updated) {
        State *st = stateOf(doc);
        // A scroll checks only the lines now shown, and only while the whole page still waits to
        // be checked and no edit-triggered check is pending.
        if (st && m_enabled && (updated & Sci::SC_UPDATE_V_SCROLL) && !st->wholeDone && !st->timer->isActive())
            start(doc, true);
    });
    connect(doc, &EditorDocument::loadFinished, this, [this](EditorDocument *d, bool, const QString &) { recheck(d); });
    connect(doc, &QObject::destroyed, this, [this, doc] {
        // Once the State is gone, stateOf returns null, so later timer, scroll and apply calls for
        // this document do nothing.
        if (State *st = m_states.take(doc)) {
            st->generation->fetch_add(1);
            delete st;
        }
    });
    recheck(doc);
}

void SpellingController::recheck(EditorDocument *doc)
{
    State *st = stateOf(doc);
    if (!st || !m_enabled)
        return;
    // Stopping the timer and bumping the generation make this check replace any pending or running
    // one.
    st->timer->stop();
    st->generation->fetch_add(1);
    st->wholeDone = false;
    start(doc, false);
}

void SpellingController::recheckAll()
{
    for (State *st : std::as_const(m_states))
        if (st->doc)
            recheck(st->doc);
}

void SpellingController::start(EditorDocument *doc, bool visibleOnly)
{
    State *st = stateOf(doc);
    if (!st || !m_enabled)
        return;
    const QString lang = SpellingSettings::language(m_host.context().settings());
    // The language setting is read on every check, so a change takes effect with the next pass.
    if (lang != m_checker.configuredLanguage())
        m_checker.setDefaultLanguage(lang);
    QsciScintilla *e = doc->editor();
    const QByteArray text = textOf(e);
    const auto [visFrom, visTo] = visibleRange(e);
    const int gen = st->generation->load();
    auto generation = st->generation;
    QPointer<SpellingController> self(this);
    QPointer<EditorDocument> target(doc);
    SpellChecker *checker = &m_checker;
    // Everything is captured by copy: the worker runs on a pool thread with its own copy of the
    // text, and the QPointers let the posted call see whether the controller and document still
    // exist.
    m_pool->start([=] {
        auto pass = [&](qint64 from, qint64 to, bool whole) -> bool {
            QList<QPair<qint64, qint64>> marks;
            QSet<QString> missing;
            int n = 0;
            for (const SpellWord &w : SpellScan::words(text, from, to)) {
                // The generation is polled every 1024 words, so a stale pass stops early without
                // an atomic load for each word.
                if ((++n & 1023) == 0 && generation->load() != gen)
                    return false;
                switch (checker->check(w.word, w.lang)) {
                case SpellChecker::Verdict::Misspelt:
                    marks.append({w.offset, w.length});
                    break;
                case SpellChecker::Verdict::NoDictionary:
                    missing.insert(w.lang.isEmpty() ? checker->defaultLanguage() : w.lang);
                    break;
                case SpellChecker::Verdict::Correct:
                    break;
                }
            }
            if (generation->load() != gen)
                return false;
            const QStringList missingList(missing.begin(), missing.end());
            // Results go to apply on the controller's thread through a queued call; a to of -1
            // becomes the text's size, so apply clears marks over the whole page.
            QMetaObject::invokeMethod(
                self.data(),
                [=] {
                    if (self && target)
                        self->apply(target, gen, from, to < 0 ? text.size() : to, marks, missingList, whole);
                },
                Qt::QueuedConnection);
            return true;
        };
        // The visible lines come first, so their marks appear soon. The whole-page pass follows
        // unless the call came from a scroll, and it is skipped when the visible pass was
        // abandoned.
        if (!pass(visFrom, visTo, false) || visibleOnly)
            return;
        pass(0, -1, true);
    });
}

void SpellingController::apply(EditorDocument *doc, int generation, qint64 from, qint64 to,
                               const QList<QPair<qint64, qint64>> &marks, const QStringList &missing, bool whole)
{
    State *st = stateOf(doc);
    // Results from an older generation, or arriving after checking was turned off, are dropped.
    if (!st || st->generation->load() != generation || !m_enabled)
        return;
    QsciScintilla *e = doc->editor();
    const long len = send(e, Sci::SCI_GETLENGTH);
    // to is clamped to the current length before the range is cleared and refilled with the new
    // marks.
    to = std::min<qint64>(to, len);
    send(e, Sci::SCI_SETINDICATORCURRENT, TextIndicators::Spelling);
    if (to > from)
        send(e, Sci::SCI_INDICATORCLEARRANGE, from, to - from);
    for (const auto &[at, n] : marks)
        send(e, Sci::SCI_INDICATORFILLRANGE, at, n);
    for (const QString &lang : missing)
        reportMissing(lang);
    if (whole)
        st->wholeDone = true;
    ++m_finished;
    emit checked(doc, whole);
}

void SpellingController::reportMissing(const QString &lang)
{
    // Each language is reported only once per controller.
    if (m_reported.contains(lang))
        return;
    m_reported.insert(lang);
    QStatusBar *bar = m_host.statusBar();
    const bool wasHidden = bar->isHidden();
    bar->show();
    bar->showMessage(QStringLiteral("No spelling dictionary is installed for the language \"%1\": its text is not checked.")
                         .arg(lang),
                     10000);
    // A bar that was shown only for this message is hidden again when the 10-second timeout has
    // passed, unless another message is showing by then.
    if (wasHidden) {
        QPointer<QStatusBar> b(bar);
        QTimer::singleShot(10000, bar, [b] {
            if (b && b->currentMessage().isEmpty())
                b->hide();
        });
    }
}

void SpellingController::fillContextMenu(EditorDocument *doc, const QPoint &pos, QMenu *menu)
{
    if (!m_enabled || !doc)
        return;
    QsciScintilla *e = doc->editor();
    long p = send(e, Sci::SCI_POSITIONFROMPOINTCLOSE, pos.x(), pos.y());
    // When the point is over no text, the caret position is used instead.
    if (p < 0)
        p = send(e, Sci::SCI_GETCURRENTPOS);
    if (!send(e, Sci::SCI_INDICATORVALUEAT, TextIndicators::Spelling, p)) {
        // A click just after a marked word's last character finds no mark at that position, so the
        // byte before it is tried.
        if (p == 0 || !send(e, Sci::SCI_INDICATORVALUEAT, TextIndicators::Spelling, p - 1))
            return;
        --p; // just behind the word's end
    }
    const qint64 from = send(e, Sci::SCI_INDICATORSTART, TextIndicators::Spelling, p);
    const QByteArray text = textOf(e);
    // Scanning [from, from + 1) yields only the word that starts at the mark's first byte, with
    // its decoded text and language.
    const QList<SpellWord> found = SpellScan::words(text, from, from + 1);
    if (found.isEmpty())
        return;
    const SpellWord w = found.first();
    QPointer<EditorDocument> target(doc);
    const QStringList suggestions = m_checker.suggestions(w.word, w.lang);
    // At most eight suggestions are offered. Each replaces the word's bytes as one undo step, puts
    // the caret after the new text and rechecks the page.
    for (const QString &s : suggestions.mid(0, 8)) {
        QAction *a = menu->addAction(s);
        a->setObjectName(QStringLiteral("mnuSpellSuggestion"));
        connect(a, &QAction::triggered, this, [this, target, w, s] {
            if (!target)
                return;
            EditorBuffer &b = target->buffer();
            b.beginUndoAction();
            b.replaceUtf8(w.offset, w.offset + w.length, s.toUtf8());
            b.endUndoAction();
            b.setSelection(w.offset + s.toUtf8().size(), w.offset + s.toUtf8().size());
            recheck(target);
        });
    }
    if (suggestions.isEmpty()) {
        QAction *none = menu->addAction(QStringLiteral("(no suggestions)"));
        none->setObjectName(QStringLiteral("mnuSpellNoSuggestions"));
        none->setEnabled(false);
    }
    menu->addSeparator();
    QAction *add = menu->addAction(QStringLiteral("Add to Dictionary"));
    add->setObjectName(QStringLiteral("mnuSpellAdd"));
    connect(add, &QAction::triggered, this, [this, w] {
        QString error;
        // A message appears only when adding failed with an error text; all pages are rechecked
        // either way, so the word's other marks go.
        if (!m_checker.addToPersonal(w.word, &error) && !error.isEmpty())
            m_host.context().prompts().message(
                QStringLiteral("The word cannot be added to your dictionary: ") + error, QStringLiteral("Pexora"),
                Prompts::Icon::Exclamation);
        recheckAll();
    });
    QAction *ignore = menu->addAction(QStringLiteral("Ignore"));
    ignore->setObjectName(QStringLiteral("mnuSpellIgnore"));
    connect(ignore, &QAction::triggered, this, [this, w] {
        // Ignoring also rechecks every page, so the word's marks vanish everywhere.
        m_checker.ignore(w.word);
        recheckAll();
    });
}
