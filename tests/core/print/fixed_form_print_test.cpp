#include "core/print/fixed_form_print.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/accounting/name_groups.h"
#include "core/print/form_name_list.h"
#include "core/text/cp932.h"
#include "support/store_fixture.h"
#include "support/workspace.h"

namespace ravelto::print {
namespace {

using testing::Workspace;

TEST(PrintSet, EntriesButTheTrailerEmptyNamesAndNewFormBecomeMenuCaptions) {
    const auto dir = Workspace::StartDir();
    EXPECT_FALSE(PrintSet(dir)[0].visible);  // no RcPrintName.INI
    std::vector<FormNameEntry> names = {{sj("請求書"), "1"}, {"", "2"}, {NewFormEntryName(), "3"}};
    for (int i = 4; i <= 12; ++i)
        names.push_back({sj("様式") + std::to_string(i), std::to_string(i)});
    names.push_back({NewFormEntryName(), "13"});
    WriteFormNames(dir, names);
    const auto entries = PrintSet(dir);
    EXPECT_EQ(Cp932ToUtf8(entries[0].caption), "請求書印刷");
    EXPECT_FALSE(entries[1].visible);
    EXPECT_FALSE(entries[2].visible);
    EXPECT_EQ(Cp932ToUtf8(entries[9].caption), "様式10印刷");  // only the first ten

    WriteFormNames(dir, {{sj("請求書"), "1"}, {NewFormEntryName(), "2"}});
    const auto two = PrintSet(dir);
    EXPECT_TRUE(two[0].visible);
    EXPECT_FALSE(two[1].visible);  // the trailer
}

TEST(PrintCheck, ReadsTheSlotsUpToTheFirstEmptyOne) {
    PrintForm form;
    EXPECT_FALSE(PrintCheck(form).date);
    form.slots[1].item = sj("日付設定");  // after an empty slot 1: never read
    form.slots[2].item = sj("合計残金");
    EXPECT_FALSE(PrintCheck(form).date);
    EXPECT_FALSE(PrintCheck(form).total);
    form.slots[0].item = sj("氏名");
    EXPECT_TRUE(PrintCheck(form).date);
    EXPECT_TRUE(PrintCheck(form).total);
    form.slots[1].item = sj("日付設定　");  // exactly the word only
    EXPECT_FALSE(PrintCheck(form).date);
    // The qualified invoice's items gather the total invoice too.
    PrintForm invoice;
    invoice.slots[0].item = sj("請求書番号");
    EXPECT_TRUE(PrintCheck(invoice).total);
    invoice.slots[0].item = sj("発行日");
    EXPECT_TRUE(PrintCheck(invoice).total);
    invoice.slots[0].item = sj("売上日");
    EXPECT_FALSE(PrintCheck(invoice).total);
}

TEST(PrinterPosition, TheDefaultCalibrationAndTheAlignmentOffset) {
    const Calibration c;
    const PrinterPoint p = PrinterPosition(c, 379, 379, 0, 10);
    EXPECT_EQ(p.x, 1430);  // 1000 × 379 div 267 + 1000 × 3 div 267
    EXPECT_EQ(p.y, 1419);
    // n = 3 at 10 points moves (3 × 50 × 10 + 50) div 100 = 15 units first.
    EXPECT_EQ(PrinterPosition(c, 379, 379, 3, 10).x, 1000 * (379 + 15) / 267 + 11);
    // A text wider than its cells moves left, truncating toward zero.
    EXPECT_EQ(PrinterPosition(c, 0, 0, -1, 10).x, 1000 * -4 / 267 + 11);  // (-500 + 50) div 100
    const PrinterPoint extent = BackgroundExtent(c, 210, 297);
    EXPECT_EQ(extent.x, 1000 * (210 * 379 / 100) / 267);
    EXPECT_EQ(extent.y, 1000 * (297 * 379 / 100) / 267);
}

TEST(DateChoices, TheSixWordsOrTheLinesOfDateSelectIni) {
    const auto dir = Workspace::StartDir();
    DateChoices choices = ReadDateChoices(dir);
    ASSERT_EQ(choices.words.size(), 6u);
    EXPECT_EQ(choices.columns, 6);
    EXPECT_EQ(DateWordOf(choices.words[0]), "");
    EXPECT_EQ(Cp932ToUtf8(DateWordOf(choices.words[5])), "弥明後日");
    std::ofstream(dir / "DateSelect.INI", std::ios::binary) << sj("なし") << "\r\n"
                                                            << sj("今日") << "\r\n";
    choices = ReadDateChoices(dir);
    EXPECT_EQ(choices.words.size(), 2u);
    EXPECT_EQ(choices.columns, 2);
}

class TotalInvoiceTest : public testing::StoreTest {
  protected:
    void Job(const char* name, int sales, int balance, const char* excluded = "False") {
        Add(Ledger(), {{"売上日", "平成１４年１２月０５日"},
                       {"氏名", name},
                       {"住所", "東京都"},
                       {"売上", std::to_string(sales).c_str()},
                       {"請求合計", std::to_string(sales).c_str()},
                       {"残金合計", std::to_string(balance).c_str()},
                       {"入金額1", "100"},
                       {"合計請求不含", excluded}});
    }
};

TEST_F(TotalInvoiceTest, AContinuousPrintGivesEachCustomerOnePage) {
    Job("A", 1000, 900);
    Job("B", 500, 400);
    Job("A", 2000, 1900);
    Job("C", 300, 300, "True");
    Job("C", 700, 600);
    TotalInvoice invoice;
    const std::vector<FixedFormPage> pages =
        FixedFormPages(Ledger(), nullptr, true, true, 1, invoice);
    std::vector<int> positions;
    for (const FixedFormPage& p : pages)
        positions.push_back(p.position);
    // The second A is on A's invoice; C's excluded job prints alone, then C's
    // other job.
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(pages[0].invoice.totals[2], 3000);  // 合計売上
    EXPECT_EQ(pages[0].invoice.totals[4], 200);   // 合計入金額
    EXPECT_EQ(pages[0].invoice.totals[6], 2800);  // 合計残金
    EXPECT_EQ(pages[2].invoice.totals[2], 300);   // its own amounts
    EXPECT_EQ(pages[3].invoice.totals[2], 700);   // the excluded job left out
    EXPECT_EQ(invoice.totals[2], 700);

    // Without total items every record prints; a single print is one page.
    EXPECT_EQ(FixedFormPages(Ledger(), nullptr, true, false, 1, invoice).size(), 5u);
    const auto single = FixedFormPages(Ledger(), nullptr, false, true, 3, invoice);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].position, 3);
    EXPECT_EQ(single[0].invoice.totals[2], 3000);
}

