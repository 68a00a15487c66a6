/*
 * Generates ledgers into the store fixture's database and reads them back through the fixture's
 * Ledger() and Totals() tables. Each receive record must keep its arithmetic identities and its
 * stored date key, and each totals row must equal the sums over its month's records. The same
 * options must give identical records in a second database, and a fresh ledger must carry a file
 * mark that lets the January key mend read nothing. A 70,000-customer pool must still yield the
 * records asked for, and months before Meiji must be refused with both tables left empty.
 */
#include "core/ledger/ledger_generator.h"

#include <gtest/gtest.h>

#include "core/store/filter_expression.h"
#include "core/store/january_key_mend.h"
#include "support/store_fixture.h"

namespace ravelto::testing {
namespace {

using namespace ledger;

class GeneratorTest : public StoreTest {};

TEST_F(GeneratorTest, RecordsKeepTheirInvariantsAndTotalsMatchTheirMonths) {
    GeneratorOptions o;
    // 1700 records at 800 a month fill two months and leave 100 for a third, hence three labels
    // with counts 800, 800 and 100.
    o.records = 1700;
    o.per_month = 800;
    GeneratedLedger g = GenerateLedger(Db(), o);
    ASSERT_EQ(g.month_labels.size(), 3u);
    EXPECT_EQ(g.month_labels.back(), sj("平成１４年１２月"));
    EXPECT_EQ(g.month_counts, (std::vector<int>{800, 800, 100}));
    store::Table& l = Ledger();
    store::Table& t = Totals();
    EXPECT_EQ(l.RecordCount(), 1700);
    ASSERT_EQ(t.RecordCount(), 3);
    // Each record's stored key is recomputed with SalesDateKey under this fixed clock and settle
    // day 0, so the check does not depend on the real date.
    FixedClock clock({2002, 12, 1});
    for (size_t m = 0; m < g.month_labels.size(); ++m) {
        const std::string& label = g.month_labels[m];
        // The trailing * lets the filter take every sales date that starts with the month label;
        // the filtered count must then equal that month's generated count.
        l.SetFilter("(" + sj("売上日") + " = " + store::QuoteValue(label + "*") + ")");
        l.SetFiltered(true);
        ASSERT_EQ(l.RecordCount(), g.month_counts[m]);
        // Eleven running sums in the totals table's column order; slot 6 has no single ledger
        // field (the -1 below) and takes paid instead.
        int64_t sums[11] = {};
        for (int i = 1; i <= l.RecordCount(); ++i) {
            store::Record r = l.ReadAt(i);
            ASSERT_EQ(r.Int(rcv::kPrevTotal),
                      r.Int(rcv::kPrevAdvance) + r.Int(rcv::kPrevReceivable));
            ASSERT_EQ(r.Int(rcv::kBilled), r.Int(rcv::kFees) + r.Int(rcv::kSales));
            ASSERT_EQ(r.Int(rcv::kBalance), r.Int(rcv::kAdvanceLeft) + r.Int(rcv::kReceivableLeft));
            // Widened to 64 bits before adding. Balance must equal owed minus paid minus
            // adjustment: a prior total of 1000 plus 500 billed, with 1200 paid and no adjustment,
            // leaves 300.
            int64_t owed = int64_t{r.Int(rcv::kPrevTotal)} + r.Int(rcv::kBilled);
            int64_t paid =
                int64_t{r.Int(rcv::kDeposit)} + r.Int(rcv::kPayment1) + r.Int(rcv::kPayment2);
            ASSERT_EQ(r.Int(rcv::kBalance), owed - paid - r.Int(rcv::kAdjustment));
            ASSERT_EQ(r.Int(rcv::kSalesDateKey), SalesDateKey(r.Text(rcv::kSalesDate), 0, clock));
            ASSERT_TRUE(r.Text(rcv::kSalesDate).size() == 22 || r.Text(rcv::kSalesDate) == label)
                << Cp932ToUtf8(r.Text(rcv::kSalesDate));
            const int fields[11] = {rcv::kPrevAdvance,
                                    rcv::kPrevReceivable,
                                    rcv::kPrevTotal,
                                    rcv::kFees,
                                    rcv::kSales,
                                    rcv::kBilled,
                                    -1,
                                    rcv::kAdjustment,
                                    rcv::kAdvanceLeft,
                                    rcv::kReceivableLeft,
                                    rcv::kBalance};
            for (int k = 0; k < 11; ++k)
                sums[k] += k == 6 ? paid : r.Int(fields[k]);
        }
        // Totals rows are read by position, so row m+1 must hold the m-th entry of month_labels.
        store::Record tr = t.ReadAt(static_cast<int>(m) + 1);  // ascending by month label
        EXPECT_EQ(tr.Text(tot::kSalesDate), label);
        for (int k = 0; k < 11; ++k)
            EXPECT_EQ(tr.Int(tot::kPrevAdvance + k), sums[k]) << "month " << m << " sum " << k;
        // Only the last month's row has write mode 1; every earlier row has 2.
        EXPECT_EQ(tr.Int(tot::kWriteMode), m + 1 == g.month_labels.size() ? 1 : 2);
    }
}

TEST_F(GeneratorTest, SameOptionsGiveTheSameLedger) {
    GeneratorOptions o;
    o.records = 300;
    o.per_month = 100;
    o.settle_day = 20;
    GenerateLedger(Db(), o);
    // A second database in a sibling directory, filled with the same options, must match record by
    // record in every field's text.
    std::filesystem::path other = Dir().parent_path() / "other";
    store::Database db2(other);
    GenerateLedger(db2, o);
    store::Table& a = Ledger();
    store::Table& b = db2.Open(ReceiveTable());
    ASSERT_EQ(a.RecordCount(), b.RecordCount());
    for (int i = 1; i <= a.RecordCount(); ++i) {
        store::Record ra = a.ReadAt(i), rb = b.ReadAt(i);
        for (int f = 0; f < rcv::kFieldCount; ++f)
            ASSERT_EQ(ra.Text(f), rb.Text(f));
    }
    // With a settlement day the periods run from the 21st to the 20th.
    a.SetFilter(Utf8ToCp932(
        "(売上日 >= '平成１４年１１月２１日') and  (売上日 <= '平成１４年１２月２０日')"));
    a.SetFiltered(true);
    // At 100 records a month, the one period from 21 November to 20 December holds exactly 100.
    EXPECT_EQ(a.RecordCount(), 100);
}

// A new ledger's keys follow today's rule: its first start reads the mark
// and nothing else (a million records took seconds to read). A ledger added
// to keeps its own mark, as its older records may need the mend.
TEST_F(GeneratorTest, ANewLedgerIsMarkedSoItsFirstStartReadsNoRecord) {
    GeneratorOptions o;
    o.records = 60;
    o.per_month = 10;
    o.settle_day = 20;
    GenerateLedger(Db(), o);
    Reopen();
    size_t reported = 0;
    const auto count = [&](size_t, size_t) { ++reported; };
    EXPECT_EQ(Ledger().FileMark(), 1);
    // The mend returns 0 and never calls the progress callback, so no record was read.
    EXPECT_EQ(MendJanuaryLabelKeys(Db(), Ledger(), count), 0);
    EXPECT_EQ(reported, 0u);

    store::Database old(Dir().parent_path() / "old");
    store::Table& ledger = old.Open(ReceiveTable());
    // A record already in the table, dated with a bare January label, means the generator is
    // adding to an existing ledger.
    Add(ledger, {{"売上日", "平成１５年０１月"}, {"項番", "20030020"}, {"氏名", "繰越"}});
    GenerateLedger(old, o);
    EXPECT_EQ(ledger.FileMark(), 0);
    // The unmarked table must be read: the mend now returns 1 and reports progress.
    EXPECT_EQ(MendJanuaryLabelKeys(old, ledger, count), 1);
    EXPECT_GT(reported, 0u);
}

// Large ledgers (400,000 records and more) have customer pools past 46,341,
// where the pick of a customer overflowed 32 bits and read outside the pool.
TEST_F(GeneratorTest, LargeCustomerPoolPicksCustomersOfThePool) {
    GeneratorOptions o;
    o.records = 400;
    o.customers = 70000;
    // A few records keep the run short, while the pool size alone goes past 46,341; both the
    // returned and the stored counts must be 400.
    EXPECT_EQ(GenerateLedger(Db(), o).records, 400);
    EXPECT_EQ(Ledger().RecordCount(), 400);
}

// Era dates begin with Meiji: months reaching further back are refused before
// any record is written.
TEST_F(GeneratorTest, MonthsBeforeMeijiAreRefusedAndNothingIsWritten) {
    // Each case gives the newest month, settle day and record count. At one record a month, March
    // 1868 holds three (January to March), and a fourth would need December 1867. The last case
    // asks for 2500 months, over 208 years back from December 2002.
    struct Case {
        int year, month, settle_day, records;
        bool refused;
    } cases[] = {
        {1868, 1, 0, 1, false},       {1868, 1, 20, 1, true},  // its period starts in December 1867
        {1868, 3, 0, 3, false},       {1868, 3, 0, 4, true},
        {2002, 12, 0, 2000000, true},  // 2500 months of 800 records
    };
    for (const Case& c : cases) {
        // Each case writes to its own directory, named by its index, so a refused case is checked
        // on a store nothing else wrote to.
        store::Database db(Dir().parent_path() / ("meiji-" + std::to_string(&c - cases)));
        GeneratorOptions o;
        o.year = c.year;
        o.month = c.month;
        o.settle_day = c.settle_day;
        o.records = c.records;
        // One record a month makes the record count equal the number of months spanned.
        o.per_month = c.records == 2000000 ? 800 : 1;
        if (c.refused) {
            try {
                GenerateLedger(db, o);
                ADD_FAILURE() << c.year << "/" << c.month << " not refused";
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find("明治元年"), std::string::npos);
            }
            // Both tables stay empty, so the refusal comes before the first write.
            EXPECT_EQ(db.Open(ReceiveTable()).RecordCount(), 0);
            EXPECT_EQ(db.Open(TotalsTable()).RecordCount(), 0);
        } else {
            EXPECT_EQ(GenerateLedger(db, o).records, c.records) << c.year << "/" << c.month;
        }
    }
}

}  // namespace
}  // namespace ravelto::testing
