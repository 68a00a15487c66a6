// 確定: the closing of the open month through the ledger window's core, over
// real tables with the record events installed, and 確定設定.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/accounting/balance.h"
#include "core/accounting/month_closing.h"
#include "core/accounting/recalculation.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/month_period.h"
#include "support/scripted_questions.h"
#include "support/storage_faults.h"
#include "support/workspace.h"

namespace ravelto::ledgerwin {
namespace {

using testing::Workspace;
using Values = std::initializer_list<std::pair<const char*, const char*>>;

constexpr const char* kNov = "平成１４年１１月";
constexpr const char* kDec = "平成１４年１２月";
constexpr const char* kJan = "平成１５年０１月";

// Fixture over the real ledger and totals tables on one connection, with the clock fixed at
// 2002-12-28. Tests write records straight into the tables first, and only then build the window
// through Started. The closing and every check that reads through another connection therefore
// start from data that is already in the tables.
class MonthClosingTest : public ::testing::Test {
  protected:
    // Members are initialised in declaration order, so db_ is open before both table references
    // are taken from it.
    MonthClosingTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          clock_({2002, 12, 28}) {
        std::ofstream(Workspace::StartDir() / "User.INI") << "a\r\n";
    }

    // Only the label and 書込モード are set, so the amount fields stay empty. StoredTotals reads them
    // as empty text, which is why an untouched month compares as "1  ".
    void AddTotals(const char* label, int mode) {
        totals_.Append();
        totals_.SetText(sj("売上日"), sj(label));
        totals_.SetInt(sj("書込モード"), mode);
        totals_.Post();
    }

    // A record owing `balance` (as sales, or as an advance when `fees`).
    void AddRecord(Values text, int32_t balance, bool fees = false, int mode = 0) {
        // The balance goes into one pair of columns: 売上 and 売掛残金 for sales, or 諸費用 and 立替残金 for
        // fees. The other remaining column and all three previous-month columns are zeroed, so
        // 残金合計 equals the balance alone.
        ledger_.Append();
        for (const auto& [field, value] : text)
            ledger_.SetText(sj(field), sj(value));
        ledger_.SetInt(sj(fees ? "諸費用" : "売上"), balance);
        ledger_.SetInt(sj("請求合計"), balance);
        ledger_.SetInt(sj(fees ? "立替残金" : "売掛残金"), balance);
        ledger_.SetInt(sj(fees ? "売掛残金" : "立替残金"), 0);
        ledger_.SetInt(sj("残金合計"), balance);
        for (const char* field : {"先月立替残", "先月売掛残", "先月残合計"})
            ledger_.SetInt(sj(field), 0);
        ledger_.SetInt(sj("書込モード"), mode);
        // 項番 is derived from the 売上日 just set, settle_day_ and the clock, so a test must set
        // settle_day_ before its first AddRecord.
        ledger_.SetInt(sj("項番"),
                       ledger::SalesDateKey(ledger_.Text(sj("売上日")), settle_day_, clock_));
        ledger_.Post();
    }

    ReceiveDataForm& Started() {
        if (!form_) {
            // Receive.INI is written only when the form is first built, with the settlement day on
            // its second line and the carry-over method on its third. settle_day_ and method_ must
            // therefore be set before the first call to Started.
            if (settle_day_ != 0)
                std::ofstream(Workspace::StartDir() / "Receive.INI") << "True\r\n"
                                                                     << settle_day_ << "\r\n"
                                                                     << method_ << "\r\n";
            else
                std::ofstream(Workspace::StartDir() / "Receive.INI") << "True\r\n0\r\n"
                                                                     << method_ << "\r\n";
            form_ = std::make_unique<ReceiveDataForm>(
                ledger_, totals_, clock_, Workspace::StartDir(), questions_, FormPlatform{});
            // FormCreate, UseRecordEvents and Timer1Timer run once, in this order. If Timer1Timer
            // returns false the test fails, but the form is still returned.
            form_->FormCreate();
            form_->UseRecordEvents(db_);
            EXPECT_TRUE(form_->Timer1Timer());
        }
        return *form_;
    }

    // Closing answered Yes.
    void Close() {
        // The confirmation is asked by the click itself, so its answer is queued first. TearDown
        // fails if an answer is left unused.
        questions_.Then(Answer::Yes);
        Started().Button1Click();
    }

