/*
 * Builds the eight-tab program options dialog and moves settings between its controls, the shared
 * config record and the per-user QSettings store. load() fills every control from both stores.
 * Check boxes, radio buttons and colour swatches write the config record as soon as they are
 * clicked. OK range-checks the text fields, saves the record, writes the recovery, spelling and
 * problem settings to the per-user store, closes, and then runs the after-OK hooks. Cancel, Escape
 * (through reject) and closing the window all reload the record, which undoes the immediate
 * writes; m_closingViaButton stops closeEvent from repeating that work after a button has already
 * done it.
 */
#include "editing/ProgramOptionsDialog.h"

#include "core/AppContext.h"
#include "core/ColourCodec.h"
#include "core/DownloadBase.h"
#include "core/SpellingSettings.h"
#include "editor/DocumentGuard.h"
#include "editor/ProblemSettings.h"
#include "markup/HtmlChecker.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace {

// Sets the Qt object name and returns the same pointer with its own type, so a widget can be
// created, named and stored in one expression; findChild relies on these names, for example
// "activex_base".
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A whole number from a text box: decimal text, rounded; nothing when the
// text is not a number.
std::optional<double> numberOf(const QString &text)
{
    // Whitespace is trimmed and decimals are accepted, so " 12.5 " gives 12.5 and "abc" gives
    // nothing. The isfinite test also rejects infinite and NaN results.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The range is checked before rounding, so with 0..32767, "100.6" gives 101, "40000" gives nothing
// and "-0.4" gives nothing.
std::optional<int> wholeIn(const QString &text, int lo, int hi)
{
    const auto v = numberOf(text);
    if (!v || *v < lo || *v > hi)
        return std::nullopt;
    return int(std::lround(*v));
}

// The page is parented to the tab widget and added as the last tab, so the order of calls sets the
// tab order: General, Requestors, Preview, Tag Options, Toolbar, Recovery, Spelling, Problems.
QWidget *page(QTabWidget *tabs, const QString &title, const char *name)
{
    auto *w = new QWidget(tabs);
    w->setObjectName(QString::fromLatin1(name));
    tabs->addTab(w, title);
    return w;
}

} // namespace

