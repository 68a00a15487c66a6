/*
 * Builds a demo shop in an empty data folder and the program's start folder, and returns one UTF-8
 * sentence for each thing made. The folder is checked first. Then the ledger, totals, name groups
 * and statutory fees are written through one Database, and print forms are added unless a form
 * list already exists. Once that Database is out of scope, invoices and inspection tables are
 * generated by folder path. DemoShopToday supplies the usual options, dated from the clock.
 */
#include "core/ledgerwin/demo_shop.h"

#include <cctype>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "core/accounting/name_group_generator.h"
#include "core/exchange/inspection_generator.h"
#include "core/exchange/invoice_generator.h"
#include "core/print/demo_forms.h"
#include "core/print/form_name_list.h"
#include "core/settings/company_info.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/path_text.h"

namespace ravelto::ledgerwin {

namespace {

// Any table there may be a shop's real data: nothing is written over it.
void RefuseFolderWithTables(const std::filesystem::path& data_dir) {
    // With the error_code overload, a missing or unreadable folder is iterated as empty instead of
    // throwing.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(data_dir, ec)) {
        std::string ext = PathUtf8(entry.path().extension());
        // The extension is lowercased so that ".DB" is refused as well as ".db".
        for (char& ch : ext)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // .ravelto.db is the store's own empty main file, not a table.
        if (ext == ".db" && !PathUtf8(entry.path().filename()).starts_with("."))
            throw std::invalid_argument("「" + PathUtf8(data_dir) + "」には表（" +
                                        PathUtf8(entry.path().filename()) +
                                        "）が既にあります。空のフォルダを指定してください。");
    }
}

}  // namespace

// The ledger options take year, month and newest day from the clock's today; the counts are fixed.
DemoShopOptions DemoShopToday(const Clock& clock) {
    const Date today = clock.Today();
    DemoShopOptions o;
    o.ledger.records = 160;
    o.ledger.per_month = 40;
    o.ledger.year = today.year;
    o.ledger.month = today.month;
    o.ledger.newest_day = today.day;
    o.name_groups = 3;
    o.invoices = 12;
    o.inspection = 40;
    o.company_info = true;
    o.statutory_fees = true;
    // The invoicing table holds no date for a deposit, and a deposit without
    // its date stops the closing: the demo's open month closes as shipped.
    o.invoice_deposits = false;
    return o;
}

namespace {

// The inspections of the ledger whose fees hold the statutory ones of a
// passenger car (自賠責 24 months, 重量税 of 1.5 t, 印紙代) and some more
// (代行手数料): what the import of an inspection invoice fills in.
int FillStatutoryFees(store::Database& db) {
    // A record qualifies when it is titled 車検整備 and its fees reach the three statutory amounts
    // plus 3000. That is 17650 + 24600 + 1800 + 3000 = 47050, so fees of 47050 are filled and fees
    // of 47049 are not.
    constexpr int32_t kInsurance = 17650;
    constexpr int32_t kWeightTax = 24600;
    constexpr int32_t kStamp = 1800;
    store::Table& ledger = db.Open(ledger::ReceiveTable());
    const std::string inspection = sj("車検整備");
    // All edits are committed together, once, after the loop.
    store::Transaction transaction(db);
    int filled = 0;
    for (int n = 1; n <= ledger.RecordCount(); ++n) {
        const store::Record r = ledger.ReadAt(n);
        if (r.Text(ledger::rcv::kTitle) != inspection) continue;
        if (r.Int(ledger::rcv::kFees) < kInsurance + kWeightTax + kStamp + 3000) continue;
        // ReadAt is used to test each record; the cursor is moved with SetRecNo only for records
        // that get filled.
        ledger.SetRecNo(n);
        ledger.Edit();
        ledger.SetInt(ledger::rcv::kCompulsoryInsurance, kInsurance);
        ledger.SetInt(ledger::rcv::kWeightTax, kWeightTax);
        ledger.SetInt(ledger::rcv::kStampFee, kStamp);
        ledger.Post();
        ++filled;
    }
    transaction.Commit();
    return filled;
}

}  // namespace