    // The records of a month as another connection reads them, by 氏名 then
    // 登録番号: "氏名/登録番号/タイトル/先月残合計/残金合計/書込モード".
    std::vector<std::string> MonthRows(const char* label) {
        // A separate connection sees only what has been committed, so a closing that rolled back
        // shows nothing here.
        store::Database other(Workspace::DataDir());
        store::Table& t = other.Open(ledger::ReceiveTable());
        t.SetFilter(accounting::TotalsMonthFilter(sj(label)));
        t.SetFiltered(true);
        std::vector<std::string> out;
        for (int i = 1; i <= t.RecordCount(); ++i) {
            const store::Record r = t.ReadAt(i);
            auto f = [&](const char* n) { return Cp932ToUtf8(r.Text(sj(n))); };
            out.push_back(f("氏名") + "/" + f("登録番号") + "/" + f("タイトル") + "/" +
                          f("先月残合計") + "/" + f("残金合計") + "/" + f("書込モード"));
        }
        // Each row string begins with 氏名 and then 登録番号, so sorting orders rows by those two and
        // makes the comparison independent of storage order.
        std::sort(out.begin(), out.end());
        return out;
    }

    // label → "書込モード 残金合計 先月残合計" of every totals record.
    std::map<std::string, std::string> StoredTotals() {
        // Values are read as text, so a blank amount field appears as an empty word between the
        // spaces.
        store::Database other(Workspace::DataDir());
        store::Table& t = other.Open(ledger::TotalsTable());
        std::map<std::string, std::string> out;
        for (int i = 1; i <= t.RecordCount(); ++i) {
            const store::Record r = t.ReadAt(i);
            out[Cp932ToUtf8(r.Text(sj("売上日")))] = r.Text(sj("書込モード")) + " " +
                                                     r.Text(sj("残金合計")) + " " +
                                                     r.Text(sj("先月残合計"));
        }
        return out;
    }

    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const auto& c : Started().View().tab_captions)
            out.push_back(Cp932ToUtf8(c));
        return out;
    }

    // Every message and question shown so far, in the order it was asked.
    std::vector<std::string> Messages() const { return questions_.Messages(); }

    // AFailedClosingChangesNothing later drops a trigger named refuse from the same file to allow
    // writes again.
    void Refuse(const char* file, const char* table, const char* what) {
        testing::RefuseWrites(Workspace::DataDir() / file, table, what);
    }

    // Every answer a test queued must have been consumed by the window.
    void TearDown() override { EXPECT_EQ(questions_.Pending(), 0u); }

    // Read by Started when writing Receive.INI; settle_day_ is also read by AddRecord for 項番.
    int settle_day_ = 0;
    int method_ = 0;
    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    FixedClock clock_;
    testing::ScriptedQuestions questions_;
    // Reset between rounds of the looping tests, so the next Started builds a fresh form and
    // rereads Receive.INI.
    std::unique_ptr<ReceiveDataForm> form_;
};

