#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class Hunspell;

// The words a user has added ("Add to Dictionary"): a sorted file of one
// word a line, UTF-8, in the per-user data folder, written whole on each
// addition.
class PersonalWords {
public:
    explicit PersonalWords(QString path = {});
    const QString &path() const { return m_path; }
    bool contains(const QString &word) const { return m_words.contains(word); }
    // Adds the word and writes the file; false (and `error` says why) when
    // the file cannot be written (the word is kept for this run).
    bool add(const QString &word, QString *error = nullptr);
    QStringList words() const;

private:
    QString m_path;
    QSet<QString> m_words;
};

// Hunspell dictionaries by language, with the personal word list and the
// words ignored for this run. Safe to use from several threads (a
// background check and the window): every call takes one lock.
class SpellChecker {
public:
    enum class Verdict { Correct, Misspelt, NoDictionary };

    // dictionaryDirs: where the ".dic"/".aff" pairs are (Debian's
    // /usr/share/hunspell by default). defaultLang: the language of text
    // without a LANG (empty: the user's locale).
    explicit SpellChecker(QStringList dictionaryDirs = defaultDictionaryDirs(), QString defaultLang = {});
    ~SpellChecker();

    static QStringList defaultDictionaryDirs();

    void setDefaultLanguage(const QString &lang);
    QString defaultLanguage() const;   // the locale's when none is set
    QString configuredLanguage() const; // as set (empty: the locale's)
    void setPersonalWords(PersonalWords *words); // not owned; may be null

    // The dictionary's base path (without suffix) for a LANG value ("de",
    // "en-GB", "de_DE"; empty: the default language), or empty when none is
    // installed: the exact language and region, else the language's own
    // region (de_DE for "de"), else en_US for English, else the first of
    // the language.
    QString dictionaryFor(const QString &lang) const;

    Verdict check(const QString &word, const QString &lang);
    QStringList suggestions(const QString &word, const QString &lang);

    // "Ignore": accepted everywhere until the program ends.
    void ignore(const QString &word);
    // "Add to Dictionary": the personal word list (also ignored at once).
    bool addToPersonal(const QString &word, QString *error = nullptr);

private:
    struct Dictionary;
    Dictionary *dictionaryLocked(const QString &lang);

    mutable QMutex m_lock;
    QStringList m_dirs;
    QString m_default;
    PersonalWords *m_personal = nullptr;
    QSet<QString> m_ignored;
    std::map<QString, std::unique_ptr<Dictionary>> m_dicts; // by base path; null: none installed
    QHash<QString, QString> m_langPaths;                     // LANG value -> base path (empty: none)
};
