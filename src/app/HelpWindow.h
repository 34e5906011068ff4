#pragma once

#include <QMainWindow>
#include <QMap>

class QTextBrowser;

// The program's own help viewer: HTML pages from AppDir/help, with back,
// forward and a contents link. Context numbers map to pages through
// help/contexts.txt ("NUMBER page.html" per line).
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(const QString &helpDir, QWidget *parent = nullptr);

    // 0 opens the contents page.
    void showContext(int context);
    QString pageForContext(int context) const;
    QTextBrowser *browser() const { return m_browser; }

private:
    QString m_dir;
    QMap<int, QString> m_contexts;
    QTextBrowser *m_browser;
};
