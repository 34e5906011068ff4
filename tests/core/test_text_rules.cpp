#include "core/HtmlText.h"
#include "core/NumberText.h"

#include <gtest/gtest.h>

TEST(NumberText, NumericBoxesFallBackToZero)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"", "0"},  {"abc", "0"}, {"-1", "0"},   {"-0.5", "0"}, {"12x", "0"},
        {"5", "5"}, {"2.5", "2.5"}, {" 7", " 7"}, {"0", "0"},  {"1e3", "1e3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numberOrZero(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(NumberText, FallbackAndEmptyBoxes)
{
    EXPECT_EQ(numberOr("", "10"), "10");
    EXPECT_EQ(numberOr("  ", "10", EmptyText::Stays), "");
    EXPECT_EQ(numberOr("", "10", EmptyText::Stays), "");
    EXPECT_EQ(numberOr("x", "10", EmptyText::Stays), "10");
    EXPECT_EQ(numberOr("20", "10", EmptyText::Stays), "20");
    EXPECT_EQ(numberOr("inf", "10"), "10");
    EXPECT_EQ(numberOr("nan", "10"), "10");
}

TEST(HtmlText, EscapesQuotesAndTagStartsButKeepsEntities)
{
    EXPECT_EQ(HtmlText::escapeAttribute("say \"hi\""), "say &quot;hi&quot;");
    EXPECT_EQ(HtmlText::escapeAttribute("a<b>c"), "a&lt;b>c");
    EXPECT_EQ(HtmlText::escapeAttribute("&amp; it's"), "&amp; it's");
    EXPECT_EQ(HtmlText::escapeAttribute(""), "");
}
