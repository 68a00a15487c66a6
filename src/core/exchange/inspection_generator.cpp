#include "core/exchange/inspection_generator.h"

#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/exchange/inspection_tables.h"
#include "core/ledger/demo_random.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/eradate.h"

namespace ravelto::exchange {

namespace {

struct Owner {
    std::string reading, name, address, phone, reg_no, car;
};

// Customers for a folder without a ledger.
const std::array<std::array<const char*, 5>, 4> kOwners = {{
    {"ｵｵﾉﾏｻｷ", "大野正樹", "東京都品川区東大井１－２－３", "03-3471-1234", "品川 500 あ 12-34"},
    {"ｶﾜｸﾞﾁｶｽﾞｺ", "川口和子", "東京都大田区大森北２－１－５", "03-3761-2345", "品川 300 い 56-78"},
    {"ﾆｼﾀﾞｵｻﾑ", "西田修", "神奈川県川崎市幸区南幸町３－４", "044-511-3456", "川崎 330 う 90-12"},
    {"ｷﾀﾑﾗｹｲｺ", "北村恵子", "東京都世田谷区弦巻４－５－６", "03-3420-4567", "世田谷 500 え 34-56"},
}};
const std::array<const char*, 8> kCars = {"プリウス", "カローラ", "セレナ",   "ハイエース",
                                          "タント",   "クラウン", "フィット", "ノート"};
const std::array<const char*, 6> kKana = {"あ", "い", "う", "え", "さ", "た"};

bool HasTable(const std::filesystem::path& dir, const char* name) {
    std::error_code ec;
    return std::filesystem::exists(dir / name, ec);
}

// The ledger's customers with their vehicles, each once, newest first.
std::vector<Owner> LedgerOwners(const std::filesystem::path& dir) {
    std::vector<Owner> owners;
    if (!HasTable(dir, "receive.DB")) return owners;
    namespace rcv = ledger::rcv;
    store::Database db(dir);
    store::Table& t = db.Open(ledger::ReceiveTable());
    std::set<std::pair<std::string, std::string>> seen;
    for (int n = t.RecordCount(); n >= 1; --n) {
        const store::Record r = t.ReadAt(n);
        if (r.Text(rcv::kName).empty()) continue;
        if (!seen.emplace(r.Text(rcv::kName), r.Text(rcv::kRegNo)).second) continue;
        owners.push_back({r.Text(rcv::kFurigana), r.Text(rcv::kName), r.Text(rcv::kAddress),
                          r.Text(rcv::kPhone), r.Text(rcv::kRegNo), r.Text(rcv::kCarName)});
    }
    return owners;
}

}  // namespace

int GenerateInspectionTables(const std::filesystem::path& dir, const InspectionOptions& options) {
    if (HasTable(dir, "INDATA.db") || HasTable(dir, "Expense.DB"))
        throw std::invalid_argument(
            "「" + dir.string() +
            "」には車検管理表が既にあります。空のフォルダを指定してください。");
    ledger::DemoRandom rng(options.seed);
    std::vector<Owner> owners = LedgerOwners(dir);
    if (owners.empty())
        for (const auto& o : kOwners)
            owners.push_back({sj(o[0]), sj(o[1]), sj(o[2]), o[3], sj(o[4]), sj(kCars[0])});

    // Our own copies of the inspection program's shapes: these files are made here.
    store::TableDef indata = IndataTable(), expense = InspectionExpenseTable();
    indata.foreign = expense.foreign = false;
    store::Database db(dir);
    store::Table& vehicles = db.Open(indata);
    store::Table& expenses = db.Open(expense);
    store::Transaction tx(db);
    const size_t ledger_owners = owners.size();
    for (int i = 0; i < options.vehicles; ++i) {
        Owner v = owners[static_cast<size_t>(i) % ledger_owners];
        if (static_cast<size_t>(i) >= ledger_owners) {
            // A further vehicle of the same customer.
            v.car = sj(rng.Pick(kCars));
            v.reg_no = sj("品川") + " " + std::to_string(rng.Between(300, 599)) + " " +
                       sj(rng.Pick(kKana)) + " " + std::to_string(rng.Between(10, 99)) + "-" +
                       std::to_string(rng.Between(10, 99));
        }
        const std::string expiry =
            DateToEraString({2003 + rng.Below(2), rng.Between(1, 12), rng.Between(1, 28)});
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
