/*
 * Reads a wizard file made of brace records, recognised by a first line starting with {INFO, into
 * the same Pexscript::ReadResult that Pexscript::read produces. readAnyBytes decodes the bytes
 * once and uses that first line to pick the reader. Reader::run walks the lines after the first:
 * {PAGE starts a new page and resets the running position, object records go through readObject,
 * and {SKEL ends the scan, with the remaining lines taken as the template. readObject parses
 * attributes, checks every computed coordinate against the 16-bit range, appends the object to the
 * last page and moves the running position that "+" coordinates are measured from.
 */
#include "wizard/HotDogFormat.h"

#include "wizard/WizardText.h"

#include <QFile>

#include <climits>
#include <limits>

namespace HotDog {

namespace {

const QString kBadNumber = QStringLiteral("a number is not a 16-bit whole number");
const QString kOutOfRange = QStringLiteral("a position or size lies beyond 16 bits");
const QString kNoItems = QStringLiteral("the list has no items");
const QString kNoPage = QStringLiteral("the record comes before the first page");

// Only spaces and tabs separate words; any other character counts as part of a word.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// The template after "{SKELETON}": as the Pexscript reader reads it, except
// that the HotDog file's own "{/SKE" lines never belong to it.
QString readSkeleton(const QList<QStringView> &lines, qsizetype first, Pexscript::TemplateText templ)
{
    // Joined mode is left entirely to the shared template reader. Otherwise the lines are joined
    // with "\n" and every "{/SKE" line is dropped, wherever it sits.
    if (templ == Pexscript::TemplateText::Joined)
        return Pexscript::readTemplate(lines, first, templ);
    QString out;
    bool any = false;
    for (qsizetype i = first; i < lines.size(); ++i) {
        if (WizardText::startsWithUpper(lines[i], QLatin1StringView("{/SKE")))
            continue;
        if (any)
            out.append(u'\n');
        out.append(lines[i]);
        any = true;
    }
    return out;
}

struct Attribute {
    bool present = false;
    QString value;
};

// The attributes of one brace record. Each is recognised by the upper-cased
// beginning of its word; a value in double quotes runs to the next double
// quote of the line and may hold blanks; an unquoted value is the rest of
// its word, and the record's last word ends at "}".
struct Attributes {
    Attribute top, left, width, height, name, caption, defaultValue, values, ifBlank;

    explicit Attributes(QStringView line)
    {
        const std::pair<QLatin1StringView, Attribute *> known[] = {
            {QLatin1StringView("TOP="), &top},         {QLatin1StringView("LEFT="), &left},
            {QLatin1StringView("WIDTH="), &width},     {QLatin1StringView("HEIGHT="), &height},
            {QLatin1StringView("NAME="), &name},       {QLatin1StringView("CAPTION="), &caption},
            {QLatin1StringView("DEFAULT="), &defaultValue}, {QLatin1StringView("VALUES="), &values},
            {QLatin1StringView("IFBLANK="), &ifBlank},
        };
        qsizetype end = line.size();
        while (end > 0 && isBlank(line[end - 1]))
            --end;
        qsizetype i = 0;
        // The record's first word, such as "{TEXT", is skipped and never matched as an attribute.
        while (i < end && !isBlank(line[i])) // the keyword
            ++i;
        while (i < end) {
            while (i < end && isBlank(line[i]))
                ++i;
            if (i >= end)
                break;
            const QStringView word = line.sliced(i, end - i);
            Attribute *attr = nullptr;
            qsizetype valueStart = i;
            // The first matching prefix wins; a word that matches none is skipped whole.
            for (const auto &[prefix, a] : known) {
                if (WizardText::startsWithUpper(word, prefix)) {
                    attr = a;
                    valueStart = i + prefix.size();
                    break;
                }
            }
            if (attr && valueStart < end && line[valueStart] == u'"') {
                const qsizetype close = line.indexOf(u'"', valueStart + 1);
                // An unclosed quote takes the rest of the line as the value, less a final "}", and
                // ends the record.
                if (close < 0 || close >= end) {
                    QStringView v = line.sliced(valueStart + 1, end - valueStart - 1);
                    if (v.endsWith(u'}'))
                        v.chop(1);
                    attr->present = true;
                    attr->value = v.toString();
                    break;
                }
                attr->present = true;
                attr->value = line.sliced(valueStart + 1, close - valueStart - 1).toString();
                i = close + 1;
                while (i < end && !isBlank(line[i]))
                    ++i;
                continue;
            }
            qsizetype wordEnd = i;
            while (wordEnd < end && !isBlank(line[wordEnd]))
                ++wordEnd;
            if (attr) {
                QStringView v = line.sliced(valueStart, wordEnd - valueStart);
                // Only the line's last word loses a trailing "}", so HEIGHT=20} gives 20.
                if (wordEnd == end && v.endsWith(u'}'))
                    v.chop(1);
                attr->present = true;
                attr->value = v.toString();
            }
            i = wordEnd;
        }
    }
};

// A TOP or LEFT value: relative when it begins with "+". Missing means 0.
struct Coordinate {
    int value = 0;
    bool relative = false;
};

bool toCoordinate(const Attribute &a, Coordinate *out)
{
    // A missing attribute leaves *out unchanged and succeeds. relative is read from a leading "+"
    // in the trimmed text, apart from the parsed number.
    if (!a.present)
        return true;
    const std::optional<qint16> v = WizardText::parseInt16(a.value);
    if (!v)
        return false;
    out->value = *v;
    out->relative = a.value.trimmed().startsWith(u'+');
    return true;
}

bool toNumber(const Attribute &a, int *out)
{
    *out = 0;
    if (!a.present)
        return true;
    const std::optional<qint16> v = WizardText::parseInt16(a.value);
    if (!v)
        return false;
    *out = *v;
    return true;
}

// Sums are computed in 64 bits and checked here before narrowing to qint16, so LEFT=32765 plus the
// offset of 5 (32770) is rejected instead of wrapping.
bool fits(qint64 v) { return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max(); }

class Reader {
public:
    explicit Reader(const CaptionWidth &captionWidth) : m_captionWidth(captionWidth) {}

