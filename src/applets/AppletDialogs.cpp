/*
 * Builds and runs the applet dialogs that turn the user's settings into an APPLET block and put it
 * into the current document. openInsertJava shows one chooser whose buttons call openAppletDialog
 * with a form name; that function keeps one dialog per form in the context's AppletDialogsState
 * and reuses it while it lives. Every applet dialog derives from AppletDialog, which supplies
 * labelled number boxes, colour rows, the button row and the hidden Build row. Each subclass reads
 * its widgets into a settings struct and passes it to the matching block builder. On OK,
 * AppletDialog::ok settles number rules and defaults, asks the subclass for the block and hands it
 * to AppletInsert::run, and errors go to one shared JavaErrorWindow.
 */
#include "applets/AppletDialogs.h"
#include "core/DialogStart.h"

#include "applets/AnimatorDialog.h"
#include "core/AppContext.h"
#include "core/PathHelpers.h"
#include "markup/FileReference.h"
#include "widgets/DialogButtons.h"
#include "widgets/NumberBox.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace Applets {

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression; findChild and the form lookups depend on these names.
template <typename W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Converts a dialog colour number (blue * 65536 + green * 256 + red) to a QColor, so 255 gives
// pure red and 65536 gives pure blue. toDialog packs the channels back the same way, so
// toDialog(fromDialog(v)) returns v for any v below 16777216.
QColor fromDialog(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }
quint32 toDialog(const QColor &c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }

// Calls f when the box loses the focus or Enter is pressed in it.
class LeaveFilter : public QObject {
public:
    // The filter is a child of the box, so it is deleted with it; each call to onLeave adds
    // another filter, and all of them run.
    LeaveFilter(QLineEdit *box, std::function<void(bool enter)> f) : QObject(box), m_f(std::move(f))
    {
        box->installEventFilter(this);
    }
    // Returns false for every event, so the box still receives its own focus and key events.
    // Pressing Enter and then leaving the box calls f twice, first with true and then with false,
    // so callbacks must tolerate a repeat.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusOut)
            m_f(false);
        else if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter)
                m_f(true);
        }
        return false;
    }

private:
    std::function<void(bool)> m_f;
};

// The filter's lifetime is tied to the box through its parent, so the pointer from new is not
// kept.
void onLeave(QLineEdit *box, std::function<void(bool enter)> f) { new LeaveFilter(box, std::move(f)); }

bool isNumber(const QString &t, double *v = nullptr)
{
    bool ok = false;
    const double d = t.trimmed().toDouble(&ok);
    if (v)
        *v = d;
    return ok && !t.trimmed().isEmpty();
}

} // namespace

// ---------------------------------------------------------------------------

JavaErrorWindow::JavaErrorWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Non-modal so the applet dialog that raised the error stays usable; the text is plain and
    // selectable so paths in messages can be copied.
    setObjectName(QStringLiteral("java_error"));
    setWindowTitle(QStringLiteral("Message"));
    setModal(false);
    m_label = named(new QLabel(this), QStringLiteral("error_name"));
    m_label->setWordWrap(true);
    m_label->setMinimumWidth(320);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto *ok = named(new QPushButton(QStringLiteral("Ok"), this), QStringLiteral("Command1"));
    ok->setDefault(true);
    // Ok only hides the window, which stays alive for the next report until it is closed;
    // WA_DeleteOnClose, set in report, then deletes it.
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    top->addWidget(m_label, 1);
    lay->addLayout(top);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addStretch(1);
    lay->addLayout(row);
    setAccessibleName(QStringLiteral("Message"));
}

QString JavaErrorWindow::text() const { return m_label->text(); }

