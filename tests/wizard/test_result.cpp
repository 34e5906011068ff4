#include "WizardTestSupport.h"
#include "wizard/WizardResult.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using WizardResult::ReplaceStats;

namespace {

// The plain rule, step by step: find the first occurrence from the start
// (ignoring case), replace it, search again. Gives nothing when it has not
// ended after `limit` steps.
std::optional<QString> plainRule(QString text, const QString &marker, const QString &value, int limit)
{
    for (int step = 0; step <= limit; ++step) {
        const qsizetype i = text.indexOf(marker, 0, Qt::CaseInsensitive);
        if (i < 0)
            return text;
        text.replace(i, marker.size(), value);
        if (text.size() > 4096)
            return std::nullopt;
    }
    return std::nullopt;
}

TextBoxObject textBox(const QString &name, const QString &value)
{
    TextBoxObject t;
    t.name = name;
    t.contents = value;
    t.currentText = value;
    return t;
}

CheckBoxObject checkBox(const QString &name, const QString &on, const QString &off, bool checked)
{
    CheckBoxObject c;
    c.name = name;
    c.onValue = on;
    c.offValue = off;
    c.checked = checked ? 1 : 0;
    return c;
}

ListBoxObject listBox(const QString &name, const QStringList &items)
{
    ListBoxObject l;
    l.name = name;
    l.items = items;
    return l;
}

} // namespace

TEST(WizardResult, ReplacesEveryMarkerTheWayThePlainRuleDoes)
{
    struct Case {
        const char *text, *marker, *value, *expected;
        qsizetype replacements;
    };
    const Case cases[] = {
        {"<p>a%</p><i>A%</i>", "a%", "x", "<p>x</p><i>x</i>", 2},
        {"no marker here a %", "a%", "x", "no marker here a %", 0},
        {"ba%", "a%", "Q", "bQ", 1},        // nothing marks a marker's left end
        {"a%a%%", "a%", "", "%", 2},         // the removal joins a new marker
        {"a%%", "a%", "xa", "xxa", 2},       // the value's end and the text form one
        {"xa%%%%", "a%", "Ya", "xYYYYa", 4},
        {"aab%", "ab%", "b%x", "b%xx", 2},   // the text before and the value's start form one
        {"b%b%%", "b%", "ab", "abaab", 3},
        {"%%%", "%", "-", "---", 3},         // an empty name
        {"\u00c9T\u00c9%", "\u00e9t\u00e9%", "summer", "summer", 1},
    };
    for (const Case &c : cases) {
        ReplaceStats st;
        const QString got = WizardResult::replaceAll(QString::fromUtf8(c.text), QString::fromUtf8(c.marker),
                                                     QString::fromUtf8(c.value), &st);
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.text << " / " << c.marker;
        EXPECT_EQ(st.replacements, c.replacements) << c.text;
        EXPECT_FALSE(st.valueHoldsMarker);
        EXPECT_EQ(st.leftInPlace, 0);
        EXPECT_EQ(std::optional<QString>(got),
                  plainRule(QString::fromUtf8(c.text), QString::fromUtf8(c.marker), QString::fromUtf8(c.value), 100));
    }
}

TEST(WizardResult, AValueHoldingItsOwnMarkerIsInsertedOnce)
{
    struct Case {
        const char *text, *marker, *value, *expected;
    };
    const Case cases[] = {
        {"[a%][a%]", "a%", "<a%>", "[<a%>][<a%>]"},
        {"[a%]", "a%", "<<A%>>", "[<<A%>>]"},
        {"a%", "a%", "a%", "a%"},
        // The search carries on after the value: its last "a" and the "%"
        // that follows are not taken for a new marker.
        {"a%%", "a%", "a%a", "a%a%"},
        {"xa%", "a%", "a%", "xa%"},
    };
    for (const Case &c : cases) {
        ReplaceStats st;
        EXPECT_EQ(WizardResult::replaceAll(QString::fromUtf8(c.text), QString::fromUtf8(c.marker),
                                           QString::fromUtf8(c.value), &st),
                  QString::fromUtf8(c.expected))
            << c.text << " / " << c.value;
        EXPECT_TRUE(st.valueHoldsMarker);
        // The plain rule never ends on these.
        EXPECT_FALSE(plainRule(QString::fromUtf8(c.text), QString::fromUtf8(c.marker), QString::fromUtf8(c.value), 50));
    }
}

