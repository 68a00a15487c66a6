#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/exchange/invoicing_tables.h"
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
using Fields = std::map<std::string, std::string>;  // UTF-8 field name → UTF-8 value

constexpr const char* kDec = "平成１４年１２月";
constexpr const char* kJan = "平成１５年０１月";

const char* const kTotalFields[] = {"先月立替残", "先月売掛残", "先月残合計", "諸費用",
                                    "売上",       "請求合計",   "入金額",     "調整額",
                                    "立替残金",   "売掛残金",   "残金合計"};

// The ledger window's core with its record events over real tables, the
// invoicing program installed beside it (Pellwin.exe) and its tables written
// by the test.
class InvoicingImportTest : public ::testing::Test {
  protected:
    InvoicingImportTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          clock_({2003, 1, 15}) {
        std::ofstream(Workspace::StartDir() / "User.INI") << "a\r\n";
        std::ofstream(Workspace::StartDir() / "Pellwin.exe") << "";
    }

    void AddTotals(const char* label, int mode) {
        totals_.Append();
        totals_.SetText(sj("売上日"), sj(label));
        totals_.SetInt(sj("書込モード"), mode);
        totals_.Post();
    }

    void AddRecord(const Fields& fields) {
        ledger_.Append();
        for (const auto& [field, value] : fields)
            ledger_.SetText(sj(field), sj(value));
        ledger_.Post();
    }

    // The invoicing program's tables as it writes them: Request.DB with or
    // without the item names of rows 34 and 33, ReExpense.db with `fees`
    // fee items.
    void WriteInvoices(const std::vector<Fields>& invoices, int fees = 0,
                       bool item_names_34_33 = true) {
        store::TableDef request = item_names_34_33
                                      ? exchange::RequestTable()
                                      : exchange::RequestTableWithoutItemNames34And33();
        store::TableDef expense = exchange::ExpenseTable();
        request.foreign = expense.foreign = false;
        store::Database sibling(Workspace::DataDir());
        store::Table& r = sibling.Open(request);
        for (const Fields& invoice : invoices) {
            r.Append();
            for (const auto& [field, value] : invoice)
                r.SetText(sj(field), sj(value));
            r.Post();
        }
        store::Table& e = sibling.Open(expense);
        for (int i = 0; i < fees; ++i)
            e.AppendRecord({sj("平成１５年０１月０１日"), sj("費用"), "100"});
    }

    ReceiveDataForm& Started() {
        if (!form_) {
            form_ = std::make_unique<ReceiveDataForm>(
                ledger_, totals_, clock_, Workspace::StartDir(), questions_, FormPlatform{});
            form_->FormCreate();
            form_->UseRecordEvents(db_);
            EXPECT_TRUE(form_->Timer1Timer());
        }
        return *form_;
    }

    // The ledger as another connection reads it: one line per record, the
    // fields asked, in the primary order.
    std::vector<std::string> Stored(std::initializer_list<const char*> fields) {
        store::Database other(Workspace::DataDir());
        store::Table& t = other.Open(ledger::ReceiveTable());
        std::vector<std::string> out;
        for (int i = 1; i <= t.RecordCount(); ++i) {
            std::string line;
            for (const char* field : fields)
                line += (line.empty() ? "" : "|") + Cp932ToUtf8(t.ReadAt(i).Text(sj(field)));
            out.push_back(line);
        }
        return out;
    }

    // The month's totals record against the sums of its records.
    void ExpectTotalsAreSums(const char* label) {
        store::Database other(Workspace::DataDir());
        store::Table& t = other.Open(ledger::ReceiveTable());
        store::Table& m = other.Open(ledger::TotalsTable());
        m.SetFilter(sj(std::string("(売上日 = '") + label + "*')"));
        m.SetFiltered(true);
        ASSERT_EQ(m.RecordCount(), 1);
        t.SetFilter(sj(std::string("(売上日 = '") + label + "*')"));
        t.SetFiltered(true);
        std::vector<int64_t> sums(11, 0);
        for (int i = 1; i <= t.RecordCount(); ++i) {
            const store::Record r = t.ReadAt(i);
            const char* per_record[] = {"先月立替残", "先月売掛残", "先月残合計", "諸費用",
                                        "売上",       "請求合計",   nullptr,      "調整額",
                                        "立替残金",   "売掛残金",   "残金合計"};
            for (int f = 0; f < 11; ++f)
                if (per_record[f] != nullptr) sums[f] += r.Int(sj(per_record[f]));
            sums[6] += int64_t{r.Int(sj("お預り"))} + r.Int(sj("入金額1")) + r.Int(sj("入金額2"));
        }
        for (int f = 0; f < 11; ++f)
            EXPECT_EQ(m.ReadAt(1).Int(sj(kTotalFields[f])), sums[f]) << kTotalFields[f];
    }

