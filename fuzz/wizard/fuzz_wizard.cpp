// Fuzzes the wizard file readers with any bytes:
//
//   build-fuzz/fuzz/fuzz_wizard fuzz/wizard/corpus -dict=fuzz/wizard/wizard.dict
//
// Besides not crashing, hanging or reading out of bounds, it checks that
// - every list read has at least one item;
// - a read script written out and read again keeps all its objects and its
//   files to copy, with no record reported (the writer only writes what the
//   reader can read back);
// - WizardResult agrees with the plain replacement rule (find the first
//   occurrence from the start, replace, repeat) wherever that rule ends and
//   no occurrence made of inserted text was left in place.

#include "wizard/HotDogFormat.h"
#include "wizard/PexscriptFormat.h"
#include "wizard/WizardResult.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void require(bool ok)
{
    if (!ok)
        abort();
}

std::optional<QString> plainRule(QString text, const QString &marker, const QString &value)
{
    for (int step = 0; step < 200; ++step) {
        const qsizetype i = text.indexOf(marker, 0, Qt::CaseInsensitive);
        if (i < 0)
            return text;
        text.replace(i, marker.size(), value);
        if (text.size() > 2000)
            return std::nullopt;
    }
    return std::nullopt;
}

void checkLists(const WizardScript &s)
{
    for (const WizardPage &p : s.pages)
        for (const ListBoxObject &l : p.lists)
            require(!l.items.isEmpty());
}

bool sameShape(const WizardScript &a, const WizardScript &b)
{
    if (a.pages.size() != b.pages.size() || a.filesToCopy.size() != b.filesToCopy.size())
        return false;
    for (qsizetype i = 0; i < a.pages.size(); ++i) {
        const WizardPage &p = a.pages[i], &q = b.pages[i];
        if (p.labels != q.labels || p.textBoxes != q.textBoxes || p.selecters != q.selecters || p.colours != q.colours
            || p.checkBoxes != q.checkBoxes || p.lists != q.lists || p.images != q.images)
            return false;
    }
    return true;
}

// Gives the objects values taken from the input and runs WizardResult, one
// object at a time, against the plain rule on small texts.
void checkResult(WizardScript s, uint8_t seed)
{
    QString result = s.htmlTemplate;
    const bool small = result.size() < 300;
    auto apply = [&](const QString &name, const QString &value) {
        WizardResult::ReplaceStats st;
        const QString marker = WizardResult::valueMarker(name);
        const QString ours = WizardResult::replaceAll(result, marker, value, &st);
        if (small && value.size() < 40 && marker.size() < 40 && !st.valueHoldsMarker && st.leftInPlace == 0) {
            const std::optional<QString> plain = plainRule(result, marker, value);
            if (plain)
                require(ours == *plain);
        }
        result = ours;
    };
    int k = 0;
    for (WizardPage &p : s.pages) {
        for (const TextBoxObject &o : p.textBoxes)
            apply(o.name, o.contents);
        for (CheckBoxObject &o : p.checkBoxes) {
            o.checked = (seed >> (k++ % 8)) & 1;
            apply(o.name, WizardResult::valueOf(o));
        }
        for (const ListBoxObject &o : p.lists)
            apply(o.name, o.items.value(seed % qMax<qsizetype>(1, o.items.size())));
    }
    // The whole operation as the player runs it.
    WizardResult::compute(s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const uint8_t seed = size ? data[size / 2] : 0;

    Pexscript::ReadResult r = Pexscript::readBytes(bytes);
    Pexscript::readBytes(bytes, Pexscript::OnBadRecord::Stop);
    checkLists(r.script);
    if (r.loaded()) {
        const Pexscript::ReadResult again = Pexscript::readBytes(Pexscript::writeBytes(r.script));
        require(again.loaded() && again.problems.isEmpty());
        require(sameShape(r.script, again.script));
    }
    checkResult(r.script, seed);

    const Pexscript::ReadResult h =
        HotDog::readBytes(bytes, [](const QString &caption) { return int(qMin<qsizetype>(caption.size(), 100000)) * 7; });
    checkLists(h.script);
    checkResult(h.script, seed);
    return 0;
}
