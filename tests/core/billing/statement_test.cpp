/*
 * Builds monthly statements from a fixture shop of ledger jobs and checks their totals, the
 * name-group merge, the settlement-day period, the digest and the page layout. Each test first
 * posts the jobs of Shop() into the fixture's ledger. It then calls BuildStatement with a Source()
 * that points at that ledger, the name-group table, the company details and the fixed clock. The
 * layout tests pass the result to LayOutStatement and find the placed texts by how they begin.
 */
#include "core/billing/statement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/accounting/name_groups.h"
#include "core/billing/statement_layout.h"
#include "core/text/cp932.h"
#include "support/store_fixture.h"

namespace ravelto::billing {
namespace {

using testing::StoreTest;

class StatementTest : public StoreTest {
  protected:
    // Source() stores this clock's address, so a source must not be used after the fixture is
    // gone.
    FixedClock clock{Date{2026, 3, 31}};

    // With the default 0 the period is the calendar month, as the layout test's 03/01 to 03/31
    // shows; 20 gives 2/21 to 3/20, as the settlement-day test checks.
    StatementSource Source(int settle_day = 0) {
        StatementSource s;
        s.ledger = &Ledger();
        s.groups = &Db().Open(accounting::TotalNameTable());
        s.settle_day = settle_day;
        s.company.Address() = sj("東京都大田区東雪谷１－２－３");
        s.company.CompanyName() = sj("ラヴェルト自動車");
        s.company.Telephone() = "03-1234-5678";
        s.company.RegistrationNumber = "T8000012050002";
        s.clock = &clock;
        return s;
    }

    // A job with its key as the window posts it.
    void Job(testing::FieldValues values, int32_t key) {
        // Each job is appended and posted on its own, so each call adds exactly one record; the
        // key is set after the text fields.
        Ledger().Append();
        for (const auto& [field, value] : values)
            Ledger().SetText(sj(field), sj(value));
        Ledger().SetInt(sj("項番"), key);
        Ledger().Post();
    }

