/*
 * Turns the program's description|pattern filters into Qt's form and shows each prompt as a modal
 * Qt dialog. Message boxes for message and question are built by makeBox, which sets plain text, a
 * fallback title, the icon and a width that fits the title; a unique_ptr then owns the box while
 * exec runs. File, folder, colour, font and password dialogs turn a cancelled dialog (empty path,
 * invalid colour, cleared ok flag) into an empty optional. The base class's beep and password
 * defaults are here too; the default password asks nothing and returns nothing.
 */
#include "core/Prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QFontDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

QString Prompts::toQtFilter(const QString &vbarFilter)
{
    const QStringList parts = vbarFilter.split(QLatin1Char('|'));
    QStringList out;
    // Walks the split text two parts at a time, and a last part without a partner is dropped.
    // Example: "HTML files (*.html;*.htm)|*.html;*.htm|All Files (*.*)|*.*" gives "HTML files
    // (*.html *.htm);;All Files (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        // The description's own bracketed patterns are cut off because the line below adds them
        // again. A bracket at position 0 leaves the description whole.
        const int paren = desc.indexOf(QLatin1Char('('));
        if (paren > 0)
            desc = desc.left(paren).trimmed();
        QString pats = parts[i + 1];
        pats.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Only the exact text "*.*" is rewritten; "*.*;*.txt" becomes "*.* *.txt".
        if (pats == QLatin1String("*.*"))
            pats = QStringLiteral("*");
        out << QStringLiteral("%1 (%2)").arg(desc, pats);
    }
    return out.join(QStringLiteral(";;"));
}

QString Prompts::withFilterSuffix(const QString &path, const QString &filter)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    // A name counts as having a suffix when a dot appears after its first character, so "a.b" is
    // kept while ".profile" still gets one. An empty name (a path ending in '/') is kept.
    if (name.isEmpty() || name.indexOf(QLatin1Char('.'), 1) > 0)
        return path;
    const QStringList pairs = filter.split(QLatin1Char('|'));
    // A filter of one part is itself the pattern; otherwise the second part, the first pair's
    // pattern, counts. Example: "/tmp/pic" with "GIF files (*.gif)|*.gif" becomes "/tmp/pic.gif".
    const QString patterns = pairs.size() > 1 ? pairs[1] : pairs[0];
    const QStringList list = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (list.size() != 1)
        return path;
    const QString pattern = list[0].trimmed();
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3)
        return path;
    const QString suffix = pattern.mid(2);
    // Only letters, digits, '_' and '-' may form the suffix, which turns away "*.*" and other
    // wildcards.
    for (const QChar c : suffix)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-'))
            return path;
    return path + QLatin1Char('.') + suffix;
}