    Pexscript::ReadResult run(QStringView text, Pexscript::OnBadRecord onBad, Pexscript::TemplateText templ)
    {
        Pexscript::ReadResult r;
        const QList<QStringView> lines = WizardText::lines(text);
        // Text that does not start with {INFO returns the result untouched; only a recognised file
        // is marked Loaded.
        if (lines.isEmpty() || !WizardText::startsWithUpper(lines[0], QLatin1StringView("{INFO")))
            return r;
        r.status = Pexscript::ReadStatus::Loaded;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringView line = lines[i];
            auto is = [&line](const char *key) { return WizardText::startsWithUpper(line, QLatin1StringView(key)); };
            if (is("{PAGE")) {
                r.script.pages.append(WizardPage());
                m_x = m_y = 0;
                continue;
            }
            if (is("{SKEL")) {
                // Everything after the {SKEL line is template, so no record after it is read.
                r.script.htmlTemplate = readSkeleton(lines, i + 1, templ);
                break;
            }
            const bool object = is("{LABE") || is("{TEXT") || is("{CHEC") || is("{LIST") || is("{IMAG");
            if (!object)
                continue; // "{/PAG", "{COMB" and everything else
            QString reason;
            bool ok = false;
            if (r.script.pages.isEmpty())
                reason = kNoPage;
            else
                ok = readObject(line, r.script.pages.last(), &reason);
            if (!ok) {
                // The problem entry records the 1-based line number, capped at INT_MAX, and the
                // record's first five characters, such as "{TEXT".
                r.problems.append({int(qMin<qsizetype>(i + 1, INT_MAX)), line.first(5).toString(), reason});
                // With Stop, the first bad record ends reading, but the status stays Loaded and
                // the pages read so far are kept.
                if (onBad == Pexscript::OnBadRecord::Stop)
                    break;
            }
        }
        r.script.resetRunState();
        return r;
    }

private:
    // Places and adds one object. Nothing is added and the running position
    // stays where it was when any number is unreadable or out of range.
    bool readObject(QStringView line, WizardPage &page, QString *reason)
    {
        const Attributes a(line);
        Coordinate top, left;
        int width = 0, height = 0;
        if (!toCoordinate(a.top, &top) || !toCoordinate(a.left, &left) || !toNumber(a.width, &width)
            || !toNumber(a.height, &height)) {
            *reason = kBadNumber;
            return false;
        }
        *reason = kOutOfRange;
        if (WizardText::startsWithUpper(line, QLatin1StringView("{CHEC"))) {
            // Check boxes count from the page's corner and leave the running
            // position alone; a leading "+" is ignored.
            CheckBoxObject o;
            // For example, LEFT=10 places the check box at left 15. HEIGHT is not used, and the
            // running position does not move.
            if (!fits(qint64(left.value) + 5))
                return false;
            o.name = unquoted(a.name);
            o.caption = a.caption.value;
            o.left = qint16(left.value + 5);
            o.top = qint16(top.value);
            o.width = qint16(width);
            page.checkBoxes.append(o);
            return true;
        }
        // The object's left is the base plus 5, while the running position advances from the base
        // without the 5. For example, LEFT=20 TOP=40 WIDTH=80 on a {TEXT gives base 20, left 25,
        // top 40 and a next position of (100, 40).
        const qint64 baseX = left.relative ? qint64(m_x) + left.value : left.value;
        const qint64 objLeft = baseX + 5;
        const qint64 objTop = top.relative ? qint64(m_y) + top.value : top.value;
        if (!fits(baseX) || !fits(objLeft) || !fits(objTop))
            return false;
        if (WizardText::startsWithUpper(line, QLatin1StringView("{LABE"))) {
            // A width below 2 is replaced by the caption's width plus 6; with the estimate, "Name"
            // gives 4*6+6 = 30.
            const qint64 w = width >= 2 ? width : qint64(captionWidth(a.caption.value)) + 6;
            if (!fits(w) || !fits(baseX + w))
                return false;
            LabelObject o;
            o.text = a.caption.value;
            o.left = qint16(objLeft);
            o.top = qint16(objTop);
            o.width = qint16(w);
            page.labels.append(o);
            moveTo(baseX + w, objTop);
            return true;
        }
        if (WizardText::startsWithUpper(line, QLatin1StringView("{IMAG"))) {
            // A text box for the file name with a file selecter beside it.
            if (!fits(objLeft + 250))
                return false;
            TextBoxObject t;
            t.name = unquoted(a.name);
            t.contents = a.ifBlank.value;
            t.left = qint16(objLeft);
            t.top = qint16(objTop);
            t.width = 250;
            t.height = 0;
            FileSelecterObject s;
            s.top = qint16(objTop);
            s.left = qint16(objLeft + 250);
            s.link = t.name;
            s.filters.append(FilterPair());
            page.textBoxes.append(t);
            page.selecters.append(s);
            // x stays at the base, so a following relative object is measured from the same place
            // as this one.
            moveTo(baseX, objTop);
            return true;
        }
        // Lists and text boxes share this width check; only a list keeps HEIGHT.
        if (!fits(baseX + width))
            return false;
        if (WizardText::startsWithUpper(line, QLatin1StringView("{LIST"))) {
            // A list without VALUES fails with its own reason. VALUES="a|b|c" gives three items,
            // and VALUES="" gives one empty item.
            if (!a.values.present) {
                *reason = kNoItems;
                return false;
            }
            ListBoxObject o;
            o.name = unquoted(a.name);
            o.items = a.values.value.split(u'|');
            o.left = qint16(objLeft);
            o.top = qint16(objTop);
            o.width = qint16(width);
            o.height = qint16(height);
            page.lists.append(o);
        } else { // {TEXT
            TextBoxObject o;
            o.name = unquoted(a.name);
            o.contents = a.defaultValue.value;
            o.left = qint16(objLeft);
            o.top = qint16(objTop);
            o.width = qint16(width);
            o.height = 0;
            page.textBoxes.append(o);
        }
        moveTo(baseX + width, objTop);
        return true;
    }