TEST_F(MonthClosingTest, EachMethodGroupsTheCarriedBalancesItsWay) {
    struct Case {
        int method;
        std::vector<std::string> january;
    };
    // One case per carry-over method 0, 1 and 2, over identical December data; only the January
    // rows differ.
    const Case cases[] = {
        // The same vehicle becomes one record, the other vehicle of 山田 its
        // own; 鈴木 without a 登録番号 merges into the first 鈴木 of January.
        {0,
         {"佐藤///-1500/-1500/2", "山田/品川500あ1//30000/30000/2", "山田/練馬300い2//7000/7000/2",
          "鈴木/足立100う3/点検/-2000/3000/0"}},
        // By name: every vehicle of 山田 in one record.
        {1,
         {"佐藤///-1500/-1500/2", "山田/練馬300い2//37000/37000/2",
          "鈴木/足立100う3/点検/-2000/3000/0"}},
        // Separate: the sales date before each title; a carried title kept.
        {2,
         {"佐藤//平成１４年１１月０１日残　板金/-1500/-1500/2",
          "山田/品川500あ1/平成１４年１２月０５日残　車検/10000/10000/2",
          "山田/品川500あ1/平成１４年１２月０６日残　オイル/20000/20000/2",
          "山田/練馬300い2/平成１４年１２月１０日残　/7000/7000/2",
          "鈴木//平成１４年１２月１１日残　/-2000/-2000/2", "鈴木/足立100う3/点検/0/5000/0"}},
    };
    // Each case starts from empty tables, which the end of the loop restores.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        method_ = c.method;
        // November is marked closed (2) and December open (1), so December is the month the
        // closing acts on.
        AddTotals(kNov, 2);
        AddTotals(kDec, 1);
        AddRecord({{"売上日", "平成１４年１２月０５日"},
                   {"氏名", "山田"},
                   {"登録番号", "品川500あ1"},
                   {"タイトル", "車検"}},
                  10000);
        AddRecord({{"売上日", "平成１４年１２月０６日"},
                   {"氏名", "山田"},
                   {"登録番号", "品川500あ1"},
                   {"タイトル", "オイル"}},
                  20000, true);
        AddRecord(
            {{"売上日", "平成１４年１２月１０日"}, {"氏名", "山田"}, {"登録番号", "練馬300い2"}},
            7000);
        // An overpayment is carried like a balance.
        AddRecord({{"売上日", "平成１４年１２月１１日"}, {"氏名", "鈴木"}}, -2000);
        // A carry-over record carried again keeps its title.
        AddRecord(
            {{"売上日", kDec}, {"氏名", "佐藤"}, {"タイトル", "平成１４年１１月０１日残　板金"}},
            -1500, false, 2);
        // Nothing owed, or carried already: stays.
        AddRecord({{"売上日", "平成１４年１２月１２日"}, {"氏名", "田中"}}, 0);
        // 高橋 is already marked 3 and is expected to stay as it is, not be carried again.
        AddRecord({{"売上日", "平成１４年１２月１３日"}, {"氏名", "高橋"}}, 9000, false, 3);
        // The next month already holds a record of 鈴木.
        AddRecord({{"売上日", "平成１５年０１月０３日"},
                   {"氏名", "鈴木"},
                   {"登録番号", "足立100う3"},
                   {"タイトル", "点検"}},
                  5000);

        Close();
        // A single question and no further message means the closing went through.
        EXPECT_EQ(Messages(), (std::vector<std::string>{"確定しても宜しいですか？"}));
        std::vector<std::string> want = c.january;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(MonthRows(kJan), want);

        // December: the carried records are marked, the others as they were.
        const std::vector<std::string> dec = MonthRows(kDec);
        // Five December records carry: the three of 山田, 鈴木's overpayment and 佐藤's carry-over.
        // Together with 高橋, already 3, that makes six; 田中 owes nothing and keeps 0.
        EXPECT_EQ(std::count_if(dec.begin(), dec.end(),
                                [](const std::string& r) { return r.ends_with("/3"); }),
                  6);
        // The month closed, January open with the sums of its records.
        const auto stored = StoredTotals();
        EXPECT_EQ(stored.at(kDec).substr(0, 1), "2");
        // Brought forward is 10000 + 20000 + 7000 − 2000 − 1500 = 33500. Adding 鈴木's January 5000
        // gives 38500 owed.
        EXPECT_EQ(stored.at(kJan), "1 38500 33500");
        // After 個人モード the tabs run newest month first, so January is tab 1.
        EXPECT_EQ(Captions(), (std::vector<std::string>{"個人モード", kJan, kDec, kNov}));
        EXPECT_EQ(Started().View().tab_index, 1);
        EXPECT_EQ(Started().State().SelectedMonthLabel, sj(kJan));
        EXPECT_TRUE(Started().View().kakutei_panel);
        EXPECT_EQ(Started().State().BulkUpdate, 0);
        EXPECT_EQ(Started().State().HoldTotals, 0);

        // Clears the form, answers and both tables, with filters off, so the next method starts
        // over.
        form_.reset();
        questions_ = testing::ScriptedQuestions();
        ledger_.SetFiltered(false);
        while (ledger_.RecordCount() > 0)
            ledger_.Delete();
        totals_.SetFiltered(false);
        while (totals_.RecordCount() > 0)
            totals_.Delete();
    }
}

TEST_F(MonthClosingTest, AMonthWithNothingOwedGivesAnEmptyOpenNextMonth) {
    AddTotals(kDec, 1);
    AddRecord({{"売上日", "平成１４年１２月０５日"}, {"氏名", "山田"}}, 0);
    Close();
    EXPECT_EQ(MonthRows(kJan), std::vector<std::string>{});
    // January's totals exist but with every sum zero: "1 0 0".
    EXPECT_EQ(StoredTotals().at(kJan), "1 0 0");
    EXPECT_EQ(StoredTotals().at(kDec).substr(0, 1), "2");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"個人モード", kJan, kDec}));
    EXPECT_EQ(Started().RecordCount(), 0);
    EXPECT_EQ(Started().View().mode_caption, sj("入力モード"));
}

TEST_F(MonthClosingTest, AFreshSingleMonthIsClosedAndDecemberLeadsToJanuaryUnderASettlementDay) {
    // No totals record yet; settlement day 20: December's period ends on the
    // 20th and the next runs 平成１４年１２月２１日 to 平成１５年０１月２０日.
    settle_day_ = 20;
    // The 20th closes December's period under settlement day 20 and its 4000 is carried.
    AddRecord({{"売上日", "平成１４年１２月２０日"}, {"氏名", "山田"}}, 4000);
    // Already in the next period, though its label is December's.
    AddRecord({{"売上日", "平成１４年１２月２１日"}, {"氏名", "山田"}}, 100);
    // The clock is moved before Close, whose Started is the first to build the form.
    clock_.Set({2002, 12, 15});
    Close();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"個人モード", kJan, kDec}));
    EXPECT_EQ(Started().State().TabPeriodStart[1], sj("平成１４年１２月２１日"));
    EXPECT_EQ(Started().State().TabPeriodEnd[1], sj("平成１５年０１月２０日"));
    // The new month shows the 21st's record and the carry-over record.
    EXPECT_EQ(Started().RecordCount(), 2);
    EXPECT_EQ(MonthRows(kJan), (std::vector<std::string>{"山田///4000/4000/2"}));
    // January holds 4000 carried plus the 21st's 100, giving 4100; only the 4000 is brought
    // forward.
    EXPECT_EQ(StoredTotals().at(kJan), "1 4100 4000");
    EXPECT_EQ(StoredTotals().at(kDec), "2 4000 0");
}

