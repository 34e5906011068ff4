#pragma once

#include "editor/EditorBuffer.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class AppContext;
class QLineEdit;
class QListWidget;

// The names of the anchors ("<A NAME=...") of a text, in order. A name is
// read from the ninth character after the match's start (past the opening
// quote) up to the next double quote, so an unquoted name loses its first
// character. A match must not follow a letter, digit or underscore.
QStringList anchorList(const EditorBuffer &buffer);

// The link chooser (frmjump) and its two anchor dialogs. They work on the
// buffer the given function returns: the active document at the moment of
// use (nullptr when none is open).
using BufferSource = std::function<EditorBuffer *()>;

class InsertTagDialog : public QDialog {
    Q_OBJECT
public:
    InsertTagDialog(AppContext &ctx, BufferSource buffer, QWidget *parent = nullptr);
    QLineEdit *tagName() const { return m_name; }
    void accept() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    AppContext &m_ctx;
    BufferSource m_buffer;
    QLineEdit *m_name;
};

class TagJumpDialog : public QDialog {
    Q_OBJECT
public:
    TagJumpDialog(AppContext &ctx, BufferSource buffer, QWidget *parent = nullptr);
    QLineEdit *gotoTag() const { return m_goto; }
    QListWidget *tagList() const { return m_list; }
    void accept() override;

private:
    AppContext &m_ctx;
    BufferSource m_buffer;
    QLineEdit *m_goto;
    QListWidget *m_list;
};

class LinkChooser : public QDialog {
    Q_OBJECT
public:
    LinkChooser(AppContext &ctx, BufferSource buffer, QWidget *parent = nullptr);

    void tagDestination(); // Command4
    void linkToTag();      // Command1
    void localLink();      // Command2
    void remoteLink();     // Command3

private:
    AppContext &m_ctx;
    BufferSource m_buffer;
};
