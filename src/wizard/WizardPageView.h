#pragma once

#include "wizard/WizardScript.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <functional>

class AppContext;
class QLineEdit;
class QWidget;
class WizardSession;

// The live controls of a wizard page, as the Wizard Player and Orvanta's
// test run show them: made inside a host window at (left + 128, top + 8),
// named like the host's template controls ("real_tbox(1)" ...), and wired to
// the session, so typed text, ticks, chosen items and the selecter clicks
// (open dialog or colour dialog filling the linked text boxes) go into the
// wizard's run-time values.
class WizardPageView : public QObject {
    Q_OBJECT
public:
    WizardPageView(AppContext &ctx, WizardSession &session, QWidget *host);

    // Where the PageArea's top-left corner lies in the host; (128, 8)
    // unless the host moves it.
    void setOrigin(QPoint origin) { m_origin = origin; }
    QPoint origin() const { return m_origin; }
    // The folder in which a file selecter's open dialog starts, asked at
    // each click: e.g. the folder of the document that the wizard's HTML
    // goes into. Empty (or no function) starts in the folder last used.
    void setStartFolder(std::function<QString()> folder) { m_startFolder = std::move(folder); }

    // Makes the controls of the session's current page (check boxes, file
    // selecters, colour selecters, images, labels, text boxes, lists).
    void show();
    // Removes them. Never called from a page control's own signal.
    void clear();
    const QList<QWidget *> &controls() const { return m_controls; }

    void chooseFile(int selecter);
    void chooseColour(int colour);

private:
    void fillLinked(const QString &link, const QString &text);
    void place(QWidget *w, int left, int top, int width, int height);

    AppContext &m_ctx;
    WizardSession &m_session;
    QWidget *m_host;
    QPoint m_origin{PageArea::Left, PageArea::Top};
    std::function<QString()> m_startFolder;
    QString m_chosenFolder; // where this view's last file was chosen
    QList<QWidget *> m_controls;
    QList<QLineEdit *> m_textBoxes; // by text box index on the current page
};
