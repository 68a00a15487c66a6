// The print layout shared by the reports: pages of rows under the title and
// captions on every page, the totals row and the warnings on the last, and a
// document that says so when there is nothing to list.

#include "core/reports/report_table.h"

#include <gtest/gtest.h>

#include "core/text/cp932.h"
#include "core/text/reiwa.h"

namespace ravelto::reports {
namespace {

ReportTable Sample(int rows) {
    ReportTable t;
    t.title = sj("売掛金残高一覧表");
    t.heading = {sj("平成１４年１２月分")};
    t.columns = {sj("得意先"), sj("今月残")};
    t.numeric = {false, true};
    for (int i = 0; i < rows; ++i)
        t.rows.push_back({sj("得意先") + std::to_string(i), Separated(1000 * i)});
    t.total = std::vector<std::string>{sj("合計"), "9,999"};
    t.warnings = {sj("月の合計と合いません")};
    t.empty_text = sj("この月の記録はありません。");
    return t;
}

std::vector<std::string> Texts(const print::ListPage& page) {
    std::vector<std::string> out;
    for (const auto& line : page.lines)
        out.push_back(Cp932ToUtf8(line.text));
    return out;
}

TEST(ReportTableTest, PagesRepeatTheHeadAndEndWithTotalsAndWarnings) {
    const print::ListPrintout out =
        TablePrintout(Sample(25), {2002, 12, 31}, 18);  // 10 rows a page
    ASSERT_EQ(out.pages.size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
        const auto lines = Texts(out.pages[p]);
        EXPECT_EQ(lines[0], "売掛金残高一覧表");
        EXPECT_EQ(lines[2], "印刷日 平成１４年１２月３１日　" + std::to_string(p + 1) + "/3");
        EXPECT_EQ(lines[4], "得意先   今月残");
    }
    const auto last = Texts(out.pages[2]);
    EXPECT_EQ(last[6], "得意先20 20,000");
    EXPECT_EQ(last[last.size() - 2], "合計      9,999");
    EXPECT_EQ(last.back(), "※月の合計と合いません");
    EXPECT_EQ(Texts(out.pages[0]).size(), 16u);  // no totals before the last page
}

TEST(ReportTableTest, NothingToListIsADocumentThatSaysSo) {
    const print::ListPrintout out = TablePrintout(Sample(0), {2002, 12, 31});
    ASSERT_EQ(out.pages.size(), 1u);
    const auto lines = Texts(out.pages[0]);
    EXPECT_EQ(lines[6], "この月の記録はありません。");
    EXPECT_EQ(lines.back(), "※月の合計と合いません");
}

TEST(ReportTableTest, DatesPrintInReiwaWhileTheOptionIsOn) {
    SetReiwaShown(true);
    EXPECT_EQ(Cp932ToUtf8(ShownDate({2024, 1, 31})), "令和０６年０１月３１日");
    SetReiwaShown(false);
    EXPECT_EQ(Cp932ToUtf8(ShownDate({2024, 1, 31})), "平成３６年０１月３１日");
    SetReiwaShown(true);
}

}  // namespace
}  // namespace ravelto::reports
