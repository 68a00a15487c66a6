// The ledger check of the command-line tool on small ledgers: what it finds,
// what --fix recalculates, and its exit statuses.

#include "core/exchange/ledger_check.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/settings/startup_settings.h"
#include "support/store_fixture.h"
#include "support/workspace.h"

namespace ravelto::testing {
namespace {

using exchange::CheckCommand;
using exchange::RunCheckCommand;

// Month labels that key the totals table by its 売上日 field. In the fixture, kNov is closed with
// write mode 2 and kDec is open with write mode 1.
const char* const kNov = "平成１４年１１月";
const char* const kDec = "平成１４年１２月";

class LedgerCheckTest : public StoreTest {
  protected:
    // Pins "today" so that SalesDateKey here and the check's own key computation use the same
    // date.
    FixedClock clock{Date{2002, 12, 20}};

    // A ledger record of the given date with its right 項番 under day 0.
    void Record(const char* date, const char* name, const char* sales) {
        // All four amount fields get the same sales text, so a month's totals are simply the sum
        // of its records' sales.
        Ledger().Append();
        Ledger().SetText(sj("売上日"), sj(date));
        Ledger().SetText(sj("氏名"), sj(name));
        Ledger().SetText(sj("売上"), sj(sales));
        Ledger().SetText(sj("請求合計"), sj(sales));
        Ledger().SetText(sj("売掛残金"), sj(sales));
        Ledger().SetText(sj("残金合計"), sj(sales));
        Ledger().SetInt(sj("項番"), ledger::SalesDateKey(sj(date), 0, clock));
        Ledger().Post();
    }
    // A totals row whose four amounts all equal sales. The tests use write mode 2 for a closed
    // month and 1 for an open one, which the drift test's closed flag confirms.
    void Month(const char* label, int write_mode, int sales) {
        Totals().Append();
        Totals().SetText(sj("売上日"), sj(label));
        for (const char* f : {"売上", "請求合計", "売掛残金", "残金合計"})
            Totals().SetInt(sj(f), sales);
        Totals().SetInt(sj("書込モード"), write_mode);
        Totals().Post();
    }
    // A closed November and an open December, totals in step.
    void Clean() {
        // November sums 1000 + 2000 = 3000 and December sums 500, matching the two Month rows
        // below.
        Record("平成１４年１１月０３日", "山田", "1000");
        Record("平成１４年１１月２５日", "佐藤", "2000");
        Record("平成１４年１２月０５日", "山田", "500");
        Month(kNov, 2, 3000);
        Month(kDec, 1, 500);
    }
    void SetTotal(const char* label, const char* field, int value) {
        // The filter is switched off so that Locate can reach any month. A failed ASSERT here only
        // returns from this helper, so the test itself goes on.
        Totals().SetFiltered(false);
        ASSERT_TRUE(Totals().Locate(sj("売上日"), {sj(label)}, false));
        Totals().Edit();
        Totals().SetInt(sj(field), value);
        Totals().Post();
    }
    int TotalOf(const char* label, const char* field) {
        // Scans every row unfiltered. It returns -1 when the label is absent, a value no assertion
        // here expects.
        Totals().SetFiltered(false);
        for (int n = 1; n <= Totals().RecordCount(); ++n)
            if (Totals().ReadAt(n).Text(sj("売上日")) == sj(label))
                return Totals().ReadAt(n).Int(sj(field));
        return -1;
    }
    // Runs the command as the tool does, after the test's tables are closed.
    int Run(bool fix = false, bool all = false) {
        // The command opens the store on its own, so the fixture's tables must release it first.
        Reopen();
        // Both streams are emptied so that each find() only sees the output of this one run.
        out.str("");
        err.str("");
        CheckCommand c;
        c.start_dir = Workspace::StartDir();
        c.fix = fix;
        c.all = all;
        // The lock callback records which directory it was asked about. It refuses while
        // program_running is set, which the command reports as kCheckInUse.
        return RunCheckCommand(c, clock, out, err, [this](const std::filesystem::path& dir) {
            taken = dir;
            return !program_running;
        });
    }
    exchange::LedgerCheck Check(int settle_day = 0) {
        // Calls the library directly on the open tables with an explicit settlement day, without
        // reading the ini file that Run uses.
        return exchange::CheckLedger(Ledger(), Totals(), settle_day, clock);
    }
    std::ostringstream out;
    std::ostringstream err;
    // The program's lock of the ledger, as --fix finds it.
    bool program_running = false;
    std::filesystem::path taken;
};

TEST_F(LedgerCheckTest, AConsistentLedgerIsCleanAndFixChangesNothing) {
    Clean();
    EXPECT_TRUE(Check().Clean());
    EXPECT_EQ(Run(), exchange::kCheckClean) << out.str() << err.str();
    EXPECT_NE(out.str().find("問題は見つかりませんでした。"), std::string::npos);
    // Even --fix --all must find nothing to rewrite, and November's 3000 stays.
    EXPECT_EQ(Run(true, true), exchange::kCheckClean);
    EXPECT_EQ(TotalOf(kNov, "売上"), 3000);
}

TEST_F(LedgerCheckTest, DriftedMonthsAreListedOpenAndClosedApartAndFixRespectsAll) {
    Clean();
    // December's sales become 999 where its records give 500. November's 入金額 becomes 7 where its
    // records give 0.
    SetTotal(kDec, "売上", 999);
    SetTotal(kNov, "入金額", 7);
    const exchange::LedgerCheck check = Check();
    // Drifts come in month order. Each FieldDrift holds the field, the stored value, then the
    // value recalculated from records.
    ASSERT_EQ(check.drifted.size(), 2u);
    EXPECT_EQ(check.drifted[0].label, sj(kNov));
    EXPECT_TRUE(check.drifted[0].closed);
    EXPECT_EQ(check.drifted[0].fields, (std::vector<exchange::FieldDrift>{{sj("入金額"), 7, 0}}));
    EXPECT_EQ(check.drifted[1].label, sj(kDec));
    EXPECT_FALSE(check.drifted[1].closed);
    EXPECT_EQ(check.drifted[1].fields, (std::vector<exchange::FieldDrift>{{sj("売上"), 999, 500}}));

    // Reading writes nothing.
    EXPECT_EQ(Run(), exchange::kCheckFound);
    EXPECT_NE(out.str().find("記録の合計と合わない月（未確定）"), std::string::npos);
    EXPECT_NE(out.str().find("（確定済み"), std::string::npos);
    EXPECT_EQ(TotalOf(kDec, "売上"), 999);

    // --fix: the open month only; the closed one is left and still reported.
    EXPECT_EQ(Run(true), exchange::kCheckFound) << err.str();
    EXPECT_EQ(TotalOf(kDec, "売上"), 500);
    EXPECT_EQ(TotalOf(kNov, "入金額"), 7);
    // Recalculation leaves the write mode alone, so the month stays closed.
    EXPECT_EQ(TotalOf(kNov, "書込モード"), 2);

    // With --all the closed month is recalculated as well, and the ledger comes out clean.
    EXPECT_EQ(Run(true, true), exchange::kCheckClean) << err.str();
    EXPECT_EQ(TotalOf(kNov, "入金額"), 0);
    EXPECT_EQ(TotalOf(kNov, "書込モード"), 2);
    EXPECT_EQ(Run(), exchange::kCheckClean);
}

TEST_F(LedgerCheckTest, MonthsFollowTheSettlementDayOfReceiveIni) {
    // Under day 20 the record of 11月25日 belongs to December.
    Record("平成１４年１１月０３日", "山田", "1000");
    // With day 20, November holds 1000 and December 1000 + ... no, December holds 2000. Day 0
    // would put 3000 in November and 0 in December, so both months drift.
    Record("平成１４年１１月２５日", "佐藤", "2000");
    Month(kNov, 2, 1000);
    Month(kDec, 1, 2000);
    // 項番 of the fixture is day 0's, which is also day 20's for dated records.
    EXPECT_TRUE(Check(20).Clean());
    EXPECT_EQ(Check(0).drifted.size(), 2u);
    // RunCheckCommand takes the settlement day from the ini file in the start directory, not from
    // a parameter.
    ReceiveIni ini;
    ini.SettleDay = 20;
    ini.Write(Workspace::StartDir());
    EXPECT_EQ(Run(), exchange::kCheckClean) << out.str();
}

TEST_F(LedgerCheckTest, FindsWrongKeysBadTextAndTotalsWithoutRecords) {
    Clean();
    // A bare month label keyed under day 0 disagrees under day 20.
    Record("平成１４年１２月", "鈴木", "0");
    Ledger().Append();
    Ledger().SetText(sj("売上日"), sj("平成１４年１２月０６日"));
    Ledger().SetText(sj("氏名"), std::string("\x82\xA0\x81", 3));  // cut double-byte character
    // A key of 20021207 against a 06日 date, where 20021206 is expected.
    Ledger().SetInt(sj("項番"), 20021207);
    Ledger().Post();
    // A closed October totals row with no ledger records behind it, reported in empty_months.
    Month("平成１４年１０月", 2, 0);

    const exchange::LedgerCheck check = Check(20);
    // Key findings appear in record order: the bare month label first, then the mismatched dated
    // record.
    ASSERT_EQ(check.keys.size(), 2u);
    EXPECT_EQ(check.keys[0].sales_date, sj("平成１４年１２月"));
    EXPECT_EQ(check.keys[0].stored, 20021200);
    EXPECT_EQ(check.keys[0].expected, 20021120);
    EXPECT_EQ(check.keys[1].stored, 20021207);
    EXPECT_EQ(check.keys[1].expected, 20021206);
    ASSERT_EQ(check.texts.size(), 1u);
    EXPECT_EQ(check.texts[0].field, sj("氏名"));
    // The bad text was found in the ledger, not in the totals table.
    EXPECT_FALSE(check.texts[0].totals);
    EXPECT_EQ(check.empty_months, std::vector<std::string>{sj("平成１４年１０月")});

    EXPECT_EQ(Run(), exchange::kCheckFound);
    for (const char* title : {"売上日と合わない項番", "Shift-JIS として読めない文字",
                              "記録のない月の合計", "平成１４年１０月"})
        EXPECT_NE(out.str().find(title), std::string::npos) << title << "\n" << out.str();
    // Nothing of these is --fix's to mend: still found afterwards.
    EXPECT_EQ(Run(true), exchange::kCheckFound);
}

TEST_F(LedgerCheckTest, TheOpenMonthWithoutRecordsIsNoFinding) {
    Record("平成１４年１１月０３日", "山田", "1000");
    Month(kNov, 2, 1000);
    // December has zero amounts and no records, but as the open month it is not listed in
    // empty_months.
    Month(kDec, 1, 0);  // just closed into, nothing carried
    EXPECT_TRUE(Check().Clean());
}

TEST_F(LedgerCheckTest, AnUnreadableLedgerExitsTwo) {
    // No tables: the check creates none.
    EXPECT_EQ(Run(), exchange::kCheckUnreadable);
    EXPECT_NE(err.str().find("台帳を読めません"), std::string::npos);
    // A failed read must not leave new table files behind in the data directory.
    EXPECT_FALSE(std::filesystem::exists(Workspace::DataDir() / "receive.DB"));

    // Tables that are not tables.
    std::filesystem::create_directories(Workspace::DataDir());
    // Files that exist but hold no table must fail the same way as missing ones.
    std::ofstream(Workspace::DataDir() / "receive.DB") << "not a table";
    std::ofstream(Workspace::DataDir() / "RcivTotal.db") << "not a table";
    EXPECT_EQ(Run(), exchange::kCheckUnreadable);
    EXPECT_FALSE(err.str().empty());
}

TEST_F(LedgerCheckTest, FixIsRefusedWhileTheProgramHoldsTheLedger) {
    Clean();
    SetTotal(kDec, "売上", 999);
    Reopen();
    program_running = true;
    // Only --fix asks for the lock. The callback was asked about the data directory, and the
    // refusal goes to err.
    EXPECT_EQ(Run(true), exchange::kCheckInUse);
    EXPECT_EQ(taken, Workspace::DataDir());
    EXPECT_NE(err.str().find("使用中"), std::string::npos);
    EXPECT_EQ(Run(), exchange::kCheckFound);  // reading is fine
    program_running = false;
    // The refused fix wrote nothing: December still holds 999.
    EXPECT_EQ(TotalOf(kDec, "売上"), 999);
    EXPECT_EQ(Run(true), exchange::kCheckClean);
}

TEST_F(LedgerCheckTest, AStorageErrorDuringFixChangesNoMonth) {
    Clean();
    SetTotal(kNov, "売上", 1);
    SetTotal(kDec, "売上", 999);
    Reopen();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((Workspace::DataDir() / "RcivTotal.db").string().c_str(), &raw),
              SQLITE_OK);
    // November is recalculated first; December's write fails.
    const std::string sql =
        "CREATE TRIGGER refuse BEFORE UPDATE ON RcivTotal WHEN new.\"売上\" = "
        "500 BEGIN SELECT RAISE(ABORT, 'disk error'); END";
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    // The storage failure exits as kCheckUnreadable with the store's message. November's already
    // recalculated write is not kept either, so both months keep their planted values.
    EXPECT_EQ(Run(true, true), exchange::kCheckUnreadable);
    EXPECT_NE(err.str().find("disk error"), std::string::npos) << err.str();
    EXPECT_EQ(TotalOf(kNov, "売上"), 1);
    EXPECT_EQ(TotalOf(kDec, "売上"), 999);
}

}  // namespace
}  // namespace ravelto::testing
