// The lookup of a customer's vehicle in the inspection program's INDATA.db
// from the ledger window's five customer and vehicle fields.

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/exchange/inspection_lookup.h"
#include "core/exchange/inspection_tables.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_form_test.h"
#include "support/postal_lines.h"
#include "support/workspace.h"

namespace ravelto::testing {
namespace {

namespace fs = std::filesystem;
namespace rcv = ledger::rcv;

// One row of the inspection table as the tests write it, kept as UTF-8 literals.
struct Vehicle {
    const char* reading;
    const char* user;
    const char* address;
    const char* reg_no;
    const char* car;
    const char* phone;
};

// 大野 owns two vehicles at one address and phone, so a lookup by name or phone matches two rows; 川口
// has one. Their order gives row ids 1 to 3.
const Vehicle kVehicles[] = {
    {"ｵｵﾉﾏｻｷ", "大野正樹", "東京都品川区東大井１－２－３", "品川500あ1234", "プリウス",
     "03-3471-0001"},
    {"ｵｵﾉﾏｻｷ", "大野正樹", "東京都品川区東大井１－２－３", "品川300さ8888", "タント",
     "03-3471-0001"},
    {"ｶﾜｸﾞﾁｶｽﾞｺ", "川口和子", "東京都大田区大森北２－１", "品川500い5678", "セレナ",
     "03-3761-0002"},
};

// Writes INDATA.db (and Expense.DB) as the inspection program does.
void WriteInspectionTables(bool with_expense = true) {
    store::TableDef indata = exchange::IndataTable();
    store::TableDef expense = exchange::InspectionExpenseTable();
    // Both definitions have foreign cleared so this test's own database creates and writes them.
    indata.foreign = expense.foreign = false;
    store::Database own(Workspace::DataDir());
    store::Table& t = own.Open(indata);
    for (const Vehicle& v : kVehicles) {
        t.Append();
        t.SetText(sj("使用者ふりがな"), sj(v.reading));
        t.SetText(sj("使用者"), sj(v.user));
        t.SetText(sj("使用者住所"), sj(v.address));
        t.SetText(sj("自動車登録番号"), sj(v.reg_no));
        t.SetText(sj("車名"), sj(v.car));
        t.SetText(sj("電話番号"), sj(v.phone));
        t.Post();
    }
    // With false the expense table is never created, which the missing-table test relies on.
    if (with_expense) own.Open(expense);
}

class InspectionLookupTest : public LedgerFormTest {
  protected:
    // The fixture date is in January 2003, the month of the second totals record.
    InspectionLookupTest() : LedgerFormTest({2003, 1, 20}) {
        // An empty program file in the start directory is enough for the lookup to be offered; the
        // test for a missing program removes it.
        std::ofstream(Workspace::StartDir() / "Tessaro.exe") << "";
        // The postal file lists both 大井 and 東大井, so an address in 東大井 must get 1400011 rather than
        // the 大井 code.
        WriteFileBytes(Workspace::StartDir() / "KEN_ALL.CSV",
                       // 大井 occurs in 東大井 too: the code is 東大井's.
                       KenFile({KenLine("1400014", "東京都", "品川区", "大井"),
                                KenLine("1400011", "東京都", "品川区", "東大井"),
                                KenLine("1430016", "東京都", "大田区", "大森北")}));
        // December has write mode 2 and January mode 1; the tests treat tab 2 as the closed month.
        Add(totals_, {{"売上日", sj("平成１４年１２月")}, {"書込モード", "2"}});
        Add(totals_, {{"売上日", sj("平成１５年０１月")}, {"書込モード", "1"}});
        Add(ledger_, {{"売上日", sj("平成１４年１２月")}, {"氏名", sj("大野")}});
        // The January record is the current one, and its 登録番号 品川300 is the value the second list
        // opens with.
        Add(ledger_, {{"売上日", sj("平成１５年０１月")},
                      {"氏名", sj("大野")},
                      {"登録番号", sj("品川300")}});
    }

