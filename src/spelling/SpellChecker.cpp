/*
 * Checks words against Hunspell dictionaries found by language in a list of folders, and keeps the
 * user's personal word list in a file. A LANG value is resolved to a dictionary base path once and
 * cached in m_langPaths. Each base path opens one Hunspell instance, with an encoder and decoder
 * for the dictionary's declared encoding and a per-word cache of verdicts. The setters, getters,
 * check, suggestions, ignore and addToPersonal all take m_lock, and dictionaryLocked is only
 * called with it held. Ignored and personal words count as correct before any dictionary is
 * consulted.
 */
#include "spelling/SpellChecker.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

#include <algorithm>

PersonalWords::PersonalWords(QString path) : m_path(std::move(path))
{
    // With no path the list lives only in memory; a missing or unreadable file leaves it empty.
    if (m_path.isEmpty())
        return;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Lines are trimmed, so CRLF files and stray spaces still give bare words, and blank lines are
    // skipped.
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QString w = QString::fromUtf8(line).trimmed();
        if (!w.isEmpty())
            m_words.insert(w);
    }
}

QStringList PersonalWords::words() const
{
    QStringList out(m_words.begin(), m_words.end());
    std::sort(out.begin(), out.end());
    return out;
}

bool PersonalWords::add(const QString &word, QString *error)
{
    const QString w = word.trimmed();
    // A word with a newline would split into several lines of the file, so it is refused like an
    // empty one.
    if (w.isEmpty() || w.contains(QLatin1Char('\n')))
        return false;
    // The word is inserted before the file is written, so it stays accepted for this run even when
    // the write fails.
    m_words.insert(w);
    if (m_path.isEmpty())
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QByteArray bytes;
    // The whole file is rewritten from the sorted set, so re-adding a known word writes the same
    // content again.
    for (const QString &s : words())
        bytes += s.toUtf8() + '\n';
    return AtomicFile::write(m_path, bytes, error);
}

struct SpellChecker::Dictionary {
    std::unique_ptr<Hunspell> hunspell;
    QStringEncoder encoder;
    QStringDecoder decoder;
    QHash<QString, bool> known; // words looked up so far
};

SpellChecker::SpellChecker(QStringList dictionaryDirs, QString defaultLang)
    : m_dirs(std::move(dictionaryDirs)), m_default(std::move(defaultLang))
{
}

SpellChecker::~SpellChecker() = default;

QStringList SpellChecker::defaultDictionaryDirs()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
            QStringLiteral("/usr/share/myspell")};
}

void SpellChecker::setDefaultLanguage(const QString &lang)
{
    QMutexLocker l(&m_lock);
    m_default = lang;
    // Only the cached entry for an empty LANG depends on the default language, so only it is
    // dropped and re-resolved on the next lookup.
    m_langPaths.remove(QString());
}

QString SpellChecker::defaultLanguage() const
{
    QMutexLocker l(&m_lock);
    return m_default.isEmpty() ? QLocale::system().name() : m_default;
}

QString SpellChecker::configuredLanguage() const
{
    QMutexLocker l(&m_lock);
    return m_default;
}

void SpellChecker::setPersonalWords(PersonalWords *words)
{
    QMutexLocker l(&m_lock);
    m_personal = words;
}

QString SpellChecker::dictionaryFor(const QString &langValue) const
{
    QString lang = langValue.trimmed();
    // Reads m_default directly; dictionaryLocked calls this with m_lock already held.
    if (lang.isEmpty())
        lang = m_default.isEmpty() ? QLocale::system().name() : m_default;
    lang.replace(QLatin1Char('-'), QLatin1Char('_'));
    // Encoding and modifier suffixes are cut, so "en-GB.UTF-8" becomes "en_GB".
    lang = lang.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0); // en_US.UTF-8@euro
    if (lang == QLatin1String("C") || lang == QLatin1String("POSIX"))
        lang = QStringLiteral("en_US");
    const QString language = lang.section(QLatin1Char('_'), 0, 0).toLower();
    const QString region = lang.section(QLatin1Char('_'), 1, 1).toUpper();
    // Any character other than a letter, a digit or '_' (a '/', say) yields no dictionary, so the
    // value is only ever used as a bare file name.
    if (language.isEmpty() || !std::all_of(lang.begin(), lang.end(), [](QChar c) {
            return c.isLetterOrNumber() || c == QLatin1Char('_');
        }))
        return {};
    // For "en_GB" the order is en_GB, en_EN, en_US, en; for "de" it is de_DE, de.
    QStringList wanted;
    if (!region.isEmpty())
        wanted << language + QLatin1Char('_') + region;
    wanted << language + QLatin1Char('_') + language.toUpper();
    if (language == QLatin1String("en"))
        wanted << QStringLiteral("en_US");
    wanted << language;
    // Every wanted name is tried in the first folder before any in the next, so an earlier folder
    // wins even with a less exact match.
    for (const QString &dir : m_dirs) {
        for (const QString &w : wanted) {
            const QString base = dir + QLatin1Char('/') + w;
            if (QFileInfo::exists(base + QLatin1String(".dic")) && QFileInfo::exists(base + QLatin1String(".aff")))
                return base;
        }
    }
    // Otherwise the first "language_*.dic" by name that has a matching ".aff" is used, e.g. de_AT
    // when only that is installed.
    for (const QString &dir : m_dirs) {
        QStringList any = QDir(dir).entryList({language + QLatin1String("_*.dic")}, QDir::Files, QDir::Name);
        for (const QString &f : any) {
            const QString base = dir + QLatin1Char('/') + f.chopped(4);
            if (QFileInfo::exists(base + QLatin1String(".aff")))
                return base;
        }
    }
    return {};
}