// The window flags leave only a title and a close button, so there is no maximise or minimise
// button on the fixed-size dialog.
ProgramOptionsDialog::ProgramOptionsDialog(AppContext &ctx, Hooks hooks, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("program_options"));
    setWindowTitle(QStringLiteral("Program Options"));
    m_tabs = named(new QTabWidget(this), "SSTab1");
    m_tabs->setAccessibleName(QStringLiteral("Option pages"));
    // The dialog is as wide as its tab titles need: none is cut short or
    // hidden behind scroll buttons.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);

    // General
    QWidget *general = page(m_tabs, QStringLiteral("General"), "tabGeneral");
    auto *frame1 = named(new QGroupBox(QStringLiteral("File References"), general), "Frame1");
    m_fullPath = named(new QRadioButton(QStringLiteral("Full Pathname"), frame1), "Option1");
    m_nameOnly = named(new QRadioButton(QStringLiteral("Filename only"), frame1), "Option2");
    auto *f1 = new QVBoxLayout(frame1);
    f1->addWidget(m_fullPath);
    f1->addWidget(m_nameOnly);
    m_noWrap = named(new QCheckBox(QStringLiteral("No word wrap"), general), "wordwrapoption");
    m_dontEdit = named(new QCheckBox(QStringLiteral("Don't edit selection"), general), "dont_edit_choice");
    m_noIndicators = named(new QCheckBox(QStringLiteral("No save indicators"), general), "save_indicator");
    m_template = named(new QLineEdit(general), "template_name");
    auto *openOne = named(new PictureButton(PictureButton::Open, general), "imgOpenone");
    {
        auto *g = new QGridLayout(general);
        g->addWidget(frame1, 0, 0, 3, 1);
        g->addWidget(m_noWrap, 0, 1);
        g->addWidget(m_dontEdit, 1, 1);
        g->addWidget(m_noIndicators, 2, 1);
        // The template label and its row span both grid columns underneath the three-row File
        // References frame.
        g->addWidget(new QLabel(QStringLiteral("Template to load on startup and new"), general), 3, 0, 1, 2);
        auto *row = new QHBoxLayout;
        row->addWidget(m_template, 1);
        row->addWidget(openOne);
        g->addLayout(row, 4, 0, 1, 2);
        // The site the ActiveX objects' CODEBASE addresses point to.
        auto *axBase = named(new QLineEdit(general), "activex_base");
        auto *axLabel = new QLabel(QStringLiteral("Download ActiveX controls from"), general);
        // The buddy lets the label's mnemonic, if it has one, focus the field. The field is not
        // kept as a member, so load() and ok() look it up by its object name.
        axLabel->setBuddy(axBase);
        g->addWidget(axLabel, 5, 0, 1, 2);
        g->addWidget(axBase, 6, 0, 1, 2);
        g->setRowStretch(7, 1);
    }

    // Requestors
    QWidget *req = page(m_tabs, QStringLiteral("Requestors"), "tabRequestors");
    m_noThumbs = named(new QCheckBox(QStringLiteral("Don't use thumbnails when loading images"), req), "thumbnail_option");
    m_thumbLimit = named(new QLineEdit(req), "thumbnail_limit");
    m_thumbLimit->setMaximumWidth(70);
    m_noTiler = named(new QCheckBox(QStringLiteral("Don't use Image Tiler when loading background images"), req),
                      "tiler_option");
    {
        auto *v = new QVBoxLayout(req);
        v->addWidget(m_noThumbs);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Don't show thumbnail for images over"), req));
        row->addWidget(m_thumbLimit);
        row->addWidget(new QLabel(QStringLiteral("Kbs"), req));
        row->addStretch(1);
        v->addLayout(row);
        v->addWidget(m_noTiler);
        v->addStretch(1);
    }

    // Preview
    QWidget *prev = page(m_tabs, QStringLiteral("Preview"), "tabPreview");
    m_browser = named(new QLineEdit(prev), "browser_path");
    auto *openTwo = named(new PictureButton(PictureButton::Open, prev), "imgOpentwo");
    m_realtime = named(new QCheckBox(QStringLiteral("Real time preview"), prev), "realtimepreview_option");
    m_delay = named(new QLineEdit(QStringLiteral("1000"), prev), "prev_delay");
    m_delay->setMaximumWidth(70);
    {
        auto *v = new QVBoxLayout(prev);
        v->addWidget(new QLabel(QStringLiteral("Path to Netscape browser"), prev));
        auto *row = new QHBoxLayout;
        row->addWidget(m_browser, 1);
        row->addWidget(openTwo);
        v->addLayout(row);
        v->addWidget(m_realtime);
        auto *d = new QHBoxLayout;
        d->addWidget(new QLabel(QStringLiteral("Delay"), prev));
        d->addWidget(m_delay);
        d->addWidget(new QLabel(QStringLiteral("ms"), prev));
        d->addStretch(1);
        v->addLayout(d);
        v->addStretch(1);
    }

    // Tag Options
    QWidget *tagp = page(m_tabs, QStringLiteral("Tag Options"), "tabTagOptions");
    m_colourise = named(new QCheckBox(QStringLiteral("Colourise Tags"), tagp), "colourise_on");
    auto *frame3 = named(new QGroupBox(QStringLiteral("Colourise Tags"), tagp), "Frame3");
    m_refresh = named(new QLineEdit(QStringLiteral("3000"), frame3), "c_refreshtime");
    m_refresh->setMaximumWidth(70);
    m_tagSwatch = named(new QPushButton(frame3), "c_colourtag");
    m_textSwatch = named(new QPushButton(frame3), "c_colourtext");
    m_tagHtml = named(new QLineEdit(frame3), "c_tagcolour");
    m_textHtml = named(new QLineEdit(frame3), "c_textcolour");
    // With autoDefault off, a swatch never becomes the default button while it has focus, so
    // pressing Enter does not open the colour chooser.
    for (QPushButton *s : {m_tagSwatch, m_textSwatch}) {
        s->setFixedSize(40, 22);
        s->setAutoDefault(false);
        s->setToolTip(QStringLiteral("Choose the colour"));
    }
    // The HTML colour fields are read-only and only show what showColour writes; colours are
    // changed only through the swatches.
    for (QLineEdit *e : {m_tagHtml, m_textHtml}) {
        e->setReadOnly(true);
        e->setMaximumWidth(90);
    }
    {
        auto *g = new QGridLayout(frame3);
        g->addWidget(new QLabel(QStringLiteral("Refresh time (ms)"), frame3), 0, 0);
        g->addWidget(m_refresh, 0, 1, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Tag Colour"), frame3), 1, 0);
        g->addWidget(m_tagSwatch, 1, 1);
        g->addWidget(m_tagHtml, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Text Colour"), frame3), 2, 0);
        g->addWidget(m_textSwatch, 2, 1);
        g->addWidget(m_textHtml, 2, 2);
        g->setColumnStretch(3, 1);
        auto *v = new QVBoxLayout(tagp);
        v->addWidget(m_colourise);
        v->addWidget(frame3);
        v->addStretch(1);
    }

    // Toolbar
    QWidget *tb = page(m_tabs, QStringLiteral("Toolbar"), "tabToolbar");
    auto *frame2 = named(new QGroupBox(QStringLiteral("Toolbar Options"), tb), "Frame2");
    m_bold = named(new QCheckBox(QStringLiteral("Use <BOLD> for Bold instead of <STRONG>"), frame2), "Check1");
    m_italic = named(new QCheckBox(QStringLiteral("Use <ITALIC> for Italic instead of <EM>"), frame2), "Check2");
    {
        auto *f = new QVBoxLayout(frame2);
        f->addWidget(m_bold);
        f->addWidget(m_italic);
        auto *v = new QVBoxLayout(tb);
        v->addWidget(frame2);
        v->addStretch(1);
    }
    buildRecoveryTab();
    buildSpellingTab();
    buildProblemsTab();

    auto *okB = named(new QPushButton(QStringLiteral("OK"), this), "Command2");
    auto *helpB = named(new QPushButton(QStringLiteral("Help"), this), "Command3");
    auto *cancelB = named(new QPushButton(QStringLiteral("Cancel"), this), "Command1");
    // No button becomes the default when it gets focus, so Enter in a text field does not press OK
    // or Cancel.
    for (QPushButton *b : {okB, helpB, cancelB})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okB);
    buttons->addWidget(helpB);
    buttons->addWidget(cancelB);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_tabs);
    lay->addLayout(buttons);
    // SetFixedSize pins the dialog to the layout's size hint, and the tab widget's minimum size
    // sets the smallest that hint can be.
    m_tabs->setMinimumSize(470, 230);
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // Immediate changes.
    ConfigRecord &c = m_ctx.config;
    // Each lambda writes the shared record straight away. Because `this` is the connection
    // context, the connections end when the dialog is destroyed. clicked is emitted only on user
    // activation, not by setChecked, so load() does not write these fields back.
    connect(m_fullPath, &QRadioButton::clicked, this, [&c] { c.FullPathReferences = true; });
    connect(m_nameOnly, &QRadioButton::clicked, this, [&c] { c.FullPathReferences = false; });
    connect(m_bold, &QCheckBox::clicked, this, [&c](bool on) { c.BoldAsB = on; });
    connect(m_italic, &QCheckBox::clicked, this, [&c](bool on) { c.ItalicAsI = on; });
    connect(m_noWrap, &QCheckBox::clicked, this, [&c](bool on) { c.NoWordWrap = on; });
    connect(m_dontEdit, &QCheckBox::clicked, this, [&c](bool on) { c.DontEditSelection = on; });
    connect(m_realtime, &QCheckBox::clicked, this, [&c](bool on) { c.RealtimePreview = on; });
    // The "No ..." boxes store the inverse: ticking "No save indicators" sets SaveIndicators to
    // false.
    connect(m_noIndicators, &QCheckBox::clicked, this, [&c](bool on) { c.SaveIndicators = !on; });
    connect(m_noThumbs, &QCheckBox::clicked, this, [&c](bool on) { c.UseThumbnails = !on; });
    connect(m_noTiler, &QCheckBox::clicked, this, [&c](bool on) { c.UseImageTiler = !on; });
    // Turning colouring on or off starts the colour timer, if that hook is set, so the editors are
    // recoloured after the timer's delay.
    connect(m_colourise, &QCheckBox::clicked, this, [this](bool on) {
        m_ctx.config.ColouriseTags = on;
        if (m_hooks.startColourTimer)
            m_hooks.startColourTimer();
    });
    connect(m_tagSwatch, &QPushButton::clicked, this, [this] { chooseColour(true); });
    connect(m_textSwatch, &QPushButton::clicked, this, [this] { chooseColour(false); });
    // The template chooser opens in the current directory. The field changes only when a file is
    // picked; cancelling leaves it as it was.
    connect(openOne, &PictureButton::clicked, this, [this] {
        Prompts::FileRequest req;
        req.title = QStringLiteral("Template");
        req.directory = m_ctx.currentDir;
        req.filter = QStringLiteral("HTML files (*.html;*.htm)|*.html;*.htm|All Files (*.*)|*.*");
        if (const auto p = m_ctx.prompts().openFile(req))
            m_template->setText(*p);
    });
    // Unlike the template chooser, this one starts from the path already in the field.
    connect(openTwo, &PictureButton::clicked, this, [this] {
        Prompts::FileRequest req;
        req.title = QStringLiteral("Path to Netscape browser");
        req.directory = m_ctx.currentDir;
        req.fileName = m_browser->text();
        req.filter = QStringLiteral("All Files (*.*)|*.*");
        if (const auto p = m_ctx.prompts().openFile(req))
            m_browser->setText(*p);
    });
    // The filter lets eventFilter correct the refresh time as soon as the field loses focus, not
    // only when OK is pressed.
    m_refresh->installEventFilter(this);
    connect(okB, &QPushButton::clicked, this, &ProgramOptionsDialog::ok);
    connect(cancelB, &QPushButton::clicked, this, &ProgramOptionsDialog::cancel);
    // showHelp is called only when it is set.
    connect(helpB, &QPushButton::clicked, this, [this] {
        if (m_ctx.showHelp)
            m_ctx.showHelp(HelpContext);
    });

    // Without a parent the window keeps its default icon.
    if (QWidget *p = parentWidget())
        setWindowIcon(p->windowIcon());
    // Controls are filled before adjustSize, so the fixed size is computed from the loaded texts.
    load();
    adjustSize();
    centreOnScreen(this);
}

