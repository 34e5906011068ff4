#pragma once

#include <QMainWindow>
#include <QMap>
#include <QStringList>

class QTextBrowser;

// Orvanta's help window: the pages of AppDir/help, found by context number
// through help/contexts.txt; context 0 and numbers without a page show
// Orvanta's contents page.
class OrvantaHelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit OrvantaHelpWindow(const QString &helpDir, QWidget *parent = nullptr);
    QString pageForContext(int context) const;
    void showContext(int context);
    QTextBrowser *browser() const { return m_browser; }

private:
    QString m_dir;
    QMap<int, QString> m_contexts;
    QTextBrowser *m_browser;
};

// orvanta --convert INPUT OUTPUT: reads INPUT as Open does (Pexscript or
// HotDog) and writes OUTPUT as Save As does. Messages go to standard error;
// returns the exit code (0 on success, 1 when nothing was written).
int runOrvantaConvert(const QString &input, const QString &output);