TEST_F(MonthClosingTest, PaymentsWithoutTheirDatesAreAllNamedAndTheFirstIsShown) {
    AddTotals(kDec, 1);
    AddRecord({{"売上日", "平成１４年１２月０１日"}, {"氏名", "一"}}, 1000);
    // An imported deposit without its date, and payments dated or not.
    AddRecord({{"売上日", "平成１４年１２月０２日"}, {"氏名", "二"}, {"タイトル", "車検"}}, 1000,
              false, 1);
    // The record just posted stays current, so Edit changes it: お預り 500 with no お預り日.
    ledger_.Edit();
    ledger_.SetInt(sj("お預り"), 500);
    ledger_.Post();
    AddRecord({{"売上日", "平成１４年１２月０３日"},
               {"氏名", "三"},
               {"入金日1", "平成１４年１２月０３日"}},
              1000);
    // 三 has 入金日1, so its payment of 200 is dated and not listed.
    ledger_.Edit();
    ledger_.SetInt(sj("入金額1"), 200);
    ledger_.Post();
    // 四 carries only the month label as 売上日; both its お預り and its 入金額2 lack dates.
    AddRecord({{"売上日", "平成１４年１２月"}, {"氏名", "四"}}, 1000);
    ledger_.Edit();
    ledger_.SetInt(sj("お預り"), 100);
    ledger_.SetInt(sj("入金額2"), 300);
    ledger_.Post();
    Started();
    // Yes confirms the closing and Ok dismisses the refusal message.
    questions_.Then(Answer::Yes).Then(Answer::Ok);
    Started().Button1Click();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1],
              "　お預り日を入力してください。\r"
              "　入金日を入力してください。\r"
              "日付のない入金が 2 件あるため、確定できません。\r"
              "二　車検　平成１４年１２月０２日　お預り日\r"
              "四　平成１４年１２月　お預り日・入金日2");
    // The first of them is current, to be mended; nothing was written.
    EXPECT_EQ(Cp932ToUtf8(ledger_.Text(sj("氏名"))), "二");
    // Only December's totals exist, still blank, and all four December records remain.
    EXPECT_EQ(StoredTotals().size(), 1u);
    EXPECT_EQ(StoredTotals().at(kDec), "1  ");
    EXPECT_EQ(MonthRows(kDec).size(), 4u);
}

TEST(MissingPaymentDatesMessage, SaysWhatIsMissingAndListsAtMostItsShare) {
    accounting::MissingDate payment;
    payment.pay_date1 = true;
    payment.name = sj("山田");
    payment.sales_date = sj("平成１４年１２月０５日");
    // Only payments: only 入金日 is asked for.
    EXPECT_EQ(Cp932ToUtf8(accounting::MissingPaymentDatesMessage({payment})),
              "　入金日を入力してください。\r"
              "日付のない入金が 1 件あるため、確定できません。\r"
              "山田　平成１４年１２月０５日　入金日1");
    // A long list names the first ones and counts the rest.
    accounting::MissingDate deposit;
    deposit.deposit_date = true;
    // Five missing deposits with a limit of 2: two lines are named and the remaining 5 − 2 = 3 are
    // counted in the last line. A blank name or sales date prints as a placeholder.
    const std::vector<accounting::MissingDate> many(5, deposit);
    EXPECT_EQ(Cp932ToUtf8(accounting::MissingPaymentDatesMessage(many, 2)),
              "　お預り日を入力してください。\r"
              "日付のない入金が 5 件あるため、確定できません。\r"
              "（氏名なし）　（売上日なし）　お預り日\r"
              "（氏名なし）　（売上日なし）　お預り日\r"
              "ほか 3 件");
}

TEST_F(MonthClosingTest, NoMeansNothingAndADepositOfZeroNeedsNoDate) {
    AddTotals(kDec, 1);
    AddRecord({{"売上日", "平成１４年１２月０１日"}, {"氏名", "一"}}, 1000);
    Started();
    // Answering No writes nothing, so December's totals record is still the only one.
    questions_.Then(Answer::No);
    Started().Button1Click();
    EXPECT_EQ(StoredTotals().size(), 1u);
    // お預り 0 with an empty お預り日 passes.
    ledger_.Edit();
    ledger_.SetInt(sj("お預り"), 0);
    ledger_.Post();
    Close();
    EXPECT_EQ(StoredTotals().size(), 2u);
}

