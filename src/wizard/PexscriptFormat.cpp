/*
 * Reads and writes Pexscript wizard files. read splits the text into lines, checks the header,
 * then dispatches each record by its first four characters to a parser built on Cut, which walks
 * the line comma by comma. Parsed objects go onto the last page read, and the first "html" line
 * hands every later line to readTemplate. readBytes and readFile only decode or load before
 * calling read. write turns a script back into CR LF records, flattening line breaks inside
 * fields, and writeFile saves those bytes through QSaveFile.
 */
#include "wizard/PexscriptFormat.h"

#include "wizard/WizardText.h"

#include <QFile>
#include <QSaveFile>

#include <climits>

namespace Pexscript {

namespace {

// Reasons stored in RecordProblem when a parser fails; every failing path in the parsers below
// sets one of these before returning false.
const QString kMissingField = QStringLiteral("a field is missing");
const QString kBadNumber = QStringLiteral("a number is missing or is not a 16-bit whole number");
const QString kNoItems = QStringLiteral("the list has no items");
const QString kNoExtension = QStringLiteral("a file filter has no extension");
const QString kNoPage = QStringLiteral("the record comes before the first page");
const QString kNoName = QStringLiteral("the file name has no closing quote");

// Reads one record line from left to right. Positions are 0-based here; the
// format's description counts from 1, so "position 7" is index 6.
class Cut {
public:
    // start is where field scanning begins, normally just past the keyword's "(" (6 for "label(");
    // a start beyond the end of a short line leaves no comma and no rest, so every read then
    // fails.
    Cut(QStringView line, qsizetype start) : m_line(line), m_pos(start) {}

    // One past the last comma consumed; readFiles steps back from it to find where the first name
    // ends.
    qsizetype pos() const { return m_pos; }
    // True when a comma follows the current position.
    bool hasComma() const { return nextComma() >= 0; }
    // The piece from the current position up to the next comma; moves past
    // the comma. False when no comma follows.
    bool piece(QStringView *out)
    {
        // Example: on "label(10,20,..." scanned from 6, the comma is at 8, so the piece is "10"
        // and scanning resumes at 9.
        const qsizetype c = nextComma();
        if (c < 0)
            return false;
        *out = m_line.sliced(m_pos, c - m_pos);
        m_pos = c + 1;
        return true;
    }
    // A number piece up to the next comma.
    bool number(qint16 *out, QString *reason)
    {
        QStringView p;
        if (!piece(&p)) {
            *reason = kMissingField;
            return false;
        }
        return toNumber(p, out, reason);
    }
    // The rest of the line without `front` characters at its start and
    // `back` at its end. False when the rest is too short for that.
    bool rest(qsizetype front, qsizetype back, QStringView *out) const
    {
        // Example: after the width of label(10,20,100,"Hi") the rest is "\"Hi\")", and front 1,
        // back 2 leave Hi; since the rest runs to the line's end, a field read this way may hold
        // commas.
        const qsizetype len = m_line.size() - m_pos - front - back;
        if (len < 0)
            return false;
        *out = m_line.sliced(m_pos + front, len);
        return true;
    }

    // The range check is WizardText::parseInt16's; a non-number or a value outside qint16 gives
    // kBadNumber and leaves *out as it was.
    static bool toNumber(QStringView p, qint16 *out, QString *reason)
    {
        const std::optional<qint16> v = WizardText::parseInt16(p);
        if (!v) {
            *reason = kBadNumber;
            return false;
        }
        *out = *v;
        return true;
    }

private:
    // A position past the end counts as no comma, so later pieces fail instead of slicing out of
    // range.
    qsizetype nextComma() const { return m_pos > m_line.size() ? -1 : m_line.indexOf(u',', m_pos); }