    // In the inspection job the statutory fees are 20,010 + 24,600 + 5,390 = 50,000 of the 61,000
    // 諸費用, which leaves 11,000 as the taxable agency fee.
    void Shop() {
        // 山田: a carry-over, two jobs (one with the statutory fees of an
        // inspection), a payment; one job of April; one left out of the
        // total invoice; and 鈴木 in March.
        Job({{"売上日", "平成３８年０３月"},
             {"氏名", "山田商事"},
             {"郵便番号", "145-0065"},
             {"住所", "東京都大田区東雪谷５－６"},
             {"先月残合計", "50000"},
             {"残金合計", "50000"}},
            20260300);
        // 請求合計 149,000 is 88,000 sales plus 61,000 fees, and the 50,000 paid leaves 99,000.
        Job({{"売上日", "平成３８年０３月０５日"},
             {"氏名", "山田商事"},
             {"タイトル", "車検整備"},
             {"車名", "プリウス"},
             {"登録番号", "品川５００あ１２３４"},
             {"売上", "88000"},
             {"諸費用", "61000"},
             {"自賠責", "20010"},
             {"重量税", "24600"},
             {"印紙代", "5390"},
             {"請求合計", "149000"},
             {"入金日1", "平成３８年０３月２０日"},
             {"入金額1", "50000"},
             {"入金1種別", "振込"},
             {"残金合計", "99000"}},
            20260305);
        // The 1,000 adjustment takes 残金合計 from 33,000 down to 32,000 and later lowers the taxable
        // amount.
        Job({{"売上日", "平成３８年０３月１８日"},
             {"氏名", "山田商事"},
             {"タイトル", "タイヤ交換"},
             {"車名", "ハイエース"},
             {"売上", "33000"},
             {"請求合計", "33000"},
             {"調整額", "1000"},
             {"残金合計", "32000"}},
            20260318);
        // Dated in April, so a March statement must leave it out.
        Job({{"売上日", "平成３８年０４月０２日"}, {"氏名", "山田商事"}, {"売上", "5000"}},
            20260402);
        // Flagged 合計請求不含, so its 7,000 appears in no March line or total.
        Job({{"売上日", "平成３８年０３月１０日"},
             {"氏名", "山田商事"},
             {"売上", "7000"},
             {"合計請求不含", "True"}},
            20260310);
        // 鈴木 is a separate customer who joins 山田's statement only through the name group of the
        // second test.
        Job({{"売上日", "平成３８年０３月１１日"},
             {"氏名", "鈴木一郎"},
             {"売上", "11000"},
             {"請求合計", "11000"},
             {"残金合計", "11000"}},
            20260311);
    }
};

TEST_F(StatementTest, TheRecordsOfTheMonthMakeTheBlocksAndTheLines) {
    Shop();
    const Statement s = BuildStatement(Source(), sj("平成３８年０３月"), sj("山田商事"));
    EXPECT_EQ(Cp932ToUtf8(s.customer), "山田商事");
    EXPECT_EQ(s.post_code, "145-0065");
    // carried is previous minus received minus adjustment: 50,000 − 50,000 − 1,000 = −1,000.
    EXPECT_EQ(s.previous, 50000);
    EXPECT_EQ(s.received, 50000);
    EXPECT_EQ(s.adjustment, 1000);
    EXPECT_EQ(s.carried, -1000);
    // purchases is 149,000 + 33,000, the 請求合計 of the two March jobs.
    EXPECT_EQ(s.purchases, 182000);
    EXPECT_EQ(s.billed, 50000 + 99000 + 32000);  // Σ 残金合計
    EXPECT_EQ(s.carried + s.purchases, s.billed);
    // Two jobs (April's and the one left out are not here), one payment.
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(Cp932ToUtf8(s.lines[0].title), "車検整備");
    EXPECT_EQ(s.lines[0].fees, 61000);
    EXPECT_EQ(Cp932ToUtf8(s.lines[1].title), "タイヤ交換");
    EXPECT_EQ(s.lines[2].kind, StatementLine::Kind::Payment);
    EXPECT_EQ(Cp932ToUtf8(s.lines[2].title), "振込");
    EXPECT_EQ(s.lines[2].amount, 50000);
    // 10%: 88,000 + 11,000 (代行手数料) + 33,000 − 1,000; 立替金 50,000.
    EXPECT_EQ(s.tax.taxable, 131000);
    EXPECT_EQ(s.tax.tax, 11909);  // 131,000 × 10 / 110 = 11,909.09…
    // The advance is exactly the 50,000 of statutory fees, which is kept out of the 10% base.
    EXPECT_EQ(s.tax.advance, 50000);
    EXPECT_EQ(s.tax.adjustment, 1000);
}

TEST_F(StatementTest, ANameGroupBillsItsMembersUnderItsNameAndAddress) {
    Shop();
    // Groups live in the same table that Source() points at, so the record added here is seen by
    // the BuildStatement below.
    store::Table& groups = Db().Open(accounting::TotalNameTable());
    Add(groups, {{"合計請求書氏名", "山田グループ"},
                 {"含む氏名1", "山田商事"},
                 {"含む氏名2", "鈴木一郎"},
                 {"合計請求書住所", "横浜市中区１－１"}});
    const Statement s = BuildStatement(Source(), sj("平成３８年０３月"), sj("鈴木一郎"));
    EXPECT_EQ(Cp932ToUtf8(s.customer), "山田グループ");
    EXPECT_EQ(Cp932ToUtf8(s.address), "横浜市中区１－１");
    EXPECT_EQ(s.post_code, "");  // the own record of 鈴木 has none
    // The group's bill is 山田's 181,000 plus 鈴木's 11,000, and its taxable base grows by the same
    // 11,000.
    EXPECT_EQ(s.billed, 181000 + 11000);
    EXPECT_EQ(s.tax.taxable, 131000 + 11000);
    EXPECT_EQ(s.names.size(), 2u);
    // One document for the group, whoever of it comes first.
    const auto customers = StatementCustomers(Source(), sj("平成３８年０３月"));
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(customers[0]), "山田グループ");
}

TEST_F(StatementTest, ASettlementDayPeriodAndACustomerWithoutRecords) {
    Shop();
    // Under day 20, 平成３８年０３月 runs from 2/21 to 3/20: the job of 3/18
    // is in, the payment's job of 3/5 too, the label record as well.
    const Statement s = BuildStatement(Source(20), sj("平成３８年０３月"), sj("山田商事"));
    EXPECT_EQ(Cp932ToUtf8(s.period_first), "平成３８年０２月２１日");
    // All of 山田's March records also fall within 2/21 to 3/20, so the billed total stays 181,000.
    EXPECT_EQ(s.billed, 181000);
    // A name with no records, and a month in which the customer has none, both give a statement
    // with no names.
    const Statement none = BuildStatement(Source(), sj("平成３８年０３月"), sj("田中"));
    EXPECT_TRUE(none.names.empty());
    const Statement april = BuildStatement(Source(), sj("平成３８年０５月"), sj("山田商事"));
    EXPECT_TRUE(april.names.empty());
}

TEST_F(StatementTest, TheDigestChangesWithAnAmountOnly) {
    Shop();
    const Statement a = BuildStatement(Source(), sj("平成３８年０３月"), sj("山田商事"));
    Statement b = BuildStatement(Source(), sj("平成３８年０３月"), sj("山田商事"));
    b.number = "000009";  // not part of what the number stands for
    b.issue_date = Date{2027, 1, 1};
    EXPECT_EQ(StatementDigest(a), StatementDigest(b));
    // Changing a line amount must change the digest, unlike the number and issue date above.
    b.lines[1].sales += 1;
    EXPECT_NE(StatementDigest(a), StatementDigest(b));
}

// ---- the layout ------------------------------------------------------------

const PageText* FindText(const DocumentPage& page, const std::string& utf8_start) {
    // The UTF-8 prefix is converted once and compared with the start of each text; the first match
    // is returned, as a pointer into page.texts that is valid only while the page lives.
    const std::string start = sj(utf8_start);
    for (const PageText& t : page.texts)
        if (t.text.starts_with(start)) return &t;
    return nullptr;
}

TEST_F(StatementTest, TheLayoutPlacesTheHeaderTheBlocksAndTheSummary) {
    Shop();
    Statement s = BuildStatement(Source(), sj("平成３８年０３月"), sj("山田商事"));
    s.number = "000012";
    const DocumentPages doc = LayOutStatement(s);
    ASSERT_EQ(doc.pages.size(), 1u);
    const DocumentPage& page = doc.pages[0];
    // The number is right-aligned at the right margin, while the customer name starts at the left
    // margin.
    const PageText* number = FindText(page, "請求書番号：000012");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->x, layout::kRight);
    EXPECT_EQ(number->align, PageText::Align::Right);
    const PageText* name = FindText(page, "山田商事　様");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, layout::kLeft);
    EXPECT_NE(FindText(page, "登録番号：T8000012050002"), nullptr);
    // The period is printed in 令和 years, although the statement was asked for by a 平成３８年 month.
    EXPECT_NE(FindText(page, "請求期間：令和０８年０３月０１日 ～ 令和０８年０３月３１日"),
              nullptr);
    EXPECT_NE(FindText(page, "￥181,000"), nullptr);  // 今回請求額
    // The first line of the table right under its caption row.
    const PageText* first = FindText(page, "車検整備");
    ASSERT_NE(first, nullptr);
    // The caption row takes one row height, and the text sits 12 below the top of its row.
    EXPECT_EQ(first->y, layout::kTableTopFirst + layout::kRowHeight + 12);
    const PageText* payment = FindText(page, "ご入金（振込）");
    ASSERT_NE(payment, nullptr);
    // The payment is lines[2], so it lies two rows below the first line.
    EXPECT_EQ(payment->y, first->y + 2 * layout::kRowHeight);
    EXPECT_NE(FindText(page, "￥11,909"), nullptr);
    EXPECT_NE(FindText(page, "1円未満の端数は切り捨て"), nullptr);
    // A one-page statement shows no continuation mark and counts its pages as 1 / 1.
    EXPECT_EQ(FindText(page, "次頁へ"), nullptr);
    EXPECT_NE(FindText(page, "1 / 1"), nullptr);
}

