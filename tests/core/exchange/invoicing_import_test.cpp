/*
 * Tests how the ledger window imports the invoicing program's invoices into the ledger records of
 * the open month or period, using real tables in a test workspace. The fixture builds ledger and
 * totals records through its own connection and writes the invoicing tables through a separate
 * connection. It then starts the form, which must have run the import cycle once Started()
 * returns, and reads the results back through yet another connection, so only what reached the
 * files counts. Files() reduces the three ledger files to sizes and hashes, which lets a start
 * that finds nothing new be shown to write nothing at all. The fixed scenarios are followed by a
 * subclass that plays random shop days and checks the same invariants after every step.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/exchange/invoicing_tables.h"
#include "core/exchange/ledger_backup_tool.h"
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

// Month labels: the 売上日 of the totals records and the prefix the totals filters match with a
// trailing '*'.
constexpr const char* kDec = "平成１４年１２月";
constexpr const char* kJan = "平成１５年０１月";

// The order here is the order of the sums vector in ExpectTotalsAreSums; index 6, 入金額, has no
// field of the same name in the ledger records and is summed from three payment fields instead.
const char* const kTotalFields[] = {"先月立替残", "先月売掛残", "先月残合計", "諸費用",
                                    "売上",       "請求合計",   "入金額",     "調整額",
                                    "立替残金",   "売掛残金",   "残金合計"};

// The ledger window's core with its record events over real tables, the
// invoicing program installed beside it (Pellwin.exe) and its tables written
// by the test.
class InvoicingImportTest : public ::testing::Test {
  protected:
    // The ledger and totals tables are opened on db_ before any form exists, so records added here
    // are what the first cycle finds; the clock is fixed at 2003-01-15, so January 2003 (kJan) is
    // the current month throughout.
    InvoicingImportTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          clock_({2003, 1, 15}) {
        // Both files are written in the start directory before any form starts: User.INI holds one
        // CRLF-terminated line and Pellwin.exe is empty, so only its presence can matter.
        std::ofstream(Workspace::StartDir() / "User.INI") << "a\r\n";
        std::ofstream(Workspace::StartDir() / "Pellwin.exe") << "";
    }

    // In these tests mode 2 marks a closed month and mode 1 the open one; Close() below relies on
    // the same reading when it collects closed totals.
    void AddTotals(const char* label, int mode) {
        totals_.Append();
        totals_.SetText(sj("売上日"), sj(label));
        totals_.SetInt(sj("書込モード"), mode);
        totals_.Post();
    }

    // Every value goes in as text, amounts included, and the record is posted at once, so several
    // calls give one record each in call order.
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
        // Each call chooses one of two layouts of Request.DB;
        // DetailsAndFeeLinesComeWithDisplayedItemsOff deletes the file between cases so the chosen
        // layout is the one created.
        store::TableDef request = item_names_34_33
                                      ? exchange::RequestTable()
                                      : exchange::RequestTableWithoutItemNames34And33();
        store::TableDef expense = exchange::ExpenseTable();
        // foreign is cleared on both definitions before they are opened, as every write to the
        // invoicing tables in this file does.
        request.foreign = expense.foreign = false;
        // The invoicing tables get a connection of their own that exists only for this call,
        // separate from db_, which the form uses.
        store::Database sibling(Workspace::DataDir());
        store::Table& r = sibling.Open(request);
        for (const Fields& invoice : invoices) {
            r.Append();
            for (const auto& [field, value] : invoice)
                r.SetText(sj(field), sj(value));
            r.Post();
        }
        store::Table& e = sibling.Open(expense);
        // Each fee row carries the same date, item and amount of 100; only the number of rows
        // differs between cases.
        for (int i = 0; i < fees; ++i)
            e.AppendRecord({sj("平成１５年０１月０１日"), sj("費用"), "100"});
    }

    // The form is built lazily and only once until form_ is reset: FormCreate, then
    // UseRecordEvents on db_, then one timer tick that must succeed. Record events are attached
    // before the tick, so the first cycle already runs over them; later calls return the same form
    // without running a cycle.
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
        // A fresh connection reads what is on disk, not the fixture's or the form's cached view.
        store::Database other(Workspace::DataDir());
        store::Table& t = other.Open(ledger::ReceiveTable());
        store::Table& m = other.Open(ledger::TotalsTable());
        m.SetFilter(sj(std::string("(売上日 = '") + label + "*')"));
        m.SetFiltered(true);
        // Exactly one totals record must match the label; a missing or doubled totals record stops
        // the check here.
        ASSERT_EQ(m.RecordCount(), 1);
        t.SetFilter(sj(std::string("(売上日 = '") + label + "*')"));
        t.SetFiltered(true);
        // sums[f] lines up with kTotalFields[f]; nullptr in per_record skips the 入金額 slot, which
        // is filled separately below.
        std::vector<int64_t> sums(11, 0);
        for (int i = 1; i <= t.RecordCount(); ++i) {
            const store::Record r = t.ReadAt(i);
            const char* per_record[] = {"先月立替残", "先月売掛残", "先月残合計", "諸費用",
                                        "売上",       "請求合計",   nullptr,      "調整額",
                                        "立替残金",   "売掛残金",   "残金合計"};
            for (int f = 0; f < 11; ++f)
                if (per_record[f] != nullptr) sums[f] += r.Int(sj(per_record[f]));
            // The month's 入金額 is the sum of お預り, 入金額1 and 入金額2 over all its records, added as
            // int64_t so large months cannot overflow; in the first test the carry-over record's
            // お預り of 10000 lands here.
            sums[6] += int64_t{r.Int(sj("お預り"))} + r.Int(sj("入金額1")) + r.Int(sj("入金額2"));
        }
        for (int f = 0; f < 11; ++f)
            EXPECT_EQ(m.ReadAt(1).Int(sj(kTotalFields[f])), sums[f]) << kTotalFields[f];
    }

    // A copy of every message the form has shown so far, in order.
    std::vector<std::string> Messages() const { return questions_.Messages(); }

    // The program ended and started again: the first view runs the cycle.
    ReceiveDataForm& Restarted() {
        // WriteInvoiceINI is called on the old form before it is destroyed, so the settings it
        // holds are on disk when the new form reads them; the new form then runs its first cycle
        // in Started().
        if (form_) form_->WriteReceiveIni();
        form_.reset();
        return Started();
    }

    // The clerk types `text` into `field` of the record titled `title` of the
    // view and saves it.
    void Type(const char* title, const char* field, const char* text) {
        // The record is found by its title in the fixture's ledger view; because an ASSERT in a
        // void helper only returns from the helper, a missing record ends this typing and the test
        // goes on.
        ASSERT_TRUE(ledger_.Locate(sj("タイトル"), {sj(title)}, false)) << title;
        // The record events are those attached in Started(), so Type needs a started form.
        LedgerRecordEvents& e = *form_->RecordEvents();
        const int index = ledger_.FieldIndex(sj(field));
        ASSERT_TRUE(e.FieldEditable(index)) << field;
        // FieldKey, CommitField and FieldExit run in the order a clerk's keystroke, entered value
        // and leaving the field would, and the Post button then saves the record through the same
        // events.
        e.FieldKey(index);
        e.CommitField(index, sj(text));
        e.FieldExit(index);
        ASSERT_TRUE(e.NavigatorClick(NavButton::Post));
    }

    // The bytes of the ledger's files as stored, in short.
    std::string Files() {
        // Size plus std::hash of the whole contents of receive.DB, RcivTotal.db and RcImport.DB;
        // two equal results mean, barring a hash collision, that none of the three files was
        // written. Request.DB is not included, so changes on the invoicing side do not show here.
        std::string out;
        for (const char* file : {"receive.DB", "RcivTotal.db", "RcImport.DB"}) {
            const std::string bytes = testing::ReadFileBytes(Workspace::DataDir() / file);
            out += std::string(file) + ":" + std::to_string(bytes.size()) + ":" +
                   std::to_string(std::hash<std::string>{}(bytes)) + " ";
        }
        return out;
    }

    // The invoicing program changes its table.
    void EditInvoices(const std::string& sql) {
        // The file is opened directly through SQLite, bypassing the store, as another program
        // would; callers pass column names through Cp932ToUtf8 because the SQL text is UTF-8.
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open((Workspace::DataDir() / "Request.DB").string().c_str(), &c),
                  SQLITE_OK);
        char* error = nullptr;
        // On failure SQLite's error text is printed with the expectation; sqlite3_free accepts the
        // null left when there is no error.
        EXPECT_EQ(sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_free(error);
        sqlite3_close(c);
    }

    // A SQLite trigger in a table's file that refuses `what` as a storage
    // error would.
    void Refuse(const char* file, const char* table, const char* what) {
        // The refusal lives in the table's own file, so every connection, the form's included,
        // meets it.
        testing::RefuseWrites(Workspace::DataDir() / file, table, what);
    }

    // Every answer scripted with Then must have been consumed; an answer left over means the form
    // asked fewer questions than the test expected.
    void TearDown() override { EXPECT_EQ(questions_.Pending(), 0u); }

    // db_ is declared before ledger_ and totals_, which refer to tables it opens; members are
    // initialised in declaration order, so this order is required.
    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    FixedClock clock_;
    testing::ScriptedQuestions questions_;
    // form_ is declared last so it is destroyed first, before the questions, clock and tables it
    // was given.
    std::unique_ptr<ReceiveDataForm> form_;
};

// A Request row with the vehicle name fixed; the amounts go in as text and default to 0 for the
// deposit and the inspection total.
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

// The columns most expectations compare, in the order of the expected strings below.
const std::initializer_list<const char*> kShown = {"売上日",     "タイトル", "登録番号",  "氏名",
                                                   "諸費用",     "売上",     "請求合計",  "お預り",
                                                   "先月残合計", "残金合計", "書込モード"};

// December is closed (mode 2) and January open (mode 1), so only January invoices not titled with
// the not-to-import word should reach the ledger.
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
    // A hand-entered record for the same vehicle and the same title as the 板金 invoice; the cycle
    // renames it 板金1 and the invoice gets a record of its own.
    AddRecord({{"売上日", "平成１５年０１月０３日"},
               {"タイトル", "板金"},
               {"登録番号", "練馬300あ11"},
               {"氏名", "佐藤"},
               {"売上", "7000"},
               {"請求合計", "7000"},
               {"売掛残金", "7000"},
               {"残金合計", "7000"}});
    // A December record that the January cycle must leave exactly as it is.
    AddRecord({{"売上日", "平成１４年１２月０５日"}, {"氏名", "鈴木"}, {"書込モード", "1"}});
    // Of the five invoices, the 見積 one and the December one are not taken; the 車検 one merges into
    // the carry-over record: 請求合計 60000 is 諸費用 20000 plus 売上 40000, and 残金合計 55000 is 60000 plus
    // the carried 5000 minus the お預り of 10000.
    WriteInvoices({
        Invoice("平成１５年０１月１０日", "車検", "品川500さ1234", "山田太郎", 50000, 10000, 20000),
        Invoice("平成１５年０１月１１日", "板金", "練馬300あ11", "佐藤", 3000),
        Invoice("平成１５年０１月１２日", "見積　車検", "足立100か9", "田中", 80000),
        Invoice("平成１５年０１月１３日", "点検", "足立100か9", "田中", 4000),
        Invoice("平成１４年１２月２０日", "点検", "足立100か9", "鈴木", 9000),
    });

    ReceiveDataForm& form = Started();
    // After the first start the link state is 3, and nothing was asked or reported.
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
    // The January totals record must equal the sums of all January records, the renamed hand
    // record included.
    ExpectTotalsAreSums(kJan);
    // The view's mode caption once invoices have been imported.
    EXPECT_EQ(Cp932ToUtf8(form.View().mode_caption), "引用モード");

    // Imported again without changes: the same records; the record entered
    // by hand keeps its one "1".
    const std::vector<std::string> before = Stored(kShown);
    // Link state 2 makes the next view of the first tab run the cycle again; the records must not
    // change and the renamed record must not become 板金11.
    form.MutableState().InvoicingLink = 2;
    form.SelectTab(1);
    EXPECT_EQ(Stored(kShown), before);
    ExpectTotalsAreSums(kJan);
}

// ---- Each invoice once, whatever the number of cycles ------------------------

TEST_F(InvoicingImportTest, HandEnteredJobsOfTheVehicleKeepTheirTitlesAtEveryStart) {
    // Two hand-entered jobs of one vehicle, one titled like an invoice and one not.
    AddTotals(kJan, 1);
    for (const char* title : {"タイヤ交換", "オイル"})
        AddRecord({{"売上日", "平成１５年０１月０３日"},
                   {"タイトル", title},
                   {"登録番号", "品川1"},
                   {"氏名", "山田"},
                   {"売上", "8000"},
                   {"請求合計", "8000"},
                   {"売掛残金", "8000"},
                   {"残金合計", "8000"}});
    // The vehicle has one invoice titled like a hand job and one with a new title.
    WriteInvoices({Invoice("平成１５年０１月１０日", "タイヤ交換", "品川1", "山田", 30000),
                   Invoice("平成１５年０１月１１日", "車検", "品川1", "山田", 50000)});
    Started();
    const std::vector<std::string> first = Stored({"タイトル", "請求合計", "書込モード"});
    // The hand-entered record of the invoice's very title takes "1" once.
    EXPECT_EQ(first, (std::vector<std::string>{"タイヤ交換1|8000|", "オイル|8000|",
                                               "タイヤ交換|30000|1", "車検|50000|1"}));
    // Three further starts, each running a full cycle; none may rename again or add a record.
    for (int start = 2; start <= 4; ++start) {
        SCOPED_TRACE(start);
        Restarted();
        EXPECT_EQ(Stored({"タイトル", "請求合計", "書込モード"}), first);
        ExpectTotalsAreSums(kJan);
    }
}

// A record of the vehicle with no amounts, titled 預かり, takes the invoice over: afterwards it
// carries the invoice's date, title and amounts, and no second record appears.
TEST_F(InvoicingImportTest, AHandEnteredRecordThatTookTheInvoiceIsBilledOnce) {
    AddTotals(kJan, 1);
    AddRecord({{"売上日", "平成１５年０１月０２日"},
               {"タイトル", "預かり"},
               {"登録番号", "品川1"},
               {"氏名", "山田"}});
    // A single invoice, so any second record after the restarts would be a double import.
    WriteInvoices({Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 30000)});
    Started();
    const std::vector<std::string> first = Stored(kShown);
    EXPECT_EQ(first, (std::vector<std::string>{
                         "平成１５年０１月１０日|車検|品川1|山田|0|30000|30000|0||30000|"}));
    // Two restarts, so the check also covers a cycle running on a record an earlier cycle already
    // filled.
    Restarted();
    Restarted();
    EXPECT_EQ(Stored(kShown), first);
    ExpectTotalsAreSums(kJan);
}

// Two invoices of the same vehicle and name; a payment typed on one must stay on that one record
// through every later cycle.
TEST_F(InvoicingImportTest, TwoInvoicesOfOneVehicleKeepTheirOwnPayments) {
    AddTotals(kJan, 1);
    WriteInvoices({Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 30000),
                   Invoice("平成１５年０１月１１日", "オイル交換", "品川1", "山田", 5000)});
    Started();
    // The payment date and then the amount, each typed and saved as a clerk would do it.
    Type("オイル交換", "入金日1", "平成１５年０１月１２日");
    Type("オイル交換", "入金額1", "5000");
    const std::initializer_list<const char*> fields = {"タイトル", "請求合計", "入金額1",
                                                       "残金合計"};
    const std::vector<std::string> paid = Stored(fields);
    // 残金合計 0 on the paid record is 5000 billed minus 5000 paid; 車検 keeps its full 30000.
    EXPECT_EQ(paid, (std::vector<std::string>{"車検|30000||30000", "オイル交換|5000|5000|0"}));
    Restarted();
    Restarted();
    EXPECT_EQ(Stored(fields), paid);
    ExpectTotalsAreSums(kJan);
}

// Each case types a single field on its own imported record, and the later cycles must not
// overwrite it from the invoice.
TEST_F(InvoicingImportTest, WhatTheClerkTypedOnAnImportedRecordStaysAndTheInvoiceComesOnce) {
    // One invoice for each value the clerk types alone.
    struct Case {
        const char* title;
        const char* field;
        const char* text;
    };
    // Each customer name is set to the invoice's title, so the four records differ in name as well
    // as title.
    const Case cases[] = {{"車検", "お預り日", "平成１５年０１月１０日"},
                          {"点検", "合計請求不含", "True"},
                          {"板金", "入金1種別", "現金"},
                          {"洗車", "お預り種別", "振込"}};
    AddTotals(kJan, 1);
    std::vector<Fields> invoices;
    for (const Case& c : cases)
        invoices.push_back(
            Invoice("平成１５年０１月１０日", c.title, "品川1", c.title, 30000, 10000));
    // Every invoice carries an お預り of 10000 besides 30000 billed.
    WriteInvoices(invoices);
    Started();
    for (const Case& c : cases)
        Type(c.title, c.field, c.text);
    const std::initializer_list<const char*> fields = {"売上日",    "タイトル",   "請求合計",
                                                       "お預り",    "お預り日",   "合計請求不含",
                                                       "入金1種別", "お預り種別", "残金合計"};
    const std::vector<std::string> typed = Stored(fields);
    ASSERT_EQ(typed.size(), 4u);
    // This relies on the records being stored in the order of cases, which is the order the
    // invoices were written.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NE(typed[i].find(cases[i].text), std::string::npos) << typed[i];
    // The three ledger files are captured before two restarts; equal captures afterwards mean the
    // cycles found nothing to write.
    const std::string files = Files();
    Restarted();
    Restarted();
    // Not a byte of the ledger, its totals or what holds the invoices changed.
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Stored(fields), typed);
    ExpectTotalsAreSums(kJan);
}

// December starts open (mode 1) and is closed through the confirmation; its invoices must stay in
// the closed records whatever settlement day is chosen afterwards.
TEST_F(InvoicingImportTest, ASettlementDayAfterAClosingLeavesTheClosedMonthsInvoicesWhereTheyAre) {
    AddTotals(kDec, 1);
    WriteInvoices({Invoice("平成１４年１２月１０日", "点検", "品川1", "山田", 4000),
                   Invoice("平成１４年１２月２５日", "車検", "品川2", "佐藤", 30000),
                   Invoice("平成１５年０１月１０日", "板金", "品川3", "鈴木", 5000)});
    ReceiveDataForm& form = Started();
    // The Yes answers the confirmation that Button1Click asks before closing.
    questions_.Then(Answer::Yes);
    form.Button1Click();  // December closed, January open and imported
    ASSERT_EQ(Cp932ToUtf8(form.State().SelectedMonthLabel), kJan);
    const std::initializer_list<const char*> fields = {"売上日",   "タイトル",   "氏名",
                                                       "請求合計", "先月残合計", "書込モード"};
    const std::vector<std::string> closed = Stored(fields);
    // The expected count of five is three invoice records plus two carried-balance records.
    EXPECT_EQ(closed.size(), 5u);  // three invoices, two carried balances
    const std::string files = Files();
    // Day 20 puts 12/25 inside January's period; day 25 and day 0 do not. All three must leave the
    // records unchanged.
    for (const int day : {20, 25, 0}) {
        SCOPED_TRACE(day);
        form.SettleDayClick(day);
        EXPECT_EQ(form.State().SettleDay, day);
        // December's 12/25 lies in January's period from day 20 on; it is
        // not imported again, nor is the closed record renamed.
        EXPECT_EQ(Stored(fields), closed);
    }
    // Three settlement-day changes in total must not have written a byte of the ledger files.
    EXPECT_EQ(Files(), files);
    // The closing confirmation is the only message, so none of the day changes reported anything.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"確定しても宜しいですか？"}));
}

// A payment is typed first so the backup holds a record the clerk changed, which the restored
// memory must still tie to its invoice.
TEST_F(InvoicingImportTest, ARestoreStartsTheMemoryAfreshAndTheImportFindsItsRecordsAgain) {
    AddTotals(kJan, 1);
    WriteInvoices({Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 30000),
                   Invoice("平成１５年０１月１１日", "オイル交換", "品川1", "山田", 5000)});
    ReceiveDataForm& form = Started();
    Type("オイル交換", "入金日1", "平成１５年０１月１２日");
    Type("オイル交換", "入金額1", "5000");
    std::vector<std::string> before = Stored(kShown);
    // Sorted because the restored records can come back in a different order.
    std::sort(before.begin(), before.end());
    exchange::BackupToolOptions backup;
    backup.start_dir = Workspace::StartDir();
    backup.file = Workspace::StartDir() / "all.CSV";
    // The backup of the whole ledger directory is written to all.CSV in the start directory with
    // the fixed clock.
    exchange::BackupLedgerDirectory(backup, clock_);

    // Three scripted answers for ReSt1Click: the file to restore, Yes to go ahead, and Ok to the
    // closing message.
    questions_.Then(std::optional<std::filesystem::path>(backup.file))
        .Then(Answer::Yes)
        .Then(Answer::Ok);
    form.ReSt1Click();
    // The restored records are other rows; the cycle after the restore finds
    // them by their invoices' values and imports nothing twice.
    std::vector<std::string> after = Stored(kShown);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    ExpectTotalsAreSums(kJan);
    // After the restore, one more start must find everything already imported and write nothing.
    const std::string files = Files();
    Restarted();
    EXPECT_EQ(Files(), files);
}

// Records left without a memory in RcImport.DB; the first cycle must match them to the invoices
// instead of importing again.
TEST_F(InvoicingImportTest, RecordsImportedBeforeTheMemoryExistedAreTakenOverNotDoubled) {
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    auto imported = [](const char* date, const char* title, const char* name, const char* billed,
                       const char* mode) {
        return Fields{{"売上日", date},     {"タイトル", title},  {"登録番号", "品川1"},
                      {"氏名", name},       {"車名", "カローラ"}, {"諸費用", "0"},
                      {"売上", billed},     {"請求合計", billed}, {"お預り", "0"},
                      {"売掛残金", billed}, {"残金合計", billed}, {"書込モード", mode}};
    };
    // As an earlier version left them: an imported record, one whose invoice
    // went, a hand-entered record that took an invoice and the same invoice
    // imported again beside it, and a closed month's record.
    AddRecord(imported("平成１５年０１月１０日", "車検", "山田", "30000", "1"));
    // Its invoice no longer exists, so the cycle removes this record.
    AddRecord(imported("平成１５年０１月１１日", "取消", "山田", "1000", "1"));
    // The hand-entered copy (empty mode) and the imported copy beside it collapse into one record;
    // the expected result keeps the hand-entered one.
    AddRecord(imported("平成１５年０１月１２日", "点検", "佐藤", "4000", ""));
    AddRecord(imported("平成１５年０１月１２日", "点検", "佐藤", "4000", "1"));
    // A December record of a closed month, which stays as it is.
    AddRecord(imported("平成１４年１２月２０日", "板金", "鈴木", "9000", "1"));
    WriteInvoices({Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 30000),
                   Invoice("平成１５年０１月１２日", "点検", "品川1", "佐藤", 4000)});
    Started();
    EXPECT_EQ(Stored({"売上日", "タイトル", "請求合計", "書込モード"}),
              (std::vector<std::string>{"平成１５年０１月１０日|車検|30000|1",
                                        "平成１５年０１月１２日|点検|4000|",
                                        "平成１４年１２月２０日|板金|9000|1"}));
    // The totals are rebuilt from the three remaining records.
    ExpectTotalsAreSums(kJan);
    const std::string files = Files();
    Restarted();
    EXPECT_EQ(Files(), files);
}

// The invoice amount changes and the write to the memory's table is refused; the record's new
// amount and the memory must then stay as they were together.
TEST_F(InvoicingImportTest, ARefusedWriteOfTheMemoryLeavesTheLedgerAsItWas) {
    AddTotals(kJan, 1);
    WriteInvoices({Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 30000)});
    Started();
    // The invoice changes; its record's new amount and the memory's new
    // digest go together or not at all.
    EditInvoices("UPDATE Request SET \"" + Cp932ToUtf8(sj("請求額")) + "\" = 45000;");
    // Every UPDATE of RcImport in RcImport.DB is refused from here on.
    Refuse("RcImport.DB", "RcImport", "UPDATE");
    // Files() leaves out Request.DB, so the invoice change made just above does not count against
    // the comparison below.
    const std::string files = Files();
    questions_.Then(Answer::Ok);
    ReceiveDataForm& form = Restarted();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("disk error"), std::string::npos) << Messages()[0];
    EXPECT_EQ(Files(), files);
    // The link falls back to 1, the state a later view can run the cycle from again, and the bulk
    // update flag is cleared.
    EXPECT_EQ(form.State().InvoicingLink, 1);
    EXPECT_EQ(form.State().BulkUpdate, 0);
}

// The payment is written through the fixture's connection, not the record events, and the invoice
// is then raised on the invoicing side.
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
    // Setting the link state to 2 and then viewing the first tab runs a cycle without a restart.
    form.MutableState().InvoicingLink = 2;
    form.SelectTab(1);
    // The new amount is taken while the payment stays: 残金合計 35000 is 45000 billed minus 10000
    // paid.
    EXPECT_EQ(Stored({"売上日", "請求合計", "入金額1", "入金日1", "残金合計", "書込モード"}),
              (std::vector<std::string>{
                  "平成１５年０１月１０日|45000|10000|平成１５年０１月２０日|35000|1"}));
    ExpectTotalsAreSums(kJan);
}

// A record paid in full is hidden by the 残金のみ filter, yet the cycle must still find it and update
// it instead of importing the invoice again.
TEST_F(InvoicingImportTest, TheCycleSeesRecordsTheBalanceFilterHides) {
    AddTotals(kJan, 1);
    WriteInvoices({Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 30000)});
    ReceiveDataForm& form = Started();
    // Paid in full: no balance left, so 残金のみ hides it.
    ledger_.First();
    ledger_.Edit();
    ledger_.SetText(sj("入金日1"), sj("平成１５年０１月２０日"));
    ledger_.SetInt(sj("入金額1"), 30000);
    // Both balances are set to 0 by hand, as a full payment leaves them.
    ledger_.SetInt(sj("残金合計"), 0);
    ledger_.SetInt(sj("売掛残金"), 0);
    ledger_.Post();
    // N7Click and then choosing 残金のみ turn the balance-only filter on; with the only record paid,
    // the view is empty.
    form.N7Click();
    form.ComboBox2Change(sj("残金のみ"));
    EXPECT_EQ(form.RecordCount(), 0);
    form.MutableState().InvoicingLink = 2;
    form.SelectTab(1);
    // Found and refilled, not imported a second time.
    EXPECT_EQ(Stored({"請求合計", "入金額1", "残金合計"}),
              (std::vector<std::string>{"30000|30000|0"}));
    // After the cycle the filter is still on and the view still empty.
    EXPECT_EQ(form.RecordCount(), 0);
    EXPECT_EQ(form.State().BalanceOnly, 1);
    ExpectTotalsAreSums(kJan);
}

TEST_F(InvoicingImportTest, ByNameAnInvoiceNeverOverwritesARecordHoldingAnother) {
    AddTotals(kJan, 1);
    // The Receive.INI lines are written before the first start, so the first cycle runs under
    // these settings.
    std::ofstream(Workspace::StartDir() / "Receive.INI") << "True\r\n0\r\n1\r\n";
    // One customer, two vehicles: the second invoice finds the first by name.
    WriteInvoices({Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 30000),
                   Invoice("平成１５年０１月１１日", "点検", "品川2", "山田", 8000)});
    Started();
    // Two records; the 車検 record keeps its own vehicle and amount though the 点検 invoice has the
    // same customer name.
    EXPECT_EQ(Stored({"タイトル", "登録番号", "請求合計", "書込モード"}),
              (std::vector<std::string>{"車検|品川1|30000|1", "点検|品川2|8000|1"}));
    ExpectTotalsAreSums(kJan);
}

// Each case starts from freshly created invoicing tables and checks which fee amounts, fee item
// names and model fields reach the ledger record.
TEST_F(InvoicingImportTest, DetailsAndFeeLinesComeWithDisplayedItemsOff) {
#ifdef _WIN32
    // The loop deletes the invoicing tables while the ledger's connection still has them open.
    GTEST_SKIP() << "removes the invoicing program's tables while the ledger holds them open, "
                    "which Windows does not allow";
#endif
    struct Case {
        const char* why;
        bool item_names_34_33;
        int fees;
        // The expected record as its eleven fields joined by '|', in the order named here.
        const char*
            expected;  // 諸費用1|諸費用2|諸費用3|諸費用4|諸費用7|諸費用8|項目8|項目9|項目10|型式|原動機型式
    };
    for (const Case& c : {
             // With seven fee rows, items 8 to 10 come from rows 35, 34 and 33; without the names
             // of rows 34 and 33 those two items repeat オイル; with three fee rows, 諸費用3, 諸費用4 and
             // items 9 and 10 stay empty.
             Case{"all rows", true, 7, "300|11|12|21|32|110|オイル|ワイパー|バッテリー|ABC|4A"},
             Case{"rows 34 and 33 without names", false, 7,
                  "300|11|12|21|32|110|オイル|オイル|オイル|ABC|4A"},
             Case{"three fee items", true, 3, "300|11|12|||110|オイル|||ABC|4A"},
         }) {
        SCOPED_TRACE(c.why);
        // remove_all also works when a file is missing, so the first iteration needs no special
        // case.
        std::filesystem::remove_all(Workspace::DataDir() / "Request.DB");
        std::filesystem::remove_all(Workspace::DataDir() / "ReExpense.db");
        // form_ is null only in the first iteration, so the January totals record is added once.
        if (form_ == nullptr) AddTotals(kJan, 1);
        // Receive.INI is rewritten before every start; 見積 is the fourth of its five lines.
        std::ofstream(Workspace::StartDir() / "Receive.INI")
            << "True\r\n0\r\n0\r\n見積\r\nFalse\r\n";
        Fields invoice = Invoice("平成１５年０１月１０日", "車検", "品川1", "山田", 30000);
        // The row-35 values fill several ledger fields at once, and 部品代34 and 作業工賃33 fill two
        // more.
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
        // The old form is dropped without writing its settings, so the Receive.INI written above
        // is the one the new form reads.
        form_.reset();
        Started();
        EXPECT_EQ(Stored({"諸費用1", "諸費用2", "諸費用3", "諸費用4", "諸費用7", "諸費用8",
                          "諸費用項目8", "諸費用項目9", "諸費用項目10", "型式", "原動機型式"}),
                  (std::vector<std::string>{c.expected}));
    }
}

// A Request.DB that is missing or is not a database must produce one message naming the file,
// leave the ledger alone and turn the link off.
TEST_F(InvoicingImportTest, AnInvoicingTableThatCannotBeReadLeavesTheLedgerAndTheLinkGoes) {
    AddTotals(kJan, 1);
    AddRecord({{"売上日", "平成１５年０１月０５日"}, {"氏名", "山田"}, {"書込モード", "1"}});
    struct Case {
        const char* why;
        const char* request_db;  // nullptr: missing
    };
    // The second case writes plain text where the database file should be.
    for (const Case& c : {Case{"missing", nullptr}, Case{"not a table", "garbage bytes here"}}) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(Workspace::DataDir() / "Request.DB");
        if (c.request_db != nullptr)
            std::ofstream(Workspace::DataDir() / "Request.DB") << c.request_db;
        // The scripted questions are replaced each iteration, so the message count and the one Ok
        // answer belong to this case only.
        questions_ = testing::ScriptedQuestions();
        questions_.Then(Answer::Ok);
        form_.reset();
        ReceiveDataForm& form = Started();
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find("Request.DB"), std::string::npos) << Messages()[0];
        // Link state 0 means the cycle no longer runs in this form.
        EXPECT_EQ(form.State().InvoicingLink, 0);
        EXPECT_EQ(Stored({"氏名", "書込モード"}), (std::vector<std::string>{"山田|1"}));
        // Opening a missing table must not create it.
        EXPECT_EQ(std::filesystem::exists(Workspace::DataDir() / "Request.DB"),
                  c.request_db != nullptr);
        // The window works on without the link.
        EXPECT_EQ(form.RecordCount(), 1);
        // Viewing the first tab again neither retries the import nor shows a second message.
        form.SelectTab(1);
        EXPECT_EQ(Messages().size(), 1u);
    }
}

// Every INSERT into the ledger's table is refused, so the first cycle cannot add the new invoice's
// record.
TEST_F(InvoicingImportTest, ARefusedWriteLeavesTheMonthAsItWas) {
    AddTotals(kJan, 1);
    AddRecord({{"売上日", "平成１５年０１月０５日"},
               {"タイトル", "古い"},
               {"氏名", "山田"},
               {"書込モード", "1"}});
    WriteInvoices({Invoice("平成１５年０１月１０日", "車検", "品川1", "佐藤", 30000)});
    // The refusal is installed before the form starts, so it hits the very first cycle.
    Refuse("receive.DB", "receive", "INSERT");
    questions_.Then(Answer::Ok);
    ReceiveDataForm& form = Started();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("disk error"), std::string::npos) << Messages()[0];
    // The old import is not undone either; the next view tries again.
    EXPECT_EQ(Stored({"タイトル", "氏名"}), (std::vector<std::string>{"古い|山田"}));
    // The link is still 1, so the next view tries the import again.
    EXPECT_EQ(form.State().InvoicingLink, 1);
    EXPECT_EQ(form.RecordCount(), 1);
    EXPECT_EQ(form.State().BulkUpdate, 0);
    // Bulk update and hold-totals are both cleared after the failure, and the totals still equal
    // the sums.
    EXPECT_EQ(form.State().HoldTotals, 0);
    ExpectTotalsAreSums(kJan);
}

// The title word that keeps invoices out is changed twice, once while viewing a closed month and
// once on the open month.
TEST_F(InvoicingImportTest, TheNotToImportWordImportsTheSelectedOpenMonthAgain) {
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    WriteInvoices({Invoice("平成１５年０１月１０日", "見積", "品川1", "山田", 30000),
                   Invoice("平成１５年０１月１１日", "仮　点検", "品川2", "佐藤", 8000)});
    ReceiveDataForm& form = Started();
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"仮　点検"}));

    // On a closed month the word is kept and the next open month's view uses it.
    form.SelectTab(2);
    // ThenText supplies 仮 as the typed answer to N12Click's input box.
    questions_.ThenText(sj("仮"));
    form.N12Click();
    ASSERT_EQ(questions_.AskedList().size(), 1u);
    // The request the input box got is checked for its caption, prompt and the current word as its
    // initial text.
    const auto request = std::any_cast<InputRequest>(questions_.AskedList()[0].request);
    EXPECT_EQ(Cp932ToUtf8(request.caption), "名称の変更（不取込）");
    EXPECT_EQ(Cp932ToUtf8(request.prompt), "取り込まない名称を入力してください。");
    EXPECT_EQ(Cp932ToUtf8(request.initial), "見積");
    // On a closed month the word is stored but nothing is imported yet; the link state becomes 2,
    // so the next view of the open month runs the cycle.
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"仮　点検"}));
    EXPECT_EQ(form.State().InvoicingLink, 2);
    form.SelectTab(1);
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"見積"}));

    // On the open month at once; closed without OK nothing changes.
    questions_.ThenText(sj("見積"));
    // On the open month the change applies at once.
    form.N12Click();
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"仮　点検"}));
    // A closed input box leaves the word as 見積 and runs nothing.
    questions_.ThenClosed();
    form.N12Click();
    EXPECT_EQ(Cp932ToUtf8(form.State().NoImportTitle), "見積");
    EXPECT_TRUE(Messages().empty());
    ExpectTotalsAreSums(kJan);
}

// The settlement day moves the open period; the invoices of the new period must come in and those
// of the old one go.
TEST_F(InvoicingImportTest, TheSettlementDayImportsTheNewPeriods) {
    AddTotals(kDec, 2);
    AddTotals(kJan, 1);
    WriteInvoices({Invoice("平成１５年０１月１０日", "点検", "品川2", "佐藤", 8000),
                   Invoice("平成１４年１２月２５日", "車検", "品川1", "山田", 30000),
                   Invoice("平成１５年０１月２５日", "板金", "品川3", "鈴木", 5000)});
    ReceiveDataForm& form = Started();
    // With day 0 only January invoices count, so the 12/25 one is left out.
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"点検", "板金"}));

    ASSERT_TRUE(ledger_.Locate(sj("タイトル"), {sj("点検")}, false));
    // Day 20: the period 12/21–01/20 takes in 12/25 and leaves out 01/25.
    form.Settle5Click();  // day 20: January runs from 12/21 to 01/20
    EXPECT_EQ(form.State().SettleDay, 20);
    EXPECT_EQ(form.View().tab_index, 1);
    EXPECT_EQ(Cp932ToUtf8(form.State().TabPeriodStart[1]), "平成１４年１２月２１日");
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"点検", "車検"}));
    EXPECT_EQ(form.RecordCount(), 2);
    // The ledger cursor stays on the record that was current before the change.
    EXPECT_EQ(Cp932ToUtf8(ledger_.Text(sj("タイトル"))), "点検");  // still current
    EXPECT_TRUE(Messages().empty());

    // A refused write: the day, the periods and the records stay.
    Refuse("receive.DB", "receive", "DELETE");
    questions_.Then(Answer::Ok);
    // After the refused write, the day, the period start, the records and link state 3 are all
    // unchanged.
    form.Settle1Click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(form.State().SettleDay, 20);
    EXPECT_EQ(Cp932ToUtf8(form.State().TabPeriodStart[1]), "平成１４年１２月２１日");
    EXPECT_EQ(Stored({"タイトル"}), (std::vector<std::string>{"点検", "車検"}));
    EXPECT_EQ(form.RecordCount(), 2);
    EXPECT_EQ(form.State().InvoicingLink, 3);
}

// The second invoice's bill and deposit are 2,000,000,000 each. Each fits below the 32-bit maximum
// of 2,147,483,647, but together they come to 4,000,000,000. The one message names that customer,
// and the 佐藤 invoice is not imported either.
TEST_F(InvoicingImportTest, AnInvoiceTooLargeForAnAmountIsRefusedAndNothingIsImported) {
    AddTotals(kJan, 1);
    // The first invoice is valid on its own, so an empty ledger afterwards shows the whole cycle
    // was refused.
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

// ---- Random days of a shop -------------------------------------------------

// Invoices appear, change and go on the invoicing side; the clerk pays, types
// dates, kinds and marks and enters jobs for the same vehicles; the program
// starts again, months are closed and the settlement day changes. After each
// step every invoice of the open period is in one record, the closed months
// are as they were closed, what the clerk typed is there, a start that finds
// nothing new writes nothing, and the open month's totals are its sums.
// RAVELTO_IMPORT_STEPS sets the number of steps (default 200).
class InvoicingImportDaysTest : public InvoicingImportTest {
  protected:
    // The test's own copy of each Request row, keyed in invoices_ by its SQLite rowid; date,
    // title, registration and name are kept as stored so they can be compared with the ledger's
    // text.
    struct Invoice {
        // The Request rowid, which ChangeInvoice and WithdrawInvoice use in their SQL.
        int64_t row = 0;
        std::string date, title, reg_no, name;  // CP932
        int billed = 0;
        // Titles starting with 見積 stay out while the not-to-import word is unchanged.
        bool excluded = false;  // titled 見積…
        // Only a seen invoice can be frozen by a closing.
        bool seen = false;      // a cycle ran since it was written
        // Frozen by a closing: the values its closed record keeps.
        bool frozen = false;
        // The key the closed record keeps, which Check looks up instead of the current key.
        std::string frozen_key;
    };
    struct Vehicle {
        const char* reg_no;
        const char* name;
    };
    // The first two vehicles share the name 山田, so invoices of one customer with two vehicles
    // appear.
    static constexpr Vehicle kVehicles[] = {
        {"品川1", "山田"}, {"品川2", "山田"}, {"練馬3", "佐藤"}, {"足立4", "鈴木"}};

    // The seed is fixed, so a failing step number names the same run every time.
    std::mt19937 rng_{20030115};
    // A uniform draw from 0 to n-1; callers always pass n of at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // The month that is open, starting with December 2002 to match AddTotals(kDec, 1) in the test;
    // Close advances it.
    int year_ = 2002, month_ = 12;
    std::map<int64_t, Invoice> invoices_;
    // Each new invoice takes a new number, so no two invoices share a key.
    int next_title_ = 1;
    // The invoicing side changed since the last cycle; the view changed
    // since its totals were last rebuilt.
    bool dirty_ = false;
    // Set after a settlement-day change, when the totals need not match the view until the next
    // start rebuilds them.
    bool view_moved_ = false;
    // Kept so Restart can name the step in its messages.
    int step_ = 0;
    // Closed records (every field) and closed totals records, by row.
    std::map<int64_t, std::string> closed_records_, closed_totals_;
    // What the clerk typed, by record and field.
    std::map<int64_t, std::map<int, std::string>> typed_;

    // The identity Check looks records up by: date, title, registration number and name, joined by
    // '|'.
    std::string Key(const std::string& date, const std::string& title, const std::string& reg_no,
                    const std::string& name) {
        return date + "|" + title + "|" + reg_no + "|" + name;
    }

    // Every record of a table, by row: its fields joined.
    std::map<int64_t, std::string> Rows(const store::TableDef& def) {
        store::Database other(Workspace::DataDir());
        store::Table& t = other.Open(def);
        std::map<int64_t, std::string> out;
        for (int i = 1; i <= t.RecordCount(); ++i) {
            const store::Record r = t.ReadAt(i);
            std::string line;
            for (size_t f = 0; f < r.FieldCount(); ++f)
                line += r.Text(static_cast<int>(f)) + "|";
            out[r.RowId()] = line;
        }
        return out;
    }

    // The first 16 bytes of the era date of the open month's first day; Close compares it with
    // SelectedMonthLabel and Check uses it as a filter prefix.
    std::string OpenLabel() const { return DateToEraString({year_, month_, 1}).substr(0, 16); }

    // A date of the open period.
    std::string DateInPeriod() {
        const ReceiveDataForm& form = *form_;
        const int day = form.State().SettleDay;
        if (day > 0 && Pick(3) == 0) {
            const int y = month_ == 1 ? year_ - 1 : year_, m = month_ == 1 ? 12 : month_ - 1;
            return DateToEraString({y, m, std::min(28, day + 1 + Pick(28 - day))});
        }
        const int last = day > 0 ? day : 27;
        return DateToEraString({year_, month_, 1 + Pick(last)});
    }

    // For a settlement day the date strings are compared as bytes against the period bounds the
    // form shows, which keeps date order for dates of one era with two-digit fields.
    bool InOpenPeriod(const std::string& date) const {
        const ReceiveDataForm& form = *form_;
        if (form.State().SettleDay == 0) return date.starts_with(OpenLabel());
        return date >= form.State().TabPeriodStart[1] && date <= form.State().TabPeriodEnd[1];
    }

    // Called after anything that runs a cycle; every invoice written so far has then been seen.
    void Seen() {
        for (auto& [row, inv] : invoices_)
            inv.seen = true;
    }

    // Any SQL change on the invoicing side marks the state dirty until the next cycle.
    void Exec(const std::string& sql) {
        EditInvoices(sql);
        dirty_ = true;
    }
    // A quoted UTF-8 column name for the SQL that EditInvoices runs.
    std::string Col(const char* field) { return "\"" + Cp932ToUtf8(sj(field)) + "\""; }

    // One invoice in eight is titled 見積 and so left out; the amount is a whole 1000 from 1000 to
    // 50000.
    void NewInvoice() {
        const Vehicle& v = kVehicles[Pick(4)];
        Invoice inv;
        inv.date = DateInPeriod();
        inv.excluded = Pick(8) == 0;
        inv.title = sj(inv.excluded ? "見積" : "作業") + std::to_string(next_title_++);
        inv.reg_no = sj(v.reg_no);
        inv.name = sj(v.name);
        inv.billed = 1000 * (1 + Pick(50));
        store::TableDef request = exchange::RequestTable();
        request.foreign = false;
        {
            // The connection exists only inside this block; the rowid is read after Post, before
            // it goes.
            store::Database sibling(Workspace::DataDir());
            store::Table& r = sibling.Open(request);
            r.Append();
            r.SetText(sj("作成日"), inv.date);
            r.SetText(sj("タイトル"), inv.title);
            r.SetText(sj("自動車登録番号"), inv.reg_no);
            r.SetText(sj("氏名"), inv.name);
            r.SetInt(sj("請求額"), inv.billed);
            r.SetInt(sj("お預り"), 0);
            r.SetInt(sj("車検合計"), 0);
            r.Post();
            inv.row = r.RowId();
        }
        invoices_[inv.row] = inv;
        dirty_ = true;
    }

    // A uniformly chosen invoice, or null when there is none; the pointer is valid until that
    // entry is erased.
    Invoice* AnyInvoice() {
        if (invoices_.empty()) return nullptr;
        auto it = invoices_.begin();
        std::advance(it, Pick(static_cast<int>(invoices_.size())));
        return &it->second;
    }

    // Raising by 500 keeps billed equal to the stored amount, which Check compares once a cycle
    // has run.
    void ChangeInvoice() {
        Invoice* inv = AnyInvoice();
        if (inv == nullptr) return;
        inv->billed += 500;
        Exec("UPDATE Request SET " + Col("請求額") + " = " + std::to_string(inv->billed) +
             " WHERE rowid = " + std::to_string(inv->row) + ";");
    }

    // The row is deleted first and the entry erased last, because inv points into the map entry
    // that erase destroys.
    void WithdrawInvoice() {
        Invoice* inv = AnyInvoice();
        if (inv == nullptr) return;
        Exec("DELETE FROM Request WHERE rowid = " + std::to_string(inv->row) + ";");
        invoices_.erase(inv->row);
    }

    // A record of the open view that the clerk may type into: not closed.
    bool MoveToOpenRecord() {
        ReceiveDataForm& form = *form_;
        const int count = form.RecordCount();
        if (count == 0) return false;
        const int at = 1 + Pick(count);
        if (!form.RecordEvents()->MoveTo(at)) return false;
        return closed_records_.count(ledger_.RowId()) == 0;
    }

    // Returns false without touching the record when the field cannot be edited.
    bool TypeField(const char* field, const std::string& text) {
        LedgerRecordEvents& e = *form_->RecordEvents();
        const int index = ledger_.FieldIndex(sj(field));
        if (!e.FieldEditable(index)) return false;
        e.FieldKey(index);
        e.CommitField(index, text);
        e.FieldExit(index);
        return true;
    }

    // One of four edits on an open record; when any of its fields cannot be edited, the whole edit
    // is cancelled, so no half-typed record is saved.
    void ClerkTypes() {
        if (!MoveToOpenRecord()) return;
        const int64_t id = ledger_.RowId();
        std::vector<std::pair<const char*, std::string>> typed;
        switch (Pick(4)) {
            case 0:
                typed = {{"入金日1", DateInPeriod()},
                         {"入金額1", std::to_string(100 * (1 + Pick(90)))}};
                break;
            case 1:
                typed = {{"お預り日", DateInPeriod()}};
                break;
            case 2:
                typed = {{"合計請求不含", "True"}};
                break;
            default:
                typed = {{"入金1種別", sj("現金")}};
        }
        // The clerk's fields are typed in the order listed, the date before the amount.
        for (const auto& [field, text] : typed)
            if (!TypeField(field, text)) {
                ledger_.Cancel();
                return;
            }
        // Saving must leave the cursor on the same record, or the texts recorded below would
        // belong to another row.
        ASSERT_TRUE(form_->RecordEvents()->NavigatorClick(NavButton::Post));
        ASSERT_EQ(ledger_.RowId(), id);
        for (const auto& [field, text] : typed) {
            const int index = ledger_.FieldIndex(sj(field));
            // The value recorded is the text the ledger holds after posting, which may differ from
            // what was typed.
            typed_[id][index] = ledger_.Text(index);
        }
    }

    // A job typed in for one of the vehicles, titled like one of its
    // invoices or not, billed or not.
    void ClerkEntersJob() {
        ReceiveDataForm& form = *form_;
        const Vehicle& v = kVehicles[Pick(4)];
        std::string title = sj("手入力");
        for (const auto& [row, inv] : invoices_)
            if (inv.reg_no == sj(v.reg_no) && Pick(2) == 0) title = inv.title;
        LedgerRecordEvents& e = *form.RecordEvents();
        ASSERT_TRUE(e.NavigatorClick(NavButton::Insert));
        const int day = form.State().SettleDay;
        // The date is the settlement day, or the 28th, of the open month, so with day d > 0 the
        // job falls on the last day of the period.
        ASSERT_TRUE(TypeField("売上日", DateToEraString({year_, month_, day > 0 ? day : 28})));
        ASSERT_TRUE(TypeField("氏名", sj(v.name)));
        ASSERT_TRUE(TypeField("登録番号", sj(v.reg_no)));
        ASSERT_TRUE(TypeField("タイトル", title));
        // Half of the jobs carry an amount of 7000; the rest are left without one.
        if (Pick(2) == 0) {
            ASSERT_TRUE(TypeField("売上", "7000"));
        }
        ASSERT_TRUE(e.NavigatorClick(NavButton::Post));
    }

    // A start is quiet when nothing changed on the invoicing side and the view did not move; then
    // not a byte of the ledger files may change, and every totals row must read as before.
    void Restart() {
        const bool quiet = !dirty_ && !view_moved_;
        const std::string files = Files();
        const std::map<int64_t, std::string> totals = Rows(ledger::TotalsTable());
        Restarted();
        Seen();
        if (quiet) {
            EXPECT_EQ(Files(), files) << "a start without changes wrote";
            for (const auto& [row, line] : Rows(ledger::TotalsTable()))
                EXPECT_EQ(Cp932ToUtf8(line), Cp932ToUtf8(totals.count(row) ? totals.at(row) : ""))
                    << "step " << step_;
        }
        // The start ran a cycle, so both flags start over.
        dirty_ = view_moved_ = false;
    }

    void Close() {
        ReceiveDataForm& form = *form_;
        // The first tab is shown before closing, so the closing works on the open month.
        form.SelectTab(1);
        // What the open period holds now is what the closed month keeps.
        for (auto& [row, inv] : invoices_)
            if (!inv.excluded && !inv.frozen && inv.seen && InOpenPeriod(inv.date)) {
                inv.frozen = true;
                inv.frozen_key = Key(inv.date, inv.title, inv.reg_no, inv.name);
            }
        // The Yes answers the closing confirmation, which must be the one new message.
        questions_.Then(Answer::Yes);
        const size_t asked = Messages().size();
        form.Button1Click();
        ASSERT_EQ(Messages().size(), asked + 1) << Messages().back();
        if (++month_ == 13) {
            month_ = 1;
            ++year_;
        }
        // The form's label for the month now open must equal the one the test worked out.
        ASSERT_EQ(form.State().SelectedMonthLabel, OpenLabel());
        // Every record outside the new month is closed now.
        const std::map<int64_t, std::string> all = Rows(ledger::ReceiveTable());
        std::set<int64_t> open;
        for (int n = 1; n <= ledger_.RecordCount(); ++n)
            open.insert(ledger_.ReadAt(n).RowId());
        // With the balance-only filter on, records of the open month are hidden from the view and
        // would wrongly count as closed, so none are added to closed_records_ then.
        if (form.State().BalanceOnly == 0)
            for (const auto& [row, line] : all)
                if (open.count(row) == 0 && closed_records_.count(row) == 0)
                    closed_records_[row] = line;
        for (const auto& [row, line] : Rows(ledger::TotalsTable()))
            if (line.ends_with("|2|") && closed_totals_.count(row) == 0) closed_totals_[row] = line;
        Seen();
        dirty_ = false;
        view_moved_ = false;
    }

    // A settlement-day change must show no message; it runs a cycle, so every invoice is seen, and
    // view_moved_ keeps Check from testing the totals until a start rebuilds them.
    void ChangeSettleDay() {
        const int days[] = {0, 5, 10, 15, 20, 25};
        const size_t asked = Messages().size();
        form_->SettleDayClick(days[Pick(6)]);
        ASSERT_EQ(Messages().size(), asked) << Messages().back();
        Seen();
        dirty_ = false;
        view_moved_ = true;
    }

    // All checks read the files through a fresh connection; a broken closed record stops the step
    // at once with ASSERT.
    void Check(int step) {
        step_ = step;
        SCOPED_TRACE("step " + std::to_string(step));
        const std::map<int64_t, std::string> records = Rows(ledger::ReceiveTable());
        // Closed months as they were closed.
        for (const auto& [row, line] : closed_records_) {
            ASSERT_EQ(records.count(row), 1u) << "a closed record went";
            ASSERT_EQ(records.at(row), line) << "a closed record changed";
        }
        const std::map<int64_t, std::string> totals = Rows(ledger::TotalsTable());
        for (const auto& [row, line] : closed_totals_)
            ASSERT_EQ(totals.at(row), line) << "a closed month's totals changed";

        // Each invoice in one record.
        store::Database other(Workspace::DataDir());
        store::Table& t = other.Open(ledger::ReceiveTable());
        std::map<std::string, std::vector<int32_t>> by_key;
        for (int i = 1; i <= t.RecordCount(); ++i) {
            const store::Record r = t.ReadAt(i);
            by_key[Key(r.Text(sj("売上日")), r.Text(sj("タイトル")), r.Text(sj("登録番号")),
                       r.Text(sj("氏名")))]
                .push_back(r.Int(sj("請求合計")));
        }
        // excluded: no record; frozen: exactly one under its closed key; clean and in the open
        // period: exactly one, with the current amount; any other invoice may have at most one
        // record.
        for (const auto& [row, inv] : invoices_) {
            const std::string key = Key(inv.date, inv.title, inv.reg_no, inv.name);
            const auto it = by_key.find(inv.frozen ? inv.frozen_key : key);
            const size_t count = it == by_key.end() ? 0 : it->second.size();
            const std::string what = Cp932ToUtf8(inv.title);
            if (inv.excluded) {
                EXPECT_EQ(count, 0u) << what;
            } else if (inv.frozen) {
                EXPECT_EQ(count, 1u) << what << " of a closed month";
            } else if (!dirty_ && InOpenPeriod(inv.date)) {
                ASSERT_EQ(count, 1u) << what;
                EXPECT_EQ(it->second[0], inv.billed) << what;
            } else {
                EXPECT_LE(count, 1u) << what;
            }
        }

        // What the clerk typed.
        for (const auto& [id, fields] : typed_) {
            ASSERT_EQ(records.count(id), 1u) << "a record the clerk typed into went";
            // t has no filter yet at this point; the totals check below sets one, so the order of
            // these checks must stay.
            store::Table& l = t;
            for (int i = 1; i <= l.RecordCount(); ++i) {
                const store::Record r = l.ReadAt(i);
                if (r.RowId() != id) continue;
                for (const auto& [field, text] : fields)
                    EXPECT_EQ(r.Text(field), text) << Cp932ToUtf8(l.Def().fields[field].name);
            }
        }

        // The open month's totals are the sums of its view.
        if (!view_moved_) {
            const ReceiveDataForm& form = *form_;
            std::string filter;
            // Day 0 filters on the month label; otherwise on the period bounds the form shows.
            if (form.State().SettleDay == 0)
                filter = sj("(売上日 = '") + OpenLabel() + "*')";
            else
                filter = sj("(売上日 >= '") + form.State().TabPeriodStart[1] +
                         sj("') and (売上日 <= '") + form.State().TabPeriodEnd[1] + "')";
            t.SetFilter(filter);
            t.SetFiltered(true);
            store::Table& m = other.Open(ledger::TotalsTable());
            m.SetFilter(sj("(売上日 = '") + OpenLabel() + "*')");
            m.SetFiltered(true);
            // The totals record is always found by the month label, even under a settlement day.
            ASSERT_EQ(m.RecordCount(), 1);
            int64_t billed = 0, balance = 0, paid = 0;
            for (int i = 1; i <= t.RecordCount(); ++i) {
                const store::Record r = t.ReadAt(i);
                billed += r.Int(sj("請求合計"));
                balance += r.Int(sj("残金合計"));
                // Payments are added as int64_t, as in ExpectTotalsAreSums.
                paid += int64_t{r.Int(sj("お預り"))} + r.Int(sj("入金額1")) + r.Int(sj("入金額2"));
            }
            EXPECT_EQ(m.ReadAt(1).Int(sj("請求合計")), billed);
            EXPECT_EQ(m.ReadAt(1).Int(sj("残金合計")), balance);
            EXPECT_EQ(m.ReadAt(1).Int(sj("入金額")), paid);
        }
    }
};

// December starts open with empty invoicing tables, written so that the first start can open them.
TEST_F(InvoicingImportDaysTest, EveryInvoiceIsInOneRecordWhateverTheDaysBring) {
    int steps = 200;
    // A value that is not a number gives 0 steps.
    if (const char* env = std::getenv("RAVELTO_IMPORT_STEPS")) steps = std::atoi(env);
    AddTotals(kDec, 1);
    WriteInvoices({});
    Started();
    // The loop stops at the first fatal failure, so later steps do not pile up follow-on errors.
    for (int step = 1; step <= steps && !HasFatalFailure(); ++step) {
        // Out of 100: 20 new invoices, 10 changes, 6 withdrawals, 16 clerk edits, 8 hand-entered
        // jobs, 28 restarts, 5 closings and 7 settlement-day changes.
        const int what = Pick(100);
        if (what < 20)
            NewInvoice();
        else if (what < 30)
            ChangeInvoice();
        else if (what < 36)
            WithdrawInvoice();
        else if (what < 52)
            ClerkTypes();
        else if (what < 60)
            ClerkEntersJob();
        else if (what < 88)
            Restart();
        else if (what < 93)
            Close();
        else
            ChangeSettleDay();
        // Every step, including one that did nothing, is followed by the full set of checks.
        Check(step);
    }
}

}  // namespace
}  // namespace ravelto::ledgerwin
