#pragma once

#include <QDialog>
#include <functional>

class AppContext;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The program options dialog (program_options). Most check boxes change
// their setting at once; OK takes the text fields and saves the settings
// file; Cancel (and closing the window) reads the settings file back, which
// undoes the immediate changes.
class ProgramOptionsDialog : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> startColourTimer;     // one colour pass after the timer's delay
        std::function<void(int)> setPreviewInterval; // the real-time preview timer's interval
        std::function<void()> applyWrap;             // after OK: every editor follows NoWordWrap
        std::function<void()> optionsChanged;        // after OK: the others follow the settings
    };

    ProgramOptionsDialog(AppContext &ctx, Hooks hooks, QWidget *parent = nullptr);

    static constexpr int HelpContext = 67;

    // Fills every control from the settings record.
    void load();
    QTabWidget *tabs() const { return m_tabs; }

    // The refresh-time rule: a number from 0 to 65000, else "3000".
    static QString checkedRefreshTime(const QString &text);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void ok();
    void cancel();
    void chooseColour(bool tag);
    void showColour(bool tag);
    void buildRecoveryTab();
    void loadRecovery();
    void storeRecovery();
    void buildSpellingTab();
    void loadSpelling();
    void storeSpelling();
    void buildProblemsTab();
    void loadProblems();
    void storeProblems();

    AppContext &m_ctx;
    Hooks m_hooks;
    bool m_closingViaButton = false;
    QTabWidget *m_tabs;
    QRadioButton *m_fullPath;
    QRadioButton *m_nameOnly;
    QCheckBox *m_noWrap;
    QCheckBox *m_dontEdit;
    QCheckBox *m_noIndicators;
    QLineEdit *m_template;
    QCheckBox *m_noThumbs;
    QLineEdit *m_thumbLimit;
    QCheckBox *m_noTiler;
    QLineEdit *m_browser;
    QCheckBox *m_realtime;
    QLineEdit *m_delay;
    QCheckBox *m_colourise;
    QLineEdit *m_refresh;
    QPushButton *m_tagSwatch;
    QLineEdit *m_tagHtml;
    QPushButton *m_textSwatch;
    QLineEdit *m_textHtml;
    QCheckBox *m_bold;
    QCheckBox *m_italic;
    QCheckBox *m_recoveryOn = nullptr;
    QLineEdit *m_recoveryInterval = nullptr;
    QCheckBox *m_spellingOn = nullptr;
    QLineEdit *m_spellingLanguage = nullptr;
    QCheckBox *m_checkAsYouType = nullptr;
    QListWidget *m_rules = nullptr;
    quint32 m_tagColour = 0;
    quint32 m_textColour = 0;
};