SpellChecker::Dictionary *SpellChecker::dictionaryLocked(const QString &lang)
{
    // An empty base path is cached too, so a language without a dictionary is not searched for
    // again.
    auto p = m_langPaths.constFind(lang);
    QString base;
    if (p == m_langPaths.constEnd()) {
        base = dictionaryFor(lang);
        m_langPaths.insert(lang, base);
    } else {
        base = *p;
    }
    if (base.isEmpty())
        return nullptr;
    auto it = m_dicts.find(base);
    if (it == m_dicts.end()) {
        auto d = std::make_unique<Dictionary>();
        const QByteArray aff = QFile::encodeName(base + QLatin1String(".aff"));
        const QByteArray dic = QFile::encodeName(base + QLatin1String(".dic"));
        d->hunspell = std::make_unique<Hunspell>(aff.constData(), dic.constData());
        const QByteArray enc = QByteArray::fromStdString(d->hunspell->get_dict_encoding()).toUpper();
        // Latin-1 is matched by name since Qt may not know the "ISO8859-1" spelling; an encoding
        // Qt cannot handle at all falls back to UTF-8.
        if (enc.isEmpty() || enc == "UTF-8" || enc == "UTF8") {
            d->encoder = QStringEncoder(QStringEncoder::Utf8);
            d->decoder = QStringDecoder(QStringDecoder::Utf8);
        } else if (enc == "ISO8859-1" || enc == "ISO-8859-1") {
            d->encoder = QStringEncoder(QStringEncoder::Latin1);
            d->decoder = QStringDecoder(QStringDecoder::Latin1);
        } else {
            d->encoder = QStringEncoder(enc.constData());
            d->decoder = QStringDecoder(enc.constData());
            if (!d->encoder.isValid() || !d->decoder.isValid()) {
                d->encoder = QStringEncoder(QStringEncoder::Utf8);
                d->decoder = QStringDecoder(QStringDecoder::Utf8);
            }
        }
        it = m_dicts.emplace(base, std::move(d)).first;
    }
    return it->second.get();
}

SpellChecker::Verdict SpellChecker::check(const QString &word, const QString &lang)
{
    QMutexLocker l(&m_lock);
    // These words are accepted even when the language has no dictionary.
    if (m_ignored.contains(word) || (m_personal && m_personal->contains(word)))
        return Verdict::Correct;
    Dictionary *d = dictionaryLocked(lang);
    if (!d)
        return Verdict::NoDictionary;
    auto k = d->known.constFind(word);
    if (k != d->known.constEnd())
        return *k ? Verdict::Correct : Verdict::Misspelt;
    const QByteArray bytes = d->encoder.encode(word);
    // A word the dictionary's encoding cannot represent is judged misspelt, and that verdict is
    // cached like any other.
    const bool ok = !d->encoder.hasError() && d->hunspell->spell(bytes.toStdString());
    // Resetting keeps a failed encoding from marking the next word as failed too.
    d->encoder.resetState();
    d->known.insert(word, ok);
    return ok ? Verdict::Correct : Verdict::Misspelt;
}

QStringList SpellChecker::suggestions(const QString &word, const QString &lang)
{
    QMutexLocker l(&m_lock);
    Dictionary *d = dictionaryLocked(lang);
    if (!d)
        return {};
    const QByteArray bytes = d->encoder.encode(word);
    d->encoder.resetState();
    QStringList out;
    for (const std::string &s : d->hunspell->suggest(bytes.toStdString())) {
        out << d->decoder.decode(QByteArrayView(s.data(), qsizetype(s.size())));
        d->decoder.resetState();
    }
    return out;
}

void SpellChecker::ignore(const QString &word)
{
    QMutexLocker l(&m_lock);
    m_ignored.insert(word);
}

bool SpellChecker::addToPersonal(const QString &word, QString *error)
{
    QMutexLocker l(&m_lock);
    // The word is ignored at once even when there is no personal list or writing it fails.
    m_ignored.insert(word);
    return m_personal ? m_personal->add(word, error) : true;
}
