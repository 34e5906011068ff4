/*
 * The modeless Find dialog builds its widgets and sends each button press to FindCommands, acting
 * on whatever buffer the activeBuffer callback returns at that moment. The search text, replace
 * text, case and direction live in the SearchState held by AppContext, which every instance of the
 * dialog shares with the Search menu's commands. openFor fills the boxes from that state or the
 * selection and marks the search fresh. The checkbox and radio buttons write to the state as they
 * are clicked, and Cancel stores the boxes back.
 */
#include "editing/FindDialog.h"

#include "core/AppContext.h"
#include "widgets/WindowPlacement.h"
#include "editing/FindCommands.h"
#include "editing/SearchState.h"
#include "editor/EditorBuffer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FindDialog::FindDialog(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_activeBuffer(std::move(activeBuffer))
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);

    auto *label1 = new QLabel(QStringLiteral("Fi&nd What:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    label1->setBuddy(m_text1);
    auto *label2 = new QLabel(QStringLiteral("Replace with"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_text2 = new QLineEdit(this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    label2->setBuddy(m_text2);

    // Only Replace is the default button, so Enter in either line edit presses Replace rather than
    // Find; the other buttons have autoDefault off, so taking focus does not make them the Enter
    // target.
    m_find = new QPushButton(QStringLiteral("&Find"), this);
    m_find->setObjectName(QStringLiteral("cmdFind"));
    m_find->setAutoDefault(false);
    m_replace = new QPushButton(QStringLiteral("Replace"), this);
    m_replace->setObjectName(QStringLiteral("Command1"));
    m_replace->setDefault(true);
    m_replaceAll = new QPushButton(QStringLiteral("Replace All"), this);
    m_replaceAll->setObjectName(QStringLiteral("Command2"));
    m_replaceAll->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdcancel"));
    m_cancel->setAutoDefault(false);

    m_case = new QCheckBox(QStringLiteral("Match &Case"), this);
    m_case->setObjectName(QStringLiteral("chkCase"));
    auto *dir = new QGroupBox(QStringLiteral("Direction"), this);
    dir->setObjectName(QStringLiteral("Frame1"));
    m_up = new QRadioButton(QStringLiteral("&Up"), dir);
    m_up->setObjectName(QStringLiteral("optDirection(0)"));
    m_down = new QRadioButton(QStringLiteral("&Down"), dir);
    m_down->setObjectName(QStringLiteral("optDirection(1)"));
    auto *dirLay = new QHBoxLayout(dir);
    dirLay->addWidget(m_up);
    dirLay->addWidget(m_down);

    auto *grid = new QGridLayout;
    grid->addWidget(label1, 0, 0);
    grid->addWidget(m_text1, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(m_text2, 1, 1);
    auto *opts = new QHBoxLayout;
    opts->addWidget(m_case);
    opts->addStretch(1);
    opts->addWidget(dir);
    grid->addLayout(opts, 2, 0, 1, 2);
    m_text1->setMinimumWidth(240);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_find);
    buttons->addWidget(m_replace);
    buttons->addWidget(m_replaceAll);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);

    auto *lay = new QHBoxLayout(this);
    lay->addLayout(grid, 1);
    lay->addLayout(buttons);
    lay->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_text1, &QLineEdit::textChanged, this, [this](const QString &t) { m_find->setEnabled(!t.isEmpty()); });
    connect(m_find, &QPushButton::clicked, this, &FindDialog::find);
    connect(m_replace, &QPushButton::clicked, this, &FindDialog::replace);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindDialog::replaceAll);
    connect(m_cancel, &QPushButton::clicked, this, &FindDialog::cancel);
    // These write straight into the shared state, so a new case or direction takes effect on the
    // next search without Cancel; clicked fires only on user clicks, not on the setChecked calls
    // in openFor.
    connect(m_case, &QCheckBox::clicked, this, [this](bool on) { state().matchCase = on; });
    connect(m_up, &QRadioButton::clicked, this, [this] { state().searchDown = false; });
    connect(m_down, &QRadioButton::clicked, this, [this] { state().searchDown = true; });

    m_find->setEnabled(false);
    if (QWidget *p = parentWidget())
        setWindowIcon(p->windowIcon());
}

SearchState &FindDialog::state() { return m_ctx.state<SearchState>(); }

void FindDialog::openFor(EditorBuffer *buf)
{
    SearchState &st = state();
    const QString selected = buf ? buf->selectedText() : QString();
    m_text1->setText(selected.isEmpty() ? st.searchText : selected);
    m_find->setEnabled(!m_text1->text().isEmpty());
    // A fresh search makes the next findNext start exactly at the caret instead of stepping past a
    // match that still sits there.
    st.freshSearch = true;
    if (st.matchCase)
        m_case->setChecked(true);
    (st.searchDown ? m_down : m_up)->setChecked(true);
    // Centring only when the dialog was hidden keeps a dialog the user has moved where it is when
    // the menu command is used again.
    const bool wasVisible = isVisible();
    show();
    if (!wasVisible)
        centreOnScreen(this);
    raise();
    activateWindow();
    m_text1->setFocus();
    // Selecting all lets typing replace the offered text at once.
    m_text1->selectAll();
}

void FindDialog::find()
{
    // The buffer is looked up on each press because the dialog is modeless and the active document
    // may have changed; with no document nothing happens.
    EditorBuffer *buf = m_activeBuffer();
    if (!buf)
        return;
    // Find stores the box text before searching; Replace and Replace All pass it as findText, and
    // the FindCommands functions store it themselves.
    state().searchText = m_text1->text();
    FindCommands::findNext(*buf, state(), m_ctx.prompts());
}

void FindDialog::replace()
{
    if (EditorBuffer *buf = m_activeBuffer())
        FindCommands::replaceOnce(*buf, state(), m_ctx.prompts(), m_text1->text(), m_text2->text());
}

void FindDialog::replaceAll()
{
    if (EditorBuffer *buf = m_activeBuffer())
        FindCommands::replaceAll(*buf, state(), m_ctx.prompts(), m_text1->text(), m_text2->text());
}

// Only Cancel, and Escape through reject, stores the replace text, which the Search menu's Replace
// Next then uses through the state.
void FindDialog::cancel()
{
    SearchState &st = state();
    st.searchText = m_text1->text();
    st.matchCase = m_case->isChecked();
    st.replaceText = m_text2->text();
    hide();
}

// Escape hides through cancel rather than QDialog::reject, so the same values are stored as by the
// Cancel button.
void FindDialog::reject() { cancel(); }

void FindDialog::closeEvent(QCloseEvent *e)
{
    // The title bar's close box hides the dialog without storing anything.
    e->accept();
    hide();
}