    std::vector<std::string> Messages() const { return questions_.Messages(); }

    // A SQLite trigger in a table's file that refuses `what` as a storage
    // error would.
    void Refuse(const char* file, const char* table, const char* what) {
        testing::RefuseWrites(Workspace::DataDir() / file, table, what);
    }

    void TearDown() override { EXPECT_EQ(questions_.Pending(), 0u); }

    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    FixedClock clock_;
    testing::ScriptedQuestions questions_;
    std::unique_ptr<ReceiveDataForm> form_;
};

Fields Invoice(const char* date, const char* title, const char* reg_no, const char* name,
               int billed, int deposit = 0, int inspection = 0) {
    return {{"作成日", date},
            {"タイトル", title},
            {"自動車登録番号", reg_no},
            {"氏名", name},
            {"車名", "カローラ"},
            {"請求額", std::to_string(billed)},
            {"お預り", std::to_string(deposit)},
            {"車検合計", std::to_string(inspection)}};
}

const std::initializer_list<const char*> kShown = {"売上日",     "タイトル", "登録番号",  "氏名",
                                                   "諸費用",     "売上",     "請求合計",  "お預り",
                                                   "先月残合計", "残金合計", "書込モード"};

TEST_F(InvoicingImportTest, TheMonthViewImportsTheMonthsInvoicesIntoTheRecordsThatHoldThem) {
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    // The vehicle's carry-over record, a record entered by hand that already
    // holds a billing of the same job, and a record of December.
    AddRecord({{"売上日", kJan},
               {"登録番号", "品川500さ1234"},
               {"氏名", "山田太郎"},
               {"先月売掛残", "5000"},
               {"先月残合計", "5000"},
               {"売掛残金", "5000"},
               {"残金合計", "5000"},
               {"書込モード", "2"}});
    AddRecord({{"売上日", "平成１５年０１月０３日"},
               {"タイトル", "板金"},
               {"登録番号", "練馬300あ11"},
               {"氏名", "佐藤"},
               {"売上", "7000"},
               {"請求合計", "7000"},
               {"売掛残金", "7000"},
               {"残金合計", "7000"}});
    AddRecord({{"売上日", "平成１４年１２月０５日"}, {"氏名", "鈴木"}, {"書込モード", "1"}});
    WriteInvoices({
        Invoice("平成１５年０１月１０日", "車検", "品川500さ1234", "山田太郎", 50000, 10000, 20000),
        Invoice("平成１５年０１月１１日", "板金", "練馬300あ11", "佐藤", 3000),
        Invoice("平成１５年０１月１２日", "見積　車検", "足立100か9", "田中", 80000),
        Invoice("平成１５年０１月１３日", "点検", "足立100か9", "田中", 4000),
        Invoice("平成１４年１２月２０日", "点検", "足立100か9", "鈴木", 9000),
    });

    ReceiveDataForm& form = Started();
    EXPECT_EQ(form.State().InvoicingLink, 3);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Stored(kShown),
              (std::vector<std::string>{
                  // The carry-over record holds its balance and the invoice.
                  "平成１５年０１月１０日|車検|品川500さ1234|山田太郎|20000|40000|60000|10000|5000|"
                  "55000|2",
                  // A record that holds a billing keeps it under its own title ...
                  "平成１５年０１月０３日|板金1|練馬300あ11|佐藤||7000|7000|||7000|",
                  "平成１４年１２月０５日|||鈴木|||||||1",
                  // ... and the invoice becomes a record of its own; 見積 and the
                  // other month are not taken.
                  "平成１５年０１月１１日|板金|練馬300あ11|佐藤|0|3000|3000|0||3000|1",
                  "平成１５年０１月１３日|点検|足立100か9|田中|0|4000|4000|0||4000|1",
              }));
    ExpectTotalsAreSums(kJan);
    EXPECT_EQ(Cp932ToUtf8(form.View().mode_caption), "引用モード");

    // Undone and imported again without changes: the same records, but the
    // record entered by hand is found by its title again and takes one more
    // "1", as every later import does.
    std::vector<std::string> before = Stored(kShown);
    form.MutableState().InvoicingLink = 2;
    form.SelectTab(1);
    before[1] = "平成１５年０１月０３日|板金11|練馬300あ11|佐藤||7000|7000|||7000|";
    EXPECT_EQ(Stored(kShown), before);
    ExpectTotalsAreSums(kJan);
}

