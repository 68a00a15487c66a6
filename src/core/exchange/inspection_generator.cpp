#include "core/exchange/inspection_generator.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "core/exchange/inspection_tables.h"
#include "core/ledger/demo_customers.h"
#include "core/ledger/demo_random.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/eradate.h"
#include "core/text/month_period.h"
#include "core/text/path_text.h"

namespace ravelto::exchange {

namespace {

bool HasTable(const std::filesystem::path& dir, const char* name) {
    std::error_code ec;
    return std::filesystem::exists(dir / name, ec);
}

}  // namespace

int GenerateInspectionTables(const std::filesystem::path& dir, const InspectionOptions& options) {
    if (HasTable(dir, "INDATA.db") || HasTable(dir, "Expense.DB"))
        throw std::invalid_argument(
            "「" + PathUtf8(dir) +
            "」には車検管理表が既にあります。空のフォルダを指定してください。");
    ledger::DemoRandom rng(options.seed);
    // The vehicles of the ledger's customers, or customers of our own for a
    // folder without a ledger.
    std::vector<ledger::DemoVehicle> owners;
    if (HasTable(dir, "receive.DB")) {
        store::Database db(dir);
        owners = ledger::LedgerVehicles(db.Open(ledger::ReceiveTable()));
    }
    if (owners.empty()) owners = ledger::MakeDemoVehicles(rng, 4);

    // Our own copies of the inspection program's shapes: these files are made here.
    store::TableDef indata = IndataTable(), expense = InspectionExpenseTable();
    indata.foreign = expense.foreign = false;
    store::Database db(dir);
    store::Table& vehicles = db.Open(indata);
    store::Table& expenses = db.Open(expense);
    store::Transaction tx(db);
    const size_t ledger_owners = owners.size();
    for (int i = 0; i < options.vehicles; ++i) {
        ledger::DemoVehicle v = owners[static_cast<size_t>(i) % ledger_owners];
        // Past the ledger's vehicles: a further vehicle of the same customer.
        if (static_cast<size_t>(i) >= ledger_owners) v = ledger::FurtherVehicle(rng, v);
        // The next inspection falls within two years of the newest month.
        YearMonth due{options.year, options.month};
        for (int k = rng.Between(1, 24); k > 0; --k)
            due = NextMonth(due);
        const std::string expiry = DateToEraString({due.year, due.month, rng.Between(1, 28)});
        vehicles.AppendRecord({v.reading, v.name, v.address, v.reading, v.name, v.address, v.reg_no,
                               v.car, "", v.phone, expiry});
        if (rng.Chance(50))
            expenses.AppendRecord(
                {v.reg_no, sj("重量税"), std::to_string(rng.Between(41, 76) * 100)});
    }
    tx.Commit();
    return options.vehicles;
}

}  // namespace ravelto::exchange
