#pragma once

// A demo shop in a folder: a ledger of a small car repair shop whose newest
// month is open, total-invoice name groups, two print forms, the tables of
// the invoicing and inspection programs beside it with their markers, and
// the company information, so that the program starts straight into the
// ledger. What `ravelto-cli generate` writes.

#include <filesystem>
#include <string>
#include <vector>

#include "core/ledger/ledger_generator.h"
#include "core/text/eradate.h"

namespace ravelto::ledgerwin {

struct DemoShopOptions {
    ledger::GeneratorOptions ledger;
    int name_groups = 0;
    int invoices = 0;              // this month's invoices in Request.DB, with Pellwin.exe
    bool invoice_deposits = true;  // some invoices take a deposit (お預り)
    int inspection = 0;            // vehicles in INDATA.db, with Tessaro.exe
    bool company_info = false;     // User.INI of a demo shop, unless there is one
    // 自賠責, 重量税 and 印紙代 of the inspections, as the import fills them,
    // so that a statement shows 立替金 apart from the taxable fees.
    bool statutory_fees = false;
};

// The demo shop of today: four months of a small shop up to today (the open
// month), repeat customers for the personal view and batch payments, three
// name groups, this month's invoices to import, the customers' vehicles in
// the inspection table, and the company information.
DemoShopOptions DemoShopToday(const Clock& clock);

// Writes the shop into data_dir (its tables) and start_dir (settings files,
// the form images and the sibling programs' markers). A data_dir holding any
// table is refused (std::invalid_argument, Japanese) before anything is
// written. Returns what was made, a line each, in UTF-8.
std::vector<std::string> MakeDemoShop(const std::filesystem::path& data_dir,
                                      const std::filesystem::path& start_dir,
                                      const DemoShopOptions& options);

}  // namespace ravelto::ledgerwin
