/*
 * Checks the ledger's table definitions and the key and sort rules built on them. The receive and
 * totals definitions are sampled by field index for name and type. SalesDateKey runs against a
 * fixed clock over era dates, month labels and settlement days. MendJanuaryLabelKeys runs on a
 * six-record ledger twice: once cleanly, and once against an SQLite trigger that refuses updates.
 * The named orders are then applied one after another to three records and read back.
 */
#include "core/store/ledger_tables.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/store_fixture.h"

namespace ravelto::testing {
namespace {

using namespace ledger;

// Only a sample of the 64 fields is checked; each case pairs an index constant with the name and
// type expected at that index.
TEST(LedgerTables, ReceiveFieldsInBackupOrderThenTheKey) {
    const auto& d = ReceiveTable();
    ASSERT_EQ(d.fields.size(), 64u);
    EXPECT_EQ(d.name, "receive.DB");
    struct Expect {
        int index;
        const char* name;
        store::FieldType type;
    };
    // kFee1 + 9 and kFeeName8 + 2 rely on the fee amounts and the fee names each lying at
    // consecutive indexes up to the tenth.
    const Expect cases[] = {
        {rcv::kSalesDate, "売上日", store::FieldType::Text},
        {rcv::kPhone, "電話番号", store::FieldType::Text},
        {rcv::kPrevAdvance, "先月立替残", store::FieldType::Integer},
        {rcv::kDepositDate, "お預り日", store::FieldType::Text},
        {rcv::kWriteMode, "書込モード", store::FieldType::Integer},
        {rcv::kJobKind, "種別", store::FieldType::Text},
        {rcv::kCompulsoryInsurance, "自賠責", store::FieldType::Integer},
        {rcv::kFee1, "諸費用1", store::FieldType::Integer},
        {rcv::kFee1 + 9, "諸費用10", store::FieldType::Integer},
        {rcv::kFeeName8, "諸費用項目8", store::FieldType::Text},
        {rcv::kFeeName8 + 2, "諸費用項目10", store::FieldType::Text},
        {rcv::kInspectionTotal, "車検合計", store::FieldType::Integer},
        {rcv::kConsumptionTax, "消費税", store::FieldType::Integer},
        {rcv::kReceptionStaff, "受付担当", store::FieldType::Text},
        {rcv::kPayKind2, "入金2種別", store::FieldType::Text},
        {rcv::kExcludeFromTotal, "合計請求不含", store::FieldType::Logical},
        {rcv::kSalesDateKey, "項番", store::FieldType::Integer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d.fields[c.index].name, sj(c.name)) << c.name;
        EXPECT_EQ(d.fields[c.index].type, c.type) << c.name;
    }
    // The totals table holds 書込モード too, reached through its own constant tot::kWriteMode rather
    // than the ledger's.
    const auto& t = TotalsTable();
    ASSERT_EQ(t.fields.size(), 13u);
    EXPECT_EQ(t.fields[tot::kReceived].name, sj("入金額"));
    EXPECT_EQ(t.fields[tot::kWriteMode].name, sj("書込モード"));
}

TEST(LedgerTables, SalesDateKeyWithAndWithoutSettlementDay) {
    // The clock matters only for the empty date, which takes its year and month from it: 2010-06
    // gives 20100600.
    FixedClock clock({2010, 6, 17});
    struct Case {
        const char* date;
        int settle;
        int32_t key;
    };
    // Traces with settlement day 20: 平成１４年１２月 keys as 20021120, while 平成１５年０１月 keys as 20021220,
    // in the December of the year before. Settlement day 0 leaves the day digits 00, as in
    // 20021200, and a full date ignores the settlement day.
    const Case cases[] = {
        {"平成１４年１２月０５日", 0, 20021205},
        {"平成１４年１２月０５日", 20, 20021205},  // a dated record keeps its day
        {"平成１４年１２月", 20, 20021120},
        {"平成１４年１２月", 0, 20021200},
        // January: December of the year before, so it sorts before the
        // period's December days (平成１４年１２月２１日 is 20021221).
        {"平成１５年０１月", 20, 20021220},
        {"平成１５年０１月", 5, 20021205},
        {"平成１５年０１月", 0, 20030100},
        {"昭和６４年０１月０７日", 0, 19890107},
        {"明治０１年０１月０１日", 0, 18680101},
        {"平成９９年１２月３１日", 0, 20871231},
        {"", 0, 20100600},  // no date: today's month, as a label would be
    };
    for (const auto& c : cases)
        EXPECT_EQ(SalesDateKey(sj(c.date), c.settle, clock), c.key) << c.date;
}

// Each date lies outside the range the message names: a year beyond 平成９９, which the case above
// keys as 20871231, or a year before 明治 given without an era. Only a DateError with exactly this
// text passes; any other exception escapes the catch and fails the test.
TEST(LedgerTables, SalesDateKeyRefusesAYearNoEraDateHolds) {
    FixedClock clock({2010, 6, 17});
    // A year of a million once wrapped the key and sorted the record first.
    for (const char* date : {"平成１５００００００年０１月０１日", "平成１５００００００年０１月",
                             "平成１００年０１月０１日", "１８６７年"}) {
        SCOPED_TRACE(date);
        try {
            SalesDateKey(sj(date), 20, clock);
            ADD_FAILURE() << "no error";
        } catch (const DateError& error) {
            EXPECT_STREQ(error.what(),
                         "　売上日の年が範囲外です。明治元年から平成９９年までの日付を入力して"
                         "ください。");
        }
    }
}

// Two January labels keyed the old way (20030020 and 20040005, the label's own year with month
// 00), a dated record, a January label with no settlement day (20030100), a February label, and
// one record without 項番.
class JanuaryKeyMendTest : public StoreTest {
  protected:
    // Records as the old rule keyed them, and records it keyed right.
    void AddLedger() {
        store::Table& t = Ledger();
        Add(t, {{"売上日", "平成１５年０１月"}, {"項番", "20030020"}, {"氏名", "繰越20"}});
        Add(t, {{"売上日", "平成１４年１２月２５日"}, {"項番", "20021225"}, {"氏名", "日付"}});
        Add(t, {{"売上日", "平成１６年０１月"}, {"項番", "20040005"}, {"氏名", "繰越5"}});
        Add(t, {{"売上日", "平成１５年０１月"}, {"項番", "20030100"}, {"氏名", "締日なし"}});
        Add(t, {{"売上日", "平成１５年０２月"}, {"項番", "20030120"}, {"氏名", "二月"}});
        Add(t, {{"売上日", "平成１５年０１月"}, {"氏名", "項番なし"}});
    }
    std::vector<std::string> Keys() { return Column(Ledger(), "項番"); }
};

// Only the two old-way keys change: 20030020 becomes 20021220 and 20040005 becomes 20031205. The
// dated, February, 20030100 and empty keys stay as they were. The return value counts the
// rewritten records, and FileMark becomes 1.
TEST_F(JanuaryKeyMendTest, JanuaryLabelsTakeDecemberOfTheYearBeforeOnce) {
    AddLedger();
    EXPECT_EQ(MendJanuaryLabelKeys(Db(), Ledger()), 2);
    const std::vector<std::string> mended{"20021220", "20021225", "20031205",
                                          "20030100", "20030120", ""};
    EXPECT_EQ(Keys(), mended);
    EXPECT_EQ(Ledger().FileMark(), 1);

    // Once per file: an opening of the marked file reads the mark only.
    Reopen();
    // After Reopen the mark is read back from the file, so a key set back to the old form here is
    // left alone and the call returns 0.
    store::Table& t = Ledger();
    t.Last();
    t.Edit();
    t.SetText(sj("項番"), "20030020");
    t.Post();
    EXPECT_EQ(MendJanuaryLabelKeys(Db(), Ledger()), 0);
    EXPECT_EQ(Keys().back(), "20030020");
}

TEST_F(JanuaryKeyMendTest, AStorageErrorLeavesTheLedgerAsItWasAndUnmarked) {
    AddLedger();
    const std::vector<std::string> before = Keys();
    sqlite3* raw = nullptr;
    // A second connection to receive.DB installs a trigger that aborts every update of a row whose
    // id is 3 or more.
    ASSERT_EQ(sqlite3_open((Dir() / "receive.DB").string().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON receive WHEN new.id >= 3 "
                           "BEGIN SELECT RAISE(ABORT, 'disk error'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_THROW(MendJanuaryLabelKeys(Db(), Ledger()), store::StoreError);
    // Every key is as before and the mark still 0 after the throw, so the rewrites and the mark
    // are undone together.
    EXPECT_EQ(Keys(), before);
    EXPECT_EQ(Ledger().FileMark(), 0);

    ASSERT_EQ(sqlite3_exec(raw, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    // With the trigger dropped, the same call mends both records, so the failed run was not
    // counted as done.
    EXPECT_EQ(MendJanuaryLabelKeys(Db(), Ledger()), 2);
    EXPECT_EQ(Keys()[2], "20031205");
}

class LedgerOrderTest : public StoreTest {};

TEST_F(LedgerOrderTest, NamedOrdersSortAsTheirNamesSay) {
    // Keys: 1 holds 項番 20021205, 2 holds 20021120 and 3 holds 20021210. Record 3 has no 入庫日, and 1
    // and 2 have no 出庫日.
    store::Table& t = Ledger();
    Add(t, {{"氏名", "1"},
            {"項番", "20021205"},
            {"入庫日", "平成１４年１２月０１日"},
            {"ふりがな", "ｲ"}});
    Add(t, {{"氏名", "2"},
            {"項番", "20021120"},
            {"入庫日", "平成１４年１２月０３日"},
            {"ふりがな", "ｱ"}});
    Add(t, {{"氏名", "3"},
            {"項番", "20021210"},
            {"出庫日", "平成１４年１２月０９日"},
            {"ふりがな", "ｳ"}});
    using N = std::vector<std::string>;
    t.SetOrder(OrderDescending());
    EXPECT_EQ(Column(t, "氏名"), (N{"3", "1", "2"}));
    t.SetOrder(OrderInDateDesc());
    EXPECT_EQ(Column(t, "氏名"), (N{"2", "1", "3"}));  // empty last when newest first
    t.SetOrder(OrderOutDateDesc());                    // equal keys: first added first
    EXPECT_EQ(Column(t, "氏名"), (N{"3", "1", "2"}));
    t.SetOrder(OrderFurigana());
    EXPECT_EQ(Column(t, "氏名"), (N{"2", "1", "3"}));
    // An empty order name returns the view to the order the records were added in.
    t.SetOrder("");
    EXPECT_EQ(Column(t, "氏名"), (N{"1", "2", "3"}));
}

}  // namespace
}  // namespace ravelto::testing