namespace {

// May be null when no window of the application is active; the dialogs are then created without a
// parent.
QWidget *parentWindow() { return QApplication::activeWindow(); }

QMessageBox::Icon toQt(Prompts::Icon i)
{
    switch (i) {
    case Prompts::Icon::Information: return QMessageBox::Information;
    case Prompts::Icon::Exclamation: return QMessageBox::Warning;
    case Prompts::Icon::Critical: return QMessageBox::Critical;
    case Prompts::Icon::Question: return QMessageBox::Question;
    case Prompts::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A message box is as wide as its text, and a window manager draws the
// title beside an icon and three buttons in a bold font: a short text
// ("2 converted, 0 failed") under a long title cut the title down to
// "Pexor... erter". The box is made wide enough for the whole title.
void keepTitleWhole(QMessageBox *box)
{
    // Any other layout leaves the box unchanged. The spacer goes into a new row below everything
    // and spans all columns, so it widens the box without making it taller.
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid)
        return;
    QFont bold = box->font();
    bold.setBold(true);
    // Room for the window icon and the close, maximise and minimise buttons.
    const int width = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 150;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QMessageBox *makeBox(const QString &text, const QString &title, Prompts::Icon icon)
{
    auto *box = new QMessageBox(parentWindow());
    // The caller's unique_ptr deletes the box, so closing it must not delete it as well.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setTextFormat(Qt::PlainText); // messages quote HTML tags
    box->setText(text);
    box->setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    box->setIcon(toQt(icon));
    keepTitleWhole(box);
    return box;
}

} // namespace

void QtPrompts::message(const QString &text, const QString &title, Icon icon)
{
    std::unique_ptr<QMessageBox> box(makeBox(text, title, icon));
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
}

Prompts::Answer QtPrompts::question(const QString &text, const QString &title, Buttons buttons, Icon icon,
                                   std::optional<Answer> defaultAnswer)
{
    std::unique_ptr<QMessageBox> box(makeBox(text, title, icon));
    switch (buttons) {
    case Buttons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    if (defaultAnswer) {
        switch (*defaultAnswer) {
        case Answer::Ok: box->setDefaultButton(QMessageBox::Ok); break;
        case Answer::Cancel: box->setDefaultButton(QMessageBox::Cancel); break;
        case Answer::Yes: box->setDefaultButton(QMessageBox::Yes); break;
        case Answer::No: box->setDefaultButton(QMessageBox::No); break;
        }
    }
    // Every result other than Ok, Yes or No, Cancel included, becomes Cancel.
    switch (box->exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

void Prompts::beep()
{
    QApplication::beep();
}

std::optional<QString> QtPrompts::openFile(const FileRequest &req)
{
    // The suggested name is joined to the folder with '/', so the dialog opens in that folder with
    // the name filled in.
    const QString start = req.fileName.isEmpty() ? req.directory : req.directory + QLatin1Char('/') + req.fileName;
    const QString p = QFileDialog::getOpenFileName(parentWindow(), req.title, start, toQtFilter(req.filter));
    if (p.isEmpty())
        return std::nullopt;
    return p;
}

std::optional<QStringList> QtPrompts::openFiles(const FileRequest &req)
{
    const QStringList p = QFileDialog::getOpenFileNames(parentWindow(), req.title, req.directory, toQtFilter(req.filter));
    if (p.isEmpty())
        return std::nullopt;
    return p;
}

std::optional<QString> QtPrompts::saveFile(const FileRequest &req)
{
    // A suggested name that already holds '/' is used as the whole path. With no folder, the bare
    // name is passed on.
    const QString start = req.fileName.isEmpty() ? req.directory
        : (req.fileName.contains(QLatin1Char('/')) || req.directory.isEmpty()) ? req.fileName
        : req.directory + QLatin1Char('/') + req.fileName;
    QFileDialog::Options opts;
    if (!req.overwritePrompt)
        opts |= QFileDialog::DontConfirmOverwrite;
    const QString qtFilter = toQtFilter(req.filter);
    QString selected;
    const QString p = QFileDialog::getSaveFileName(parentWindow(), req.title, start, qtFilter, &selected, opts);
    if (p.isEmpty())
        return std::nullopt;
    if (req.selectedFilter) {
        const QStringList pairs = req.filter.split(QLatin1Char('|'));
        // Finds the chosen Qt filter by its place in the converted list and returns the pair at
        // the same place in the original text; a filter that is not found counts as place 0.
        // Example: choosing "All Files (*)" from the HTML filter gives place 1 and "All Files
        // (*.*)|*.*". An empty filter gives an empty string.
        const qsizetype at = std::max<qsizetype>(0, qtFilter.split(QStringLiteral(";;")).indexOf(selected));
        *req.selectedFilter = 2 * at + 1 < pairs.size() ? pairs[2 * at] + QLatin1Char('|') + pairs[2 * at + 1]
                                                        : QString();
    }
    return p;
}

std::optional<QString> Prompts::password(const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> QtPrompts::password(const QString &prompt, const QString &title)
{
    bool ok = false;
    const QString p = QInputDialog::getText(parentWindow(), title, prompt, QLineEdit::Password, QString(), &ok);
    // Only a cancelled dialog gives nothing; accepting an empty field returns an empty string.
    if (!ok)
        return std::nullopt;
    return p;
}

std::optional<QString> QtPrompts::directory(const QString &title, const QString &start)
{
    const QString p = QFileDialog::getExistingDirectory(parentWindow(), title, start);
    if (p.isEmpty())
        return std::nullopt;
    return p;
}

std::optional<QColor> QtPrompts::colour(const QColor &initial, const QString &title)
{
    const QColor c = QColorDialog::getColor(initial, parentWindow(), title);
    // QColorDialog returns an invalid colour when it is cancelled.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QFont> QtPrompts::font(const QFont &initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parentWindow());
    if (!ok)
        return std::nullopt;
    return f;
}

Prompts::PrintResult QtPrompts::print(QPrinter &printer, bool selection, QString *error)
{
    QPrintDialog dlg(&printer, parentWindow());
    // Page ranges are never offered. The selection choice is offered only when there is a
    // selection to print.
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, selection);
    if (selection)
        dlg.setPrintRange(QAbstractPrintDialog::Selection);
    if (dlg.exec() != QDialog::Accepted)
        return PrintResult::Cancelled;
    // Accepting the dialog is not enough: a printer that is not valid afterwards is reported as
    // Failed, with the reason in error when one is given.
    if (!printer.isValid()) {
        if (error)
            *error = QStringLiteral("The printer is not available.");
        return PrintResult::Failed;
    }
    return PrintResult::Accepted;
}