// The text is returned unchanged when it is valid, including decimals: "12.7" stays "12.7", and
// ok() later rounds it to 13. Both "-5" and "70000" become "3000".
QString ProgramOptionsDialog::checkedRefreshTime(const QString &text)
{
    const auto v = numberOf(text);
    if (!v || *v < 0 || *v > 65000)
        return QStringLiteral("3000");
    return text;
}

void ProgramOptionsDialog::load()
{
    const ConfigRecord &c = m_ctx.config;
    m_browser->setText(c.BrowserPath);
    m_template->setText(c.TemplatePath);
    m_fullPath->setChecked(c.FullPathReferences);
    m_nameOnly->setChecked(!c.FullPathReferences);
    m_bold->setChecked(c.BoldAsB);
    m_italic->setChecked(c.ItalicAsI);
    m_noWrap->setChecked(c.NoWordWrap);
    m_dontEdit->setChecked(c.DontEditSelection);
    m_colourise->setChecked(c.ColouriseTags);
    m_realtime->setChecked(c.RealtimePreview);
    m_noIndicators->setChecked(!c.SaveIndicators);
    m_noThumbs->setChecked(!c.UseThumbnails);
    m_noTiler->setChecked(!c.UseImageTiler);
    m_thumbLimit->setText(QString::number(c.ThumbnailLimitKb));
    m_delay->setText(QString::number(c.PreviewDelayMs));
    m_refresh->setText(QString::number(c.ColouriseRefreshMs));
    // The stored colour texts are turned into dialog numbers, which showColour displays and
    // chooseColour replaces.
    m_tagColour = ColourCodec::parseDialogText(c.TagColour);
    m_textColour = ColourCodec::parseDialogText(c.TextColour);
    showColour(true);
    showColour(false);
    // An empty store value is shown as whatever DownloadBase::get returns.
    if (auto *axBase = findChild<QLineEdit *>(QStringLiteral("activex_base")))
        axBase->setText(DownloadBase::get(m_ctx.settings()));
    // The per-user store parts are loaded last. Their controls come from the build*Tab calls in
    // the constructor, which must have run first.
    loadRecovery();
    loadSpelling();
    loadProblems();
}

