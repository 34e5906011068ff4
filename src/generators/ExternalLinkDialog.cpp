/*
 * Lets the user build a link address from a resource type and per-type boxes, showing the
 * assembled address live in the URL box. Checking a type's radio button runs chooseType, which
 * enables only that type's boxes and reassembles. Every text change in any box also reassembles,
 * through current() and LinkAddress::assemble. The URL box can be edited directly too. OK stores
 * its text in the shared context's linkResult and Cancel stores an empty string, and the caller
 * reads the result after the dialog closes.
 */
#include "generators/ExternalLinkDialog.h"

#include "core/AppContext.h"
#include "widgets/DialogButtons.h"
#include "widgets/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ExternalLinkDialog::ExternalLinkDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("external_link"));
    setWindowTitle(QStringLiteral("External Link"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);

    auto *typeBox = new QGroupBox(QStringLiteral("Resource Type"), this);
    typeBox->setObjectName(QStringLiteral("resource_type"));
    auto *tl = new QVBoxLayout(typeBox);
    // The order here gives each button its index, which the toggled handler casts to
    // LinkAddress::Type, so it must follow that enum's order.
    const std::pair<const char *, const char *> types[] = {
        {"rt_http", "HTTP"}, {"rt_ftp", "FTP"},   {"rt_gopher", "GOPHER"}, {"rt_mailto", "MAIL TO"}, {"rt_news", "NEWS"},
        {"rt_telnet", "TELNET"}, {"rt_wais", "WAIS"}, {"rt_file", "FILE"}, {"rt_nntp", "NNTP"}, {"rt_other", "OTHER"}};
    for (int i = 0; i < 10; ++i) {
        auto *rb = new QRadioButton(QString::fromLatin1(types[i].second), typeBox);
        rb->setObjectName(QString::fromLatin1(types[i].first));
        tl->addWidget(rb);
        m_types << rb;
        // Only the button being switched on acts; the one being switched off also emits toggled,
        // with false.
        connect(rb, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                chooseType(static_cast<LinkAddress::Type>(i));
        });
    }
    auto *other = new QLineEdit(typeBox);
    other->setObjectName(QStringLiteral("rt_othertext"));
    tl->addWidget(other);
    // The other-scheme box lives in m_fields with the element boxes, so it feeds current() and
    // reassembles on each change.
    m_fields.insert(other->objectName(), other);
    top->addWidget(typeBox);

    auto *fieldsBox = new QGroupBox(QStringLiteral("Elements"), this);
    auto *form = new QFormLayout(fieldsBox);
    const std::pair<const char *, const char *> fields[] = {
        {"el_address", "Address"},         {"el_path", "Path"},         {"el_file", "File"},
        {"el_tag", "Tag"},                 {"el_port", "Port"},         {"el_index", "Index"},
        {"el_resource", "Resource"},       {"el_typecode", "Type code"}, {"el_selectorstring", "Selector string"},
        {"el_emailaddress", "E-mail address"}, {"el_logonname", "Logon name"}, {"el_password", "Password"},
        {"el_newsgroup", "Newsgroup"}};
    for (const auto &[name, label] : fields) {
        auto *e = new QLineEdit(fieldsBox);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(260);
        form->addRow(QString::fromLatin1(label), e);
        m_fields.insert(e->objectName(), e);
    }
    top->addWidget(fieldsBox, 1);
    // The URL box itself is not connected, so anything typed there directly is overwritten by the
    // next change in any other box.
    for (QLineEdit *e : std::as_const(m_fields))
        connect(e, &QLineEdit::textChanged, this, &ExternalLinkDialog::assemble);

    auto *quick = new QGroupBox(QStringLiteral("Quick entry"), this);
    auto *ql = new QFormLayout(quick);
    m_url = new QLineEdit(quick);
    m_url->setObjectName(QStringLiteral("el_url"));
    ql->addRow(QStringLiteral("URL"), m_url);
    lay->addWidget(quick);

    addDialogButtons(this, lay, m_ctx, 47, QStringLiteral("Command2"), QStringLiteral("Command3"),
                     QStringLiteral("Command1"));

    // Opening: HTTP, every field empty, the address assembled and selected.
    m_types[0]->setChecked(true);
    chooseType(LinkAddress::Http);
    // Selecting the assembled address means the first keystroke replaces it.
    m_url->selectAll();
    m_url->setFocus();
    // SetFixedSize makes the dialog take the layout's size and keeps it from being resized.
    lay->setSizeConstraint(QLayout::SetFixedSize);
}

void ExternalLinkDialog::chooseType(LinkAddress::Type type)
{
    m_type = type;
    // On a direct call, checking the button emits toggled and enters chooseType once more; that
    // inner call finds the button checked and goes no deeper. This outer call then repeats the
    // same field update.
    if (!m_types[type]->isChecked())
        m_types[type]->setChecked(true);
    const QStringList on = LinkAddress::enabledFields(type);
    // A disabled box is made both read-only and disabled, and gets a grey base colour instead of
    // the dialog's own.
    for (const QString &name : LinkAddress::allFields()) {
        QLineEdit *e = m_fields.value(name);
        const bool enabled = on.contains(name);
        e->setReadOnly(!enabled);
        e->setEnabled(enabled);
        // Disabled fields show light grey (&HC0C0C0).
        QPalette p = e->palette();
        p.setColor(QPalette::Base, enabled ? palette().color(QPalette::Base) : QColor(0xC0, 0xC0, 0xC0));
        e->setPalette(p);
    }
    assemble();
}

LinkAddress ExternalLinkDialog::current() const
{
    LinkAddress a;
    a.type = m_type;
    // Every box is read, enabled or not, so the record also carries text left in other types'
    // boxes.
    auto t = [this](const char *n) { return m_fields.value(QString::fromLatin1(n))->text(); };
    a.otherScheme = t("rt_othertext");
    a.address = t("el_address");
    a.path = t("el_path");
    a.file = t("el_file");
    a.tag = t("el_tag");
    a.port = t("el_port");
    a.index = t("el_index");
    a.resource = t("el_resource");
    a.typeCode = t("el_typecode");
    a.selector = t("el_selectorstring");
    a.email = t("el_emailaddress");
    a.logon = t("el_logonname");
    a.password = t("el_password");
    a.newsgroup = t("el_newsgroup");
    return a;
}

void ExternalLinkDialog::assemble()
{
    // The boxes' textChanged connections exist before m_url is built, so this check keeps an early
    // call from reaching a null pointer.
    if (m_url)
        m_url->setText(current().assemble());
}

void ExternalLinkDialog::accept()
{
    // The URL box's text is taken as shown, including any direct edit made since the last
    // assembly.
    m_ctx.linkResult = m_url->text();
    QDialog::accept();
}

void ExternalLinkDialog::reject()
{
    // Cancel leaves an empty result, so no earlier link survives into the caller's read.
    m_ctx.linkResult.clear();
    QDialog::reject();
}