TEST_F(InvoicingImportTest, APaymentOnAnImportedRecordSurvivesTheNextImportOfAChangedInvoice) {
    AddTotals(kJan, 1);
    WriteInvoices({Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 30000)});
    ReceiveDataForm& form = Started();
    // A payment entered on the imported record.
    ledger_.First();
    ledger_.Edit();
    ledger_.SetText(sj("入金日1"), sj("平成１５年０１月２０日"));
    ledger_.SetInt(sj("入金額1"), 10000);
    ledger_.Post();
    {
        // The invoicing program raises the invoice.
        store::TableDef request = exchange::RequestTable();
        request.foreign = false;
        store::Database sibling(Workspace::DataDir());
        store::Table& r = sibling.Open(request);
        r.First();
        r.Edit();
        r.SetInt(sj("請求額"), 45000);
        r.Post();
    }
    form.MutableState().InvoicingLink = 2;
    form.SelectTab(1);
    EXPECT_EQ(Stored({"売上日", "請求合計", "入金額1", "入金日1", "残金合計", "書込モード"}),
              (std::vector<std::string>{
                  "平成１５年０１月１０日|45000|10000|平成１５年０１月２０日|35000|1"}));
    ExpectTotalsAreSums(kJan);
}

TEST_F(InvoicingImportTest, TheCycleSeesRecordsTheBalanceFilterHides) {
    AddTotals(kJan, 1);
    WriteInvoices({Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 30000)});
    ReceiveDataForm& form = Started();
    // Paid in full: no balance left, so 残金のみ hides it.
    ledger_.First();
    ledger_.Edit();
    ledger_.SetText(sj("入金日1"), sj("平成１５年０１月２０日"));
    ledger_.SetInt(sj("入金額1"), 30000);
    ledger_.SetInt(sj("残金合計"), 0);
    ledger_.SetInt(sj("売掛残金"), 0);
    ledger_.Post();
    form.N7Click();
    form.ComboBox2Change(sj("残金のみ"));
    EXPECT_EQ(form.RecordCount(), 0);
    form.MutableState().InvoicingLink = 2;
    form.SelectTab(1);
    // Found and refilled, not imported a second time.
    EXPECT_EQ(Stored({"請求合計", "入金額1", "残金合計"}),
              (std::vector<std::string>{"30000|30000|0"}));
    EXPECT_EQ(form.RecordCount(), 0);
    EXPECT_EQ(form.State().BalanceOnly, 1);
    ExpectTotalsAreSums(kJan);
}

TEST_F(InvoicingImportTest, ByNameAnInvoiceNeverOverwritesARecordHoldingAnother) {
    AddTotals(kJan, 1);
    std::ofstream(Workspace::StartDir() / "Receive.INI") << "True\r\n0\r\n1\r\n";
    // One customer, two vehicles: the second invoice finds the first by name.
    WriteInvoices({Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 30000),
                   Invoice("平成１５年０１月１１日", "点検", "品川2", "山田", 8000)});
    Started();
    EXPECT_EQ(Stored({"タイトル", "登録番号", "請求合計", "書込モード"}),
              (std::vector<std::string>{"車検1|品川1|30000|1", "点検|品川2|8000|1"}));
    ExpectTotalsAreSums(kJan);
}