void ProgramOptionsDialog::showColour(bool tag)
{
    // Only the low 24 bits are shown. Any higher bits stay in the member and are saved unchanged
    // at OK. For example, 0xFF shows as the hex text "FF" passed to colourToHtml.
    const quint32 v = (tag ? m_tagColour : m_textColour) & 0xFFFFFF;
    const QColor col = ColourCodec::fromDialogNumber(v);
    QPushButton *sw = tag ? m_tagSwatch : m_textSwatch;
    sw->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(col.name()));
    (tag ? m_tagHtml : m_textHtml)->setText(ColourCodec::colourToHtml(QString::number(v, 16).toUpper()));
}

void ProgramOptionsDialog::chooseColour(bool tag)
{
    // v is a reference to the member, so the assignment below updates the tag or text colour
    // directly.
    quint32 &v = tag ? m_tagColour : m_textColour;
    const auto chosen = m_ctx.prompts().colour(ColourCodec::fromDialogNumber(v & 0xFFFFFF));
    // Cancelling the chooser leaves the colour, the record and the timer as they were.
    if (!chosen)
        return;
    v = ColourCodec::toDialogNumber(*chosen);
    showColour(tag);
    (tag ? m_ctx.config.TagColour : m_ctx.config.TextColour) = QString::number(v);
    if (m_colourise->isChecked() && m_hooks.startColourTimer)
        m_hooks.startColourTimer();
}