JavaErrorWindow *JavaErrorWindow::report(AppContext &ctx, QWidget *parent, const QString &text)
{
    // At most one error window per context: the QPointer in AppletDialogsState clears itself when
    // the window is deleted, so after a close the next report builds a new one. The parent is used
    // only at creation; later calls keep the first parent.
    QPointer<JavaErrorWindow> &w = ctx.state<AppletDialogsState>().error;
    if (!w) {
        w = new JavaErrorWindow(parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (parent)
            w->setWindowIcon(parent->windowIcon());
    }
    // adjustSize comes after the new text so the window fits the wrapped message, centring comes
    // after the resize, and raise brings an already open window to the front.
    w->show();
    w->m_label->setText(text);
    w->m_label->setAccessibleDescription(text);
    w->adjustSize();
    centreOnScreen(w);
    w->raise();
    return w;
}

// ---------------------------------------------------------------------------

AppletDialog::AppletDialog(AppContext &ctx, Applet applet, TargetProvider target, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_info(info(applet))
    , m_target(std::move(target))
{
    // m_info refers to the applet's entry from info(applet), which supplies the object name,
    // caption, defaults and messages used throughout the dialog.
    setObjectName(m_info.form);
    setWindowTitle(m_info.caption);
    setModal(false);
    if (parent)
        setWindowIcon(parent->windowIcon());
}

QLineEdit *AppletDialog::numberBox(const QString &name, const QString &text, const QString &fallback)
{
    // The fallback goes to this box's own leave rule; it is separate from the table's defaultWidth
    // and defaultHeight, which applyDefaults writes into boxes still empty at OK.
    auto *box = named(new QLineEdit(text, this), name);
    box->setMaximumWidth(80);
    checkNumberOnLeave(box, fallback, EmptyText::Stays);
    return box;
}

QLabel *AppletDialog::label(const QString &text, QWidget *buddy)
{
    // The buddy lets the label's & shortcut focus the box; the accessible name is the text without
    // the ampersand, so "&Width" is announced as "Width".
    auto *l = new QLabel(text, this);
    l->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return l;
}

QWidget *AppletDialog::colourRow(const QString &swatchName, const QString &buttonText, quint32 *colour)
{
    auto *w = new QWidget(this);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // The swatch's object name is the key for both m_colourValues and showColour's findChild
    // lookup, so each swatch name must be unique within a dialog.
    auto *swatch = named(new QLabel(w), swatchName);
    swatch->setFixedSize(40, 22);
    swatch->setAccessibleName(QString(buttonText).remove(QLatin1Char('&')));
    auto *button = named(new QPushButton(buttonText, w), swatchName + QStringLiteral("_set"));
    button->setAutoDefault(false);
    h->addWidget(button);
    h->addWidget(swatch);
    h->addStretch(1);
    // Stores a pointer to the subclass member holding the colour; the button lambda writes through
    // the same pointer, so the value lives in the dialog, not in the row.
    m_colourValues.insert(swatchName, colour);
    showColour(swatchName, *colour);
    connect(button, &QPushButton::clicked, this, [this, swatchName, colour] {
        // The colour prompt opens at the current colour; cancelling returns nothing and leaves
        // both the stored number and the swatch unchanged.
        const std::optional<QColor> c = m_ctx.prompts().colour(fromDialog(*colour));
        if (!c)
            return;
        *colour = toDialog(*c);
        showColour(swatchName, *colour);
    });
    return w;
}

void AppletDialog::showColour(const QString &swatchName, quint32 colour)
{
    // Found by object name among all descendants. The tooltip shows the raw dialog number and the
    // accessible description the #rrggbb form, so 255 is described as "#ff0000".
    auto *swatch = findChild<QLabel *>(swatchName);
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080;")
                              .arg(fromDialog(colour).name()));
    swatch->setToolTip(QString::number(colour));
    swatch->setAccessibleDescription(fromDialog(colour).name());
}

void AppletDialog::finish(QVBoxLayout *layout, const QString &okName, const QString &helpName,
                          const QString &cancelName, bool withBuild)
{
    // The standard buttons come with OK connected to accept; that connection is swapped for ok()
    // so a failed insert leaves the dialog open instead of closing it.
    const DialogButtons b = addDialogButtons(this, layout, m_ctx, m_info.helpContext, okName, helpName, cancelName);
    disconnect(b.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(b.ok, &QPushButton::clicked, this, [this] { ok(); });
    // Fixing the size first makes height() below the final visible height, and because the Build
    // row is placed outside the layout it does not enlarge the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (withBuild) {
        // Below the visible part of the window: reached only by moving the
        // keyboard focus, as the applet's own publishing aid.
        auto *hidden = new QWidget(this);
        auto *h = new QHBoxLayout(hidden);
        m_workDir = named(new QLineEdit(m_info.initialWorkDir, hidden), QStringLiteral("work_dir"));
        auto *lbl = new QLabel(QStringLiteral("Work directory"), hidden);
        lbl->setBuddy(m_workDir);
        m_workDir->setAccessibleName(QStringLiteral("Work directory"));
        auto *pick = named(new PictureButton(PictureButton::Open, hidden), QStringLiteral("imgOpenthree"));
        pick->setToolTip(QStringLiteral("Choose the work directory"));
        pick->setAccessibleName(QStringLiteral("Choose the work directory"));
        pick->setFocusPolicy(Qt::TabFocus);
        auto *buildButton = named(new QPushButton(QStringLiteral("Build"), hidden), QStringLiteral("Build"));
        buildButton->setAutoDefault(false);
        h->addWidget(lbl);
        h->addWidget(m_workDir, 1);
        h->addWidget(pick);
        h->addWidget(buildButton);
        hidden->setGeometry(0, height() + 40, width(), 40);
        // Whether left by Enter or by focus, the work directory is normalised, so "C:\web" becomes
        // "C:\web/" and a trimmed single character is left without a slash.
        onLeave(m_workDir, [this](bool) { m_workDir->setText(normaliseFolder(m_workDir->text())); });
        connect(pick, &PictureButton::clicked, this, [this] {
            // A cancelled directory choice gives an empty string and leaves the box as it was.
            const QString dir = m_ctx.pickDirectory(this);
            if (dir.isEmpty())
                return;
            m_workDir->setText(normaliseFolder(dir));
        });
        connect(buildButton, &QPushButton::clicked, this, &AppletDialog::build);
    }
    // Centred last, after the fixed size is known.
    centreOnScreen(this);
}

bool AppletDialog::ok()
{
    // Number rules run first so every number box holds its settled text before the target is
    // checked and the settings are read.
    applyNumberRules(this);
    // Without a provider, or when it gives no buffer, nothing is inserted, defaults are not
    // applied and the dialog stays open.
    AppletInsert::Target target = m_target ? m_target() : AppletInsert::Target();
    if (!target.buffer) {
        m_ctx.prompts().message(QStringLiteral("There is no document to put the applet in."), windowTitle(),
                                Prompts::Icon::Exclamation);
        return false;
    }
    applyDefaults();
    // beforeInsert lets a subclass stop the insert; returning false keeps the dialog open with its
    // values.
    if (!beforeInsert())
        return false;
    const std::optional<QString> text = block();
    QString error;
    // A builder that returns nothing (BlinkBull with a non-numeric velocity) is treated as
    // CopyFailed, so the user sees the copyFailure message, and no error window appears because
    // error stays empty.
    const AppletInsert::Result r = text ? AppletInsert::run(m_ctx.appDir(), m_info, target, *text, &error)
                                        : AppletInsert::Result::CopyFailed;
    if (r != AppletInsert::Result::Inserted) {
        m_ctx.prompts().message(m_info.copyFailure, windowTitle(), Prompts::Icon::Exclamation);
        if (!error.isEmpty())
            JavaErrorWindow::report(m_ctx, parentWidget(), error);
        return false;
    }
    // With unloadOnOk, deleteLater clears the dialog's QPointer slot, so the next openAppletDialog
    // builds a fresh dialog with its starting values; otherwise the hidden dialog keeps what was
    // entered.
    if (m_info.unloadOnOk) {
        hide();
        deleteLater();
    } else {
        hide();
    }
    return true;
}

void AppletDialog::cancel()
{
    if (m_info.unloadOnCancel) {
        hide();
        deleteLater();
    } else {
        hide();
    }
}

// Escape and the title-bar close button come through reject, so they follow the same
// unloadOnCancel rule as the Cancel button.
void AppletDialog::reject() { cancel(); }

void AppletDialog::build()
{
    // m_workDir exists only for dialogs finished with withBuild; without it the path is empty and
    // the first message is shown.
    const QString dir = m_workDir ? m_workDir->text() : QString();
    if (dir.isEmpty()) {
        JavaErrorWindow::report(m_ctx, parentWidget(), QStringLiteral("You need to specify a Publishing Directory"));
        return;
    }
    if (!PathHelpers::dirExists(dir)) {
        // invalidPath is a prefix, so the message ends with the directory exactly as typed.
        JavaErrorWindow::report(m_ctx, parentWidget(), m_info.invalidPath + dir);
        return;
    }
    QString error;
    // Copies the applet's class folder from the application directory into the work directory; a
    // specific error text from the copy is shown in preference to the generic classMissing
    // message.
    if (!PathHelpers::copyFolderFiles(m_ctx.appDir(), m_info.classFolder, dir, &error))
        JavaErrorWindow::report(m_ctx, parentWidget(), error.isEmpty() ? m_info.classMissing : error);
}

// ---------------------------------------------------------------------------

namespace {

// The "JAVA CLASS" heading with the applet's name.
QWidget *classHeading(QWidget *parent, const QString &name)
{
    // A bold fixed caption followed by the applet's name in a label named class_name.
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto *a = new QLabel(QStringLiteral("JAVA CLASS"), w);
    QFont f = a->font();
    f.setBold(true);
    a->setFont(f);
    auto *b = named(new QLabel(name, w), QStringLiteral("class_name"));
    h->addWidget(a);
    h->addWidget(b);
    h->addStretch(1);
    return w;
}

// The up-down bar beside a font size box: the box shows 100 minus the bar.
QScrollBar *sizeBar(QWidget *parent, const QString &name, QLineEdit *box, int lo, int hi)
{
    // The mapping is inverted so the bar's up arrow, which lowers its value, enlarges the font: a
    // box reading "14" puts the bar at 86, and moving it to 85 writes "15". Text that is not a
    // whole number leaves the bar at the value setRange gave it.
    auto *bar = named(new QScrollBar(Qt::Vertical, parent), name);
    bar->setRange(lo, hi);
    bar->setFixedHeight(box->sizeHint().height());
    bar->setAccessibleName(QStringLiteral("Font size up and down"));
    bool ok = false;
    const int v = box->text().toInt(&ok);
    if (ok)
        bar->setValue(100 - v);
    // Every value change rewrites the box, so code that moves the bar without wanting the text
    // replaced must block the bar's signals, as the leave handlers do.
    QObject::connect(bar, &QScrollBar::valueChanged, box, [box](int v) { box->setText(QString::number(100 - v)); });
    return bar;
}

} // namespace

ScrollerDialog::ScrollerDialog(AppContext &ctx, TargetProvider target, QWidget *parent)
    : AppletDialog(ctx, Applet::Scroller, std::move(target), parent)
{
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(classHeading(this, QStringLiteral("Scroller 1")));
    auto *g = new QGridLayout;
    // The second texts are the leave-rule fallbacks; the starting texts 400 and 40 match
    // ScrollerSettings' defaults.
    m_width = numberBox(QStringLiteral("scroll_width"), QStringLiteral("400"), QStringLiteral("200"));
    m_height = numberBox(QStringLiteral("scroll_height"), QStringLiteral("40"), QStringLiteral("40"));
    // Velocity gets no leave rule here; its text is passed to scrollerBlock as typed.
    m_velocity = named(new QLineEdit(QStringLiteral("1"), this), QStringLiteral("scroll_velocity"));
    m_velocity->setMaximumWidth(80);
    m_text = named(new QLineEdit(this), QStringLiteral("scroll_text"));
    m_text->setMinimumWidth(260);
    m_font = named(new QComboBox(this), QStringLiteral("scroll_font"));
    m_font->addItems(scrollerFonts());
    m_fontSize = named(new QLineEdit(QStringLiteral("14"), this), QStringLiteral("scroll_fontsize"));
    m_fontSize->setMaximumWidth(60);
    m_sizeBar = sizeBar(this, QStringLiteral("scroll_fontsize_m"), m_fontSize, 0, 99);
    // Text that is not a number is replaced with "1" only on Enter; leaving by focus keeps it.
    onLeave(m_fontSize, [this](bool enter) {
        double v = 0;
        if (!isNumber(m_fontSize->text(), &v)) {
            if (enter)
                m_fontSize->setText(QStringLiteral("1"));
            return;
        }
        // Sizes the bar cannot show (outside 1 to 100) keep their text; the
        // bar stays where it was.
        if (v >= 1 && v <= 100) {
            // The blocker stops the bar's valueChanged from rewriting the box, so a typed "14.5"
            // stays "14.5" while the bar moves to 86. With the 0 to 99 range, sizes 1 to 100 map
            // to bar values 99 to 0.
            const QSignalBlocker block(m_sizeBar);
            m_sizeBar->setValue(100 - int(v));
        }
    });
    m_bold = named(new QCheckBox(QStringLiteral("Bold"), this), QStringLiteral("font_bold"));
    m_italic = named(new QCheckBox(QStringLiteral("Italic"), this), QStringLiteral("font_italic"));
    int r = 0;
    g->addWidget(label(QStringLiteral("Message"), m_text), r, 0);
    g->addWidget(m_text, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Width"), m_width), r, 0);
    g->addWidget(m_width, r, 1);
    g->addWidget(label(QStringLiteral("Height"), m_height), r, 2);
    g->addWidget(m_height, r++, 3);
    g->addWidget(label(QStringLiteral("Velocity"), m_velocity), r, 0);
    g->addWidget(m_velocity, r++, 1);
    g->addWidget(label(QStringLiteral("Font"), m_font), r, 0);
    g->addWidget(m_font, r, 1);
    g->addWidget(label(QStringLiteral("Font Size"), m_fontSize), r, 2);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_fontSize);
    sizeRow->addWidget(m_sizeBar);
    sizeRow->addStretch(1);
    g->addLayout(sizeRow, r++, 3);
    auto *styleBox = new QGroupBox(QStringLiteral("Font Style"), this);
    auto *sh = new QHBoxLayout(styleBox);
    sh->addWidget(m_bold);
    sh->addWidget(m_italic);
    g->addWidget(styleBox, r++, 0, 1, 4);
    g->addWidget(colourRow(QStringLiteral("scroll_col"), QStringLiteral("BackColour"), &m_back), r, 0, 1, 2);
    g->addWidget(colourRow(QStringLiteral("scroll_fore_col"), QStringLiteral("ForeColour"), &m_fore), r++, 2, 1, 2);
    lay->addLayout(g);
    // On Enter the width and height boxes also go through numberOr with the same fallbacks given
    // to numberBox, 200 for width and 40 for height.
    for (QLineEdit *box : {m_width, m_height}) {
        const QString fallback = box == m_width ? QStringLiteral("200") : QStringLiteral("40");
        onLeave(box, [box, fallback](bool enter) {
            if (enter)
                box->setText(numberOr(box->text(), fallback, EmptyText::Stays));
        });
    }
    finish(lay, QStringLiteral("Command1"), QStringLiteral("Command3"), QStringLiteral("Command2"), true);
}

// Texts are copied untrimmed; the colours come from the members the colour rows update.
ScrollerSettings ScrollerDialog::settings() const
{
    ScrollerSettings s;
    s.width = m_width->text();
    s.height = m_height->text();
    s.velocity = m_velocity->text();
    s.message = m_text->text();
    s.font = m_font->currentIndex();
    s.fontSize = m_fontSize->text();
    s.bold = m_bold->isChecked();
    s.italic = m_italic->isChecked();
    s.backColour = m_back;
    s.foreColour = m_fore;
    return s;
}

// Only truly empty boxes are filled; a box holding spaces keeps them.
void ScrollerDialog::applyDefaults()
{
    if (m_width->text().isEmpty())
        m_width->setText(m_info.defaultWidth);
    if (m_height->text().isEmpty())
        m_height->setText(m_info.defaultHeight);
}

// ---------------------------------------------------------------------------

BlinkDialog::BlinkDialog(AppContext &ctx, Applet applet, TargetProvider target, QWidget *parent)
    : AppletDialog(ctx, applet, std::move(target), parent)
{
    // One class serves both blink applets and bull() decides which widgets exist. BlinkBull reuses
    // m_width as the area size, m_barWidth as the diameter and the first radio button as
    // anti-clockwise, and has no height box.
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(classHeading(this, bull() ? QStringLiteral("BlinkBull") : QStringLiteral("BlinkBars")));
    auto *g = new QGridLayout;
    int r = 0;
    if (bull()) {
        m_width = numberBox(QStringLiteral("blink_width"), QStringLiteral("15"), QStringLiteral("0"));
        g->addWidget(label(QStringLiteral("Area Size"), m_width), r, 0);
        g->addWidget(m_width, r++, 1);
    } else {
        m_width = numberBox(QStringLiteral("blink_width"), QStringLiteral("400"), QStringLiteral("200"));
        m_height = numberBox(QStringLiteral("blink_height"), QStringLiteral("20"), QStringLiteral("40"));
        g->addWidget(label(QStringLiteral("Width"), m_width), r, 0);
        g->addWidget(m_width, r, 1);
        g->addWidget(label(QStringLiteral("Height"), m_height), r, 2);
        g->addWidget(m_height, r++, 3);
        // Only BlinkBars gets the Enter rule; the BlinkBull area box has just the rule set up by
        // numberBox.
        for (QLineEdit *box : {m_width, m_height}) {
            const QString fallback = box == m_width ? QStringLiteral("200") : QStringLiteral("40");
            onLeave(box, [box, fallback](bool enter) {
                if (enter)
                    box->setText(numberOr(box->text(), fallback, EmptyText::Stays));
            });
        }
    }
    m_velocity = named(new QLineEdit(bull() ? QStringLiteral("10") : QStringLiteral("100"), this),
                       QStringLiteral("blink_velocity"));
    m_velocity->setMaximumWidth(80);
    g->addWidget(label(QStringLiteral("Velocity"), m_velocity), r, 0);
    g->addWidget(m_velocity, r++, 1);
    auto *dir = new QGroupBox(QStringLiteral("Direction"), this);
    auto *dh = new QHBoxLayout(dir);
    m_horiz = named(new QRadioButton(bull() ? QStringLiteral("Anti-Clockwise") : QStringLiteral("Horizontol"), dir),
                    QStringLiteral("blink_horiz"));
    m_vert = named(new QRadioButton(bull() ? QStringLiteral("Clockwise") : QStringLiteral("Vertical"), dir),
                   QStringLiteral("blink_vert"));
    // The first button starts checked, meaning horizontal bars or an anti-clockwise bullet.
    m_horiz->setChecked(true);
    dh->addWidget(m_horiz);
    dh->addWidget(m_vert);
    g->addWidget(dir, r++, 0, 1, 4);
    m_barWidth = named(new QLineEdit(bull() ? QStringLiteral("10") : QStringLiteral("15"), this),
                       QStringLiteral("blink_barwidth"));
    m_barWidth->setMaximumWidth(80);
    g->addWidget(label(bull() ? QStringLiteral("Diameter") : QStringLiteral("Bar width"), m_barWidth), r, 0);
    g->addWidget(m_barWidth, r++, 1);
    m_colour = named(new QComboBox(this), QStringLiteral("blink_colselect"));
    // The settings carry the combo's index, so its items come from the same list the block builder
    // indexes.
    m_colour->addItems(bull() ? blinkBullColours() : blinkBarsColours());
    g->addWidget(label(bull() ? QStringLiteral("Bullet Colour") : QStringLiteral("Bar Colour"), m_colour), r, 0);
    g->addWidget(m_colour, r++, 1);
    if (bull()) {
        // Exists only for BlinkBull; bullSettings treats a missing box as unchecked.
        m_cycle = named(new QCheckBox(QStringLiteral("Cycle Colour"), this), QStringLiteral("blink_cycle"));
        g->addWidget(m_cycle, r++, 1);
    }
    g->addWidget(colourRow(QStringLiteral("blink_col"), QStringLiteral("BackColour"), &m_back), r++, 0, 1, 4);
    lay->addLayout(g);
    finish(lay, QStringLiteral("Command1"), QStringLiteral("Command3"), QStringLiteral("Command2"), true);
}

BlinkBarsSettings BlinkDialog::barsSettings() const
{
    BlinkBarsSettings s;
    s.width = m_width->text();
    // Height is empty when there is no height box; block() calls barsSettings only for BlinkBars,
    // where the box exists.
    s.height = m_height ? m_height->text() : QString();
    s.velocity = m_velocity->text();
    s.horizontal = m_horiz->isChecked();
    s.barWidth = m_barWidth->text();
    s.colour = m_colour->currentIndex();
    s.backColour = m_back;
    return s;
}

BlinkBullSettings BlinkDialog::bullSettings() const
{
    BlinkBullSettings s;
    s.areaSize = m_width->text();
    s.velocity = m_velocity->text();
    s.antiClockwise = m_horiz->isChecked();
    s.diameter = m_barWidth->text();
    s.colour = m_colour->currentIndex();
    s.cycle = m_cycle && m_cycle->isChecked();
    s.backColour = m_back;
    return s;
}

// Only the width, and for BlinkBars the height, get table defaults; velocity and bar width are
// left as typed.
void BlinkDialog::applyDefaults()
{
    if (m_width->text().isEmpty())
        m_width->setText(m_info.defaultWidth);
    if (m_height && m_height->text().isEmpty())
        m_height->setText(m_info.defaultHeight);
}

// BlinkBull can return nothing when its velocity is not a number, which ok() reports as a copy
// failure; BlinkBars always yields a block.
std::optional<QString> BlinkDialog::block()
{
    if (bull())
        return blinkBullBlock(bullSettings());
    return blinkBarsBlock(barsSettings());
}

// ---------------------------------------------------------------------------

MotionDialog::MotionDialog(AppContext &ctx, Applet applet, TargetProvider target, QWidget *parent)
    : AppletDialog(ctx, applet, std::move(target), parent)
{
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *left = new QGridLayout;
    int r = 0;
    m_presets = named(new QComboBox(this), QStringLiteral("presets"));
    for (const MotionPreset &p : motionPresets())
        m_presets->addItem(p.name);
    left->addWidget(label(QStringLiteral("Presets"), m_presets), r, 0);
    left->addWidget(m_presets, r++, 1, 1, 2);
    // The three arrays are parallel: index 0 velocity (1 to 15), 1 update speed (1 to 200), 2 and
    // 3 horizontal and vertical spacing (0 to 40), 4 and 5 shift distances (0 to 360).
    // choosePreset, settings and drawPreview use the same index order, so changing it means
    // changing all of them.
    const char *names[6] = {"HScroll6", "HScroll5", "HScroll1", "HScroll2", "HScroll3", "HScroll4"};
    const char *labels[6] = {"Velocity", "Update speed", "Horizontal spacing", "Vertical spacing",
                             "Horiz. shift distance", "Vert. shift distance"};
    const int lo[6] = {1, 1, 0, 0, 0, 0};
    const int hi[6] = {15, 200, 40, 40, 360, 360};
    for (int i = 0; i < 6; ++i) {
        m_sliders[i] = slider(QString::fromLatin1(names[i]), lo[i], hi[i], &m_values[i],
                              QString::fromLatin1(names[i]) + QStringLiteral("_value"));
        left->addWidget(label(QString::fromLatin1(labels[i]), m_sliders[i]), r, 0);
        left->addWidget(m_sliders[i], r, 1);
        left->addWidget(m_values[i], r++, 2);
    }
    top->addLayout(left, 1);

    auto *right = new QGridLayout;
    r = 0;
    // TextRipple's text starts with a sample message; SpriteSwarm uses the same box for the sprite
    // image reference, starting empty.
    m_text = named(new QLineEdit(ripple() ? QStringLiteral("Pexora - The best!") : QString(), this),
                   QStringLiteral("sinetext"));
    m_text->setMinimumWidth(200);
    right->addWidget(label(ripple() ? QStringLiteral("Text") : QStringLiteral("Sprite Image"), m_text), r, 0);
    if (ripple()) {
        right->addWidget(m_text, r++, 1, 1, 3);
        m_font = named(new QComboBox(this), QStringLiteral("sinefont"));
        // Editable, so a font missing from the list can be typed; settings reads currentText and
        // so takes the typed name.
        m_font->setEditable(true);
        m_font->addItems(textRippleFonts());
        m_font->setCurrentIndex(0);
        right->addWidget(label(QStringLiteral("Font"), m_font), r, 0);
        right->addWidget(m_font, r, 1);
        m_fontSize = named(new QLineEdit(QStringLiteral("26"), this), QStringLiteral("sinefontsize"));
        m_fontSize->setMaximumWidth(60);
        // The 1 to 99 range lets the bar cover sizes 1 to 99.
        m_sizeBar = sizeBar(this, QStringLiteral("sinefontsize_m"), m_fontSize, 1, 99);
        // Unlike the Scroller box, Enter with a number changes nothing. Leaving by focus moves the
        // bar silently for sizes under 100, and a size of 100 or more is reset to 50 with the bar
        // at 50, so "150" becomes "50".
        onLeave(m_fontSize, [this](bool enter) {
            double v = 0;
            if (!isNumber(m_fontSize->text(), &v)) {
                if (enter)
                    m_fontSize->setText(QStringLiteral("1"));
                return;
            }
            if (enter)
                return;
            if (v < 100) {
                const QSignalBlocker block(m_sizeBar);
                m_sizeBar->setValue(100 - int(v));
            } else {
                m_fontSize->setText(QStringLiteral("50"));
                const QSignalBlocker block(m_sizeBar);
                m_sizeBar->setValue(50);
            }
        });
        right->addWidget(label(QStringLiteral("Fontsize"), m_fontSize), r, 2);
        auto *sr = new QHBoxLayout;
        sr->addWidget(m_fontSize);
        sr->addWidget(m_sizeBar);
        right->addLayout(sr, r++, 3);
        auto *styleBox = new QGroupBox(QStringLiteral("Font Style"), this);
        auto *sh = new QHBoxLayout(styleBox);
        m_bold = named(new QCheckBox(QStringLiteral("Bold"), styleBox), QStringLiteral("font_bold"));
        m_italic = named(new QCheckBox(QStringLiteral("Italic"), styleBox), QStringLiteral("font_italic"));
        sh->addWidget(m_bold);
        sh->addWidget(m_italic);
        right->addWidget(styleBox, r++, 0, 1, 4);
    } else {
        auto *line = new QHBoxLayout;
        line->addWidget(m_text, 1);
        auto *open = named(new PictureButton(PictureButton::Open, this), QStringLiteral("imgOpenone"));
        open->setToolTip(QStringLiteral("Choose the sprite image"));
        open->setAccessibleName(QStringLiteral("Choose the sprite image"));
        connect(open, &PictureButton::clicked, this, [this] { pickImage(m_text); });
        line->addWidget(open);
        right->addLayout(line, r++, 1, 1, 3);
        m_sprites = numberBox(QStringLiteral("sprite_number"), QStringLiteral("20"), QStringLiteral("0"));
        right->addWidget(label(QStringLiteral("No. of sprites"), m_sprites), r, 0);
        right->addWidget(m_sprites, r++, 1);
    }
    m_same = named(new QCheckBox(ripple() ? QStringLiteral("Treat text as one object")
                                          : QStringLiteral("Treat as one object"),
                                 this),
                   QStringLiteral("treatasone"));
    right->addWidget(m_same, r++, 0, 1, 4);
    m_background = named(new QLineEdit(this), QStringLiteral("picture_backdrop"));
    {
        auto *line = new QHBoxLayout;
        line->addWidget(m_background, 1);
        // The name depends on the applet so each picture button in a dialog has its own name:
        // TextRipple has no sprite picker, so its background button takes "imgOpenone".
        auto *open = named(new PictureButton(PictureButton::Open, this),
                           ripple() ? QStringLiteral("imgOpenone") : QStringLiteral("imgOpentwo"));
        open->setToolTip(QStringLiteral("Choose the background picture"));
        open->setAccessibleName(QStringLiteral("Choose the background picture"));
        connect(open, &PictureButton::clicked, this, [this] { pickImage(m_background); });
        line->addWidget(open);
        right->addWidget(label(QStringLiteral("Background"), m_background), r, 0);
        right->addLayout(line, r++, 1, 1, 3);
    }
    // The starting texts match MotionSettings' defaults and are replaced by the first preset at
    // the end of the constructor.
    m_xoff = numberBox(QStringLiteral("xoff"), QStringLiteral("40"), QStringLiteral("0"));
    m_yoff = numberBox(QStringLiteral("yoff"), QStringLiteral("50"), QStringLiteral("0"));
    m_width = numberBox(QStringLiteral("sinewidth"), QStringLiteral("400"), QStringLiteral("0"));
    m_height = numberBox(QStringLiteral("sineheight"), QStringLiteral("100"), QStringLiteral("0"));
    right->addWidget(label(QStringLiteral("XOffset"), m_xoff), r, 0);
    right->addWidget(m_xoff, r, 1);
    right->addWidget(label(QStringLiteral("YOffset"), m_yoff), r, 2);
    right->addWidget(m_yoff, r++, 3);
    right->addWidget(label(QStringLiteral("App. Width"), m_width), r, 0);
    right->addWidget(m_width, r, 1);
    right->addWidget(label(QStringLiteral("App. Height"), m_height), r, 2);
    right->addWidget(m_height, r++, 3);
    right->addWidget(colourRow(QStringLiteral("fontcolour"),
                               ripple() ? QStringLiteral("Font Colour") : QStringLiteral("Object Colour"), &m_fore),
                     r, 0, 1, 2);
    right->addWidget(colourRow(QStringLiteral("backcolour"), QStringLiteral("Background"), &m_back), r++, 2, 1, 2);
    top->addLayout(right, 1);
    lay->addLayout(top);

    m_preview = named(new QLabel(this), QStringLiteral("preview_box"));
    m_preview->setFixedSize(440, 120);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setAccessibleName(QStringLiteral("Motion preview"));
    m_previewButton = named(new QPushButton(QStringLiteral("Preview"), this), QStringLiteral("preview_button"));
    m_previewButton->setAutoDefault(false);
    auto *pr = new QHBoxLayout;
    pr->addWidget(m_preview);
    pr->addWidget(m_previewButton, 0, Qt::AlignTop);
    pr->addStretch(1);
    lay->addLayout(pr);
    // The interval is fixed at PreviewInterval; the velocity and update-speed values are not read
    // by the preview.
    m_timer = new QTimer(this);
    m_timer->setInterval(PreviewInterval);
    connect(m_timer, &QTimer::timeout, this, &MotionDialog::previewTick);
    connect(m_previewButton, &QPushButton::clicked, this, &MotionDialog::togglePreview);
    // The preview follows the text as it is typed; a stopped preview that
    // has shown a frame shows the new text in place.
    if (ripple())
        connect(m_text, &QLineEdit::textChanged, this, [this] {
            // m_positions is empty until a first frame is drawn, so typing before any preview
            // draws nothing. A copy of m_angle is passed so this redraw leaves the stored angle
            // untouched.
            if (!m_positions.isEmpty() && !m_timer->isActive()) {
                double still = m_angle;
                drawPreview(still);
            }
        });
    // choosePreset(0) runs after every widget it writes has been created, and it fills the
    // sliders, labels, offsets, size and one-object box from the first preset.
    connect(m_presets, &QComboBox::currentIndexChanged, this, &MotionDialog::choosePreset);
    choosePreset(0);
    finish(lay, QStringLiteral("Command1"), QStringLiteral("Command3"), QStringLiteral("Command2"), true);
}

QSlider *MotionDialog::slider(const QString &name, int lo, int hi, QLabel **valueLabel, const QString &labelName)
{
    // The value label starts at the range's minimum and follows every valueChanged.
    auto *s = named(new QSlider(Qt::Horizontal, this), name);
    s->setRange(lo, hi);
    s->setMinimumWidth(160);
    auto *l = named(new QLabel(QString::number(lo), this), labelName);
    l->setMinimumWidth(30);
    connect(s, &QSlider::valueChanged, l, [l](int v) { l->setText(QString::number(v)); });
    *valueLabel = l;
    return s;
}

void MotionDialog::choosePreset(int index)
{
    // An index outside the preset list, such as -1 from an emptied combo, is ignored.
    if (index < 0 || index >= motionPresets().size())
        return;
    const MotionPreset &p = motionPresets()[index];
    const int values[6] = {p.velocity, p.uspeed, p.hshift, p.vshift, p.hangle, p.vangle};
    for (int i = 0; i < 6; ++i) {
        // The label is also written directly, so it shows the preset's number even when setValue
        // emits nothing because the slider already holds that value.
        m_sliders[i]->setValue(values[i]);
        m_values[i]->setText(QString::number(values[i]));
    }
    m_xoff->setText(QString::number(p.xOffset));
    m_yoff->setText(QString::number(p.yOffset));
    m_width->setText(QString::number(p.width));
    m_height->setText(QString::number(p.height));
    m_same->setChecked(p.same);
    // The combo is moved only when choosePreset was called directly, as by the constructor, and
    // its signal is blocked so this function is not entered again.
    if (m_presets->currentIndex() != index) {
        const QSignalBlocker block(m_presets);
        m_presets->setCurrentIndex(index);
    }
}

MotionSettings MotionDialog::settings() const
{
    // Widgets that only one of the two applets has are null for the other, and the struct's
    // defaults stay for them; SpriteSwarm, for example, keeps font "Courier".
    MotionSettings s;
    s.text = m_text->text();
    s.background = m_background->text();
    if (m_font)
        s.font = m_font->currentText();
    if (m_fontSize)
        s.fontSize = m_fontSize->text();
    s.bold = m_bold && m_bold->isChecked();
    s.italic = m_italic && m_italic->isChecked();
    if (m_sprites)
        s.spriteCount = m_sprites->text();
    s.same = m_same->isChecked();
    // The motion values come from the slider labels, trimmed; width and height are copied
    // untrimmed.
    s.velocity = m_values[0]->text().trimmed();
    s.uspeed = m_values[1]->text().trimmed();
    s.hshift = m_values[2]->text().trimmed();
    s.vshift = m_values[3]->text().trimmed();
    s.hangle = m_values[4]->text().trimmed();
    s.vangle = m_values[5]->text().trimmed();
    s.xOffset = m_xoff->text().trimmed();
    s.yOffset = m_yoff->text().trimmed();
    s.width = m_width->text();
    s.height = m_height->text();
    s.foreColour = m_fore;
    s.backColour = m_back;
    return s;
}

// Uses fixed values here rather than the table's defaults; they match MotionSettings' starting
// values, and only empty boxes are filled.
void MotionDialog::applyDefaults()
{
    const std::pair<QLineEdit *, const char *> boxes[] = {
        {m_width, "400"}, {m_height, "100"}, {m_xoff, "40"}, {m_yoff, "50"}};
    for (const auto &[box, value] : boxes)
        if (box->text().isEmpty())
            box->setText(QString::fromLatin1(value));
}

std::optional<QString> MotionDialog::block()
{
    // Building the block stops a running preview and resets its button, whether or not the insert
    // then succeeds.
    m_timer->stop();
    m_previewButton->setText(QStringLiteral("Preview"));
    return ripple() ? textRippleBlock(settings()) : spriteSwarmBlock(settings());
}

void MotionDialog::pickImage(QLineEdit *box)
{
    // Starts in the last image folder, or in the current directory when none is stored. The filter
    // string pairs each description with its patterns using "|".
    Prompts::FileRequest req;
    req.title = QStringLiteral("Open");
    req.directory = m_ctx.config.ImageDir.isEmpty() ? m_ctx.currentDir : m_ctx.config.ImageDir;
    req.filter = QStringLiteral("Image Files|*.gif;*.jpg;*.jpeg;*.png;*.bmp|All Files (*.*)|*");
    const std::optional<QString> path = m_ctx.prompts().openFile(req);
    // A cancelled or empty choice changes nothing, including the stored folders.
    if (!path || path->isEmpty())
        return;
    // The box gets a reference built by FileReference::make, its form chosen by
    // FullPathReferences; then the chosen file's folder becomes the new image folder and the
    // config is saved.
    box->setText(FileReference::make(*path, m_ctx.config.FullPathReferences));
    m_ctx.config.ImageDir = QFileInfo(*path).absolutePath();
    m_ctx.currentDir = dialogHomeDir(m_ctx);
    m_ctx.saveConfig();
}

bool MotionDialog::previewRunning() const { return m_timer->isActive(); }

// The button caption follows the timer: "Stop" while it runs, "Preview" when stopped.
void MotionDialog::togglePreview()
{
    if (m_timer->isActive()) {
        m_timer->stop();
        m_previewButton->setText(QStringLiteral("Preview"));
    } else {
        m_timer->start();
        m_previewButton->setText(QStringLiteral("Stop"));
    }
}

// Empty for SpriteSwarm; an empty TextRipple text previews a fixed sample word so there is always
// something to draw.
QString MotionDialog::previewText() const
{
    if (!ripple())
        return {};
    const QString typed = m_text->text();
    return typed.isEmpty() ? QStringLiteral("Pexora") : typed;
}

// Passes m_angle itself, unlike the redraw on typing, so each tick works on the stored angle.
void MotionDialog::previewTick() { drawPreview(m_angle); }

// Only the spacing and shift values and the one-object box shape the preview. TextRipple draws one
// position per letter, SpriteSwarm 16 sprites, and the positions from tick are kept in m_positions
// for the redraw on typing.
void MotionDialog::drawPreview(double &angle)
{
    MotionPreview::Motion m;
    m.hshift = m_values[2]->text().trimmed().toInt();
    m.vshift = m_values[3]->text().trimmed().toInt();
    m.hangle = m_values[4]->text().trimmed().toInt();
    m.vangle = m_values[5]->text().trimmed().toInt();
    m.same = m_same->isChecked();
    const QString word = previewText();
    const int count = ripple() ? int(word.size()) : 16;
    m_positions = MotionPreview::tick(angle, m, count);
    QPixmap pm(m_preview->size());
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(m_preview->font());
    // Each of the count positions returned by tick is drawn onto a fresh white pixmap, which then
    // replaces the label's picture.
    for (int k = 0; k < count; ++k) {
        const QPointF at = m_positions[k];
        if (ripple()) {
            p.setPen(Qt::black);
            // drawText's point is the baseline, so the ascent is added to put the letter's top at
            // the position; the preview label's own font is used, not the chosen font.
            p.drawText(at + QPointF(0, fm.ascent()), QString(word[k]));
        } else {
            // Each sprite is a 10 by 10 circle whose gradient centre sits 4 pixels in from its
            // corner, white fading to blue within radius 7.
            QRadialGradient g(at + QPointF(4, 4), 7);
            g.setColorAt(0, QColor(255, 255, 255));
            g.setColorAt(1, QColor(40, 90, 200));
            p.setBrush(g);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(at, QSizeF(10, 10)));
        }
    }
    p.end();
    m_preview->setPixmap(pm);
}

