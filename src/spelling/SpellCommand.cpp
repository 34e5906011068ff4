/*
 * Runs the spelling check from the command line: it parses the arguments, reads each file through
 * TextCodec, and checks every word SpellScan finds with one SpellChecker that also uses the user's
 * personal word list. Each misspelt word is printed with its line and column, found by a
 * LineCounter that walks each file's bytes once. The exit code reflects both unreadable files and
 * misspellings.
 */
#include "spelling/SpellCommand.h"

#include "core/DataLocations.h"
#include "editor/TextCodec.h"
#include "spelling/SpellChecker.h"
#include "spelling/SpellScan.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTextStream>

#include <cstring>

bool wantsSpellCommand(int argc, char *argv[])
{
    // Scans the raw arguments so the choice can be made before any Qt application object exists.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--spell") == 0)
            return true;
    return false;
}

int runSpellCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString home;
    // Only --home is needed here, to find the personal word list; if it is given more than once,
    // the last one wins.
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--home"))
            home = args[i + 1];
    const DataLocations where = DataLocations::forProgram(QCoreApplication::applicationDirPath(), home);
    return runSpellCommand(args, out, err, SpellChecker::defaultDictionaryDirs(),
                           where.userDataDir() + QLatin1String("/spelling-words.txt"));
}

namespace {

// Line and column (from 1, the column in characters) of each offset, for
// offsets in rising order.
class LineCounter {
public:
    explicit LineCounter(const QByteArray &text) : m_text(text) {}
    std::pair<qint64, qint64> at(qint64 offset)
    {
        const char *p = m_text.constData();
        // The count resumes from the last offset, so each file is walked once; an offset below the
        // current position returns the position already reached.
        for (; m_pos < offset; ++m_pos) {
            const char c = p[m_pos];
            if (c == '\n' || (c == '\r' && (m_pos + 1 >= m_text.size() || p[m_pos + 1] != '\n'))) {
                ++m_line;
                m_column = 1;
            } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++m_column;
            }
        }
        return {m_line, m_column};
    }

private:
    // Refers to the caller's text, which must outlive the counter.
    const QByteArray &m_text;
    qint64 m_pos = 0, m_line = 1, m_column = 1;
};

int usage(QTextStream &err, const QString &why)
{
    err << "pexora --spell: " << why << "\nUsage: pexora --spell FILE... [--lang CODE] [--home APPDIR]\n";
    err.flush();
    return 2;
}

} // namespace

int runSpellCommand(const QStringList &args, QTextStream &out, QTextStream &err, const QStringList &dictionaryDirs,
                    const QString &personalWordsPath)
{
    QStringList files;
    QString lang;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--spell"))
            continue;
        // --home is only validated here; its value was already used by the overload that chose the
        // word list.
        if (a == QLatin1String("--lang") || a == QLatin1String("--home")) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return usage(err, a + QLatin1String(" needs a value"));
            if (a == QLatin1String("--lang"))
                lang = args[i + 1];
            ++i;
        } else if (a == QLatin1String("--")) {
            files += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(err, QLatin1String("unknown option ") + a);
        } else {
            files << a;
        }
    }
    if (files.isEmpty())
        return usage(err, QStringLiteral("--spell needs at least one file"));

    PersonalWords personal(personalWordsPath);
    SpellChecker checker(dictionaryDirs, lang);
    checker.setPersonalWords(&personal);
    QSet<QString> missing;
    bool anyMisspelt = false;
    bool unreadable = false;
    for (const QString &path : files) {
        QFile f(path);
        // An unreadable file is reported and skipped so that the others are still checked.
        if (!f.open(QIODevice::ReadOnly)) {
            err << "pexora: cannot read " << path << ": " << f.errorString() << '\n';
            unreadable = true;
            continue;
        }
        TextFormat format;
        const QByteArray text = TextCodec::decode(f.readAll(), &format);
        LineCounter lines(text);
        for (const SpellWord &w : SpellScan::words(text)) {
            const SpellChecker::Verdict v = checker.check(w.word, w.lang);
            if (v == SpellChecker::Verdict::NoDictionary) {
                // Words without a LANG are reported under the default language's name, and each
                // name is reported once per run.
                const QString name = w.lang.isEmpty() ? checker.defaultLanguage() : w.lang;
                if (!missing.contains(name)) {
                    missing.insert(name);
                    err << "pexora: no dictionary for the language \"" << name << "\": its text is not checked\n";
                }
            } else if (v == SpellChecker::Verdict::Misspelt) {
                anyMisspelt = true;
                const auto [line, column] = lines.at(w.offset);
                out << path << ':' << line << ':' << column << ": " << w.word << '\n';
            }
        }
    }
    out.flush();
    err.flush();
    // An unreadable file gives 2 even when words were misspelt; a missing dictionary does not
    // change the code.
    if (unreadable)
        return 2;
    return anyMisspelt ? 1 : 0;
}