bool ProgramOptionsDialog::eventFilter(QObject *o, QEvent *e)
{
    // The field is rewritten only when the text actually changes, for example "abc" becomes
    // "3000". The event is always passed on to the base class, so focus handling still happens.
    if (o == m_refresh && e->type() == QEvent::FocusOut) {
        const QString fixed = checkedRefreshTime(m_refresh->text());
        if (fixed != m_refresh->text())
            m_refresh->setText(fixed);
    }
    return QDialog::eventFilter(o, e);
}

void ProgramOptionsDialog::ok()
{
    ConfigRecord &c = m_ctx.config;
    c.BrowserPath = m_browser->text();
    c.FullPathReferences = m_fullPath->isChecked();
    c.TemplatePath = m_template->text();
    // After normalising, the text always parses and lies within 0..65000, so the dereference is
    // valid and the rounded value fits uint16_t.
    m_refresh->setText(checkedRefreshTime(m_refresh->text()));
    c.ColouriseRefreshMs = static_cast<uint16_t>(std::lround(*numberOf(m_refresh->text())));
    // The full 32-bit values are saved, including any bits above the 24 that showColour displays.
    c.TagColour = QString::number(m_tagColour);
    c.TextColour = QString::number(m_textColour);
    // Numbers that do not fit their field keep the value they had.
    if (const auto v = wholeIn(m_thumbLimit->text(), 0, 32767))
        c.ThumbnailLimitKb = static_cast<int16_t>(*v);
    else
        m_thumbLimit->setText(QString::number(c.ThumbnailLimitKb));
    // A field that fails the check is reset to the value it had, so the dialog shows what was
    // actually kept.
    if (const auto v = wholeIn(m_delay->text(), 0, 32767))
        c.PreviewDelayMs = static_cast<int16_t>(*v);
    else
        m_delay->setText(QString::number(c.PreviewDelayMs));
    // The preview timer gets the delay that is now in the record, whether it is the new value or
    // the old one.
    if (m_hooks.setPreviewInterval)
        m_hooks.setPreviewInterval(c.PreviewDelayMs);
    // The record is saved before the per-user store parts are written and before the dialog
    // closes.
    m_ctx.saveConfig();
    if (auto *axBase = findChild<QLineEdit *>(QStringLiteral("activex_base")))
        DownloadBase::set(m_ctx.settings(), axBase->text()); // empty: the default again
    storeRecovery();
    storeSpelling();
    storeProblems();
    // The flag is true only while close() runs, so closeEvent skips its Cancel-like reload and the
    // changes just saved stay in effect.
    m_closingViaButton = true;
    close();
    m_closingViaButton = false;
    // These hooks run after the dialog has closed, so the editors and other parts update from the
    // saved settings.
    if (m_hooks.applyWrap)
        m_hooks.applyWrap();
    if (m_hooks.optionsChanged)
        m_hooks.optionsChanged();
}

