#pragma once

#include "generators/LinkAddress.h"

#include <QDialog>
#include <QHash>

class AppContext;
class QLineEdit;
class QRadioButton;

// The External Link dialog (external_link): assembles an address from a
// resource type and its fields into the URL box. It is the link picker: OK
// leaves the URL box's text in the link result slot, Cancel the empty text.
class ExternalLinkDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExternalLinkDialog(AppContext &ctx, QWidget *parent = nullptr);

    QLineEdit *field(const QString &name) const { return m_fields.value(name); }
    QLineEdit *url() const { return m_url; }
    void chooseType(LinkAddress::Type type);
    LinkAddress current() const;

    void accept() override;
    void reject() override;

private:
    void assemble();

    AppContext &m_ctx;
    QHash<QString, QLineEdit *> m_fields;
    QList<QRadioButton *> m_types;
    QLineEdit *m_url = nullptr;
    LinkAddress::Type m_type = LinkAddress::Http;
};

