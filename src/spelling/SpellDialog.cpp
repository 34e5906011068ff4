/*
 * Shows the interactive spelling check: a SpellSession over the editor buffer supplies each
 * misspelt word in turn, and the dialog shows it with its suggestions. Every button applies its
 * action to the session, calls the changed callback if one is set and then advances. When the
 * session has no further word, the dialog reports completion and closes itself.
 */
#include "spelling/SpellDialog.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "spelling/SpellSession.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
template <class W>
W *named(W *w, const char *name, const QString &accessible)
{
    // The object and accessible names let scripts and assistive tools find each control.
    w->setObjectName(QString::fromLatin1(name));
    w->setAccessibleName(accessible);
    return w;
}
} // namespace

SpellDialog::SpellDialog(AppContext &ctx, EditorBuffer &buffer, SpellChecker &checker, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_session(std::make_unique<SpellSession>(buffer, checker))
{
    setObjectName(QStringLiteral("check_spelling"));
    setWindowTitle(QStringLiteral("Check Spelling"));
    setAccessibleName(windowTitle());

    m_word = named(new QLineEdit(this), "txtNotInDictionary", QStringLiteral("Not in dictionary"));
    m_word->setReadOnly(true);
    m_changeTo = named(new QLineEdit(this), "txtChangeTo", QStringLiteral("Change to"));
    m_suggestions = named(new QListWidget(this), "lstSuggestions", QStringLiteral("Suggestions"));
    auto *wordLabel = new QLabel(QStringLiteral("&Not in dictionary:"), this);
    wordLabel->setBuddy(m_word);
    auto *changeLabel = new QLabel(QStringLiteral("C&hange to:"), this);
    changeLabel->setBuddy(m_changeTo);
    auto *suggestLabel = new QLabel(QStringLiteral("&Suggestions:"), this);
    suggestLabel->setBuddy(m_suggestions);

    m_change = named(new QPushButton(QStringLiteral("&Change"), this), "cmdChange", QStringLiteral("Change"));
    m_changeAll = named(new QPushButton(QStringLiteral("Change A&ll"), this), "cmdChangeAll", QStringLiteral("Change All"));
    m_ignore = named(new QPushButton(QStringLiteral("&Ignore"), this), "cmdIgnore", QStringLiteral("Ignore"));
    m_add = named(new QPushButton(QStringLiteral("&Add"), this), "cmdAdd", QStringLiteral("Add"));
    auto *close = named(new QPushButton(QStringLiteral("Close"), this), "cmdClose", QStringLiteral("Close"));
    auto *help = named(new QPushButton(QStringLiteral("Help"), this), "cmdHelp", QStringLiteral("Help"));
    m_change->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(wordLabel, 0, 0);
    grid->addWidget(m_word, 0, 1);
    grid->addWidget(changeLabel, 1, 0);
    grid->addWidget(m_changeTo, 1, 1);
    grid->addWidget(suggestLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(m_suggestions, 2, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_change, m_changeAll, m_ignore, m_add, close, help})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *row = new QHBoxLayout(this);
    row->addLayout(grid, 1);
    row->addLayout(buttons);

    // Picking a suggestion fills "Change to", so Change and Change All apply whatever is selected
    // or typed there.
    connect(m_suggestions, &QListWidget::currentTextChanged, m_changeTo, &QLineEdit::setText);
    // Double-clicking a suggestion applies it at once through the Change button.
    connect(m_suggestions, &QListWidget::itemDoubleClicked, m_change, &QPushButton::click);
    connect(m_change, &QPushButton::clicked, this, [this] {
        m_session->change(m_changeTo->text());
        // The callback runs before the next word is sought.
        if (changed)
            changed();
        advance();
    });
    connect(m_changeAll, &QPushButton::clicked, this, [this] {
        m_session->changeAll(m_changeTo->text());
        if (changed)
            changed();
        advance();
    });
    connect(m_ignore, &QPushButton::clicked, this, [this] {
        m_session->ignore();
        if (changed)
            changed();
        advance();
    });
    connect(m_add, &QPushButton::clicked, this, [this] {
        QString error;
        // A failure that gives no reason shows no message; either way the check moves on.
        if (!m_session->add(&error) && !error.isEmpty())
            m_ctx.prompts().message(QStringLiteral("The word cannot be added to your dictionary: ") + error,
                                    windowTitle(), Prompts::Icon::Exclamation);
        if (changed)
            changed();
        advance();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpContext);
    });
}

SpellDialog::~SpellDialog() = default;

bool SpellDialog::start()
{
    // When the text has no misspelt word at all, finish has already shown the message and closed,
    // and false is returned.
    advance();
    return !m_done;
}

void SpellDialog::advance()
{
    const bool found = m_session->next().has_value();
    // Languages without a dictionary are passed on after each step, as the session reports them.
    if (missingLanguage)
        for (const QString &lang : m_session->missingLanguages())
            missingLanguage(lang);
    showWord(found);
}

void SpellDialog::showWord(bool found)
{
    if (!found) {
        finish();
        return;
    }
    const SpellWord &w = *m_session->current();
    m_word->setText(w.word);
    m_suggestions->clear();
    const QStringList s = m_session->suggestions();
    m_suggestions->addItems(s);
    // "Change to" starts as the first suggestion, or as the word itself when there are none, so
    // Change then leaves the text unchanged.
    m_changeTo->setText(s.isEmpty() ? w.word : s.first());
    if (!s.isEmpty())
        m_suggestions->setCurrentRow(0);
    // Focus and selection let the user type a replacement over the proposal straight away.
    m_changeTo->setFocus();
    m_changeTo->selectAll();
}

void SpellDialog::finish()
{
    m_done = true;
    m_ctx.prompts().message(QStringLiteral("The spelling check is complete."), windowTitle(),
                            Prompts::Icon::Information);
    close();
}