    // The quotes around a NAME are already gone when it was quoted; an
    // unquoted name is taken as it stands.
    static QString unquoted(const Attribute &a) { return a.value; }

    qint64 captionWidth(const QString &caption) const
    {
        // When no measuring function is set, the estimate of six pixels per character is used.
        return m_captionWidth ? m_captionWidth(caption) : estimatedCaptionWidth(caption);
    }

    void moveTo(qint64 x, qint64 y)
    {
        // Every caller first checks both values with fits(), so the narrowing to int is exact.
        m_x = int(x);
        m_y = int(y);
    }

    // Held by reference, so the CaptionWidth passed to read must outlive the Reader; this holds
    // for the single run() call made in read().
    const CaptionWidth &m_captionWidth;
    int m_x = 0;
    int m_y = 0;
};

} // namespace

int estimatedCaptionWidth(const QString &caption)
{
    // The length is capped at INT_MAX/6 before multiplying, so the product cannot overflow an int.
    return int(qMin<qsizetype>(caption.size(), std::numeric_limits<int>::max() / 6) * 6);
}

bool isHotDog(QStringView text) { return WizardText::startsWithUpper(text, QLatin1StringView("{INFO")); }

// Only the first 64 bytes are decoded, which is enough to test for the {INFO start.
bool isHotDogBytes(const QByteArray &bytes) { return isHotDog(WizardText::decode(bytes.left(64))); }

Pexscript::ReadResult read(QStringView text, const CaptionWidth &captionWidth, Pexscript::OnBadRecord onBad,
                           Pexscript::TemplateText templ)
{
    return Reader(captionWidth).run(text, onBad, templ);
}

Pexscript::ReadResult readBytes(const QByteArray &bytes, const CaptionWidth &captionWidth,
                                Pexscript::OnBadRecord onBad, Pexscript::TemplateText templ)
{
    const QString text = WizardText::decode(bytes);
    return read(text, captionWidth, onBad, templ);
}

} // namespace HotDog

namespace WizardFile {

Pexscript::ReadResult readAny(const QString &path, const HotDog::CaptionWidth &captionWidth,
                              Pexscript::OnBadRecord onBad, Pexscript::TemplateText templ)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Pexscript::ReadResult r;
        r.status = Pexscript::ReadStatus::CannotOpen;
        return r;
    }
    return readAnyBytes(f.readAll(), captionWidth, onBad, templ);
}

Pexscript::ReadResult readAnyBytes(const QByteArray &bytes, const HotDog::CaptionWidth &captionWidth,
                                   Pexscript::OnBadRecord onBad, Pexscript::TemplateText templ)
{
    const QString text = WizardText::decode(bytes);
    // Any text that does not start with {INFO goes to Pexscript::read.
    if (HotDog::isHotDog(text))
        return HotDog::read(text, captionWidth, onBad, templ);
    return Pexscript::read(text, onBad, templ);
}

} // namespace WizardFile
