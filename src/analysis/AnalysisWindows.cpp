/*
 * Holds the two analysis dialogs and the driver of the compliance check. TagSummaryWindow counts
 * browser-specific tags once, at construction, and shows three fixed lines. ComplianceQuestion is
 * a modal four-button question reused for every tag BrowserTags::check finds, its answer passed
 * back through ask. runComplianceCheck ties them to the active document and reports when no listed
 * tag was found.
 */
#include "analysis/AnalysisWindows.h"

#include "analysis/BrowserTags.h"
#include "core/AppContext.h"
#include "editor/DocumentHost.h"
#include "widgets/WindowPlacement.h"
#include "editor/EditorDocument.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Plain-text format keeps markup-like characters in a label's text from being read as rich text.
QLabel *namedLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}
} // namespace

TagSummaryWindow::TagSummaryWindow(EditorBuffer *buf, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("compliance"));
    setWindowTitle(QStringLiteral("Tag summary"));
    BrowserTags::Counts c;
    if (buf) {
        // The caret is put back after the text is read, so the summary leaves the editor's
        // position as it was.
        const qint64 caret = buf->caret();
        // The summary reads one UTF-8 copy of the whole document, unlike the compliance check,
        // which reads it in pieces.
        c = BrowserTags::summarise(buf->utf8(0, buf->length()));
        buf->setCaret(caret);
    }
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(namedLabel(BrowserTags::netscapeLine(c.netscape), "ns_text", this));
    lay->addWidget(namedLabel(BrowserTags::explorerLine(c.explorer), "explore_text", this));
    lay->addWidget(namedLabel(BrowserTags::mosaicLine(c.mosaic), "mosaic_text", this));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addStretch(1);
    lay->addSpacing(8);
    lay->addLayout(row);
    // With the fixed-size hint, the fixed size constraint keeps the window at its layout's size,
    // so it cannot be resized.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    if (parent)
        setWindowIcon(parent->windowIcon());
    adjustSize();
    centreOnScreen(this);
}

ComplianceQuestion::ComplianceQuestion(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("long_compliance"));
    setWindowTitle(QStringLiteral("Compliance Check"));
    // Modal, so exec in ask holds the check's loop until an answer is given.
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(namedLabel(QStringLiteral("This tag will only work with"), "Label1", this));
    m_tagType = namedLabel(QString(), "tag_type", this);
    QFont f = m_tagType->font();
    f.setBold(true);
    m_tagType->setFont(f);
    top->addWidget(m_tagType);
    top->addStretch(1);
    lay->addLayout(top);
    auto *q = namedLabel(QStringLiteral("Do you wish to comment out the tag?  This will render the tag useless, but it "
                                        "will still be in the HTML source."),
                         "Label2", this);
    q->setWordWrap(true);
    q->setMinimumWidth(380);
    lay->addWidget(q);
    auto *row = new QHBoxLayout;
    const struct {
        const char *name;
        const char *text;
        int choice;
    } buttons[] = {{"Command2", "Comment &Out", 1},
                   {"Command3", "Comment Out &All", 2},
                   {"Command4", "&Skip", 3},
                   {"Command1", "Cancel", 4}};
    for (const auto &b : buttons) {
        auto *pb = new QPushButton(QString::fromLatin1(b.text), this);
        pb->setObjectName(QString::fromLatin1(b.name));
        // With auto-default off on all four buttons, none becomes the default on focus, so Enter
        // does not pick an answer by itself.
        pb->setAutoDefault(false);
        const int choice = b.choice;
        // Each button records its number before done, so both choice() and exec's result give 1 to
        // 4.
        connect(pb, &QPushButton::clicked, this, [this, choice] {
            m_choice = choice;
            done(choice);
        });
        row->addWidget(pb);
    }
    lay->addLayout(row);
    lay->setSizeConstraint(QLayout::SetFixedSize);
    if (parent)
        setWindowIcon(parent->windowIcon());
    adjustSize();
    centreOnScreen(this);
}

void ComplianceQuestion::setTagType(const QString &worksWith)
{
    m_tagType->setText(QString(worksWith).replace(QStringLiteral("&&"), QStringLiteral("&")));
}

void ComplianceQuestion::reject()
{
    // Esc and the close button come here, so closing the window counts as Cancel and stops the
    // check.
    m_choice = BrowserTags::Cancel;
    done(BrowserTags::Cancel);
}

int ComplianceQuestion::ask(const QString &worksWith)
{
    setTagType(worksWith);
    // Reset before each exec so an answer left from the previous tag is never returned again.
    m_choice = BrowserTags::Cancel;
    exec();
    return m_choice;
}

void runComplianceCheck(DocumentHost &main)
{
    EditorDocument *doc = main.activeDocument();
    if (!doc)
        return;
    // One question dialog on the stack serves every prompt of the run and goes away when the check
    // returns.
    ComplianceQuestion question(&main);
    // The callback hands ask's answer straight back, so check compares it with its own choice
    // constants.
    const bool found = BrowserTags::check(doc->buffer(), [&](const QString &text) { return question.ask(text); });
    if (!found)
        main.context().prompts().message(BrowserTags::noTagsText(), QStringLiteral("Pexora"));
}