TEST_F(InvoicingImportTest, DetailsAndFeeLinesComeWithDisplayedItemsOff) {
    struct Case {
        const char* why;
        bool item_names_34_33;
        int fees;
        const char*
            expected;  // 諸費用1|諸費用2|諸費用3|諸費用4|諸費用7|諸費用8|項目8|項目9|項目10|型式|原動機型式
    };
    for (const Case& c : {
             Case{"all rows", true, 7, "300|11|12|21|32|110|オイル|ワイパー|バッテリー|ABC|4A"},
             Case{"rows 34 and 33 without names", false, 7,
                  "300|11|12|21|32|110|オイル|オイル|オイル|ABC|4A"},
             Case{"three fee items", true, 3, "300|11|12|||110|オイル|||ABC|4A"},
         }) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(Workspace::DataDir() / "Request.DB");
        std::filesystem::remove_all(Workspace::DataDir() / "ReExpense.db");
        if (form_ == nullptr) AddTotals(kJan, 1);
        std::ofstream(Workspace::StartDir() / "Receive.INI")
            << "True\r\n0\r\n0\r\n見積\r\nFalse\r\n";
        Fields invoice = Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 30000);
        for (const auto& [field, value] : Fields{{"諸費用", "300"},
                                                 {"部品代35", "11"},
                                                 {"単価35", "110"},
                                                 {"作業内容35", "オイル"},
                                                 {"作業工賃35", "12"},
                                                 {"部品代34", "21"},
                                                 {"作業工賃33", "32"},
                                                 {"型式", "ABC"},
                                                 {"原動機の型式", "4A"}})
            invoice[field] = value;
        if (c.item_names_34_33) {
            invoice["作業内容34"] = "ワイパー";
            invoice["作業内容33"] = "バッテリー";
        }
        WriteInvoices({invoice}, c.fees, c.item_names_34_33);
        form_.reset();
        Started();
        EXPECT_EQ(Stored({"諸費用1", "諸費用2", "諸費用3", "諸費用4", "諸費用7", "諸費用8",
                          "諸費用項目8", "諸費用項目9", "諸費用項目10", "型式", "原動機型式"}),
                  (std::vector<std::string>{c.expected}));
    }
}

TEST_F(InvoicingImportTest, AnInvoicingTableThatCannotBeReadLeavesTheLedgerAndTheLinkGoes) {
    AddTotals(kJan, 1);
    AddRecord({{"売上日", "平成１５年０１月０５日"}, {"氏名", "山田"}, {"書込モード", "1"}});
    struct Case {
        const char* why;
        const char* request_db;  // nullptr: missing
    };
    for (const Case& c : {Case{"missing", nullptr}, Case{"not a table", "garbage bytes here"}}) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(Workspace::DataDir() / "Request.DB");
        if (c.request_db != nullptr)
            std::ofstream(Workspace::DataDir() / "Request.DB") << c.request_db;
        questions_ = testing::ScriptedQuestions();
        questions_.Then(Answer::Ok);
        form_.reset();
        ReceiveDataForm& form = Started();
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find("Request.DB"), std::string::npos) << Messages()[0];
        EXPECT_EQ(form.State().InvoicingLink, 0);
        EXPECT_EQ(Stored({"氏名", "書込モード"}), (std::vector<std::string>{"山田|1"}));
        EXPECT_EQ(std::filesystem::exists(Workspace::DataDir() / "Request.DB"),
                  c.request_db != nullptr);
        // The window works on without the link.
        EXPECT_EQ(form.RecordCount(), 1);
        form.SelectTab(1);
        EXPECT_EQ(Messages().size(), 1u);
    }
}

TEST_F(InvoicingImportTest, ARefusedWriteLeavesTheMonthAsItWas) {
    AddTotals(kJan, 1);
    AddRecord({{"売上日", "平成１５年０１月０５日"},
               {"タイトル", "古い"},
               {"氏名", "山田"},
               {"書込モード", "1"}});
    WriteInvoices({Invoice("平成１５年０１月１０日", "車検", "品川1", "佐藤", 30000)});
    Refuse("receive.DB", "receive", "INSERT");
    questions_.Then(Answer::Ok);
    ReceiveDataForm& form = Started();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("disk error"), std::string::npos) << Messages()[0];
    // The old import is not undone either; the next view tries again.
    EXPECT_EQ(Stored({"タイトル", "氏名"}), (std::vector<std::string>{"古い|山田"}));
    EXPECT_EQ(form.State().InvoicingLink, 1);
    EXPECT_EQ(form.RecordCount(), 1);
    EXPECT_EQ(form.State().BulkUpdate, 0);
    EXPECT_EQ(form.State().HoldTotals, 0);
    ExpectTotalsAreSums(kJan);
}

