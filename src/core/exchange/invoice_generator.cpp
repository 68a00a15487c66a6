/*
 * Fills an empty folder with generated Request.DB invoices for one month and ReExpense.db fee
 * rows. Customers and vehicles come from a receive.DB in that folder when one exists, with its
 * records of the month reused as jobs. Otherwise they are made from a seeded DemoRandom. Every
 * random choice is drawn from that generator in a fixed order. All invoice and fee rows are
 * written inside one transaction.
 */
#include "core/exchange/invoice_generator.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/exchange/invoicing_tables.h"
#include "core/ledger/demo_customers.h"
#include "core/ledger/demo_random.h"
#include "core/store/filter_expression.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/eradate.h"
#include "core/text/path_text.h"

namespace ravelto::exchange {

namespace {

const std::array<const char*, 6> kTitles = {"車検整備",   "一般整備",     "板金塗装",
                                            "タイヤ交換", "１２ヶ月点検", "部品販売"};
const std::array<const char*, 6> kItems = {"エンジンオイル", "オイルエレメント", "ワイパー",
                                           "バッテリー",     "ブレーキパッド",   "冷却水"};

// The error_code overload does not throw, so a folder that cannot be checked counts as having no
// such table.
bool HasTable(const std::filesystem::path& dir, const char* name) {
    std::error_code ec;
    return std::filesystem::exists(dir / name, ec);
}

}  // namespace

int GenerateInvoices(const std::filesystem::path& dir, const InvoiceOptions& options) {
    // The check runs before any Database is opened, so a refused folder is left untouched.
    if (HasTable(dir, "Request.DB") || HasTable(dir, "ReExpense.db"))
        throw std::invalid_argument(
            "「" + PathUtf8(dir) +
            "」には請求書の表が既にあります。空のフォルダを指定してください。");
    ledger::DemoRandom rng(options.seed);
    // The newest day of the month an invoice may carry: none is dated after today.
    int last_day = options.settle_day > 0 ? options.settle_day : 28;
    // settle_day 0 and newest_day 15 give last_day 15; settle_day 20 and newest_day 25 keep 20.
    // Each invoice's day is then drawn from 1 to last_day.
    if (options.newest_day > 0 && options.newest_day < last_day) last_day = options.newest_day;
    // The month's label is also the first field of every fee row written below.
    const std::string label = MonthLabel(DateToEraString({options.year, options.month, 1}));

    // The ledger's customers with their vehicles, and the jobs of the month
    // it already holds, when there is a ledger; else customers of our own.
    std::vector<ledger::DemoVehicle> vehicles, jobs;
    std::vector<std::string> job_titles;
    if (HasTable(dir, "receive.DB")) {
        store::Database db(dir);
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        vehicles = ledger::LedgerVehicles(ledger);
        // The trailing "*" asks for records whose 売上日 begins with the month's label.
        ledger.SetFilter(sj("(売上日 = ") + store::QuoteValue(label + "*") + ")");
        ledger.SetFiltered(true);
        // At most 50 jobs are read, and records with an empty 氏名 are skipped. jobs and job_titles
        // grow together, so one index reaches both.
        for (int n = 1; n <= ledger.RecordCount() && jobs.size() < 50; ++n) {
            const store::Record r = ledger.ReadAt(n);
            namespace rcv = ledger::rcv;
            if (r.Text(rcv::kName).empty()) continue;
            jobs.push_back({r.Text(rcv::kName), r.Text(rcv::kFurigana), r.Text(rcv::kPostCode),
                            r.Text(rcv::kAddress), r.Text(rcv::kPhone), r.Text(rcv::kRegNo),
                            r.Text(rcv::kCarName)});
            job_titles.push_back(r.Text(rcv::kTitle));
        }
    }
    // This also covers a ledger that exists but yields no vehicles.
    if (vehicles.empty()) vehicles = ledger::MakeDemoVehicles(rng, 8);

    // Our own copies of the invoicing program's shapes: these files are made here.
    store::TableDef request_def = RequestTable(), expense_def = ExpenseTable();
    // Copies are changed so that the shared definitions returned by RequestTable and ExpenseTable
    // stay as they are.
    request_def.foreign = expense_def.foreign = false;
    store::Database db(dir);
    store::Table& requests = db.Open(request_def);
    store::Table& expenses = db.Open(expense_def);
    store::Transaction tx(db);
    size_t next_job = 0;
    for (int i = 0; i < options.invoices; ++i) {
        ledger::DemoVehicle c =
            vehicles[static_cast<size_t>(rng.Below(static_cast<int>(vehicles.size())))];
        // The title is drawn even when a ledger job replaces it below, so later draws do not
        // shift.
        std::string title = sj(rng.Pick(kTitles));
        // Every third invoice is for a job already in the ledger, every
        // seventh an estimate the ledger does not take.
        if (i % 3 == 1 && next_job < jobs.size()) {
            title = job_titles[next_job];
            c = jobs[next_job++];
        } else if (i % 7 == 3) {
            title = sj("見積　") + title;
        }
        const int day = rng.Between(1, last_day);
        const int inspection =
            title.find(sj("車検")) != std::string::npos ? rng.Between(30, 60) * 1000 : 0;
        const int billed = inspection + rng.Between(5, 150) * 1000;
        // Only the chosen branch runs, so the draw happens for i % 4 == 2 whether or not deposits
        // are on.
        const int deposit = i % 4 == 2 ? rng.Between(1, 5) * 10000 : 0;
        const int taken = options.deposits ? deposit : 0;
        const int parts = rng.Between(1, 30) * 1000;
        requests.Append();
        requests.SetText(sj("作成日"), DateToEraString({options.year, options.month, day}));
        requests.SetText(sj("タイトル"), title);
        requests.SetText(sj("自動車登録番号"), c.reg_no);
        requests.SetText(sj("氏名"), c.name);
        requests.SetText(sj("ふりがな"), c.reading);
        requests.SetText(sj("入庫日"), DateToEraString({options.year, options.month, day}));
        requests.SetText(sj("出庫日"), DateToEraString({options.year, options.month, day}));
        requests.SetText(sj("車名"), c.car);
        requests.SetText(sj("郵便番号"), c.postal);
        requests.SetText(sj("住所"), c.address);
        requests.SetText(sj("電話番号"), c.phone);
        requests.SetInt(sj("車検合計"), inspection);
        // 請求額 holds the bill less the deposit: billed 80000 with taken 20000 gives 60000, so 請求額
        // plus お預り is the whole bill.
        requests.SetInt(sj("請求額"), billed - taken);
        requests.SetInt(sj("お預り"), taken);
        requests.SetText(sj("種別"), sj(inspection > 0 ? "車検" : "整備"));
        requests.SetText(sj("走行距離"), std::to_string(rng.Between(5, 150) * 1000));
        requests.SetText(sj("型式"), "DBA-NZE" + std::to_string(rng.Between(100, 199)));
        requests.SetInt(sj("部品代合計"), parts);
        // Labour is clamped at zero: billed 40000, inspection 35000 and parts 10000 would give
        // -5000, so 0 is written.
        requests.SetInt(sj("作業工賃合計"),
                        billed - inspection - parts > 0 ? billed - inspection - parts : 0);
        requests.SetText(sj("受付担当"), sj("佐々木"));
        requests.SetText(sj("整備担当"), sj("大野"));
        requests.SetInt(sj("部品代35"), rng.Between(1, 9) * 1000);
        requests.SetInt(sj("単価35"), rng.Between(1, 9) * 100);
        requests.SetText(sj("作業内容35"), sj(rng.Pick(kItems)));
        requests.SetInt(sj("作業工賃35"), rng.Between(1, 9) * 1000);
        requests.SetInt(sj("部品代34"), rng.Between(1, 9) * 1000);
        requests.SetInt(sj("単価34"), rng.Between(1, 9) * 100);
        requests.SetText(sj("作業内容34"), sj(rng.Pick(kItems)));
        requests.SetInt(sj("作業工賃34"), rng.Between(1, 9) * 1000);
        requests.SetInt(sj("部品代33"), rng.Between(1, 9) * 1000);
        requests.SetInt(sj("単価33"), rng.Between(1, 9) * 100);
        requests.SetText(sj("作業内容33"), sj(rng.Pick(kItems)));
        requests.SetInt(sj("作業工賃33"), rng.Between(1, 9) * 1000);
        requests.Post();
    }
    const std::array<const char*, 7> fees = {"自賠責保険料", "重量税",       "印紙代", "車庫証明",
                                             "登録手数料",   "預り法定費用", "代行料"};
    for (int i = 0; i < options.fee_items; ++i)
        expenses.AppendRecord({label, sj(fees[static_cast<size_t>(i) % fees.size()]),
                               std::to_string(1000 * (i + 1))});
    tx.Commit();
    return options.invoices;
}

}  // namespace ravelto::exchange
