// The demo shop that `ravelto-cli generate --demo` writes for run.sh --demo,
// opened by the ledger window's core on the day it was made.

#include "core/ledgerwin/demo_shop.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/exchange/inspection_tables.h"
#include "core/exchange/invoicing_tables.h"
#include "core/ledgerwin/month_tabs.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/month_period.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"

namespace ravelto::ledgerwin {
namespace {

using testing::Workspace;

// A reading as the name field captures it: hiragana only.
bool Hiragana(const std::string& cp932) {
    // An empty or odd-length string fails at once; each two-byte pair must have lead byte 0x82 and
    // a trail byte from 0x9F to 0xF1.
    if (cp932.empty() || cp932.size() % 2 != 0) return false;
    for (size_t i = 0; i < cp932.size(); i += 2) {
        const auto lead = static_cast<unsigned char>(cp932[i]);
        const auto trail = static_cast<unsigned char>(cp932[i + 1]);
        if (lead != 0x82 || trail < 0x9F || trail > 0xF1) return false;
    }
    return true;
}

// Every customer the shop's tables name, with what each table says of them.
struct Customers {
    // Sets collapse repeats, so a customer met in many records counts once, and a second reading,
    // name or address shows up as a second set member.
    std::map<std::string, std::set<std::string>> readings_of_name, names_of_reading,
        addresses_of_name;
    std::set<std::pair<std::string, std::string>> vehicles;  // 氏名, 登録番号

