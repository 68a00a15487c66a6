// The batch payment of the personal view: what its dialog shows and reads,
// the payment spread over the customer's open records of the newest month,
// the totals it counts into, and a failure that leaves everything as it was.

#include "core/accounting/batch_payment.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"

namespace ravelto::accounting {
namespace {

using testing::Workspace;

// Turns the CP932 text the code under test returns into UTF-8, so it can be compared with the
// UTF-8 literals written in these tests.
std::string U(const std::string& cp932) {
    return Cp932ToUtf8(cp932);
}

// Heisei begins on 1989-01-08, so the day before is shown as Showa 64. Digits are full-width. The
// era year is not padded ("１年"), but the month and day are always two digits.
TEST(BatchPaymentDialogText, TheDateBoxOpensOnTodayWithTheEraYearUnpadded) {
    EXPECT_EQ(U(BatchPaymentDateText({2002, 12, 5})), "平成１４年１２月０５日");
    EXPECT_EQ(U(BatchPaymentDateText({1989, 1, 8})), "平成１年０１月０８日");
    EXPECT_EQ(U(BatchPaymentDateText({1989, 1, 7})), "昭和６４年０１月０７日");
}

// The reader skips leading spaces and takes an optional sign, then half- or full-width digits,
// with commas allowed between digits. It stops at the first other character, so "  12a" gives 12
// and "12," gives 12. A comma with no digit before it gives 0, as does text that starts with no
// number at all. Values outside int32 throw AmountError instead of wrapping around.
TEST(BatchPaymentDialogText, TheAmountBoxReadsTheNumberItBeginsWith) {
    const struct {
        const char* text;
        int32_t amount;
    } cases[] = {
        {"30000", 30000},
        {"  12a", 12},
        {"口座", 0},
        {"", 0},
        {"-500", -500},
        {"+7", 7},
        {"１２０００", 12000},
        {"12,000", 12000},
        {"１２，０００円", 12000},
        {"12,", 12},
        {",12", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadBatchAmount(sj(c.text)), c.amount);
    }
    EXPECT_THROW(ReadBatchAmount("2147483648"), AmountError);
    EXPECT_THROW(ReadBatchAmount("99999999999999999999"), AmountError);
    // Separate from ReadBatchAmount: this asks whether the box holds a zero amount. Text with no
    // number, such as "なし", counts as zero, just like "0".
    EXPECT_TRUE(AmountTextReadsZero("0"));
    EXPECT_TRUE(AmountTextReadsZero(sj("なし")));
    EXPECT_FALSE(AmountTextReadsZero("10"));
}

// Month and day may be unpadded and digits half-width; the result is normalised to padded
// full-width, and unlike BatchPaymentDateText the era year is padded too ("平成０１年"). An impossible
// day such as February 30, a missing day, empty text and a slash date all give no value.
TEST(BatchPaymentDialogText, TheDateBoxTakesOnlyAnEraDate) {
    EXPECT_EQ(U(BatchPaymentDate(sj("平成１年０１月０８日")).value()), "平成０１年０１月０８日");
    EXPECT_EQ(U(BatchPaymentDate(sj("平成14年12月5日")).value()), "平成１４年１２月０５日");
    for (const char* bad :
         {"あした", "", "平成１４年１２月", "平成１４年０２月３０日", "2002/12/05"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(BatchPaymentDate(sj(bad)));
    }
}

// A ledger with an open newest month (平成１４年１２月) and an older month.
class BatchPaymentTest : public ::testing::Test {
  protected:
    // The clock's 2002-12-20 is 平成１４年１２月２０日, the date the dialog is expected to open on. User.INI
    // is written into the start directory before any form is built, because the form is given that
    // directory.
    BatchPaymentTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          clock_({2002, 12, 20}) {
        std::ofstream(Workspace::StartDir() / "User.INI") << "a\r\n";
    }

    // Every balance field of the month starts at `balance` and its 入金額 at 0. The batch payment
    // then adds the amount paid to 入金額 and subtracts it from the balances.
    void AddTotals(const char* label, int mode, int32_t balance) {
        totals_.Append();
        totals_.SetText(sj("売上日"), sj(label));
        totals_.SetInt(sj("書込モード"), mode);
        totals_.SetInt(sj("売上"), balance);
        totals_.SetInt(sj("請求合計"), balance);
        totals_.SetInt(sj("売掛残金"), balance);
        totals_.SetInt(sj("残金合計"), balance);
        totals_.SetInt(sj("入金額"), 0);
        totals_.Post();
    }

    // A record billed `sales` with `paid1` and `paid2` already received; its
    // balances as the calculation gives them.
    void Add(const char* date, const char* name, int32_t sales, int32_t paid1 = 0,
             int32_t paid2 = 0) {
        // A zero payment leaves its field unset, so Stored reads it back as "". A second payment
        // also fills its date and kind, so that slot counts as used. 項番 runs from 1 across all
        // names.
        ledger_.Append();
        ledger_.SetText(sj("売上日"), sj(date));
        ledger_.SetText(sj("氏名"), sj(name));
        ledger_.SetInt(sj("売上"), sales);
        ledger_.SetInt(sj("請求合計"), sales);
        if (paid1 != 0) ledger_.SetInt(sj("入金額1"), paid1);
        if (paid2 != 0) {
            ledger_.SetInt(sj("入金額2"), paid2);
            ledger_.SetText(sj("入金日2"), sj("平成１４年１２月０１日"));
            ledger_.SetText(sj("入金2種別"), sj("持参"));
        }
        ledger_.SetInt(sj("立替残金"), 0);
        ledger_.SetInt(sj("売掛残金"), sales - paid1 - paid2);
        ledger_.SetInt(sj("残金合計"), sales - paid1 - paid2);
        ledger_.SetInt(sj("項番"), ++number_);
        ledger_.Post();
    }

    // Built on first use, so a test can fill the tables before the form reads them. Later calls
    // return the same form, which listens to record events on db_.
    ledgerwin::ReceiveDataForm& Form() {
        if (!form_) {
            form_ = std::make_unique<ledgerwin::ReceiveDataForm>(ledger_, totals_, clock_,
                                                                 Workspace::StartDir(), questions_,
                                                                 ledgerwin::FormPlatform{});
            form_->UseRecordEvents(db_);
        }
        return *form_;
    }

    // The personal view of `name`, entered from month tab `from_tab`.
    void ShowPersonal(const char* name, int from_tab = 1) {
        // FormCreate and Timer1Timer must run before tab switches work. LastName is set first, and
        // the month tab is selected before tab 0, because the personal view keeps the month of the
        // tab it was entered from. Entering from tab 2 leaves November selected in the first test.
        Form().FormCreate();
        ASSERT_TRUE(Form().Timer1Timer());
        Form().MutableState().LastName = sj(name);
        Form().SelectTab(from_tab);
        Form().SelectTab(0);
        ASSERT_TRUE(Form().View().kojin_panel);
    }

    // The dialog answered with OK; `messages`: message boxes expected after it.
    void Pay(const char* amount, const char* date = "平成１４年１２月２０日",
             const char* kind = "口座振込み", int messages = 0) {
        // The scripted answers are used in queue order: the dialog's result first, then one OK for
        // each expected message box. The first test checks at its end that every queued answer was
        // used.
        questions_.Then(
            std::optional<BatchPaymentResult>(BatchPaymentResult{sj(date), sj(amount), sj(kind)}));
        for (int i = 0; i < messages; ++i)
            questions_.Then(Answer::Ok);
        Form().Button2Click();
    }

    // One field of the records named `name`, in the order they were added,
    // as stored (read through a connection of its own).
    static std::vector<std::string> Stored(const char* name, const char* field) {
        // A second Database connection reads what was committed to the file, not what the form's
        // cursor holds. ReadAt is 1-based, and the records come back in file order.
        store::Database other(Workspace::DataDir());
        store::Table& t = other.Open(ledger::ReceiveTable());
        std::vector<std::string> out;
        for (int n = 1; n <= t.RecordCount(); ++n) {
            const store::Record rec = t.ReadAt(n);
            if (rec.Text(sj("氏名")) == sj(name)) out.push_back(U(rec.Text(sj(field))));
        }
        return out;
    }
    // Gives -1 when no month row has the label, so a missing row is not mistaken for a zero total.
    static int32_t MonthTotal(const char* label, const char* field) {
        store::Database other(Workspace::DataDir());
        store::Table& t = other.Open(ledger::TotalsTable());
        for (int n = 1; n <= t.RecordCount(); ++n) {
            const store::Record rec = t.ReadAt(n);
            if (rec.Text(sj("売上日")) == sj(label)) return rec.Int(sj(field));
        }
        return -1;
    }

    // Every write to the table file `file` (table `table`) fails.
    static void Refuse(const char* file, const char* table) {
        // A BEFORE UPDATE trigger is added through a separate sqlite connection. Every UPDATE on
        // that table then aborts with 'disk error', while reads still work. The batch payment only
        // edits rows that already exist, so this is enough to make it fail.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((Workspace::DataDir() / file).string().c_str(), &raw), SQLITE_OK);
        const std::string sql = std::string("CREATE TRIGGER refuse BEFORE UPDATE ON ") + table +
                                " BEGIN SELECT RAISE(ABORT, 'disk error'); END";
        EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }

    // These are the values the personal view holds before a payment. Each payment, refused input
    // or failed write must return the form to them: filters, order and browse state of both
    // tables, and the cursor on the customer.
    void ExpectViewAsBefore(const std::string& filter, const std::string& totals_filter,
                            const char* current_name) {
        const auto& s = Form().State();
        EXPECT_EQ(s.BulkUpdate, 2);
        EXPECT_EQ(s.HoldTotals, 0);
        EXPECT_EQ(U(ledger_.Order()), "降順");
        EXPECT_EQ(ledger_.Filter(), filter);
        EXPECT_TRUE(ledger_.Filtered());
        EXPECT_EQ(totals_.Filter(), totals_filter);
        EXPECT_EQ(ledger_.GetState(), store::State::Browse);
        EXPECT_EQ(totals_.GetState(), store::State::Browse);
        EXPECT_EQ(U(ledger_.Text(sj("氏名"))), current_name);
    }

    // db_ must come before ledger_ and totals_, because they refer into it and members are
    // initialised in declaration order.
    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    FixedClock clock_;
    testing::ScriptedQuestions questions_;
    std::unique_ptr<ledgerwin::ReceiveDataForm> form_;
    int number_ = 0;
};

// Labels of the month rows in the totals table; every ledger date of that month begins with the
// same text.
constexpr const char* kDec = "平成１４年１２月";
constexpr const char* kNov = "平成１４年１１月";

TEST_F(BatchPaymentTest, SpreadsInOrderAndCountsIntoTheNewestMonthWhicheverMonthWasShown) {
    // Two open months: the personal view is entered from the older one, whose
    // totals must not take the newest month's payments.
    AddTotals(kNov, 1, 7000);
    // Ledger for 山田: one November record of 7,000, and December records of 20,000 and 15,000 with
    // a 鈴木 record between them.
    AddTotals(kDec, 1, 60000);
    Add("平成１４年１１月１０日", "山田", 7000);
    Add("平成１４年１２月０１日", "山田", 20000);
    Add("平成１４年１２月０２日", "鈴木", 25000);
    Add("平成１４年１２月０３日", "山田", 15000);
    ShowPersonal("山田", 2);
    ASSERT_EQ(U(Form().State().SelectedMonthLabel), kNov);
    const std::string filter = ledger_.Filter(), totals_filter = totals_.Filter();
    const std::string current = U(ledger_.Text(sj("売上日")));

    // The dialog is expected to open on today's date and the text "0", offering 口座振込み before 持参.
    Pay("30000");
    EXPECT_EQ(questions_.AskedList().back().kind, "batch");
    const auto& request =
        std::any_cast<const BatchPaymentRequest&>(questions_.AskedList().back().request);
    EXPECT_EQ(U(request.date_text), "平成１４年１２月２０日");
    EXPECT_EQ(request.amount_text, "0");
    ASSERT_EQ(request.kinds.size(), 2u);
    EXPECT_EQ(U(request.kinds[0]), "口座振込み");
    EXPECT_EQ(U(request.kinds[1]), "持参");

    // The first is paid off, the second keeps 5,000; November is untouched.
    EXPECT_EQ(Stored("山田", "入金額1"), (std::vector<std::string>{"", "20000", "10000"}));
    EXPECT_EQ(Stored("山田", "残金合計"), (std::vector<std::string>{"7000", "0", "5000"}));
    EXPECT_EQ(Stored("山田", "入金日1"),
              (std::vector<std::string>{"", "平成１４年１２月２０日", "平成１４年１２月２０日"}));
    EXPECT_EQ(Stored("山田", "入金1種別"),
              (std::vector<std::string>{"", "口座振込み", "口座振込み"}));
    EXPECT_EQ(Stored("鈴木", "入金額1"), std::vector<std::string>{""});
    // December's 入金額 goes from 0 to 30,000, and both balances go from 60,000 to 30,000. November
    // keeps its 7,000 even though the view was entered from it.
    EXPECT_EQ(MonthTotal(kDec, "入金額"), 30000);
    EXPECT_EQ(MonthTotal(kDec, "残金合計"), 30000);
    EXPECT_EQ(MonthTotal(kDec, "売掛残金"), 30000);
    EXPECT_EQ(MonthTotal(kNov, "入金額"), 0);
    EXPECT_EQ(MonthTotal(kNov, "残金合計"), 7000);

    ExpectViewAsBefore(filter, totals_filter, "山田");
    // The cursor returns to the same record it stood on, not only to the same customer.
    EXPECT_EQ(U(ledger_.Text(sj("売上日"))), current);
    // 5,000 is what 山田's December records still owe (0 + 5,000); November's 7,000 is not counted
    // in it.
    EXPECT_EQ(U(Form().View().personal_totals[kTotBalance]), "\\5,000");
    EXPECT_EQ(U(Form().View().personal_totals[kTotReceived]), "\\30,000");
    EXPECT_EQ(questions_.Pending(), 0u);
}

TEST_F(BatchPaymentTest, PaymentSlotsAndTheLastRecordTakingTheRest) {
    AddTotals(kDec, 1, 0);
    // 50,000 over 20,000 and 15,000: the last takes 30,000 and owes −15,000.
    Add("平成１４年１２月０１日", "山田", 20000);
    Add("平成１４年１２月０２日", "山田", 15000);
    // 入金額1 used: slot 2. Both used: 入金額2 grows, its date and kind replaced.
    Add("平成１４年１２月０１日", "田中", 10000, 4000);
    Add("平成１４年１２月０２日", "田中", 10000, 2000, 3000);
    // A credit met first raises what is left for the next.
    Add("平成１４年１２月０１日", "佐藤", 0, 1000);
    Add("平成１４年１２月０２日", "佐藤", 8000);
    Add("平成１４年１２月０３日", "佐藤", 9000);
    const struct {
        const char* name;
        const char* amount;
        std::vector<std::string> pay1, pay2, balance, date2;
    } cases[] = {
        {"山田", "50000", {"20000", "30000"}, {"", ""}, {"0", "-15000"}, {"", ""}},
        {"田中",
         "8000",
         {"4000", "2000"},
         {"6000", "5000"},
         {"0", "3000"},
         {"平成１４年１２月２０日", "平成１４年１２月２０日"}},
        {"佐藤",
         "8000",
         {"1000", "8000", "1000"},
         {"-1000", "", ""},
         {"0", "0", "8000"},
         {"平成１４年１２月２０日", "", ""}},
    };
    // The form is created once. For each name, tab 1 and then tab 0 are selected again, so the
    // personal view is rebuilt for that customer before paying.
    Form().FormCreate();
    ASSERT_TRUE(Form().Timer1Timer());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form().MutableState().LastName = sj(c.name);
        Form().SelectTab(1);
        Form().SelectTab(0);
        // Traces of 8,000. 田中: the first record owes 6,000 and slot 1 is used, so 入金額2 gets 6,000
        // and 2,000 is left. The last record takes those 2,000, its 入金額2 grows from 3,000 to
        // 5,000, and it still owes 3,000. 佐藤: the -1,000 credit is paid with -1,000, leaving
        // 9,000. The next record takes 8,000, and the last takes the 1,000 left.
        Pay(c.amount, "平成１４年１２月２０日", "持参");
        EXPECT_EQ(Stored(c.name, "入金額1"), c.pay1);
        EXPECT_EQ(Stored(c.name, "入金額2"), c.pay2);
        EXPECT_EQ(Stored(c.name, "残金合計"), c.balance);
        EXPECT_EQ(Stored(c.name, "入金日2"), c.date2);
    }
    EXPECT_EQ(Stored("田中", "入金2種別"), (std::vector<std::string>{"持参", "持参"}));
    // The month's totals follow every payment: 50,000 + 8,000 + 8,000.
    EXPECT_EQ(MonthTotal(kDec, "入金額"), 66000);
    // The month started at 0, so its balance drops by the full 66,000.
    EXPECT_EQ(MonthTotal(kDec, "残金合計"), -66000);
}

TEST_F(BatchPaymentTest, NothingOpenOrNothingToPayChangesNothing) {
    AddTotals(kDec, 1, 0);
    Add("平成１４年１２月０１日", "山田", 20000, 20000);
    Add("平成１４年１１月０１日", "山田", 5000);
    // 山田's December record is fully paid and only November owes, so the newest month has nothing
    // open.
    ShowPersonal("山田");
    const std::string filter = ledger_.Filter(), totals_filter = totals_.Filter();

    // One OK is queued for the single message expected here.
    Pay("10000", "平成１４年１２月２０日", "持参", 1);
    EXPECT_EQ(questions_.AskedList().back().kind, "message");
    EXPECT_EQ(U(questions_.AskedList().back().text), "今月分のデータは有りません！");
    ExpectViewAsBefore(filter, totals_filter, "山田");

    // Closed without OK, an amount of 0 or one that reads as 0: nothing asked further.
    questions_.Then(std::optional<BatchPaymentResult>());
    Form().Button2Click();
    Pay("0");
    Pay("口座");
    // A date that is not one, or an amount beyond 32 bits: refused with a message.
    for (const char* date : {"あした", ""}) {
        Pay("10000", date, "持参", 1);
        EXPECT_EQ(U(questions_.AskedList().back().text),
                  "　日付が正しくありません。\r平成１４年１２月２０日の形で入力してください。");
    }
    Pay("3000000000", "平成１４年１２月２０日", "持参", 1);
    EXPECT_EQ(U(questions_.AskedList().back().text),
              "金額は -2,147,483,648 ～ 2,147,483,647 の範囲で入力してください。");
    // The December record keeps its earlier 20,000 and the November record is still unpaid.
    EXPECT_EQ(Stored("山田", "入金額1"), (std::vector<std::string>{"20000", ""}));
    EXPECT_EQ(Stored("山田", "入金日1"), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(MonthTotal(kDec, "入金額"), 0);
    ExpectViewAsBefore(filter, totals_filter, "山田");
}

// The table file that refuses its writes: the totals, or the ledger itself.
struct Refusal {
    const char* file;
    const char* table;
};
// Lets gtest print a parameter by its file name in failure messages.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.file;
}
class BatchPaymentFailureTest : public BatchPaymentTest,
                                public ::testing::WithParamInterface<Refusal> {};

// The trigger is added after the view is shown, so it only affects the payment's own writes.
TEST_P(BatchPaymentFailureTest, AFailedWriteLeavesEveryRecordTotalAndFlagAsItWas) {
    AddTotals(kDec, 1, 35000);
    Add("平成１４年１２月０１日", "山田", 20000);
    Add("平成１４年１２月０２日", "山田", 15000);
    ShowPersonal("山田");
    const std::string filter = ledger_.Filter(), totals_filter = totals_.Filter();
    Refuse(GetParam().file, GetParam().table);
    questions_.Then(std::optional<BatchPaymentResult>(
        BatchPaymentResult{sj("平成１４年１２月２０日"), "30000", sj("持参")}));
    // Whichever table refuses, the ledger or the totals, the StoreError reaches the caller. The
    // expectations below check that no record, total, flag or view setting keeps a partial change.
    EXPECT_THROW(Form().Button2Click(), store::StoreError);
    EXPECT_EQ(Stored("山田", "入金額1"), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Stored("山田", "残金合計"), (std::vector<std::string>{"20000", "15000"}));
    EXPECT_EQ(MonthTotal(kDec, "入金額"), 0);
    EXPECT_EQ(MonthTotal(kDec, "残金合計"), 35000);
    ExpectViewAsBefore(filter, totals_filter, "山田");
    EXPECT_EQ(Form().View().record_count, 2);
}

// One case refuses writes to the totals file, the other to the ledger file. Each is named after
// its table.
INSTANTIATE_TEST_SUITE_P(TableFiles, BatchPaymentFailureTest,
                         ::testing::Values(Refusal{"RcivTotal.db", "RcivTotal"},
                                           Refusal{"receive.DB", "receive"}),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.table);
                         });