void MotionDialog::hideEvent(QHideEvent *e)
{
    // Hiding for any reason, whether OK, Cancel or close, stops the animation and resets the
    // button, so a reused hidden dialog reopens stopped.
    m_timer->stop();
    m_previewButton->setText(QStringLiteral("Preview"));
    AppletDialog::hideEvent(e);
}

// ---------------------------------------------------------------------------

InsertJavaDialog::InsertJavaDialog(AppContext &ctx, std::function<void(const QString &)> open, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("insertjava"));
    setWindowTitle(QStringLiteral("Insert Java"));
    setModal(false);
    if (parent)
        setWindowIcon(parent->windowIcon());
    auto *lay = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Choose the applet to insert:"), this);
    lay->addWidget(heading);
    // buttons and forms are parallel: button i opens forms[i], so "Command10" opens
    // "java_textripple". The form names must match those openAppletDialog accepts.
    const std::pair<const char *, const char *> buttons[] = {
        {"Command4", "Animator..."},       {"Command5", "Scroller..."},  {"Command10", "TextRipple..."},
        {"Command11", "SpriteSwarm..."}, {"Command1", "BlinkBar..."}, {"Command6", "BlinkBullet..."}};
    const char *forms[] = {"animate", "Java_scroller", "java_textripple", "java_spriteswarm", "java_blinkbars",
                           "java_blinkbull"};
    auto *grid = new QGridLayout;
    int i = 0;
    for (const auto &[name, caption] : buttons) {
        auto *b = named(new QPushButton(QString::fromLatin1(caption), this), QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(140);
        const QString form = QString::fromLatin1(forms[i]);
        // open and form are captured by value, so they remain usable after close() has scheduled
        // the chooser's deletion through WA_DeleteOnClose.
        connect(b, &QPushButton::clicked, this, [this, open, form] {
            // The chooser goes first; the applet's dialog opens on its own.
            QWidget *p = parentWidget();
            Q_UNUSED(p)
            close();
            open(form);
        });
        // Two columns: button i goes to row i / 2 and column i % 2, so the fifth button (i = 4)
        // lands at row 2, column 0.
        grid->addWidget(b, i / 2, i % 2);
        ++i;
    }
    lay->addLayout(grid);
    auto *cancel = named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("Command3"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *help = named(new QPushButton(QStringLiteral("Help"), this), QStringLiteral("Command2"));
    help->setAutoDefault(false);
    // Help does nothing when the context has no help handler.
    connect(help, &QPushButton::clicked, this, [&ctx] {
        if (ctx.showHelp)
            ctx.showHelp(HelpContext);
    });
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(help);
    lay->addLayout(row);
    lay->setSizeConstraint(QLayout::SetFixedSize);
    // Closing deletes the chooser, which clears the QPointer in openInsertJava so the next call
    // builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    adjustSize();
    centreOnScreen(this);
}

// ---------------------------------------------------------------------------

QDialog *openAppletDialog(AppContext &ctx, const QString &form, TargetProvider target, QWidget *parent)
{
    // One slot per form name: a live dialog, even a hidden one, is reused with its entered values,
    // while one deleted after an unloading OK or Cancel is rebuilt. An unknown form name returns
    // null without creating a dialog.
    QPointer<QDialog> &slot = ctx.state<AppletDialogsState>().open[form];
    if (!slot) {
        if (form == QLatin1String("animate"))
            slot = new AnimatorDialog(ctx, target, parent);
        else if (form == QLatin1String("Java_scroller"))
            slot = new ScrollerDialog(ctx, target, parent);
        else if (form == QLatin1String("java_textripple"))
            slot = new MotionDialog(ctx, Applet::TextRipple, target, parent);
        else if (form == QLatin1String("java_spriteswarm"))
            slot = new MotionDialog(ctx, Applet::SpriteSwarm, target, parent);
        else if (form == QLatin1String("java_blinkbars"))
            slot = new BlinkDialog(ctx, Applet::BlinkBars, target, parent);
        else if (form == QLatin1String("java_blinkbull"))
            slot = new BlinkDialog(ctx, Applet::BlinkBull, target, parent);
        else
            return nullptr;
    }
    // show, raise and activateWindow bring an existing dialog to the front as well as showing a
    // new one.
    QDialog *d = slot;
    d->show();
    d->raise();
    d->activateWindow();
    // Only the Animator dialog is told each time it is shown.
    if (auto *anim = qobject_cast<AnimatorDialog *>(d))
        anim->opened();
    return d;
}

QDialog *openInsertJava(AppContext &ctx, TargetProvider target, QWidget *parent)
{
    // A single chooser per context; its callback captures the context by reference and the target
    // provider and parent by value, so each dialog it opens gets the same target and parent.
    QPointer<QDialog> &slot = ctx.state<AppletDialogsState>().chooser;
    if (!slot)
        slot = new InsertJavaDialog(
            ctx, [&ctx, target, parent](const QString &form) { openAppletDialog(ctx, form, target, parent); }, parent);
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

} // namespace Applets