void ProgramOptionsDialog::cancel()
{
    // Reloading the record undoes every immediate change made by the check boxes and colour
    // swatches. The colour timer is started only when the reloaded record has colouring off.
    m_ctx.loadConfig();
    if (!m_ctx.config.ColouriseTags && m_hooks.startColourTimer)
        m_hooks.startColourTimer();
    m_closingViaButton = true;
    close();
    m_closingViaButton = false;
}

// Escape reaches reject(), so it takes the same path as Cancel instead of QDialog's default.
void ProgramOptionsDialog::reject() { cancel(); }

void ProgramOptionsDialog::closeEvent(QCloseEvent *e)
{
    // Closing the window any other way discards the changes like Cancel.
    if (!m_closingViaButton) {
        m_ctx.loadConfig();
        if (!m_ctx.config.ColouriseTags && m_hooks.startColourTimer)
            m_hooks.startColourTimer();
    }
    // The close is always accepted; closing the window cannot be refused.
    e->accept();
}

// Recovery copies of unsaved documents: kept in the per-user store (not in
// the settings record) and taken at OK.
void ProgramOptionsDialog::buildRecoveryTab()
{
    // Built after the Toolbar tab, so it appears as the sixth tab.
    QWidget *rec = page(m_tabs, QStringLiteral("Recovery"), "tabRecovery");
    m_recoveryOn = named(new QCheckBox(QStringLiteral("Keep recovery copies of unsaved documents"), rec), "chkRecovery");
    m_recoveryInterval = named(new QLineEdit(rec), "txtRecoveryInterval");
    m_recoveryInterval->setMaximumWidth(70);
    auto *before = new QLabel(QStringLiteral("While typing, write them at most every"), rec);
    before->setBuddy(m_recoveryInterval);
    auto *v = new QVBoxLayout(rec);
    v->addWidget(m_recoveryOn);
    auto *row = new QHBoxLayout;
    row->addWidget(before);
    row->addWidget(m_recoveryInterval);
    row->addWidget(new QLabel(QStringLiteral("seconds"), rec));
    row->addStretch(1);
    v->addLayout(row);
    v->addStretch(1);
    // The interval field is enabled only while the box is ticked. toggled fires only when the
    // state changes, so loadRecovery sets the enabled state itself as well.
    connect(m_recoveryOn, &QCheckBox::toggled, m_recoveryInterval, &QWidget::setEnabled);
}

void ProgramOptionsDialog::loadRecovery()
{
    m_recoveryOn->setChecked(RecoverySettings::enabled(m_ctx.settings()));
    m_recoveryInterval->setText(QString::number(RecoverySettings::intervalSeconds(m_ctx.settings())));
    m_recoveryInterval->setEnabled(m_recoveryOn->isChecked());
}

void ProgramOptionsDialog::storeRecovery()
{
    QSettings &s = m_ctx.settings();
    RecoverySettings::setEnabled(s, m_recoveryOn->isChecked());
    // Not a number: the interval keeps its value; out of range: the nearest limit.
    if (const auto v = numberOf(m_recoveryInterval->text()))
        RecoverySettings::setIntervalSeconds(s, int(std::lround(qBound(-1e9, *v, 1e9))));
    // The field is refilled from the store, so it shows the value that was actually kept, whether
    // that is the old value after non-numeric text or a limit after an out-of-range one.
    m_recoveryInterval->setText(QString::number(RecoverySettings::intervalSeconds(s)));
    // sync writes the store to disk now rather than at some later point.
    s.sync();
}

