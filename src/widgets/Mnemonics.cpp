/*
 * Assigns Alt-key letters to menu texts and reports conflicts. assigned() works on plain strings
 * in two passes: first it keeps existing marks, then it gives free letters to the rest.
 * assignActions passes it the visible entries of one menu level and writes back only the texts
 * that changed. assignTree recurses into submenus, so each level gets its letters separately from
 * its parent. clashesIn and clashesTree walk the same structure and build "menu > submenu: entry"
 * reports. Letters are always compared in lower case, and "&&" is treated as a literal ampersand
 * throughout.
 */
#include "widgets/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QWidget>

namespace Mnemonics {

namespace {

// The text without its marks ("Save &As..." -> "Save As...").
QString plain(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A final lone "&" is kept as it is. "a&&b" gives "a&b", because the second ampersand is
        // copied as the marked character.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            out += text[i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// The text with the mark moved to the character at plain index `at`.
QString markedAt(const QString &text, qsizetype at)
{
    const QString p = plain(text);
    QString out;
    // Works on the plain text and doubles each literal ampersand again so it stays literal. For
    // example, at=5 on "Save As..." gives "Save &As...". An `at` outside the text adds no mark.
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (i == at)
            out += QLatin1Char('&');
        out += p[i];
        if (p[i] == QLatin1Char('&'))
            out += QLatin1Char('&');
    }
    return out;
}

// Only ASCII letters and digits qualify, so accented letters are never chosen.
bool usable(QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }

QList<QAction *> entries(const QList<QAction *> &actions)
{
    QList<QAction *> out;
    for (QAction *a : actions)
        if (!a->isSeparator() && !plain(a->text()).trimmed().isEmpty())
            out << a;
    return out;
}

void assignActions(const QList<QAction *> &actions)
{
    const QList<QAction *> list = entries(actions);
    QStringList texts;
    for (QAction *a : list)
        texts << a->text();
    const QStringList done = assigned(texts);
    // done has the same length and order as list, so index i matches, and setText runs only for
    // texts that changed.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i]->text() != done[i])
            list[i]->setText(done[i]);
}

QStringList clashesIn(const QList<QAction *> &actions, const QString &path)
{
    QStringList out;
    QSet<QChar> used;
    // All marked letters of the menu are collected first, so the "has no letter" test below also
    // sees letters taken by later entries.
    for (QAction *a : entries(actions))
        if (const QChar c = marked(a->text()); !c.isNull())
            used.insert(c);
    QHash<QChar, QString> taken; // letter -> plain text of its entry
    for (QAction *a : entries(actions)) {
        const QString p = plain(a->text());
        const QChar c = marked(a->text());
        if (c.isNull()) {
            // Long menus run out of letters: an entry may go without one
            // only when every letter of its text is taken.
            bool free = false;
            // For example, in a menu that already uses a, b and c, "Cab" has no free letter and is
            // not reported.
            for (const QChar k : p)
                free = free || (usable(k) && !used.contains(k.toLower()));
            if (free)
                out << path + QStringLiteral(": ") + p + QStringLiteral(" has no letter");
            continue;
        }
        // Two entries may share a letter only when their plain texts are equal, as assigned()
        // allows for one entry shown in two places.
        if (taken.contains(c) && taken.value(c) != p)
            out << path + QStringLiteral(": ") + p + QStringLiteral(" shares ") + QString(c).toUpper() +
                       QStringLiteral(" with ") + taken.value(c);
        taken.insert(c, p);
    }
    return out;
}

// The entries, then the entries of each submenu, all the way down.
void assignTree(const QList<QAction *> &actions)
{
    assignActions(actions);
    for (QAction *a : actions)
        if (a->menu())
            assignTree(a->menu()->actions());
}

// A submenu's entries are reported under prefix + its title.
QStringList clashesTree(const QList<QAction *> &actions, const QString &path, const QString &prefix)
{
    QStringList out = clashesIn(actions, path);
    for (QAction *a : actions)
        if (a->menu()) {
            // Each submenu's title becomes its path, and title plus " > " becomes the prefix for
            // its own submenus: "menu bar", then "File", then "File > Recent".
            const QString title = prefix + plain(a->text());
            out << clashesTree(a->menu()->actions(), title, title + QStringLiteral(" > "));
        }
    return out;
}

} // namespace

QChar marked(const QString &text)
{
    // Stops one character short of the end, so a final lone "&" marks nothing. "&&" pairs are
    // stepped over together, so "Fish && &Chips" gives c.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

QStringList assigned(const QStringList &texts)
{
    QStringList out = texts;
    QSet<QChar> used;
    QHash<QString, QChar> byText; // plain text -> its letter
    // First pass: keep the letters marked already, first come first served.
    QList<bool> keep(texts.size(), false);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QChar c = marked(texts[i]);
        const QString p = plain(texts[i]);
        if (c.isNull())
            continue;
        // A text seen before keeps its mark only if it marks the same letter as its first
        // occurrence; otherwise it is marked again in the second pass.
        if (byText.contains(p)) {
            keep[i] = byText.value(p) == c;
            continue;
        }
        // A letter already taken by a different text is dropped here and replaced in the second
        // pass.
        if (used.contains(c))
            continue;
        used.insert(c);
        byText.insert(p, c);
        keep[i] = true;
    }
    // Second pass: the rest take a free letter.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (keep[i])
            continue;
        const QString p = plain(texts[i]);
        qsizetype at = -1;
        if (byText.contains(p)) {
            // A text equal to one that already has a letter gets that letter at its first
            // case-insensitive position in the text.
            at = p.indexOf(byText.value(p), 0, Qt::CaseInsensitive);
        } else {
            // The first choice is a free usable character that starts a word; with s taken, "Save
            // As" gets a. The second choice is any free usable character.
            for (qsizetype k = 0; k < p.size() && at < 0; ++k)
                if (usable(p[k]) && (k == 0 || !p[k - 1].isLetterOrNumber()) && !used.contains(p[k].toLower()))
                    at = k;
            for (qsizetype k = 0; k < p.size() && at < 0; ++k)
                if (usable(p[k]) && !used.contains(p[k].toLower()))
                    at = k;
            if (at >= 0) {
                used.insert(p[at].toLower());
                byText.insert(p, p[at].toLower());
            }
        }
        // With no free letter, the text loses any mark it had and is left plain.
        out[i] = at >= 0 ? markedAt(texts[i], at) : p;
    }
    return out;
}

void assign(QMenu *menu)
{
    if (menu)
        assignTree(menu->actions());
}

void assign(QMenuBar *bar)
{
    if (bar)
        assignTree(bar->actions());
}

void assignWindow(QWidget *window)
{
    if (!window)
        return;
    for (QMenuBar *bar : window->findChildren<QMenuBar *>())
        assign(bar);
}

QStringList clashes(QMenu *menu, const QString &path)
{
    // menu is used without a null check here, unlike in assign().
    return clashesTree(menu->actions(), path, path + QStringLiteral(" > "));
}

QStringList clashes(QMenuBar *bar) { return clashesTree(bar->actions(), QStringLiteral("menu bar"), QString()); }

} // namespace Mnemonics