TEST_F(MonthClosingTest, UnderTheBalanceFilterEveryBalanceIsCarriedAndTheNewMonthShowsAll) {
    AddTotals(kDec, 1);
    AddRecord({{"売上日", "平成１４年１２月０１日"}, {"氏名", "一"}}, 1000);
    AddRecord({{"売上日", "平成１４年１２月０２日"}, {"氏名", "二"}}, 0);
    AddRecord({{"売上日", "平成１５年０１月０２日"}, {"氏名", "三"}}, 0);
    // The closing runs with the view filtered to balances only.
    Started().ComboBox2Change(sj("残金のみ"));
    questions_.Then(Answer::Yes).Then(Answer::Ok);
    Started().Button1Click();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "確定しても宜しいですか？",
                  "フィルタ設定が残金のみでは再計算できません！\r全てに変更してください。"}));
    // The closing ends with the filter set back to all. January then shows both records: 一's
    // carry-over and 三, who owes nothing.
    EXPECT_EQ(Started().State().BalanceOnly, 0);
    EXPECT_EQ(Started().RecordCount(), 2);
    EXPECT_EQ(MonthRows(kJan), (std::vector<std::string>{"一///1000/1000/2", "三///0/0/0"}));
}

TEST_F(MonthClosingTest, OnlyTheClosedMonthsRecordsAreCarried) {
    // November was never closed and still owes; a December record owes too.
    AddTotals(kNov, 0);
    AddTotals(kDec, 1);
    AddRecord({{"売上日", "平成１４年１１月０５日"}, {"氏名", "古"}}, 800);
    AddRecord({{"売上日", "平成１４年１２月０５日"}, {"氏名", "新"}}, 300);
    Close();
    EXPECT_EQ(MonthRows(kJan), (std::vector<std::string>{"新///300/300/2"}));
    // 古 keeps 0 in 書込モード because only December's records are carried.
    EXPECT_EQ(MonthRows(kNov), (std::vector<std::string>{"古///0/800/0"}));
    EXPECT_EQ(StoredTotals().at(kJan), "1 300 300");
}

TEST_F(MonthClosingTest, UnderASettlementDayATargetOutsideTheNextPeriodIsNotTaken) {
    // 平成１５年０１月２５日 begins with January's label but lies in February's
    // period: the balance it took would be counted in no month.
    settle_day_ = 20;
    // With settlement day 20, the 25th of 平成１５年０１月 falls in February's period.
    AddTotals(kDec, 1);
    AddRecord({{"売上日", "平成１４年１２月１０日"}, {"氏名", "山田"}, {"登録番号", "1"}}, 700);
    AddRecord({{"売上日", "平成１５年０１月２５日"}, {"氏名", "山田"}, {"登録番号", "1"}}, 50);
    Close();
    // January's totals count only the 700 carried, not the 50 from the 25th.
    EXPECT_EQ(StoredTotals().at(kJan), "1 700 700");
    // MonthRows filters by label, so the 25th's record still appears here although January's sums
    // leave it out.
    EXPECT_EQ(MonthRows(kJan), (std::vector<std::string>{"山田/1//0/50/0", "山田/1//700/700/2"}));
}

TEST_F(MonthClosingTest, TheNextMonthIsShownAndItsTotalsRebuiltWhenANewerMonthExists) {
    // January and February were begun before December was closed.
    AddTotals(kDec, 1);
    AddTotals(kJan, 0);
    AddTotals("平成１５年０２月", 0);
    AddRecord({{"売上日", "平成１４年１２月０５日"}, {"氏名", "山田"}}, 500);
    AddRecord({{"売上日", "平成１５年０１月０５日"}, {"氏名", "鈴木"}}, 70);
    AddRecord({{"売上日", "平成１５年０２月０５日"}, {"氏名", "佐藤"}}, 9);
    // The tabs are 個人モード, February, January, December, so index 3 selects December.
    Started().SelectTab(3);
    Close();
    EXPECT_EQ(Started().State().SelectedMonthLabel, sj(kJan));
    // January sits at tab 2 because February is newer.
    EXPECT_EQ(Started().View().tab_index, 2);
    // 500 carried plus 鈴木's 70 gives 570, with 500 brought forward.
    EXPECT_EQ(StoredTotals().at(kJan), "1 570 500");
    // February's totals are left as they were, still blank.
    EXPECT_EQ(StoredTotals().at("平成１５年０２月"), "0  ");
    EXPECT_EQ(MonthRows("平成１５年０２月"), (std::vector<std::string>{"佐藤///0/9/0"}));
}

