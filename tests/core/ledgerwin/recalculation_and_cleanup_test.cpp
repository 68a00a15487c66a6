/*
 * These tests check the ledger window's 再計算 (N7Click) and データ整理 (N8Click) against the ledger and
 * totals tables in the workspace data directory. The fixture fills both tables through Append/Post
 * and builds a ReceiveDataForm once, on the first Started() call. It then reads results through a
 * second Database connection, so assertions see only committed rows. Recalculation must make each
 * month's totals the sums of that month's records, be refused in two views, create a missing
 * totals record, and write nothing on overflow or a storage error. Cleanup must delete the chosen
 * range. When cancelled or refused by a trigger, it must leave both tables and the view as they
 * were. A last test pins MonthRangeFilter's clause.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/accounting/balance.h"
#include "core/accounting/data_cleanup.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/scripted_questions.h"
#include "support/storage_faults.h"
#include "support/workspace.h"

namespace ravelto::ledgerwin {
namespace {

using testing::Workspace;
using Amounts = std::initializer_list<std::pair<const char*, int32_t>>;

// These are month labels, used as totals 売上日 values and tab captions. In the period dialog's items
// the newest month comes first, so kJan is item 0 whenever it exists.
constexpr const char* kOct = "平成１４年１０月";
constexpr const char* kNov = "平成１４年１１月";
constexpr const char* kDec = "平成１４年１２月";
constexpr const char* kJan = "平成１５年０１月";

// These are the totals fields in the same order as the expected `jan` values below; index i pairs
// a field with its sum.
const char* const kTotalFields[] = {"先月立替残", "先月売掛残", "先月残合計", "諸費用",
                                    "売上",       "請求合計",   "入金額",     "調整額",
                                    "立替残金",   "売掛残金",   "残金合計"};

// The ledger window's core over real tables with its record events, as the
// program runs it, and scripted answers.
class RecalcCleanupTest : public ::testing::Test {
  protected:
    // With the clock at 2003-01-15, 平成１５年０１月 is today's month. User.INI is written before any form
    // is created.
    RecalcCleanupTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          clock_({2003, 1, 15}) {
        std::ofstream(Workspace::StartDir() / "User.INI") << "a\r\n";
    }

    // `mode` is stored as 書込モード. Here 1 marks the open month and 2 a closed one, and recalculation
    // is expected to keep it.
    void AddTotals(const char* label, int mode, Amounts amounts = {}) {
        totals_.Append();
        totals_.SetText(sj("売上日"), sj(label));
        totals_.SetInt(sj("書込モード"), mode);
        for (const auto& [field, value] : amounts)
            totals_.SetInt(sj(field), value);
        totals_.Post();
    }

    // Fields not listed in `amounts` keep whatever the table gives a new record.
    void AddRecord(const char* sales_date, const char* name, Amounts amounts = {}) {
        ledger_.Append();
        ledger_.SetText(sj("売上日"), sj(sales_date));
        ledger_.SetText(sj("氏名"), sj(name));
        for (const auto& [field, value] : amounts)
            ledger_.SetInt(sj(field), value);
        ledger_.Post();
    }

    // The window started: the first view (tab 1) is built.
    ReceiveDataForm& Started() {
        // The form is created once and reused until a test resets form_. Timer1Timer builds the
        // first view, tab 1. EXPECT is used rather than ASSERT because this function returns a
        // value.
        if (!form_) {
            form_ = std::make_unique<ReceiveDataForm>(
                ledger_, totals_, clock_, Workspace::StartDir(), questions_, FormPlatform{});
            form_->FormCreate();
            form_->UseRecordEvents(db_);
            EXPECT_TRUE(form_->Timer1Timer());
        }
        return *form_;
    }

    // What another connection reads: what is really written.
    std::vector<std::string> Stored(const store::TableDef& def, const char* field) {
        // A separate Database on the same directory returns rows in record order 1..RecordCount.
        // Totals indices [0], [1], [2] therefore follow the order in which AddTotals was called.
        store::Database other(Workspace::DataDir());
        store::Table& t = other.Open(def);
        std::vector<std::string> out;
        for (int i = 1; i <= t.RecordCount(); ++i)
            out.push_back(Cp932ToUtf8(t.ReadAt(i).Text(sj(field))));
        return out;
    }

    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const auto& c : Started().View().tab_captions)
            out.push_back(Cp932ToUtf8(c));
        return out;
    }

    std::vector<std::string> Messages() const { return questions_.Messages(); }

    // A SQLite trigger in a table's file that refuses `what` (UPDATE, INSERT,
    // DELETE) as a storage error would.
    void Refuse(const char* file, const char* table, const char* what) {
        testing::RefuseWrites(Workspace::DataDir() / file, table, what);
    }

    // Every scripted answer must have been taken; an unused one means a question the code never
    // asked.
    void TearDown() override { EXPECT_EQ(questions_.Pending(), 0u); }

    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    FixedClock clock_;
    testing::ScriptedQuestions questions_;
    std::unique_ptr<ReceiveDataForm> form_;
};

// ---- 再計算 ---------------------------------------------------------------------

TEST_F(RecalcCleanupTest, RecalculationMakesDriftedTotalsTheSumsOfTheMonthsRecords) {
    // Totals that drifted from their records (a batch payment counted in
    // another month, say).
    AddTotals(kNov, 2, {{"売上", 999}, {"残金合計", -5}});
    // These December and January totals deliberately disagree with their records.
    AddTotals(kDec, 2, {{"売上", 1}, {"入金額", 77}});
    AddTotals(kJan, 1, {{"売上", 123}, {"入金額", 456}, {"残金合計", 789}});
    AddRecord("平成１４年１２月０５日", "山田", {{"売上", 10000}, {"残金合計", 10000}});
    AddRecord("平成１５年０１月１０日", "佐藤",
              {{"先月立替残", 1000},
               {"先月売掛残", 2000},
               {"先月残合計", 3000},
               {"諸費用", 400},
               {"売上", 5000},
               {"請求合計", 5400},
               {"お預り", 100},
               {"入金額1", 200},
               {"入金額2", 300},
               {"調整額", 50},
               {"立替残金", 1300},
               {"売掛残金", 6750},
               {"残金合計", 8050}});
    AddRecord(
        "平成１５年０１月２０日", "鈴木",
        {{"売上", -100000}, {"請求合計", -100000}, {"売掛残金", -100000}, {"残金合計", -100000}});

    Started().N7Click();  // 平成１５年０１月, the open month
    // The January sums are taken over 佐藤 and 鈴木. 売上 is 5000 − 100000 = −95000, and 請求合計 is 5400 −
    // 100000 = −94600. 入金額 is 600, from お預り 100 + 入金額1 200 + 入金額2 300. 売掛残金 is 6750 − 100000 =
    // −93250, and 残金合計 is 8050 − 100000 = −91950.
    const std::vector<int32_t> jan = {1000, 2000, 3000, 400,    -95000, -94600,
                                      600,  50,   1300, -93250, -91950};
    for (size_t i = 0; i < jan.size(); ++i)
        EXPECT_EQ(Stored(ledger::TotalsTable(), kTotalFields[i])[2], std::to_string(jan[i]))
            << kTotalFields[i];
    EXPECT_EQ(Stored(ledger::TotalsTable(), "書込モード")[2], "1");
    EXPECT_EQ(Stored(ledger::TotalsTable(), "売上日")[2], kJan);

    // A closed month is rewritten and stays closed; a month without records
    // gets 0 in every total.
    Started().SelectTab(2);
    Started().N7Click();
    EXPECT_EQ(Stored(ledger::TotalsTable(), "売上")[1], "10000");
    EXPECT_EQ(Stored(ledger::TotalsTable(), "入金額")[1], "0");
    EXPECT_EQ(Stored(ledger::TotalsTable(), "書込モード")[1], "2");
    Started().SelectTab(3);
    Started().N7Click();
    for (const char* field : kTotalFields)
        EXPECT_EQ(Stored(ledger::TotalsTable(), field)[0], "0") << field;
    EXPECT_EQ(Stored(ledger::TotalsTable(), "書込モード")[0], "2");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Started().State().BulkUpdate, 0);
}

// Each case resets the form and the scripted answers, so it starts from a fresh window and sees
// exactly one question.
TEST_F(RecalcCleanupTest, RecalculationIsRefusedOnThePersonalTabAndUnderTheBalanceFilter) {
    AddTotals(kJan, 1, {{"売上", 1}});
    AddRecord("平成１５年０１月１０日", "佐藤", {{"売上", 5000}, {"残金合計", 5000}});
    struct Case {
        const char* why;
        int tab;
        bool balance_only;
        const char* message;
    };
    for (const Case& c :
         {Case{"personal", 0, false, "個人モードは再計算出来ません！"},
          Case{"balance only", 1, true,
               "フィルタ設定が残金のみでは再計算できません！\r全てに変更してください。"}}) {
        SCOPED_TRACE(c.why);
        Started().SelectTab(c.tab);
        // The balance-only filter is chosen through the combo box's text, as a user would.
        if (c.balance_only) Started().ComboBox2Change(sj("残金のみ"));
        questions_.Then(Answer::Ok);
        Started().N7Click();
        ASSERT_EQ(questions_.AskedList().size(), 1u);
        EXPECT_EQ(Cp932ToUtf8(questions_.AskedList()[0].text), c.message);
        EXPECT_EQ(std::any_cast<MessageRequest>(questions_.AskedList()[0].request).kind,
                  MessageKind::Error);
        // A refused recalculation leaves the drifted totals (売上 1) untouched.
        EXPECT_EQ(Stored(ledger::TotalsTable(), "売上"), (std::vector<std::string>{"1"}));
        form_.reset();
        questions_ = testing::ScriptedQuestions();
    }
}

// With no totals record at all, recalculation appends one for January with 書込モード 1. TabSet then
// rebuilds captions that include that month.
TEST_F(RecalcCleanupTest, RecalculationOfAFreshLedgerBeginsTheMonthsTotalsRecord) {
    // No totals record yet: the only month's tab is today's month.
    AddRecord("平成１５年０１月１０日", "佐藤", {{"売上", 5000}, {"残金合計", 5000}});
    Started().N7Click();
    EXPECT_EQ(Stored(ledger::TotalsTable(), "売上日"), (std::vector<std::string>{kJan}));
    EXPECT_EQ(Stored(ledger::TotalsTable(), "書込モード"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Stored(ledger::TotalsTable(), "売上"), (std::vector<std::string>{"5000"}));
    Started().TabSet();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"個人モード", kJan}));
}

// 売上 is committed into the record but the field's exit has not run. The recalculation must post
// the record first so that 7000, not 5000, is both stored and summed.
TEST_F(RecalcCleanupTest, ARecordBeingEnteredIsSavedAndCountedByTheRecalculation) {
    AddTotals(kJan, 1, {{"売上", 5000}});
    AddRecord("平成１５年０１月１０日", "佐藤", {{"売上", 5000}});
    LedgerRecordEvents& events = *Started().RecordEvents();
    // 売上 typed over, its exit not yet run.
    events.FieldKey(ledger::rcv::kSales);
    ASSERT_TRUE(events.CommitField(ledger::rcv::kSales, sj("7000")));
    Started().N7Click();
    EXPECT_EQ(ledger_.GetState(), store::State::Browse);
    EXPECT_EQ(Stored(ledger::ReceiveTable(), "売上"), (std::vector<std::string>{"7000"}));
    EXPECT_EQ(Stored(ledger::TotalsTable(), "売上"), (std::vector<std::string>{"7000"}));
    // The totals' 残金合計 becomes 7000 even though the record was added without a 残金合計 of its own.
    EXPECT_EQ(Stored(ledger::TotalsTable(), "残金合計"), (std::vector<std::string>{"7000"}));
}

TEST_F(RecalcCleanupTest, FailedRecalculationWritesNothing) {
    AddTotals(kJan, 1, {{"売上", 1}});
    // 2147000000 + 5000000 = 2152000000, which exceeds 2147483647, so summing 売上 must throw an
    // AmountError that names the field.
    AddRecord("平成１５年０１月１０日", "佐藤", {{"売上", 2147000000}});
    AddRecord("平成１５年０１月１１日", "鈴木", {{"売上", 5000000}});
    Started();
    const std::string filter = ledger_.Filter();
    // Sums beyond 32 bits are refused, not wrapped.
    try {
        Started().N7Click();
        ADD_FAILURE() << "no error";
    } catch (const accounting::AmountError& error) {
        EXPECT_NE(std::string(error.what()).find("売上"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Stored(ledger::TotalsTable(), "売上"), (std::vector<std::string>{"1"}));

    // A storage error: nothing written, the view as it was.
    ledger_.SetRecNo(2);
    ledger_.Edit();
    ledger_.SetInt(sj("売上"), -5000000);
    ledger_.Post();
    Refuse("RcivTotal.db", "RcivTotal", "UPDATE");
    EXPECT_THROW(Started().N7Click(), store::StoreError);
    EXPECT_EQ(Stored(ledger::TotalsTable(), "売上"), (std::vector<std::string>{"1"}));
    // After the StoreError, the totals cursor is back in Browse holding the old 売上 1, and the
    // ledger's filter and record count are unchanged.
    EXPECT_EQ(totals_.GetState(), store::State::Browse);
    EXPECT_EQ(totals_.Int(sj("売上")), 1);
    EXPECT_EQ(ledger_.Filter(), filter);
    EXPECT_EQ(ledger_.RecordCount(), 2);
}

// ---- データ整理 ------------------------------------------------------------------

TEST_F(RecalcCleanupTest, CleanupDeletesTheRangesRecordsAndTotalsAfterNamingIt) {
    AddTotals(kOct, 2, {{"売上", 1}});
    AddTotals(kNov, 2, {{"売上", 2}});
    AddTotals(kDec, 2, {{"売上", 3}});
    AddTotals(kJan, 1, {{"売上", 5000}});
    AddRecord("平成１４年０９月３０日", "範囲の前");
    // The carried record's 売上日 is the bare month label; it must still count as part of October.
    AddRecord("平成１４年１０月", "繰越");  // a carried record: the bare label
    AddRecord("平成１４年１０月０１日", "十月");
    AddRecord("平成１４年１１月１５日", "十一月", {{"売上", 7000}});
    AddRecord("平成１４年１２月３１日", "大晦日");
    AddRecord("平成１５年０１月０１日", "元日", {{"売上", 5000}});
    Started();
    // From 平成１４年１０月 (item 3) to 平成１４年１２月 (item 1).
    questions_.Then(std::optional<PeriodResult>(PeriodResult{3, 1})).Then(Answer::Yes);
    Started().N8Click();

    ASSERT_EQ(questions_.AskedList().size(), 2u);
    const auto period = std::any_cast<PeriodRequest>(questions_.AskedList()[0].request);
    ASSERT_EQ(period.items.size(), 4u);
    EXPECT_EQ(Cp932ToUtf8(period.items[0]), kJan);
    EXPECT_EQ(Cp932ToUtf8(period.items[3]), kOct);
    // The dialog opens from the oldest month to the newest.
    EXPECT_EQ(period.from, 3);  // the oldest
    EXPECT_EQ(period.to, 0);    // the newest
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "平成１４年１０月～平成１４年１２月以前のデータが削除されます！\r"
                              "削除してよろしいですか？"}));

    // Of the six records, the one before the range (September 30) and January's remain.
    EXPECT_EQ(Stored(ledger::ReceiveTable(), "氏名"),
              (std::vector<std::string>{"範囲の前", "元日"}));
    EXPECT_EQ(Stored(ledger::TotalsTable(), "売上日"), (std::vector<std::string>{kJan}));
    // The month that stays keeps its totals as they were.
    EXPECT_EQ(Stored(ledger::TotalsTable(), "売上"), (std::vector<std::string>{"5000"}));
    // After cleanup the tabs are rebuilt with only January, tab 1 is selected, the cursor is on
    // 元日, and the window is in 入力モード.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"個人モード", kJan}));
    EXPECT_EQ(Started().View().tab_index, 1);
    EXPECT_EQ(Cp932ToUtf8(ledger_.Text(sj("氏名"))), "元日");
    EXPECT_EQ(Started().View().record_count, 1);
    EXPECT_EQ(Started().State().BulkUpdate, 0);
    EXPECT_EQ(Cp932ToUtf8(Started().View().mode_caption), "入力モード");
}

TEST_F(RecalcCleanupTest, CleanupThatChangesNothingLeavesTheViewAsATabChangeBuildsIt) {
    struct Case {
        const char* why;
        std::optional<PeriodResult> choice;
        bool asked;
    };
    // Neither a closed dialog nor a list left on -1 asks for confirmation; only a valid choice
    // leads to the No question.
    for (const Case& c : {Case{"dialog closed", std::nullopt, false},
                          Case{"from is no month", PeriodResult{-1, 0}, false},
                          Case{"to is no month", PeriodResult{1, -1}, false},
                          Case{"answer No", PeriodResult{1, 0}, true}}) {
        SCOPED_TRACE(c.why);
        AddTotals(kDec, 2);
        AddTotals(kJan, 1);
        AddRecord("平成１４年１２月０５日", "山田");
        AddRecord("平成１５年０１月１０日", "佐藤");
        AddRecord("平成１５年０１月１１日", "鈴木");
        Started().SelectTab(1);
        ledger_.Last();
        const std::string current = Cp932ToUtf8(ledger_.Text(sj("氏名")));
        const std::string filter = ledger_.Filter();
        questions_.Then(c.choice);
        if (c.asked) questions_.Then(Answer::No);
        Started().N8Click();
        EXPECT_EQ(Stored(ledger::ReceiveTable(), "氏名").size(), 3u);
        EXPECT_EQ(Stored(ledger::TotalsTable(), "売上日").size(), 2u);
        EXPECT_EQ(ledger_.Filter(), filter);
        // Two records, because tab 1 (January) shows only 佐藤 and 鈴木.
        EXPECT_EQ(ledger_.RecordCount(), 2);
        EXPECT_EQ(Cp932ToUtf8(ledger_.Text(sj("氏名"))), current);
        EXPECT_EQ(Cp932ToUtf8(totals_.Text(sj("売上日"))), kJan);
        EXPECT_EQ(Started().State().BulkUpdate, 0);
        EXPECT_EQ(Started().View().tab_index, 1);

        form_.reset();
        questions_ = testing::ScriptedQuestions();
        // Filters are turned off first so the Delete loops reach every row, leaving both tables
        // empty for the next case.
        ledger_.SetFiltered(false);
        totals_.SetFiltered(false);
        while (ledger_.RecordCount() > 0)
            ledger_.Delete();
        while (totals_.RecordCount() > 0)
            totals_.Delete();
    }
}

TEST_F(RecalcCleanupTest, CleanupOfEveryMonthLeavesTodaysMonthEmpty) {
    // Today becomes 平成１５年０２月, a month with no totals record, so deleting every month leaves a
    // single empty February tab.
    clock_.Set({2003, 2, 3});
    AddTotals(kDec, 2, {{"売上", 3}});
    AddTotals(kJan, 1, {{"売上", 5000}});
    AddRecord("平成１４年１２月０５日", "山田");
    AddRecord("平成１５年０１月１０日", "佐藤", {{"売上", 5000}});
    // Tab 2 is December; items 1..0 cover December and January, which is every month there is.
    Started().SelectTab(2);
    // The dialog's own choice: the oldest to the newest month.
    questions_.Then(std::optional<PeriodResult>(PeriodResult{1, 0})).Then(Answer::Yes);
    Started().N8Click();
    EXPECT_TRUE(Stored(ledger::ReceiveTable(), "氏名").empty());
    EXPECT_TRUE(Stored(ledger::TotalsTable(), "売上日").empty());
    EXPECT_EQ(Captions(), (std::vector<std::string>{"個人モード", "平成１５年０２月"}));
    EXPECT_EQ(Started().View().tab_index, 1);
    EXPECT_EQ(Cp932ToUtf8(Started().State().SelectedMonthLabel), "平成１５年０２月");
    EXPECT_EQ(ledger_.RecordCount(), 0);
    EXPECT_EQ(totals_.RecordCount(), 0);
    // With no totals record, ReadTotals must give the all-default TotalAmounts.
    EXPECT_EQ(accounting::ReadTotals(totals_), accounting::TotalAmounts{});
    EXPECT_EQ(Started().View().record_count, 0);
    EXPECT_EQ(Cp932ToUtf8(Started().View().mode_caption), "入力モード");
    EXPECT_TRUE(Started().View().insert_enabled);
    EXPECT_EQ(Started().State().BulkUpdate, 0);
}

TEST_F(RecalcCleanupTest, CleanupOfMonthsWhoseSumsTogetherPass32BitsGoesThrough) {
    // Each month's totals fit; the three months' records together would not
    // fit one totals record on their way out.
    for (const char* label : {kNov, kDec, kJan})
        AddTotals(label, 2, {{"売上", 2000000000}});
    AddRecord("平成１４年１１月０５日", "十一月", {{"売上", 2000000000}});
    AddRecord("平成１４年１２月０５日", "十二月", {{"売上", 2000000000}});
    AddRecord("平成１５年０１月０５日", "一月", {{"売上", 2000000000}});
    questions_.Then(std::optional<PeriodResult>(PeriodResult{2, 0})).Then(Answer::Yes);
    Started().N8Click();
    EXPECT_TRUE(Stored(ledger::ReceiveTable(), "氏名").empty());
    EXPECT_TRUE(Stored(ledger::TotalsTable(), "売上日").empty());
}

// A storage error in the ledger's deletions, or in the totals' after the
// ledger's went: nothing is deleted, the view and the flags are as before.
class FailedCleanupTest
    : public RecalcCleanupTest,
      public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(FailedCleanupTest, DeletesNothingAndRebuildsTheView) {
    // `file` and `table` name the table whose DELETE the trigger refuses, installed before the
    // form is built.
    const auto [file, table] = GetParam();
    for (const char* label : {kNov, kDec, kJan})
        AddTotals(label, 0);
    for (const char* date : {"平成１４年１１月０５日", "平成１４年１２月０５日",
                             "平成１５年０１月１０日", "平成１５年０１月１１日"})
        AddRecord(date, date);
    Refuse(file, table, "DELETE");
    Started().SelectTab(1);
    ledger_.Last();
    const std::string current = Cp932ToUtf8(ledger_.Text(sj("氏名")));
    const std::string filter = ledger_.Filter();
    // Items 2..1 are November..December, because the items are January, December, November.
    questions_.Then(std::optional<PeriodResult>(PeriodResult{2, 1})).Then(Answer::Yes);
    EXPECT_THROW(Started().N8Click(), store::StoreError);
    EXPECT_EQ(Stored(ledger::ReceiveTable(), "氏名").size(), 4u);
    EXPECT_EQ(Stored(ledger::TotalsTable(), "売上日").size(), 3u);
    // Four captions (personal plus three months) and tab 1 show that the view is still built from
    // the undeleted tables.
    EXPECT_EQ(Started().View().tab_captions.size(), 4u);
    EXPECT_EQ(Started().View().tab_index, 1);
    EXPECT_EQ(ledger_.Filter(), filter);
    EXPECT_EQ(ledger_.RecordCount(), 2);
    EXPECT_EQ(Cp932ToUtf8(ledger_.Text(sj("氏名"))), current);
    EXPECT_EQ(Cp932ToUtf8(totals_.Text(sj("売上日"))), kJan);
    EXPECT_EQ(Started().State().BulkUpdate, 0);
    // Both flags are back to 0 after the exception, so later tab changes and edits are not treated
    // as part of an operation in progress.
    EXPECT_EQ(Started().State().TabSwitching, 0);
}

// The two cases are the ledger's deletions refused, and the totals' deletions refused after the
// ledger's ran.
INSTANTIATE_TEST_SUITE_P(RecalcCleanup, FailedCleanupTest,
                         ::testing::Values(std::pair{"receive.DB", "receive"},
                                           std::pair{"RcivTotal.db", "RcivTotal"}));

TEST(MonthRangeFilterTest, ByLabelAtMonthEndAndByPeriodsUnderASettleDay) {
    const accounting::MonthEnd from{sj(kOct), sj("平成１４年０９月２１日"),
                                    sj("平成１４年１０月２０日")};
    const accounting::MonthEnd to{sj(kDec), sj("平成１４年１１月２１日"),
                                  sj("平成１４年１２月２０日")};
    // With settle day 0 the clause runs from the first label to the last day of the last month.
    // With day 20 it runs from the first month's period start to the last month's period end. Both
    // strings are compared exactly, including the two spaces after "and" in the second.
    EXPECT_EQ(Cp932ToUtf8(accounting::MonthRangeFilter(from, to, 0)),
              "(売上日 >= '平成１４年１０月') and (売上日 <= '平成１４年１２月３１日')");
    EXPECT_EQ(Cp932ToUtf8(accounting::MonthRangeFilter(from, to, 20)),
              "(売上日 >= '平成１４年０９月２１日') and  (売上日 <= '平成１４年１２月２０日')");
}

}  // namespace
}  // namespace ravelto::ledgerwin
