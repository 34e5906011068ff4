/*
 * Shared base of the element dialogs. It sets up a modeless, fixed-size window with an icon and
 * keeps the buffer source and the last colour chosen. It centres the dialog on its first show and
 * offers helpers that build named boxes, labelled buddies and radio buttons, and that tie colour
 * swatches to text.
 */
#include "generators/GeneratorDialog.h"

#include "core/AppContext.h"
#include "core/ColourCodec.h"
#include "widgets/ColourSwatch.h"
#include "widgets/Icons.h"
#include "widgets/WindowPlacement.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

GeneratorDialog::GeneratorDialog(AppContext &ctx, BufferSource buffer, const QString &name, const QString &caption,
                                 QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_buffer(std::move(buffer))
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowIcon(QIcon(Icons::globe(32)));
    setModal(false);
}

void GeneratorDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centring only on the first show keeps any position the user chose when the dialog is hidden
    // and shown again.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
}

void GeneratorDialog::chooseColour(ColourSwatch *swatch, const std::function<void(const QString &)> &setText)
{
    const std::optional<QColor> c = m_ctx.prompts().colour(m_lastColour, QString());
    // A cancelled prompt gives no value, and an invalid colour is treated the same way; either
    // leaves the swatch, the text and m_lastColour unchanged.
    if (!c || !c->isValid())
        return;
    m_lastColour = *c;
    swatch->setColour(*c);
    setText(ColourCodec::htmlOf(*c));
}

void GeneratorDialog::followText(ColourSwatch *swatch, const QString &text)
{
    const QColor c = QColor::fromString(text.trimmed());
    // Text that names no colour, such as a half-typed "#12", leaves the swatch on its previous
    // colour.
    if (c.isValid() && !text.trimmed().isEmpty())
        swatch->setColour(c);
}

QLineEdit *GeneratorDialog::lineEdit(const char *name, int width)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QLabel *GeneratorDialog::label(const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, this);
    l->setBuddy(buddy);
    // The accessible name drops ampersands and colons, so "&Width:" becomes "Width".
    buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    return l;
}

QRadioButton *GeneratorDialog::radio(const char *name, const QString &text)
{
    // The button is created without a parent; adding it to a layout gives it one.
    auto *b = new QRadioButton(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
