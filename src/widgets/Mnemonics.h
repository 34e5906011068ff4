#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Keyboard letters (Alt+letter) for menus. Every title of a menu bar and
// every entry of a menu gets a letter of its own among its neighbours, so
// that Alt+letter opens a menu instead of typing the letter into the
// document, and a letter inside an open menu picks one entry.
namespace Mnemonics {

// The letter an entry's text marks with "&" (lower case), or a null
// character when it marks none. "&&" is a literal ampersand.
QChar marked(const QString &text);

// Gives each text a letter of its own. A text that marks a letter nobody
// before it took keeps it; the others get the first free letter that starts
// a word, else the first free letter or digit of the text. Texts equal but
// for their "&" (the same entry shown in two places, only one at a time)
// share a letter. A text with no free letter is left as it is.
QStringList assigned(const QStringList &texts);

// Applies assigned() to the titles of the menu bar's menus, and to the
// entries of each menu (and of its submenus, recursively).
void assign(QMenuBar *bar);
void assign(QMenu *menu);

// Every menu bar of the window, with all their menus.
void assignWindow(QWidget *window);

// For tests: "menu: entry" for each entry (separators and entries without
// text aside) that shares its letter with a neighbour, or has none although
// a letter of its text is free (a long menu runs out of letters).
QStringList clashes(QMenuBar *bar);
QStringList clashes(QMenu *menu, const QString &path);

} // namespace Mnemonics