    void Add(const std::string& name, const std::string& reading, const std::string& address) {
        readings_of_name[name].insert(reading);
        names_of_reading[reading].insert(name);
        addresses_of_name[name].insert(address);
    }
    // Requires at least one name, exactly one hiragana reading and one address per name, and
    // exactly one name per reading; SCOPED_TRACE tags each failure with the tables checked.
    void Expect(const char* where) const {
        SCOPED_TRACE(where);
        EXPECT_FALSE(readings_of_name.empty());
        for (const auto& [name, readings] : readings_of_name) {
            EXPECT_EQ(readings.size(), 1u) << Cp932ToUtf8(name);
            for (const std::string& reading : readings)
                EXPECT_TRUE(Hiragana(reading))
                    << Cp932ToUtf8(name) << " " << Cp932ToUtf8Lenient(reading);
            EXPECT_EQ(addresses_of_name.at(name).size(), 1u) << Cp932ToUtf8(name);
        }
        for (const auto& [reading, names] : names_of_reading)
            EXPECT_EQ(names.size(), 1u) << Cp932ToUtf8Lenient(reading);
    }
};

class DemoShopTest : public ::testing::Test {
  protected:
    // 令和８年１２月１３日
    FixedClock clock_{Date{2026, 12, 13}};
};

TEST_F(DemoShopTest, OpensOnTodaysMonthWithItsInvoicesAndTheOpenMonthCloses) {
    // The shop is made for the fixed day the form's clock reports. The form then runs FormCreate,
    // UseRecordEvents and a first Timer1Timer tick before any of its state is read.
    MakeDemoShop(Workspace::DataDir(), Workspace::StartDir(), DemoShopToday(clock_));
    store::Database db(Workspace::DataDir());
    store::Table& ledger = db.Open(ledger::ReceiveTable());
    store::Table& totals = db.Open(ledger::TotalsTable());
    testing::ScriptedQuestions questions;
    ReceiveDataForm form(ledger, totals, clock_, Workspace::StartDir(), questions, {});
    form.FormCreate();
    form.UseRecordEvents(db);
    ASSERT_TRUE(form.Timer1Timer());
    // Straight into the ledger: no company prompt, no message.
    EXPECT_TRUE(questions.AskedList().empty());

    // Today's label comes from MonthTabsForToday with no settlement day; it must lead the four
    // tabs and be the selected month.
    const std::string today_label = MonthTabsForToday(clock_.Today(), 0).front().label;
    ASSERT_EQ(form.Tabs().size(), 4u);
    EXPECT_EQ(form.Tabs().front().label, today_label);
    EXPECT_EQ(form.State().SelectedMonthLabel, today_label);
    // The month's invoices came in, and no job is dated after today.
    EXPECT_EQ(form.State().InvoicingLink, 3);
    EXPECT_GT(form.RecordCount(), DemoShopToday(clock_).ledger.per_month);
    // The era date strings share one layout, so comparing their bytes orders them as dates within
    // the era; a bare month label, being a prefix, also sorts before tomorrow.
    const std::string tomorrow = DateToEraString({2026, 12, 14});
    for (int n = 1; n <= ledger.RecordCount(); ++n)
        EXPECT_LT(ledger.ReadAt(n).Text(ledger::rcv::kSalesDate), tomorrow);

    // 確定 goes through as shipped: the only question is the confirmation.
    questions.Then(Answer::Yes);
    // With Yes queued, 確定 asks one question, moves the selection to the next month's label and
    // adds a fifth tab.
    form.Button1Click();
    ASSERT_EQ(questions.AskedList().size(), 1u);
    EXPECT_EQ(questions.AskedList()[0].text, sj("確定しても宜しいですか？"));
    EXPECT_EQ(form.State().SelectedMonthLabel, NextMonthLabel(today_label, 0));
    EXPECT_EQ(form.Tabs().size(), 5u);
}

TEST_F(DemoShopTest, EachCustomerHasOneHiraganaReadingAndOneAddressInEveryTable) {
    MakeDemoShop(Workspace::DataDir(), Workspace::StartDir(), DemoShopToday(clock_));
    // Customers from the ledger form the baseline; each later table is checked on a copy, so a
    // reading or address that differs between tables makes that name fail Expect.
    Customers customers;
    {
        // Each Database lives in its own block, so it is destroyed before the next one is opened
        // on the same directory.
        store::Database db(Workspace::DataDir());
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        for (int n = 1; n <= ledger.RecordCount(); ++n) {
            const store::Record r = ledger.ReadAt(n);
            namespace rcv = ledger::rcv;
            customers.Add(r.Text(rcv::kName), r.Text(rcv::kFurigana), r.Text(rcv::kAddress));
            customers.vehicles.emplace(r.Text(rcv::kName), r.Text(rcv::kRegNo));
        }
        customers.Expect("receive.DB");
    }
    Customers with_invoices = customers;
    {
        store::Database db(Workspace::DataDir());
        store::Table& requests = db.Open(exchange::RequestTable());
        for (int n = 1; n <= requests.RecordCount(); ++n) {
            const store::Record r = requests.ReadAt(n);
            with_invoices.Add(r.Text(sj("氏名")), r.Text(sj("ふりがな")), r.Text(sj("住所")));
            // Every request's name and registration number must be a vehicle the ledger already
            // holds.
            EXPECT_TRUE(
                customers.vehicles.count({r.Text(sj("氏名")), r.Text(sj("自動車登録番号"))}))
                << Cp932ToUtf8(r.Text(sj("氏名")));
        }
        with_invoices.Expect("receive.DB and Request.DB");
        // An equal count of names means the request table adds no customer of its own.
        EXPECT_EQ(with_invoices.readings_of_name.size(), customers.readings_of_name.size());
    }
    // The inspection table holds every vehicle of the ledger, and further
    // vehicles only of its customers, as the ledger knows them.
    exchange::InspectionTables tables = exchange::OpenInspectionTables(Workspace::DataDir());
    Customers inspection = customers;
    std::set<std::pair<std::string, std::string>> inspected;
    for (int n = 1; n <= tables.vehicles->RecordCount(); ++n) {
        const store::Record r = tables.vehicles->ReadAt(n);
        inspection.Add(r.Text(sj("使用者")), r.Text(sj("使用者ふりがな")),
                       r.Text(sj("使用者住所")));
        inspected.emplace(r.Text(sj("使用者")), r.Text(sj("自動車登録番号")));
    }
    inspection.Expect("receive.DB and INDATA.db");
    // As with requests, the inspection table may add no customer, and every ledger vehicle must be
    // among those it inspects.
    EXPECT_EQ(inspection.readings_of_name.size(), customers.readings_of_name.size());
    for (const auto& vehicle : customers.vehicles)
        EXPECT_TRUE(inspected.count(vehicle)) << Cp932ToUtf8(vehicle.first);
}

}  // namespace
}  // namespace ravelto::ledgerwin