TEST_F(StatementTest, ALongStatementGoesOnToTheNextPage) {
    // Built by hand without the store, so only the layout is tested here.
    Statement s;
    s.customer = sj("山田商事");
    s.period_first = sj("平成３８年０３月０１日");
    s.period_last = sj("平成３８年０３月３１日");
    s.issue_date = Date{2026, 3, 31};
    // Forty lines are more than the first page's table holds.
    for (int i = 0; i < 40; ++i) {
        StatementLine l;
        l.date = sj("平成３８年０３月０５日");
        l.title = sj("作業") + std::to_string(i);
        l.sales = 1000;
        s.lines.push_back(l);
    }
    const DocumentPages doc = LayOutStatement(s);
    ASSERT_EQ(doc.pages.size(), 2u);
    // The first page holds one row fewer than the table height divided by the row height; lines
    // numbered 0 to first_rows − 1 must fit there.
    const int first_rows = (layout::kTableBottom - layout::kTableTopFirst) / layout::kRowHeight - 1;
    const PageText* last_on_first = FindText(doc.pages[0], "作業" + std::to_string(first_rows - 1));
    ASSERT_NE(last_on_first, nullptr);
    EXPECT_EQ(FindText(doc.pages[0], "作業" + std::to_string(first_rows)), nullptr);
    EXPECT_NE(FindText(doc.pages[0], "次頁へ"), nullptr);
    // The tax summary appears only on the last page.
    EXPECT_EQ(FindText(doc.pages[0], "10%対象（税込）"), nullptr);
    const PageText* next = FindText(doc.pages[1], "作業" + std::to_string(first_rows));
    ASSERT_NE(next, nullptr);
    // The second page's table starts at its own top, again one caption row plus 12 down.
    EXPECT_EQ(next->y, layout::kTableTopNext + layout::kRowHeight + 12);
    EXPECT_NE(FindText(doc.pages[1], "前頁より"), nullptr);
    EXPECT_NE(FindText(doc.pages[1], "10%対象（税込）"), nullptr);
    EXPECT_NE(FindText(doc.pages[1], "2 / 2"), nullptr);
    // No text may be placed at or below the page height.
    for (const DocumentPage& p : doc.pages)
        for (const PageText& t : p.texts)
            EXPECT_LT(t.y, doc.height);
}

}  // namespace
}  // namespace ravelto::billing
