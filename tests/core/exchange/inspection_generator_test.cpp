/*
 * Generates a ledger, then inspection tables from it, and checks that the generated vehicle table
 * covers every ledger customer and that generation is refused once the tables exist. First the
 * ledger's pairs of name and registration number are collected. The vehicle count is then set five
 * above the number of pairs. The tables are read back through OpenInspectionTables, the same way
 * the lookup opens them.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/exchange/inspection_generator.h"
#include "core/exchange/inspection_lookup.h"
#include "core/exchange/inspection_tables.h"
#include "core/ledger/ledger_generator.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/workspace.h"

namespace ravelto::exchange {
namespace {

using testing::Workspace;

TEST(InspectionGenerator, TheLedgersCustomersAreFoundInTheGeneratedTableWhichIsNeverWrittenTwice) {
    std::set<std::pair<std::string, std::string>> customers;
    {
        store::Database db(Workspace::DataDir());
        ledger::GeneratorOptions options;
        options.records = 60;
        options.per_month = 30;
        ledger::GenerateLedger(db, options);
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        for (int n = 1; n <= ledger.RecordCount(); ++n)
            customers.emplace(ledger.ReadAt(n).Text(ledger::rcv::kName),
                              ledger.ReadAt(n).Text(ledger::rcv::kRegNo));
    }
    InspectionOptions options;
    // The five extra vehicles must still belong to customers found in the ledger.
    options.vehicles = static_cast<int>(customers.size()) + 5;
    EXPECT_EQ(GenerateInspectionTables(Workspace::DataDir(), options), options.vehicles);
    // A second run over the same directory must throw rather than write the table again.
    EXPECT_THROW(GenerateInspectionTables(Workspace::DataDir(), options), std::invalid_argument);

    // Opened as the lookup opens them: every ledger customer's vehicle is
    // there, and the further vehicles belong to ledger customers.
    InspectionTables tables = OpenInspectionTables(Workspace::DataDir());
    store::Table& t = *tables.vehicles;
    ASSERT_EQ(t.RecordCount(), options.vehicles);
    std::set<std::pair<std::string, std::string>> found;
    std::set<std::string> names;
    for (const auto& c : customers)
        names.insert(c.first);
    // Each vehicle's user must be a ledger name and must have an address.
    for (int n = 1; n <= t.RecordCount(); ++n) {
        const store::Record r = t.ReadAt(n);
        found.emplace(r.Text(sj("使用者")), r.Text(sj("自動車登録番号")));
        EXPECT_TRUE(names.count(r.Text(sj("使用者")))) << Cp932ToUtf8(r.Text(sj("使用者")));
        EXPECT_FALSE(r.Text(sj("使用者住所")).empty());
    }
    // Every pair from the ledger must appear in the table, not just every name.
    for (const auto& c : customers)
        EXPECT_TRUE(found.count(c)) << Cp932ToUtf8(c.first);
}

}  // namespace
}  // namespace ravelto::exchange