    const CarFormRequest& LastRequest() const {
        // The cast throws if the last question asked was not a car-form request.
        return std::any_cast<const CarFormRequest&>(questions_.AskedList().back().request);
    }
    std::string Field(int field) const { return Cp932ToUtf8(ledger_.Text(field)); }
};

TEST_F(InspectionLookupTest, EachFieldOpensTheDialogOnItsOwnKeyBesideTheRegistrationNumber) {
    WriteInspectionTables();
    const struct {
        int field;
        const char* label;
        const char* key;
    } cases[] = {
        {rcv::kFurigana, "ふりがな", "使用者ふりがな"}, {rcv::kName, "氏名", "使用者"},
        {rcv::kRegNo, "登録番号", "自動車登録番号"},    {rcv::kCarName, "車名", "車名"},
        {rcv::kPhone, "電話番号", "電話番号"},
    };
    for (const auto& c : cases) {
        // An empty result closes the dialog without a choice, so the five double-clicks leave the
        // record unchanged.
        questions_.Then(CarFormResult{});
        Started().InspectionDblClick(c.field);
        ASSERT_EQ(questions_.AskedList().back().kind, "car-form");
        const CarFormRequest& r = LastRequest();
        EXPECT_EQ(r.label1, sj(c.label));
        EXPECT_EQ(r.first_key, sj(c.key));
        // The first value is whatever the clicked field holds in the current record.
        EXPECT_EQ(r.first_value, ledger_.Text(c.field));
        EXPECT_EQ(r.label3, sj("自動車登録番号"));
        EXPECT_EQ(r.second_key, sj("自動車登録番号"));
        EXPECT_EQ(r.second_value, sj("品川300"));
    }
    // Closed without a choice: the record is as it was.
    EXPECT_EQ(ledger_.GetState(), store::State::Browse);
    // Five double-clicks create the dialog only once.
    EXPECT_EQ(Started().State().LookupDialogCreated, 1);
}

TEST_F(InspectionLookupTest, OkCopiesTheVehicleWithThePostalCodeOfItsAddressAndLeavesItUnposted) {
    WriteInspectionTables();
    // As these tests read CarFormResult: OK pressed, no list choice, row 2, which is 大野's タント.
    questions_.Then(CarFormResult{true, false, 2});
    Started().InspectionDblClick(rcv::kName);
    ASSERT_EQ(ledger_.GetState(), store::State::Edit);
    EXPECT_EQ(Field(rcv::kName), "大野正樹");
    EXPECT_EQ(Field(rcv::kFurigana), "ｵｵﾉﾏｻｷ");
    EXPECT_EQ(Field(rcv::kRegNo), "品川300さ8888");
    EXPECT_EQ(Field(rcv::kCarName), "タント");
    EXPECT_EQ(Field(rcv::kPhone), "03-3471-0001");
    EXPECT_EQ(Field(rcv::kAddress), "東京都品川区東大井１－２－３");
    // The postal code comes from the address through the postal file, matched on 東大井.
    EXPECT_EQ(Field(rcv::kPostCode), "1400011");
    ledger_.Cancel();

    // OK on a record whose vehicle the table does not hold: the first record
    // is current but nobody chose it, so nothing is copied.
    ledger_.Edit();
    ledger_.SetText(rcv::kName, sj("山田"));
    ledger_.Post();
    // Row 1 is current, but 山田 matches no vehicle, so OK copies nothing and the record stays in
    // browse.
    questions_.Then(CarFormResult{true, false, 1});
    Started().InspectionDblClick(rcv::kName);
    EXPECT_EQ(ledger_.GetState(), store::State::Browse);
    EXPECT_EQ(Field(rcv::kName), "山田");

    // A choice in a list without OK writes only the two bound fields.
    ledger_.Edit();
    ledger_.SetText(rcv::kName, sj("大野"));
    ledger_.Post();
    // A list choice without OK, on row 3, writes only the car name and registration number and
    // leaves the name and address as they were.
    questions_.Then(CarFormResult{false, true, 3});
    Started().InspectionDblClick(rcv::kCarName);
    ASSERT_EQ(ledger_.GetState(), store::State::Edit);
    EXPECT_EQ(Field(rcv::kCarName), "セレナ");
    EXPECT_EQ(Field(rcv::kRegNo), "品川500い5678");
    EXPECT_EQ(Field(rcv::kName), "大野");
    EXPECT_EQ(Field(rcv::kAddress), "");
}

TEST_F(InspectionLookupTest, TheSecondListFollowsRcCarFormIni) {
    WriteInspectionTables();
    const struct {
        const char* line;
        const char* key;
        const char* ledger_field;
    } cases[] = {
        {"使用者ふりがな", "使用者ふりがな", "ふりがな"},
        {"所有者", "所有者", ""},
        {"自動車登録番号", "自動車登録番号", "登録番号"},
        {"車名", "車名", "車名"},
        {"", "自動車登録番号", "登録番号"},
    };
    for (const auto& c : cases) {
        // The first line of RcCarForm.INI picks the second list's key and the ledger field bound
        // to it; 所有者 binds to no field, and an empty line falls back to the registration number.
        std::ofstream(Workspace::StartDir() / exchange::kCarFormFile, std::ios::binary)
            << sj(c.line) << "\r\n";
        const exchange::LookupBinding b = exchange::SecondLookupOf(Workspace::StartDir());
        EXPECT_EQ(b.key, sj(c.key)) << c.line;
        EXPECT_EQ(b.ledger_field, sj(c.ledger_field)) << c.line;
    }
    std::ofstream(Workspace::StartDir() / exchange::kCarFormFile, std::ios::binary)
        << sj("使用者ふりがな") << "\r\n";
    // With the second list on 使用者ふりがな, choosing row 3 writes 川口's name and reading while the
    // registration number stays 品川300.
    questions_.Then(CarFormResult{false, true, 3});
    Started().InspectionDblClick(rcv::kName);
    EXPECT_EQ(LastRequest().label3, sj("使用者ふりがな"));
    EXPECT_EQ(LastRequest().second_key, sj("使用者ふりがな"));
    EXPECT_EQ(Field(rcv::kName), "川口和子");
    EXPECT_EQ(Field(rcv::kFurigana), "ｶﾜｸﾞﾁｶｽﾞｺ");
    EXPECT_EQ(Field(rcv::kRegNo), "品川300");
}

TEST_F(InspectionLookupTest, NothingOpensWithoutTheProgramOrOnAReadOnlyField) {
    WriteInspectionTables();
    // A double-click on the closed month's tab must ask nothing.
    Started().SelectTab(2);  // the closed month
    Started().InspectionDblClick(rcv::kName);
    Started().SelectTab(1);
    fs::remove(Workspace::StartDir() / "Tessaro.exe");
    // The form is reset after the program file is removed, so the next double-click goes to a form
    // started without it.
    LedgerFormTest::form_.reset();
    Started().InspectionDblClick(rcv::kName);
    EXPECT_TRUE(questions_.AskedList().empty());
}

TEST_F(InspectionLookupTest, AMissingTableOrAnUnknownFieldIsSaidAndChangesNothing) {
    // Without Expense.DB the double-click throws with that file's name in its message.
    WriteInspectionTables(false);
    try {
        Started().InspectionDblClick(rcv::kName);
        ADD_FAILURE() << "opened without Expense.DB";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Expense.DB"), std::string::npos) << e.what();
    }
    {
        store::TableDef expense = exchange::InspectionExpenseTable();
        expense.foreign = false;
        store::Database own(Workspace::DataDir());
        own.Open(expense);
    }
    // A second list bound to no ledger field throws with the INI file's name; in both failures no
    // question is asked and the record stays in browse.
    std::ofstream(Workspace::StartDir() / exchange::kCarFormFile, std::ios::binary)
        << sj("所有者") << "\r\n";
    try {
        Started().InspectionDblClick(rcv::kName);
        ADD_FAILURE() << "opened with a second list bound to no field";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("RcCarForm.INI"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ledger_.GetState(), store::State::Browse);
    EXPECT_TRUE(questions_.AskedList().empty());
}

TEST(InspectionLookup, TheDialogOpensOnTheLedgersValuesAndFiltersByTheTypedBeginning) {
    WriteInspectionTables();
    store::Database db(Workspace::DataDir());
    store::Table& t = db.Open(exchange::IndataTable());
    const exchange::LookupBinding name{sj("使用者"), sj("氏名")};
    const exchange::LookupBinding reg{sj("自動車登録番号"), sj("登録番号")};
    // 品川300 matches 品川300さ8888 by its beginning, so the current row becomes 2 and the call returns
    // true.
    EXPECT_TRUE(exchange::ShowLookup(t, name, reg, sj("大野"), sj("品川300")));
    EXPECT_EQ(t.RowId(), 2);
    // With no match the call returns false and the current row goes back to 1.
    EXPECT_FALSE(exchange::ShowLookup(t, name, reg, sj("山田"), ""));
    EXPECT_EQ(t.RowId(), 1);

    // A quote in the value is doubled, and a trailing * makes the filter match by beginning.
    EXPECT_EQ(exchange::LookupFilter(sj("使用者"), sj("O'Neil")), sj("(使用者 = 'O''Neil*')"));
    exchange::FilterLookup(t, sj("使用者"), sj("川"));
    EXPECT_EQ(exchange::LookupValues(t, sj("自動車登録番号")),
              std::vector<std::string>{sj("品川500い5678")});
    // The vehicle chosen stays current while the view narrows to its owner.
    exchange::ShowLookup(t, name, reg, sj("大野"), sj("品川300"));
    // The phone filter keeps both of 大野's rows, and row 2, which was current, stays current.
    exchange::FilterLookup(t, sj("電話番号"), "03-3471");
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.RowId(), 2);
    // A bare quote matches no row.
    exchange::FilterLookup(t, sj("使用者"), "'");
    EXPECT_EQ(t.RecordCount(), 0);
    // Empty values clear the filter and bring all three rows back.
    exchange::ShowLookup(t, name, reg, "", "");
    EXPECT_FALSE(t.Filtered());
    EXPECT_EQ(t.RecordCount(), 3);
}

}  // namespace
}  // namespace ravelto::testing