// Where the plain rule keeps feeding on its own insertions, occurrences may
// use up inserted text only as far as the text handed in is long; beyond
// that they are left in place, and the work stays linear.
TEST(WizardResult, InsertedTextIsUsedUpOnlyWithinABudget)
{
    ReplaceStats st;
    // Within the budget the plain rule's result, although its last
    // occurrence is made of two insertions.
    EXPECT_EQ(WizardResult::replaceAll(u"aa%", u"a%", u"%%a", &st), "%%%%aa");
    EXPECT_EQ(st.replacements, 3);
    EXPECT_EQ(st.leftInPlace, 0);

    // The plain rule doubles this text at every "a" (2^n - 1 steps).
    const QString text = QString(30000, QLatin1Char('a')) + QLatin1Char('%');
    const QString r = WizardResult::replaceAll(text, u"a%", u"%%a", &st);
    EXPECT_GT(st.leftInPlace, 0);
    EXPECT_LE(st.replacements, 2 * text.size() / 2);
    EXPECT_LE(r.size(), 4 * text.size());
    // ... and never ends on this one.
    EXPECT_FALSE(WizardResult::replaceAll(QStringLiteral("aabb%"), u"ab%", u"bbaa%%", &st).isEmpty());

    // Each replacement here eats the whole previous value and one "%": two
    // fit into the budget of the text's 4001 characters, the third does not.
    const QString name(2000, QLatin1Char('a'));
    const QString many = name + QLatin1Char('%') + QString(2000, QLatin1Char('%'));
    const QString r3 = WizardResult::replaceAll(many, name + QLatin1Char('%'), name, &st);
    EXPECT_EQ(st.replacements, 3);
    EXPECT_EQ(st.leftInPlace, 1);
    EXPECT_EQ(r3, name + QString(1998, QLatin1Char('%')));
}

// Small random cases against the plain rule: wherever it ends and no marker
// was left in place, the results agree exactly.
TEST(WizardResult, AgreesWithThePlainRuleWhereverItEnds)
{
    QRandomGenerator rng(4711);
    auto word = [&rng](const char *alphabet, int maxLen) {
        const int n = int(rng.bounded(maxLen + 1));
        const int k = int(strlen(alphabet));
        QString s;
        for (int i = 0; i < n; ++i)
            s += QLatin1Char(alphabet[rng.bounded(k)]);
        return s;
    };
    int compared = 0, selfHolding = 0;
    for (int i = 0; i < 40000; ++i) {
        const QString text = word("aAb%", 12);
        const QString marker = word("aAb", 2) + QLatin1Char('%');
        const QString value = word("aAb%x", 4);
        ReplaceStats st;
        const QString ours = WizardResult::replaceAll(text, marker, value, &st);
        const std::optional<QString> plain = plainRule(text, marker, value, 300);
        if (st.valueHoldsMarker) {
            ++selfHolding;
            if (st.replacements > 0) {
                ASSERT_FALSE(plain.has_value()) << text.toStdString() << " " << marker.toStdString();
            }
            continue;
        }
        if (plain && st.leftInPlace == 0) {
            ++compared;
            ASSERT_EQ(ours, *plain) << text.toStdString() << " / " << marker.toStdString() << " / "
                                    << value.toStdString();
        }
    }
    EXPECT_GT(compared, 30000);
    EXPECT_GT(selfHolding, 100);
}

TEST(WizardResult, FollowsPagesThenTextBoxesCheckBoxesAndLists)
{
    WizardScript s;
    WizardPage p1, p2;
    // A value inserted early is itself searched by the objects that follow.
    p1.textBoxes = {textBox(QStringLiteral("a"), QStringLiteral("[b%]")), textBox(QStringLiteral("ba"), QStringLiteral("BA"))};
    p1.checkBoxes = {checkBox(QStringLiteral("b"), QStringLiteral("on"), QStringLiteral("off"), false),
                     checkBox(QStringLiteral("gone"), QStringLiteral("on"), QString(), false),
                     checkBox(QStringLiteral("ticked"), QStringLiteral("<B>"), QString(), true)};
    p1.lists = {listBox(QStringLiteral("shown"), {QStringLiteral("one"), QStringLiteral("two")})};
    p1.lists[0].selectedIndex = 1;
    p1.lists[0].selectedText = QStringLiteral("two");
    // Same name on a later page: the first object met fills every marker.
    p2.textBoxes = {textBox(QStringLiteral("ticked"), QStringLiteral("never"))};
    p2.lists = {listBox(QStringLiteral("unseen"), {QStringLiteral("first")})};
    s.pages = {p1, p2};
    s.htmlTemplate = QStringLiteral("a% ba% <gone%> ticked% TICKED% shown% (unseen%)");
    // "a" comes before "ba", so it takes the end of "ba%".
    EXPECT_EQ(WizardResult::compute(s), "[off] b[off] <> <B> <B> two ()");

    std::swap(s.pages[0].textBoxes[0], s.pages[0].textBoxes[1]);
    EXPECT_EQ(WizardResult::compute(s), "[off] BA <> <B> <B> two ()");
}

TEST(WizardResult, ValuesOfEachKind)
{
    TextBoxObject t = textBox(QStringLiteral("t"), QStringLiteral("stored"));
    t.currentText = QStringLiteral("typed");
    EXPECT_EQ(WizardResult::valueOf(t), "typed");
    CheckBoxObject c = checkBox(QStringLiteral("c"), QStringLiteral("yes"), QStringLiteral("no"), false);
    EXPECT_EQ(WizardResult::valueOf(c), "no");
    c.checked = 1;
    EXPECT_EQ(WizardResult::valueOf(c), "yes");
    ListBoxObject l = listBox(QStringLiteral("l"), {QStringLiteral("x")});
    EXPECT_EQ(WizardResult::valueOf(l), "");
    EXPECT_EQ(WizardResult::valueMarker(QStringLiteral("name")), "name%");
    EXPECT_EQ(WizardResult::indexOfFolded(u"xxAbC%", u"abc%"), 2);
    EXPECT_EQ(WizardResult::indexOfFolded(u"xx", u"abc%"), -1);
}