TEST_F(InvoicingImportTest, TheNotToImportWordImportsTheSelectedOpenMonthAgain) {
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    WriteInvoices({Invoice("平成１５年０１月１０日", "見積", "品川1", "山田", 30000),
                   Invoice("平成１５年０１月１１日", "仮　点検", "品川2", "佐藤", 8000)});
    ReceiveDataForm& form = Started();
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"仮　点検"}));

    // On a closed month the word is kept and the next open month's view uses it.
    form.SelectTab(2);
    questions_.ThenText(sj("仮"));
    form.N12Click();
    ASSERT_EQ(questions_.AskedList().size(), 1u);
    const auto request = std::any_cast<InputRequest>(questions_.AskedList()[0].request);
    EXPECT_EQ(Cp932ToUtf8(request.caption), "名称の変更（不取込）");
    EXPECT_EQ(Cp932ToUtf8(request.prompt), "取り込まない名称を入力してください。");
    EXPECT_EQ(Cp932ToUtf8(request.initial), "見積");
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"仮　点検"}));
    EXPECT_EQ(form.State().InvoicingLink, 2);
    form.SelectTab(1);
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"見積"}));

    // On the open month at once; closed without OK nothing changes.
    questions_.ThenText(sj("見積"));
    form.N12Click();
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"仮　点検"}));
    questions_.ThenClosed();
    form.N12Click();
    EXPECT_EQ(Cp932ToUtf8(form.State().NoImportTitle), "見積");
    EXPECT_TRUE(Messages().empty());
    ExpectTotalsAreSums(kJan);
}

TEST_F(InvoicingImportTest, TheSettlementDayImportsTheNewPeriods) {
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    WriteInvoices({Invoice("平成１５年０１月１０日", "点検", "品川2", "佐藤", 8000),
                   Invoice("平成１４年１２月２５日", "車検", "品川1", "山田", 30000),
                   Invoice("平成１５年０１月２５日", "板金", "品川3", "鈴木", 5000)});
    ReceiveDataForm& form = Started();
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"点検", "板金"}));

    ASSERT_TRUE(ledger_.Locate(sj("タイトル"), {sj("点検")}, false));
    form.Settle5Click();  // day 20: January runs from 12/21 to 01/20
    EXPECT_EQ(form.State().SettleDay, 20);
    EXPECT_EQ(form.View().tab_index, 1);
    EXPECT_EQ(Cp932ToUtf8(form.State().TabPeriodStart[1]), "平成１４年１２月２１日");
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"点検", "車検"}));
    EXPECT_EQ(form.RecordCount(), 2);
    EXPECT_EQ(Cp932ToUtf8(ledger_.Text(sj("タイトル"))), "点検");  // still current
    EXPECT_TRUE(Messages().empty());

    // A refused write: the day, the periods and the records stay.
    Refuse("receive.DB", "receive", "DELETE");
    questions_.Then(Answer::Ok);
    form.Settle1Click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(form.State().SettleDay, 20);
    EXPECT_EQ(Cp932ToUtf8(form.State().TabPeriodStart[1]), "平成１４年１２月２１日");
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"点検", "車検"}));
    EXPECT_EQ(form.RecordCount(), 2);
    EXPECT_EQ(form.State().InvoicingLink, 3);
}

TEST_F(InvoicingImportTest, AnInvoiceTooLargeForAnAmountIsRefusedAndNothingIsImported) {
    AddTotals(kJan, 1);
    WriteInvoices(
        {Invoice("平成１５年０１月０５日", "点検", "品川2", "佐藤", 1000),
         Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 2000000000, 2000000000)});
    questions_.Then(Answer::Ok);
    ReceiveDataForm& form = Started();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("山田"), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("大きすぎる"), std::string::npos) << Messages()[0];
    EXPECT_TRUE(Stored({"氏名"}).empty());
    EXPECT_EQ(form.RecordCount(), 0);
}

}  // namespace
}  // namespace ravelto::ledgerwin