TEST_F(TotalInvoiceTest, ANameGroupGathersItsMembersUnderItsOwnNameAndAddress) {
    Job("A", 1000, 900);
    Job("B", 500, 400);
    Job("X", 50, 50);
    store::Table& groups = Db().Open(accounting::TotalNameTable());
    Add(groups, {{"合計請求書氏名", "AB商会"},
                 {"含む氏名1", "A"},
                 {"含む氏名2", "B"},
                 {"合計請求書住所", "大阪府"}});
    TotalInvoice invoice;
    PrintTotal(Ledger(), &groups, {sj("A"), "100", "False", sj("東京都")}, 1, invoice, nullptr);
    EXPECT_EQ(Cp932ToUtf8(invoice.name), "AB商会");
    EXPECT_EQ(Cp932ToUtf8(invoice.address), "大阪府");
    EXPECT_EQ(invoice.post_code, "100");  // the group has none: the record's
    EXPECT_EQ(invoice.totals[2], 1500);
    // The qualified invoice's figures of the same records: the tax once on
    // 1,500 (136.36…), not 90 + 45 of each job.
    EXPECT_EQ(invoice.tax_totals, (std::array<int64_t, 3>{1500, 136, 0}));

    // A record without a name leaves nobody's address on the invoice.
    PrintTotal(Ledger(), &groups, {"", "", "False", ""}, 1, invoice, nullptr);
    EXPECT_EQ(invoice.name, "");
    EXPECT_EQ(invoice.address, "");
    EXPECT_EQ(invoice.totals[2], 0);
}

}  // namespace
}  // namespace ravelto::print
