/*
 * Builds the three character keypads as small tool windows of entity keys. The static rows table
 * supplies each kind's entity strings, one list per keyboard row. The constructor turns each
 * entity into a fixed-size button labelled by display(); a click hands the raw entity text to the
 * insert callback. Window flags, the show-without-activating attribute and no-focus buttons
 * together keep the keyboard focus in the editor while keys are clicked. open() sizes the window
 * first, then docks it at the right edge of the primary screen.
 */
#include "editor/Keypads.h"

#include "core/AppContext.h"
#include "widgets/Icons.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Turns a braced list of ASCII literals into a QStringList, so the tables below can be written as
// plain C strings.
QStringList list(std::initializer_list<const char *> items)
{
    QStringList l;
    for (const char *i : items)
        l << QString::fromLatin1(i);
    return l;
}
} // namespace

// Each table is a function-local static, built on the first call and returned by reference, so
// every window of a kind shares one copy; each inner list is one visual row of keys.
const KeypadWindow::Rows &KeypadWindow::rows(Kind kind)
{
    static const Rows greek = {
        list({"A", "B", "&Gamma;", "&Delta;", "E", "Z", "H", "&Theta;", "I", "K", "&Lambda;", "M", "N", "&Xi;", "O"}),
        list({"&Pi;", "P", "&Sigma;", "T", "Y", "&Phi;", "X", "&Psi;", "&Omega;", "&alpha;", "&beta;", "&gamma;",
              "&delta;", "&vepsilon;"}),
        list({"&epsilon;", "&zeta;", "&eta;", "&vtheta;", "&theta;", "&iota;", "&kappa;", "&lambda;", "&mu;", "&nu;",
              "&xi;", "&omicron;", "&pi;"}),
        list({"&varpi;", "&rho;", "&varrho;", "&sigma;", "&vsigma;", "&tau;", "&upsilon;", "&phi;", "&varphi;", "&chi;",
              "&psi;", "&omega;"}),
    };
    static const Rows extended = {
        list({"&Agrave;", "&Aacute;", "&Acirc;", "&Atilde;", "&Auml;", "&Aring;", "&AElig;", "&Ccedil;", "&Egrave;",
              "&Eacute;", "&Ecirc;", "&Euml;", "&Igrave;", "&Iacute;", "&Icirc;"}),
        list({"&Iuml;", "&Ntilde;", "&Ograve;", "&Oacute;", "&Ocirc;", "&Otilde;", "&Ouml;", "&ETH;", "&Oslash;",
              "&Ugrave;", "&Uacute;", "&Ucirc;", "&Uuml;", "&Yacute;"}),
        list({"&THORN;", "&szlig;", "&agrave;", "&aacute;", "&acirc;", "&atilde;", "&auml;", "&aring;", "&aelig;",
              "&ccedil;", "&egrave;", "&eacute;", "&ecirc;"}),
        list({"&euml;", "&igrave;", "&iacute;", "&icirc;", "&iuml;", "&eth;", "&ntilde;", "&ograve;", "&oacute;",
              "&ocirc;", "&otilde;", "&ouml;"}),
        list({"&oslash;", "&ugrave;", "&uacute;", "&ucirc;", "&uuml;", "&yacute;", "&thorn;", "&yuml;"}),
    };
    static const Rows extra = {
        list({"&quot;", "&amp;", "&lt;", "&gt;", "&nbsp;", "&iexcl;", "&cent;", "&pound;", "&curren;", "&yen;",
              "&brvbar;", "&sect;", "&uml;", "&copy;", "&ordf;"}),
        list({"&laqno;", "&not;", "&shy;", "&reg;", "&hibar;", "&ordm;", "&plusmn;", "&sup2;", "&sup3;", "&acute;",
              "&micro;", "&para;", "&middot;", "&cedil;"}),
        list({"&sup1;", "&ordm;", "&raquo;", "&frac14;", "&frac12;", "&frac34;", "&iquest;"}),
    };
    // Extra breaks out of the switch, so every path, including a value outside the enum, ends at a
    // return.
    switch (kind) {
    case Greek: return greek;
    case Extended: return extended;
    case Extra: break;
    }
    return extra;
}

QString KeypadWindow::caption(Kind kind)
{
    switch (kind) {
    case Greek: return QStringLiteral("Greek Character Set");
    case Extended: return QStringLiteral("Extended Character Set");
    case Extra: break;
    }
    return QStringLiteral("Extra Characters");
}