// Spelling: also in the per-user store, taken at OK (the Tools menu's
// "Check Spelling as You Type" follows).
void ProgramOptionsDialog::buildSpellingTab()
{
    QWidget *sp = page(m_tabs, QStringLiteral("Spelling"), "tabSpelling");
    m_spellingOn = named(new QCheckBox(QStringLiteral("Check spelling as you type"), sp), "chkSpelling");
    m_spellingLanguage = named(new QLineEdit(sp), "txtSpellingLanguage");
    m_spellingLanguage->setMaximumWidth(120);
    // The placeholder appears only while the field is empty, and an empty language is stored as
    // empty.
    m_spellingLanguage->setPlaceholderText(QStringLiteral("e.g. en_GB"));
    auto *label = new QLabel(QStringLiteral("Language of text without LANG (empty: your locale)"), sp);
    label->setBuddy(m_spellingLanguage);
    auto *v = new QVBoxLayout(sp);
    v->addWidget(m_spellingOn);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_spellingLanguage);
    row->addStretch(1);
    v->addLayout(row);
    v->addStretch(1);
}

void ProgramOptionsDialog::loadSpelling()
{
    m_spellingOn->setChecked(SpellingSettings::asYouType(m_ctx.settings()));
    m_spellingLanguage->setText(SpellingSettings::language(m_ctx.settings()));
}

// Writes both spelling values and syncs without checking whether anything changed.
void ProgramOptionsDialog::storeSpelling()
{
    QSettings &s = m_ctx.settings();
    SpellingSettings::setAsYouType(s, m_spellingOn->isChecked());
    SpellingSettings::setLanguage(s, m_spellingLanguage->text());
    s.sync();
}

void ProgramOptionsDialog::buildProblemsTab()
{
    QWidget *tab = page(m_tabs, QStringLiteral("Problems"), "tabProblems");
    m_checkAsYouType = named(new QCheckBox(QStringLiteral("Check pages as you type"), tab), "chkCheckAsYouType");
    m_rules = named(new QListWidget(tab), "lstRules");
    m_rules->setAccessibleName(QStringLiteral("Rules checked"));
    auto *label = new QLabel(QStringLiteral("&Rules checked"), tab);
    label->setBuddy(m_rules);
    // Each rule becomes one checkable item, shown as name, severity and summary. The bare name is
    // stored under Qt::UserRole, which loadProblems and storeProblems use to match items against
    // the disabled set. Items start ticked, and loadProblems unticks the disabled rules.
    for (const markup::RuleInfo &r : markup::checkRules()) {
        auto *item = new QListWidgetItem(QStringLiteral("%1 (%2): %3")
                                             .arg(QString::fromLatin1(r.name), markup::severityName(r.severity),
                                                  QString::fromUtf8(r.summary)),
                                         m_rules);
        item->setData(Qt::UserRole, QString::fromLatin1(r.name));
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    auto *v = new QVBoxLayout(tab);
    v->addWidget(m_checkAsYouType);
    v->addWidget(label);
    v->addWidget(m_rules, 1);
}

void ProgramOptionsDialog::loadProblems()
{
    QSettings &s = m_ctx.settings();
    m_checkAsYouType->setChecked(ProblemSettings::checkAsYouType(s));
    // Names in the disabled set that match no listed rule have no effect here.
    const QSet<QString> off = ProblemSettings::disabledRules(s);
    for (int i = 0; i < m_rules->count(); ++i) {
        QListWidgetItem *item = m_rules->item(i);
        item->setCheckState(off.contains(item->data(Qt::UserRole).toString()) ? Qt::Unchecked : Qt::Checked);
    }
}

void ProgramOptionsDialog::storeProblems()
{
    QSettings &s = m_ctx.settings();
    QSet<QString> off;
    // The disabled set is rebuilt from the list alone, so at OK it holds exactly the unticked
    // rules.
    for (int i = 0; i < m_rules->count(); ++i)
        if (m_rules->item(i)->checkState() != Qt::Checked)
            off.insert(m_rules->item(i)->data(Qt::UserRole).toString());
    // The change test runs before the writes, so it compares the dialog's values with the previous
    // ones. Unticking a rule that was enabled makes the sets differ and triggers the notice.
    const bool changed = off != ProblemSettings::disabledRules(s) ||
                         m_checkAsYouType->isChecked() != ProblemSettings::checkAsYouType(s);
    ProblemSettings::setDisabledRules(s, off);
    ProblemSettings::setCheckAsYouType(s, m_checkAsYouType->isChecked());
    s.sync();
    // Listeners are told only when a rule or the as-you-type box actually changed, so pressing OK
    // with no changes sends no notice.
    if (changed)
        m_ctx.state<ProblemSettingsNotice>().notify();
}
