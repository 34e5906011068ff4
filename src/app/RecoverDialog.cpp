/*
 * Shows the unsaved documents found at start-up as a table with one checkable row per recovery
 * entry, and every row starts ticked. Each row's position always matches the entry's index in
 * m_entries, because fill() rebuilds the table from that list in order. Recover passes the ticked
 * entries on through recoverRequested and then accepts. Discard asks first, then deletes the
 * ticked copies and refills the table. Later rejects and leaves every entry untouched.
 */
#include "app/RecoverDialog.h"

#include "app/RecoveryController.h"
#include "core/AppContext.h"
#include "widgets/WindowPlacement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Sets a Latin-1 object name on the widget and returns the same pointer, so a widget can be
// created and named in one expression.
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

RecoverDialog::RecoverDialog(AppContext &ctx, QList<RecoveryEntry> entries, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_entries(std::move(entries))
{
    setObjectName(QStringLiteral("frmRecover"));
    setWindowTitle(QStringLiteral("Recover Documents"));
    auto *lay = new QVBoxLayout(this);
    auto *intro = named(new QLabel(QStringLiteral("Pexora did not end normally. These documents had changes that "
                                                  "were not saved. Tick the ones to recover:"),
                                   this),
                        "lblRecoverIntro");
    intro->setWordWrap(true);
    lay->addWidget(intro);
    m_list = named(new QTreeWidget(this), "lstDocuments");
    m_list->setHeaderLabels({QStringLiteral("Document"), QStringLiteral("Saved"), QStringLiteral("First changed line")});
    m_list->setRootIsDecorated(false);
    m_list->setAccessibleName(QStringLiteral("Documents to recover"));
    m_list->setMinimumSize(640, 160);
    // Ties the introductory label to the list it describes.
    intro->setBuddy(m_list);
    lay->addWidget(m_list, 1);

    auto *recoverB = named(new QPushButton(QStringLiteral("&Recover"), this), "cmdRecover");
    auto *discardB = named(new QPushButton(QStringLiteral("&Discard"), this), "cmdDiscard");
    auto *laterB = named(new QPushButton(QStringLiteral("&Later"), this), "cmdLater");
    auto *helpB = named(new QPushButton(QStringLiteral("Help"), this), "cmdHelp");
    // As the default button, Recover is what Enter triggers.
    recoverB->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : {recoverB, discardB, laterB, helpB})
        row->addWidget(b);
    lay->addLayout(row);
    connect(recoverB, &QPushButton::clicked, this, &RecoverDialog::recover);
    connect(discardB, &QPushButton::clicked, this, &RecoverDialog::discard);
    // Later only rejects, so neither the store nor m_entries is touched and every copy is still
    // there next time.
    connect(laterB, &QPushButton::clicked, this, &QDialog::reject);
    // Help does nothing when no showHelp callback has been set in the context.
    connect(helpB, &QPushButton::clicked, this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpContext);
    });
    // The rows are filled before sizing, so the columns fit their real contents and adjustSize()
    // accounts for them.
    fill();
    m_list->header()->resizeSections(QHeaderView::ResizeToContents);
    adjustSize();
    centreOnScreen(this);
}

void RecoverDialog::fill()
{
    // fill() runs again after a discard, so without clear() the old rows would stay and row
    // indexes would no longer match m_entries.
    m_list->clear();
    for (const RecoveryEntry &e : m_entries) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, e.document);
        // The stored time is shown in local time.
        item->setText(1, e.written.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        // This reads the document's file from disk for each row while the table is built.
        item->setText(2, RecoveryController::firstChange(e));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
}

// Returns the ticked rows in ascending order; these are also indexes into m_entries.
QList<int> RecoverDialog::ticked() const
{
    QList<int> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked)
            out << i;
    return out;
}

void RecoverDialog::recover()
{
    QList<RecoveryEntry> chosen;
    for (int i : ticked())
        chosen << m_entries[i];
    // The signal is emitted before accept(), so listeners restore the chosen entries while the
    // dialog is still open; chosen keeps the table's order.
    emit recoverRequested(chosen);
    accept();
}

void RecoverDialog::discard()
{
    const QList<int> rows = ticked();
    // With nothing ticked, no question is asked.
    if (rows.isEmpty())
        return;
    const auto answer = m_ctx.prompts().question(
        QStringLiteral("Discard the changes of the ticked documents? They cannot be recovered afterwards."),
        windowTitle(), Prompts::Buttons::YesNo, Prompts::Icon::Exclamation, Prompts::Answer::No);
    if (answer != Prompts::Answer::Yes)
        return;
    // Works from the highest row down, so removing one entry does not shift the ones still to go;
    // with rows {1, 3}, removing 1 first would turn entry 3 into 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        RecoveryStore::discard(m_entries[*it].fileName);
        m_entries.removeAt(*it);
    }
    fill();
    // After the last entry is discarded the dialog closes as accepted, although nothing was
    // recovered.
    if (m_entries.isEmpty())
        accept();
}