// The returned name becomes the window's object name in the constructor.
QString KeypadWindow::formName(Kind kind)
{
    switch (kind) {
    case Greek: return QStringLiteral("greek_keypad");
    case Extended: return QStringLiteral("extended_keypad");
    case Extra: break;
    }
    return QStringLiteral("ex_keyboard");
}

// Text without a leading ampersand is shown as it is. Otherwise the table below is checked before
// Qt's HTML parser, so those names get the text the table gives them.
QString KeypadWindow::display(const QString &entity)
{
    if (!entity.startsWith(QLatin1Char('&')))
        return entity;
    // Names that browsers of the day knew but HTML today does not.
    static const QHash<QString, QString> old = {
        {"&vepsilon;", QStringLiteral("\u03f5")}, {"&vtheta;", QStringLiteral("\u03d1")},
        {"&varpi;", QStringLiteral("\u03d6")},    {"&varrho;", QStringLiteral("\u03f1")},
        {"&vsigma;", QStringLiteral("\u03c2")},   {"&varphi;", QStringLiteral("\u03d5")},
        {"&laqno;", QStringLiteral("\u00ab")},    {"&hibar;", QStringLiteral("\u00af")},
        {"&nbsp;", QStringLiteral("nbsp")},       {"&shy;", QStringLiteral("shy")},
    };
    if (old.contains(entity))
        return old.value(entity);
    // Parsing "&alpha;" as HTML yields the single Greek letter. When parsing yields an empty
    // string, the key shows the entity text itself.
    const QString s = QTextDocumentFragment::fromHtml(entity).toPlainText();
    return s.isEmpty() ? entity : s;
}

KeypadWindow::KeypadWindow(Kind kind, AppContext &ctx, std::function<void(const QString &)> insert, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_kind(kind)
    , m_ctx(ctx)
    , m_insert(std::move(insert))
{
    setObjectName(formName(kind));
    setWindowTitle(caption(kind));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    auto *picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    auto *grid = new QVBoxLayout(picture);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    int row = 0;
    for (const QStringList &keys : rows(kind)) {
        auto *r = new QHBoxLayout;
        r->setSpacing(3);
        // The row index sets the left indent: row 0 gets 0 px and row 3 gets 24 px.
        r->addSpacing(row * 8); // staggered like a keyboard
        for (const QString &k : keys) {
            auto *b = new QToolButton(picture);
            b->setObjectName(QStringLiteral("extend_key"));
            // The button keeps its entity in a property and its tooltip, while its face shows the
            // rendered character.
            b->setProperty("keyText", k);
            b->setText(display(k));
            b->setToolTip(k);
            b->setFocusPolicy(Qt::NoFocus);
            b->setFixedSize(28, 26);
            // The lambda captures the entity by value, so the inserted text is markup such as
            // "&alpha;", not the character shown on the key.
            connect(b, &QToolButton::clicked, this, [this, k] { m_insert(k); });
            r->addWidget(b);
        }
        r->addStretch(1);
        grid->addLayout(r);
        ++row;
    }
    lay->addWidget(picture);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *hide = new QPushButton(QStringLiteral("Hide"), this);
    hide->setObjectName(QStringLiteral("Hide"));
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("Help"));
    for (QPushButton *b : {hide, help}) {
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);
    // The help call is skipped when the context has no help handler set.
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(40);
    });
    lay->addLayout(buttons);
    // The fixed-size constraint makes the window exactly as large as its keys and buttons, so it
    // cannot be resized.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    setWindowIcon(QIcon(Icons::globe(32)));
}

void KeypadWindow::open()
{
    // adjustSize runs first, so the frame size used for placement matches the laid-out keys.
    adjustSize();
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        const QSize sz = frameGeometry().size();
        // QRect::right() is left + width − 1, hence the +1. With an available area 1920 wide
        // starting at 0 and a 400-pixel frame, x = 1919 + 1 − 400 = 1520, which puts the frame
        // flush with the edge; the vertical offset centres it.
        move(g.right() + 1 - sz.width(), g.top() + (g.height() - sz.height()) / 2);
    }
    // If no primary screen is reported, the window is shown wherever it already is.
    show();
    raise();
}