TEST_F(MonthClosingTest, AFailedClosingChangesNothing) {
    struct Case {
        const char* why;
        const char* file;
        const char* table;
        const char* what;
    };
    // Each case refuses one kind of write, so the closing fails at a different step each time.
    for (const Case& c : {Case{"ledger update", "receive.DB", "receive", "UPDATE"},
                          Case{"ledger insert", "receive.DB", "receive", "INSERT"},
                          Case{"totals insert", "RcivTotal.db", "RcivTotal", "INSERT"}}) {
        SCOPED_TRACE(c.why);
        AddTotals(kDec, 1);
        AddRecord({{"売上日", "平成１４年１２月０１日"}, {"氏名", "一"}}, 1000);
        AddRecord({{"売上日", "平成１４年１２月０２日"}, {"氏名", "二"}}, 2000);
        // The balance-only filter and the second record are set so the test can check that both
        // come back unchanged.
        Started().ComboBox2Change(sj("残金のみ"));
        // Moves the cursor to the second record so the check at 844 can show that a failed closing
        // puts it back.
        ledger_.SetRecNo(2);
        const std::string current = ledger_.Text(sj("氏名"));
        const std::string filter = ledger_.Filter();
        const auto totals_before = StoredTotals();
        const auto dec_before = MonthRows(kDec);
        Refuse(c.file, c.table, c.what);
        questions_.Then(Answer::Yes).Then(Answer::Ok);
        // Answers Yes to the confirmation and expects the refused write to come out as a
        // StoreError.
        EXPECT_THROW(Started().Button1Click(), store::StoreError);
        EXPECT_EQ(StoredTotals(), totals_before);
        EXPECT_EQ(MonthRows(kDec), dec_before);
        EXPECT_EQ(MonthRows(kJan), std::vector<std::string>{});
        EXPECT_EQ(ledger_.Filter(), filter);
        EXPECT_EQ(ledger_.Text(sj("氏名")), current);
        // The totals view is put back on December.
        EXPECT_EQ(totals_.Filter(), accounting::TotalsMonthFilter(sj(kDec)));
        // Unlike a completed closing, a failed one leaves BalanceOnly at 1.
        EXPECT_EQ(Started().State().BalanceOnly, 1);
        EXPECT_EQ(Started().State().BulkUpdate, 0);
        EXPECT_EQ(Started().State().HoldTotals, 0);
        EXPECT_EQ(Captions(), (std::vector<std::string>{"個人モード", kDec}));
        form_.reset();
        questions_ = testing::ScriptedQuestions();
        // Removes the refusal trigger so the next case and the table clearing can write.
        sqlite3* db = nullptr;
        sqlite3_open((Workspace::DataDir() / c.file).string().c_str(), &db);
        sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ledger_.SetFiltered(false);
        while (ledger_.RecordCount() > 0)
            ledger_.Delete();
        totals_.SetFiltered(false);
        while (totals_.RecordCount() > 0)
            totals_.Delete();
    }
}

TEST_F(MonthClosingTest, ABalanceThatWouldPass32BitsIsRefusedWithAMessage) {
    AddTotals(kDec, 1);
    // Carrying 2,000,000,000 into January beside another 2,000,000,000 would reach 4,000,000,000,
    // above the 32-bit maximum of 2,147,483,647.
    AddRecord({{"売上日", "平成１４年１２月０１日"}, {"氏名", "山田"}}, 2000000000);
    AddRecord({{"売上日", "平成１５年０１月０１日"}, {"氏名", "山田"}}, 2000000000);
    questions_.Then(Answer::Yes).Then(Answer::Ok);
    Started().Button1Click();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[1].find("確定できません"), std::string::npos) << Messages()[1];
    EXPECT_EQ(StoredTotals().size(), 1u);
    // December is untouched, with 山田 still at 0 in 書込モード.
    EXPECT_EQ(MonthRows(kDec), (std::vector<std::string>{"山田///0/2000000000/0"}));
}

TEST_F(MonthClosingTest, TheCarryOverMethodComesFromTheDialog) {
    method_ = 1;
    AddTotals(kDec, 1);
    Started();
    // The dialog is shown method 1, as read from Receive.INI, and answers with method 2.
    questions_.Then(CarryOverResult{2});
    Started().N10Click();
    ASSERT_EQ(questions_.AskedList().size(), 1u);
    EXPECT_EQ(std::any_cast<CarryOverRequest>(questions_.AskedList()[0].request).method, 1);
    EXPECT_EQ(Started().State().CarryOverMethod, 2);
    // FormCloseQuery writes the method back to the third line of Receive.INI.
    Started().FormCloseQuery();
    std::ifstream ini(Workspace::StartDir() / "Receive.INI", std::ios::binary);
    std::string line;
    std::getline(ini, line);
    std::getline(ini, line);
    std::getline(ini, line);
    // The file is read in binary, so getline leaves the trailing \r.
    EXPECT_EQ(line, "2\r");
}

// ---- Money is conserved ------------------------------------------------------------

