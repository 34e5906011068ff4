#pragma once

#include <QDialog>

class AppContext;
class EditorBuffer;
class DocumentHost;
class QLabel;

// The tag summary window (compliance): three counts of browser-specific tags.
class TagSummaryWindow : public QDialog {
    Q_OBJECT
public:
    TagSummaryWindow(EditorBuffer *buf, QWidget *parent = nullptr);
};

// The compliance check's question (long_compliance), shown modally for each
// listed tag. choice() is 1 Comment Out, 2 Comment Out All, 3 Skip or
// 4 Cancel (also when the window is closed otherwise).
class ComplianceQuestion : public QDialog {
    Q_OBJECT
public:
    explicit ComplianceQuestion(QWidget *parent = nullptr);
    // Shows the works-with text of the table ("Netscape && Explorer.") as
    // the label shows text: "Netscape & Explorer.".
    void setTagType(const QString &worksWith);
    int choice() const { return m_choice; }
    // Asks and returns the answer.
    int ask(const QString &worksWith);

protected:
    void reject() override;

private:
    QLabel *m_tagType;
    int m_choice = 0;
};

// Runs the compliance check on the active document of the main window,
// asking with ComplianceQuestion, and reports when no listed tag was found.
void runComplianceCheck(DocumentHost &main);