// Paying 2,147,483,000 goes like this. The first record takes 1,000 and the second owes nothing,
// so the third, being last, takes the remaining 2,147,482,000. Its used slot 2 would then grow to
// 2,147,483,000 + 2,147,482,000, beyond int32.
TEST_F(BatchPaymentTest, APaymentSlotBeyondThirtyTwoBitsIsRefusedWhole) {
    AddTotals(kDec, 1, 0);
    Add("平成１４年１２月０１日", "山田", 1000);
    Add("平成１４年１２月０２日", "山田", 2147483000, 2147483000);  // owes nothing
    Add("平成１４年１２月０３日", "山田", 2147483647, 1, 2147483000);
    ShowPersonal("山田");
    Pay("2147483000", "平成１４年１２月２０日", "持参", 1);
    EXPECT_EQ(questions_.AskedList().back().kind, "message");
    EXPECT_NE(U(questions_.AskedList().back().text).find("入金額2"), std::string::npos);
    // Even the first record, which could take its 1,000, is unchanged: the whole payment is
    // refused before anything is written.
    EXPECT_EQ(Stored("山田", "入金額1"), (std::vector<std::string>{"", "2147483000", "1"}));
    EXPECT_EQ(Stored("山田", "入金額2"), (std::vector<std::string>{"", "", "2147483000"}));
    EXPECT_EQ(MonthTotal(kDec, "入金額"), 0);
    EXPECT_EQ(Form().State().HoldTotals, 0);
    EXPECT_EQ(Form().State().BulkUpdate, 2);
}

}  // namespace
}  // namespace ravelto::accounting
