#pragma once

#include <QMainWindow>
#include <QMap>

class QTextBrowser;

// A program's own help viewer: HTML pages from AppDir/help, with back,
// forward and a contents link. Context numbers map to pages through
// help/contexts.txt ("NUMBER page.html" per line). Pexora and Orvanta share
// the folder; each has its own contents context (Pexora's is 0).
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(const QString &helpDir, QWidget *parent = nullptr)
        : HelpWindow(helpDir, QStringLiteral("Pexora"), 0, QStringLiteral("index.html"), parent)
    {
    }
    // program: the name in the title ("Orvanta Help"); contentsContext and
    // fallback: the contents page's context, and its page when contexts.txt
    // lacks it.
    HelpWindow(const QString &helpDir, const QString &program, int contentsContext, const QString &fallback,
               QWidget *parent = nullptr);

    // 0 opens the contents page, as does a context without a page. The
    // first showing sizes the window to fit its screen's free area (at most
    // the size it was given) and centres it there.
    void showContext(int context);
    QString pageForContext(int context) const;
    QTextBrowser *browser() const { return m_browser; }

private:
    QString m_dir;
    QString m_title;
    QString m_contents;
    QMap<int, QString> m_contexts;
    QTextBrowser *m_browser;
    bool m_placed = false;
};