    QStringView m_line;
    qsizetype m_pos;
};

// A quoted piece without its first and last character; a piece of two
// characters or fewer gives the empty text.
QString unquote(QStringView piece)
{
    // Example: "\"ab\"" gives ab, and "\"\"" gives the empty text.
    return piece.size() <= 2 ? QString() : piece.sliced(1, piece.size() - 2).toString();
}

// The link of a selecter or colour selecter: up to the next comma when one
// follows, else the rest of the line less its first and last two characters.
bool readLink(Cut &c, QString *link, QString *reason)
{
    // With a comma after it the link is cut there and cannot hold one; as the last field it comes
    // from the rest, less the opening quote and the closing quote and parenthesis.
    QStringView p;
    if (c.hasComma()) {
        c.piece(&p);
        *link = unquote(p);
        return true;
    }
    if (!c.rest(1, 2, &p)) {
        *reason = kMissingField;
        return false;
    }
    *link = p.toString();
    return true;
}

// Quoted pieces up to the end of the line, the last one followed by ")":
// list items and further names of files to copy.
bool readTrailingItems(Cut &c, QStringList *items, QString *reason)
{
    // Every item but the last ends at a comma, so items cannot hold commas; for the last, rest(0,
    // 1) drops ")" and unquote drops its quotes. Example: "a","b") gives a, then b.
    QStringView p;
    while (c.hasComma()) {
        c.piece(&p);
        items->append(unquote(p));
    }
    if (!c.rest(0, 1, &p)) {
        *reason = kMissingField;
        return false;
    }
    items->append(unquote(p));
    return true;
}

// The record parsers. Each fills its object only when the whole record was
// read; a record that cannot be read adds nothing at all (a partly read
// object is dropped rather than shown with made-up fields).

bool readLabel(QStringView line, LabelObject *o, QString *reason)
{
    // Three numbers, then the text from the rest of the line, so label(1,2,3,"a, b") gives the
    // text a, b with its comma.
    Cut c(line, 6);
    QStringView text;
    if (!c.number(&o->left, reason) || !c.number(&o->top, reason) || !c.number(&o->width, reason))
        return false;
    if (!c.rest(1, 2, &text)) {
        *reason = kMissingField;
        return false;
    }
    o->text = text.toString();
    return true;
}

bool readTextBox(QStringView line, TextBoxObject *o, QString *reason)
{
    // Name and contents end at commas and so cannot hold one; the height is the rest less ")", so
    // "4)" gives 4.
    Cut c(line, 5);
    QStringView name, contents, height;
    if (!c.piece(&name) || !c.piece(&contents)) {
        *reason = kMissingField;
        return false;
    }
    if (!c.number(&o->left, reason) || !c.number(&o->top, reason) || !c.number(&o->width, reason))
        return false;
    if (!c.rest(0, 1, &height)) {
        *reason = kMissingField;
        return false;
    }
    if (!Cut::toNumber(height, &o->height, reason))
        return false;
    o->name = unquote(name);
    o->contents = unquote(contents);
    return true;
}

bool readSelecter(QStringView line, FileSelecterObject *o, QString *reason)
{
    // pairsFollow must be taken before readLink consumes the comma after the link: a comma there
    // means filter pairs follow, none means the link closes the record.
    Cut c(line, 9);
    if (!c.number(&o->left, reason) || !c.number(&o->top, reason))
        return false;
    const bool pairsFollow = c.hasComma();
    if (!readLink(c, &o->link, reason))
        return false;
    if (!pairsFollow)
        return true;
    // Each pass reads one description and one extension; the last extension, with no comma after
    // it, is the rest less its quotes and ")". Example: selecter(5,6,"L","Text","txt") gives link
    // L and the pair Text, txt; a description with no extension after it fails with kNoExtension.
    for (;;) {
        QStringView desc, ext;
        if (!c.piece(&desc)) {
            *reason = kNoExtension;
            return false;
        }
        FilterPair pair;
        pair.description = unquote(desc);
        if (c.hasComma()) {
            c.piece(&ext);
            pair.extension = unquote(ext);
            o->filters.append(pair);
            continue;
        }
        if (!c.rest(1, 2, &ext)) {
            *reason = kNoExtension;
            return false;
        }
        pair.extension = ext.toString();
        o->filters.append(pair);
        return true;
    }
}

bool readColour(QStringView line, ColourSelecterObject *o, QString *reason)
{
    // Short-circuiting stops at the first field that fails, and that field has already set reason.
    Cut c(line, 7);
    return c.number(&o->left, reason) && c.number(&o->top, reason) && readLink(c, &o->link, reason);
}

bool readCheckBox(QStringView line, CheckBoxObject *o, QString *reason)
{
    // Name, caption and on value end at commas; only the off value, read last by rest(1, 2), may
    // hold a comma.
    Cut c(line, 6);
    QStringView name, caption, on, off;
    if (!c.piece(&name)) {
        *reason = kMissingField;
        return false;
    }
    if (!c.number(&o->left, reason) || !c.number(&o->top, reason) || !c.number(&o->width, reason))
        return false;
    if (!c.piece(&caption) || !c.piece(&on) || !c.rest(1, 2, &off)) {
        *reason = kMissingField;
        return false;
    }
    o->name = unquote(name);
    o->caption = unquote(caption);
    o->onValue = unquote(on);
    o->offValue = off.toString();
    return true;
}

bool readList(QStringView line, ListBoxObject *o, QString *reason)
{
    // Example: list("n",1,2,3,4,"a","b") gives name n, height 4 and the items a and b.
    Cut c(line, 5);
    QStringView name, height;
    if (!c.piece(&name)) {
        *reason = kMissingField;
        return false;
    }
    if (!c.number(&o->left, reason) || !c.number(&o->top, reason) || !c.number(&o->width, reason))
        return false;
    // Without items the height is the last field and no comma follows it.
    if (!c.piece(&height)) {
        *reason = kNoItems;
        return false;
    }
    if (!Cut::toNumber(height, &o->height, reason))
        return false;
    if (!readTrailingItems(c, &o->items, reason))
        return false;
    o->name = unquote(name);
    return true;
}

bool readImage(QStringView line, ImageObject *o, QString *reason)
{
    // Four numbers, then the file name from the rest of the line, which may therefore hold commas.
    Cut c(line, 6);
    QStringView file;
    if (!c.number(&o->left, reason) || !c.number(&o->top, reason) || !c.number(&o->width, reason)
        || !c.number(&o->height, reason))
        return false;
    if (!c.rest(1, 2, &file)) {
        *reason = kMissingField;
        return false;
    }
    o->file = file.toString();
    return true;
}

bool readFiles(QStringView line, QStringList *names, QString *reason)
{
    // The cut starts at the "(" (index 5), not after it; only comma positions are used from it,
    // and names are sliced from index 7, just past the opening quote.
    Cut c(line, 5);
    if (!c.hasComma()) {
        // One name, from index 7 up to the next double quote.
        const qsizetype q = line.size() > 7 ? line.indexOf(u'"', 7) : -1;
        if (q < 0) {
            *reason = kNoName;
            return false;
        }
        // Example: files("ab") finds the closing quote at 9 and keeps ab, so a lone name cannot
        // hold a double quote.
        names->append(line.sliced(7, q - 7).toString());
        return true;
    }
    QStringView first;
    c.piece(&first); // from index 5 up to the first comma
    // The first name runs from index 7 to two characters before the comma.
    const qsizetype firstLen = c.pos() - 1 - 1 - 7;
    // A first piece too short to hold its quotes, as in files(,"c"), gives a negative length.
    if (firstLen < 0) {
        *reason = kMissingField;
        return false;
    }
    names->append(line.sliced(7, firstLen).toString());
    return readTrailingItems(c, names, reason);
}

bool isTemplateSkip(QStringView line) { return WizardText::startsWithUpper(line, QLatin1StringView("{/SKE")); }

template <typename T>
using Parser = bool (*)(QStringView, T *, QString *);

// Parses an object record into a fresh object and appends it on success.
template <typename T>
bool addObject(QList<T> &list, Parser<T> parse, QStringView line, QString *reason)
{
    // The object is a local, so a parser that fails part way through leaves nothing in the page's
    // list.
    T o;
    if (!parse(line, &o, reason))
        return false;
    list.append(std::move(o));
    return true;
}

} // namespace

QString readTemplate(const QList<QStringView> &lines, qsizetype first, TemplateText templ)
{
    const bool asWritten = templ == TemplateText::AsWritten;
    // One extra character a line is reserved for a separator; Joined reading and skipped lines use
    // less, which squeeze then gives back.
    qsizetype total = 0;
    for (qsizetype i = first; i < lines.size(); ++i)
        total += lines[i].size() + 1;
    QString out;
    out.reserve(total);
    for (qsizetype i = first; i < lines.size(); ++i) {
        // Example: the lines a, {/skeleton}, b give "a\n{/skeleton}\nb" AsWritten but "ab" Joined;
        // AsWritten puts a break only between lines, none after the last.
        if (asWritten) {
            if (i > first)
                out.append(u'\n');
            out.append(lines[i]);
        } else if (!isTemplateSkip(lines[i])) {
            out.append(lines[i]);
        }
    }
    out.squeeze();
    return out;
}

ReadResult read(QStringView text, OnBadRecord onBad, TemplateText templ)
{
    ReadResult r;
    // An empty text, or a first line that does not start with Header in exactly that case, leaves
    // status NotRecognised and an empty script.
    const QList<QStringView> lines = WizardText::lines(text);
    if (lines.isEmpty() || !lines[0].startsWith(Header))
        return r;
    r.status = ReadStatus::Loaded;
    WizardScript &s = r.script;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        // Lines shorter than four characters, blank ones among them, cannot hold a keyword.
        if (line.size() < 4)
            continue;
        // Records are told apart by their first four characters, matched case-sensitively against
        // lower-case keys: "label(" gives labe, "selecter(" sele, "colour(" colo. Nothing after
        // those four is checked.
        const QStringView key = line.first(4);
        if (key == u"page") {
            s.pages.append(WizardPage());
            continue;
        }
        // Every line after html is template, even lines that look like records, so html ends the
        // record loop.
        if (key == u"html") {
            s.htmlTemplate = readTemplate(lines, i + 1, templ);
            break;
        }
        QString reason;
        bool ok = true;
        // files is the one record read before any page; a later files record replaces the list
        // from an earlier one, and a bad one leaves it unchanged.
        if (key == u"file") {
            QStringList names;
            ok = readFiles(line, &names, &reason);
            if (ok)
                s.filesToCopy = names;
        } else {
            const bool known = key == u"labe" || key == u"tbox" || key == u"sele" || key == u"colo"
                || key == u"chec" || key == u"list" || key == u"imag";
            if (!known)
                continue; // any other line, blank ones included, is ignored
            // An object needs a page to go on; one that comes before the first page is reported
            // with kNoPage and adds nothing.
            if (s.pages.isEmpty()) {
                ok = false;
                reason = kNoPage;
            } else {
                WizardPage &p = s.pages.last();
                if (key == u"labe")
                    ok = addObject<LabelObject>(p.labels, readLabel, line, &reason);
                else if (key == u"tbox")
                    ok = addObject<TextBoxObject>(p.textBoxes, readTextBox, line, &reason);
                else if (key == u"sele")
                    ok = addObject<FileSelecterObject>(p.selecters, readSelecter, line, &reason);
                else if (key == u"colo")
                    ok = addObject<ColourSelecterObject>(p.colours, readColour, line, &reason);
                else if (key == u"chec")
                    ok = addObject<CheckBoxObject>(p.checkBoxes, readCheckBox, line, &reason);
                else if (key == u"list")
                    ok = addObject<ListBoxObject>(p.lists, readList, line, &reason);
                else
                    ok = addObject<ImageObject>(p.images, readImage, line, &reason);
            }
        }
        if (!ok) {
            // i is 0-based with the header at 0, so i + 1 is the file's 1-based line number,
            // clamped to fit RecordProblem's int.
            r.problems.append({int(qMin<qsizetype>(i + 1, INT_MAX)), key.toString(), reason});
            // Stopping here also means the template is never read.
            if (onBad == OnBadRecord::Stop)
                break;
        }
    }
    // Run state is reset on every loaded script, one cut short by Stop included.
    s.resetRunState();
    return r;
}