TEST_F(MonthClosingTest, RandomMonthsConserveMoneyThroughTheClosing) {
    // A fixed seed makes every round repeat the same way on each run.
    std::mt19937 random(20021231);
    // The rounds must carry, merge and begin records, or they prove nothing.
    int carried_total = 0, merged_total = 0;
    const char* names[] = {"山田", "山田太郎", "鈴木", "佐藤", ""};
    const char* regs[] = {"品川1", "品川12", "", "練馬3"};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // The settlement day is drawn from six values, including 0 for calendar months.
        settle_day_ = std::vector<int>{0, 5, 10, 15, 20, 25}[random() % 6];
        method_ = static_cast<int>(random() % 3);
        const bool balance_only = random() % 4 == 0;
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // Records of December's period and of the next period.
        const YearMonth dec{2002, 12};
        // Setup runs in a transaction held in an optional, so it can be committed and released
        // before the form opens.
        std::optional<store::Transaction> setup(db_);
        AddTotals(kNov, 2);
        // Each record is dated from the start of the month's period, shifted by up to 24 days and
        // capped at 28 so the date exists in every month.
        auto add = [&](YearMonth month, int day_shift) {
            const MonthPeriod p = PeriodOf(month, settle_day_);
            Date d = CharToDate(p.first, clock_);
            d.day = std::min(d.day + day_shift, 28);
            std::string date = DateToEraString(d);
            // One record in eight carries the bare month label, as carry-over records do.
            if (pick(8) == 0) date = MonthLabelOf(month, settle_day_);  // a carry-over record
            ledger_.Append();
            ledger_.SetText(sj("売上日"), date);
            ledger_.SetText(sj("氏名"), sj(names[pick(5)]));
            ledger_.SetText(sj("登録番号"), sj(regs[pick(4)]));
            accounting::AmountSnapshot a{};
            a[accounting::kPrevAdvance] = pick(3) * 1000;
            // The previous receivable can be −1000, so overpayments appear too.
            a[accounting::kPrevReceivable] = pick(3) * 1000 - 1000;
            a[accounting::kPrevTotal] = a[0] + a[1];
            a[accounting::kFees] = pick(3) * 500;
            a[accounting::kSales] = pick(4) * 2000;
            a[accounting::kBilled] = a[3] + a[4];
            a[accounting::kPayment1] = pick(3) * 1500;
            a[accounting::kAdjustment] = pick(5) == 0 ? 300 : 0;
            // The remaining columns come from Allocate over OwedOf, so every record's balances
            // agree with its amounts.
            const accounting::Remaining r = accounting::Allocate(accounting::OwedOf(a));
            a[accounting::kAdvanceLeft] = static_cast<int32_t>(r.advance);
            a[accounting::kReceivableLeft] = static_cast<int32_t>(r.receivable);
            a[accounting::kBalance] = static_cast<int32_t>(r.total);
            for (int i = 0; i < accounting::kAmountCount; ++i)
                ledger_.SetInt(accounting::AmountFieldNames()[i], a[i]);
            // Any nonzero payment gets a date, so the missing-date check never stops a round.
            if (a[accounting::kPayment1] != 0) ledger_.SetText(sj("入金日1"), date);
            // One record in six is already marked 3; the rest take 0, 1 or 2.
            ledger_.SetInt(sj("書込モード"), pick(6) == 0 ? 3 : pick(3));
            ledger_.SetInt(sj("項番"), ledger::SalesDateKey(date, settle_day_, clock_));
            ledger_.Post();
        };
        // December gets 0 to 11 records. When the next month has records, the loop gives it 1 to
        // 6.
        const int dec_records = pick(12);
        for (int i = 0; i < dec_records; ++i)
            add(dec, pick(25));
        const bool next_has_records = pick(2) == 0;
        if (next_has_records)
            for (int i = pick(6); i >= 0; --i)
                add(NextMonth(dec), pick(25));
        // The months' totals as the records sum them.
        auto month_totals = [&](YearMonth month, int mode, bool exists) {
            if (!exists) return;
            const std::string label = MonthLabelOf(month, settle_day_);
            ledger_.SetFilter(accounting::LedgerMonthFilter(
                {label, PeriodOf(month, settle_day_).first, PeriodOf(month, settle_day_).last},
                settle_day_));
            ledger_.SetFiltered(true);
            const accounting::TotalAmounts sums = accounting::SumOfView(ledger_);
            ledger_.SetFiltered(false);
            totals_.Append();
            totals_.SetText(sj("売上日"), label);
            for (int i = 0; i < accounting::kTotalCount; ++i)
                totals_.SetInt(accounting::TotalFieldNames()[i], sums[i]);
            totals_.SetInt(sj("書込モード"), mode);
            totals_.Post();
        };
        month_totals(dec, 1, true);
        month_totals(NextMonth(dec), 0, next_has_records && pick(2) == 0);

        // What December carries, and January's brought-forward total before.
        const std::string dec_label = MonthLabelOf(dec, settle_day_);
        const std::string jan_label = MonthLabelOf(NextMonth(dec), settle_day_);
        const accounting::NextMonth jan = accounting::NextMonthOf(dec_label, settle_day_);
        auto view_of = [&](const std::string& label, YearMonth month) {
            ledger_.SetFilter(accounting::LedgerMonthFilter(
                {label, PeriodOf(month, settle_day_).first, PeriodOf(month, settle_day_).last},
                settle_day_));
            ledger_.SetFiltered(true);
        };
        view_of(dec_label, dec);
        int64_t to_carry = 0;
        int carried_records = 0;
        std::vector<int64_t> carried_ids;
        // The expected carry uses the rule the tests above show: any nonzero 残金合計 not already
        // marked 3.
        for (int n = 1; n <= ledger_.RecordCount(); ++n) {
            const store::Record r = ledger_.ReadAt(n);
            if (r.Int(sj("残金合計")) != 0 && r.Int(sj("書込モード")) != 3) {
                to_carry += r.Int(sj("残金合計"));
                ++carried_records;
                carried_ids.push_back(r.RowId());
            }
        }
        view_of(jan.label, NextMonth(dec));
        // January's brought-forward total before the closing, the baseline for checking
        // conservation.
        const int64_t jan_before = accounting::SumOfView(ledger_)[accounting::kTotPrevTotal];
        ledger_.SetFiltered(false);
        // The setup is committed so the closing starts from committed data.
        setup->Commit();
        setup.reset();

        Started();
        // December's tab is found by its caption, since which tabs exist depends on the round.
        for (size_t i = 1; i < Started().View().tab_captions.size(); ++i)
            if (Started().View().tab_captions[i] == dec_label)
                Started().SelectTab(static_cast<int>(i));
        if (balance_only) {
            Started().ComboBox2Change(sj("残金のみ"));
            // Under the balance-only filter an extra message is shown, so two answers are needed.
            questions_.Then(Answer::Yes).Then(Answer::Ok);
            Started().Button1Click();
        } else {
            Close();
        }
        ASSERT_EQ(Started().State().SelectedMonthLabel, jan_label);

        // January's brought-forward total rose by exactly what was carried.
        view_of(jan.label, NextMonth(dec));
        const accounting::TotalAmounts jan_sums = accounting::SumOfView(ledger_);
        // Money is conserved: January's brought-forward total rises by exactly December's carried
        // total.
        EXPECT_EQ(jan_sums[accounting::kTotPrevTotal] - jan_before, to_carry);
        // Each carried record is marked once and nothing else in December moved.
        view_of(dec_label, dec);
        // Counts the records expected to carry that are now marked 3.
        int marked_now = 0;
        for (int n = 1; n <= ledger_.RecordCount(); ++n) {
            const store::Record r = ledger_.ReadAt(n);
            const bool was_carried =
                std::find(carried_ids.begin(), carried_ids.end(), r.RowId()) != carried_ids.end();
            if (was_carried) {
                EXPECT_EQ(r.Int(sj("書込モード")), 3);
                ++marked_now;
            }
        }
        EXPECT_EQ(marked_now, carried_records);
        carried_total += carried_records;
        view_of(jan.label, NextMonth(dec));
        // January records marked 2 and dated with the bare label are counted as carry-over
        // records.
        int carry_over_records = 0;
        for (int n = 1; n <= ledger_.RecordCount(); ++n)
            if (ledger_.ReadAt(n).Int(sj("書込モード")) == 2 &&
                ledger_.ReadAt(n).Text(sj("売上日")) == jan.label)
                ++carry_over_records;
        // Carried records beyond the number of carry-over records counted were merged into
        // existing ones.
        merged_total += carried_records - carry_over_records;
        // Every month's totals record is the sum of its records.
        for (YearMonth m : {dec, NextMonth(dec)}) {
            view_of(MonthLabelOf(m, settle_day_), m);
            const accounting::TotalAmounts sums = accounting::SumOfView(ledger_);
            totals_.SetFilter(accounting::TotalsMonthFilter(MonthLabelOf(m, settle_day_)));
            totals_.SetFiltered(true);
            ASSERT_EQ(totals_.RecordCount(), 1);
            EXPECT_EQ(accounting::ReadTotals(totals_), sums)
                << Cp932ToUtf8(MonthLabelOf(m, settle_day_));
            // After the closing, December must be marked 2 and the next month 1.
            EXPECT_EQ(totals_.Int(sj("書込モード")), m == dec ? 2 : 1);
        }
        form_.reset();
        questions_ = testing::ScriptedQuestions();
        // Clearing happens in one transaction so the next round begins from empty, committed
        // tables.
        store::Transaction cleanup(db_);
        ledger_.SetFiltered(false);
        while (ledger_.RecordCount() > 0)
            ledger_.Delete();
        totals_.SetFiltered(false);
        while (totals_.RecordCount() > 0)
            totals_.Delete();
        cleanup.Commit();
    }
    // The thresholds fail the test if the rounds rarely carried or merged.
    EXPECT_GT(carried_total, 100);
    EXPECT_GT(merged_total, 20);
}

}  // namespace
}  // namespace ravelto::ledgerwin
