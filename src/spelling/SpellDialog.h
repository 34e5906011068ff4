#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class AppContext;
class EditorBuffer;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SpellChecker;
class SpellSession;

// Tools > Check Spelling (check_spelling): shows each misspelt word of the
// document in turn with suggestions; Change, Change All, Ignore and Add act
// on it and go on to the next. At the end the prompts say "The spelling
// check is complete." and the window closes.
class SpellDialog : public QDialog {
    Q_OBJECT
public:
    SpellDialog(AppContext &ctx, EditorBuffer &buffer, SpellChecker &checker, QWidget *parent = nullptr);
    ~SpellDialog() override;

    static constexpr int HelpContext = 120;

    // Finds the first word; false (after the closing message) when there is none.
    bool start();

    // After a change to the document or the word lists (the editor's marks
    // follow it).
    std::function<void()> changed;
    // Languages without a dictionary met on the way (named by the caller).
    std::function<void(const QString &lang)> missingLanguage;

private:
    void advance();
    void showWord(bool found);
    void finish();

    AppContext &m_ctx;
    std::unique_ptr<SpellSession> m_session;
    QLineEdit *m_word;
    QLineEdit *m_changeTo;
    QListWidget *m_suggestions;
    QPushButton *m_change;
    QPushButton *m_changeAll;
    QPushButton *m_ignore;
    QPushButton *m_add;
    bool m_done = false;
};