std::vector<std::string> MakeDemoShop(const std::filesystem::path& data_dir,
                                      const std::filesystem::path& start_dir,
                                      const DemoShopOptions& options) {
    // Checked before the Database is opened, so a refused folder has nothing created in it.
    RefuseFolderWithTables(data_dir);
    std::vector<std::string> made;
    ledger::GeneratorOptions ledger_options = options.ledger;
    // The ledger is generated with invoicing only when invoices are asked for.
    ledger_options.invoicing = options.invoices > 0;
    {
        // This block ends the Database before the generators below, which take the folder path,
        // run.
        store::Database db(data_dir);
        const ledger::GeneratedLedger ledger = ledger::GenerateLedger(db, ledger_options);
        // Month labels are CP932 and are converted, since every sentence returned is UTF-8.
        made.push_back(std::to_string(ledger.records) + "件の台帳と" +
                       std::to_string(ledger.month_labels.size()) + "か月分の合計を作りました（" +
                       Cp932ToUtf8(ledger.month_labels.front()) + "～" +
                       Cp932ToUtf8(ledger.month_labels.back()) + "）。");
        if (options.name_groups > 0)
            made.push_back(std::to_string(accounting::GenerateNameGroups(db, options.name_groups)) +
                           "組の合計請求書氏名を作りました。");
        if (options.statutory_fees)
            made.push_back(std::to_string(FillStatutoryFees(db)) +
                           "件の車検に自賠責・重量税・印紙代を入れました。");
        // Two print forms over pre-printed backgrounds, so that 定型印刷
        // works at once; a start directory with forms of its own keeps them.
        std::error_code ec;
        // A failing existence check counts as no file, and the demo forms are written.
        if (std::filesystem::exists(start_dir / print::kFormNameFile, ec)) {
            made.push_back(std::string("印刷フォームの一覧（") + print::kFormNameFile +
                           "）が既にあるので、見本の印刷フォームは作りません。");
        } else {
            print::WriteDemoForms(db, start_dir);
            made.push_back("印刷フォーム「請求書」「合計請求書」と用紙の画像を作りました。");
        }
    }
    if (options.invoices > 0) {
        exchange::InvoiceOptions invoice_options;
        invoice_options.invoices = options.invoices;
        invoice_options.year = ledger_options.year;
        invoice_options.month = ledger_options.month;
        invoice_options.settle_day = ledger_options.settle_day;
        invoice_options.newest_day = ledger_options.newest_day;
        // Seeds one and two past the ledger's give the invoice and inspection generators seeds of
        // their own.
        invoice_options.seed = ledger_options.seed + 1;
        invoice_options.deposits = options.invoice_deposits;
        made.push_back(std::to_string(exchange::GenerateInvoices(data_dir, invoice_options)) +
                       "件の請求書を作りました。");
        // An empty file of this name is left in the start folder whenever invoices are generated;
        // the same is done below for inspection tables.
        std::ofstream(start_dir / "Pellwin.exe") << "";
    }
    if (options.inspection > 0) {
        exchange::InspectionOptions inspection_options;
        inspection_options.vehicles = options.inspection;
        inspection_options.seed = ledger_options.seed + 2;
        inspection_options.year = ledger_options.year;
        inspection_options.month = ledger_options.month;
        made.push_back(
            std::to_string(exchange::GenerateInspectionTables(data_dir, inspection_options)) +
            "台の車検管理表を作りました。");
        std::ofstream(start_dir / "Tessaro.exe") << "";
    }
    // An existing company file in the start folder is left as it is; the demo's own is written
    // only where none exists.
    if (options.company_info && !CompanyInfo::FileExists(start_dir)) {
        CompanyInfo company;
        company.Address() = sj("東京都品川区南大井６－１－１");
        company.CompanyName() = sj("デモ自動車整備株式会社");
        company.CompanyNameAddressee() = sj("デモ自動車整備株式会社　御中");
        company.Telephone() = "03-3761-0000";
        // A shop that issues qualified invoices.
        company.RegistrationNumber = "T8000012050002";
        company.Write(start_dir);
        made.push_back("自社情報（" + std::string(CompanyInfo::kFileName) + "）を作りました。");
    }
    return made;
}

}  // namespace ravelto::ledgerwin