ReadResult readBytes(const QByteArray &bytes, OnBadRecord onBad, TemplateText templ)
{
    const QString text = WizardText::decode(bytes);
    return read(text, onBad, templ);
}

ReadResult readFile(const QString &path, OnBadRecord onBad, TemplateText templ)
{
    QFile f(path);
    // An unreadable file is CannotOpen rather than NotRecognised, so callers can tell the two
    // apart.
    if (!f.open(QIODevice::ReadOnly)) {
        ReadResult r;
        r.status = ReadStatus::CannotOpen;
        return r;
    }
    return readBytes(f.readAll(), onBad, templ);
}

namespace {

// Record fields cannot hold line breaks: the file has one record a line.
QString field(const QString &s)
{
    // Text without line breaks is returned as it is. Otherwise CR LF pairs are replaced first, so
    // each becomes one space rather than two, then lone CRs and LFs. Example: "a\r\nb\nc" gives "a
    // b c". Quotes and commas are left as they are.
    if (!s.contains(u'\r') && !s.contains(u'\n'))
        return s;
    QString t = s;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

// The field goes between double quotes with no escaping of quotes inside it.
QString q(const QString &s) { return QLatin1Char('"') + field(s) + QLatin1Char('"'); }
QString n(qint16 v) { return QString::number(v); }
const QLatin1Char kComma(',');

} // namespace

QString write(const WizardScript &s)
{
    const QString crlf = QStringLiteral("\r\n");
    // Within each page, records go out grouped by kind: labels, text boxes, selecters, colours,
    // check boxes, lists, images. The order of different kinds in a file read earlier is not kept,
    // but the order within one kind is.
    QString out = QString(Header) + crlf;
    for (const WizardPage &p : s.pages) {
        out += QStringLiteral("page") + crlf;
        for (const LabelObject &o : p.labels)
            out += QStringLiteral("label(") + n(o.left) + kComma + n(o.top) + kComma + n(o.width) + kComma + q(o.text)
                + QStringLiteral(")") + crlf;
        for (const TextBoxObject &o : p.textBoxes)
            out += QStringLiteral("tbox(") + q(o.name) + kComma + q(o.contents) + kComma + n(o.left) + kComma + n(o.top)
                + kComma + n(o.width) + kComma + n(o.height) + QStringLiteral(")") + crlf;
        for (const FileSelecterObject &o : p.selecters) {
            out += QStringLiteral("selecter(") + n(o.left) + kComma + n(o.top) + kComma + q(o.link);
            for (const FilterPair &f : o.filters)
                out += kComma + q(f.description) + kComma + q(f.extension);
            out += QStringLiteral(")") + crlf;
        }
        for (const ColourSelecterObject &o : p.colours)
            out += QStringLiteral("colour(") + n(o.left) + kComma + n(o.top) + kComma + q(o.link) + QStringLiteral(")")
                + crlf;
        for (const CheckBoxObject &o : p.checkBoxes)
            out += QStringLiteral("check(") + q(o.name) + kComma + n(o.left) + kComma + n(o.top) + kComma + n(o.width)
                + kComma + q(o.caption) + kComma + q(o.onValue) + kComma + q(o.offValue) + QStringLiteral(")") + crlf;
        for (const ListBoxObject &o : p.lists) {
            out += QStringLiteral("list(") + q(o.name) + kComma + n(o.left) + kComma + n(o.top) + kComma + n(o.width)
                + kComma + n(o.height);
            for (const QString &item : o.items)
                out += kComma + q(item);
            out += QStringLiteral(")") + crlf;
        }
        for (const ImageObject &o : p.images)
            out += QStringLiteral("image(") + n(o.left) + kComma + n(o.top) + kComma + n(o.width) + kComma
                + n(o.height) + kComma + q(o.file) + QStringLiteral(")") + crlf;
    }
    // files follows the last page and is written only when there is a name, since the reader
    // rejects "files()" with kNoName.
    if (!s.filesToCopy.isEmpty()) {
        out += QStringLiteral("files(") + q(s.filesToCopy.first());
        for (qsizetype i = 1; i < s.filesToCopy.size(); ++i)
            out += kComma + q(s.filesToCopy[i]);
        out += QStringLiteral(")") + crlf;
    }
    out += QStringLiteral("html") + crlf;
    // The template goes out character for character, its line breaks as CR LF.
    QString t = s.htmlTemplate;
    // Breaks of any form are first brought to LF and only then made CR LF, so no CR is doubled.
    // Example: "a\rb\r\nc" becomes "a\r\nb\r\nc", and a final CR LF follows.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QStringLiteral("\n"), crlf);
    out += t + crlf;
    return out;
}

QByteArray writeBytes(const WizardScript &script) { return WizardText::encode(write(script)); }

bool writeFile(const QString &path, const WizardScript &script, QString *error)
{
    // QSaveFile writes to a temporary file and replaces path only on commit.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = writeBytes(script);
    // A short write skips commit by short-circuiting; either failure reports errorString and then
    // cancels, leaving the old file in place.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

} // namespace Pexscript
