#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class AppContext;

// The three character keypads: tool windows at the right screen edge that
// stay on top and never take the keyboard focus from the editor; clicking a
// key inserts its entity after the selection of the active document.
class KeypadWindow : public QWidget {
    Q_OBJECT
public:
    enum Kind { Greek, Extended, Extra };
    using Rows = std::vector<QStringList>;

    // insert receives the key's text; it is SelectionInsert on the active
    // document.
    KeypadWindow(Kind kind, AppContext &ctx, std::function<void(const QString &)> insert, QWidget *parent = nullptr);

    static const Rows &rows(Kind kind);
    static QString caption(Kind kind);
    static QString formName(Kind kind);
    // The character a key shows for its entity text.
    static QString display(const QString &entity);

    // Shows the window at the right screen edge without activating it.
    void open();

private:
    Kind m_kind;
    AppContext &m_ctx;
    std::function<void(const QString &)> m_insert;
};
