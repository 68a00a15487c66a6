/*
 * Checks the month tabs built for today or for a span of months. Each tab has an era month label
 * and, when a settlement day is given, its period's first and last dates; a span comes newest
 * first.
 */
#include "core/ledger/month_tabs.h"

#include <gtest/gtest.h>

#include "core/text/cp932.h"

namespace ravelto::ledger {
namespace {

// Labels and dates come back in CP932; converting them lets the expectations be written as UTF-8
// literals.
std::string U(const std::string& cp932) {
    return Cp932ToUtf8(cp932);
}

TEST(MonthTabs, EmptyTotalsWithSettleDayTakeThePeriodHoldingToday) {
    // The 25th is past the 20th: the period ends in January of the next year.
    auto tabs = MonthTabsForToday({2002, 12, 25}, 20);
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(U(tabs[0].label), "平成１５年０１月");
    EXPECT_EQ(U(tabs[0].period_start), "平成１４年１２月２１日");
    EXPECT_EQ(U(tabs[0].period_end), "平成１５年０１月２０日");

    // On the settlement day itself the period is the month's own.
    tabs = MonthTabsForToday({2002, 12, 20}, 20);
    EXPECT_EQ(U(tabs[0].label), "平成１４年１２月");
    EXPECT_EQ(U(tabs[0].period_start), "平成１４年１１月２１日");
}

TEST(MonthTabs, EmptyTotalsAtMonthEndTakeTheCurrentMonth) {
    // Without a settlement day the period start is the label itself and there is no end date.
    auto tabs = MonthTabsForToday({2002, 12, 25}, 0);
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(U(tabs[0].label), "平成１４年１２月");
    EXPECT_EQ(tabs[0].period_start, tabs[0].label);
    EXPECT_TRUE(tabs[0].period_end.empty());
}

TEST(MonthTabs, SpanAcrossYearEndNewestFirst) {
    auto tabs = MonthTabsForSpan({2002, 11, 1}, {2003, 2, 1}, 0);
    ASSERT_EQ(tabs.size(), 4u);
    const char* expected[] = {"平成１５年０２月", "平成１５年０１月", "平成１４年１２月",
                              "平成１４年１１月"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(U(tabs[i].label), expected[i]);

    // With day 25, the January 2003 tab runs from 26 December to 25 January.
    tabs = MonthTabsForSpan({2002, 11, 1}, {2003, 2, 1}, 25);
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_EQ(U(tabs[1].period_start), "平成１４年１２月２６日");
    EXPECT_EQ(U(tabs[1].period_end), "平成１５年０１月２５日");
    EXPECT_EQ(U(tabs[3].period_start), "平成１４年１０月２６日");
}

TEST(MonthTabs, SpanOverTwoThousandMonthsKeepsTheNewest) {
    // January 1868 to December 2040 is 2076 months, so only kMaxMonthTabs of them remain, the
    // newest first.
    auto tabs = MonthTabsForSpan({1868, 1, 1}, {2040, 12, 1}, 0);
    ASSERT_EQ(tabs.size(), static_cast<std::size_t>(kMaxMonthTabs));
    EXPECT_EQ(U(tabs[0].label), "平成５２年１２月");
}

TEST(MonthTabs, DamagedYearFarBeyondTheErasStartsAtTheLastNameableMonth) {
    // CharToDate of a damaged 売上日 can give a year near a million.
    auto tabs = MonthTabsForSpan({2086, 11, 1}, {1000000, 6, 1}, 0);
    // The span is cut at the last nameable month, December of Heisei 99; counting from November of
    // Heisei 98 that makes 2 + 12 = 14 months.
    ASSERT_EQ(tabs.size(), 14u);
    EXPECT_EQ(U(tabs[0].label), "平成９９年１２月");
    EXPECT_EQ(U(tabs[13].label), "平成９８年１１月");
}

TEST(MonthTabs, SpanGivenNewestFirstStillShowsEveryMonth) {
    auto tabs = MonthTabsForSpan({2003, 2, 1}, {2002, 11, 1}, 0);
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_EQ(U(tabs[0].label), "平成１５年０２月");
}

}  // namespace
}  // namespace ravelto::ledger
