#include "core/exchange/invoice_generator.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/exchange/invoicing_tables.h"
#include "core/ledger/demo_random.h"
#include "core/store/filter_expression.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/eradate.h"

namespace ravelto::exchange {

namespace {

struct Customer {
    const char* name;
    const char* reading;
    const char* address;
    const char* postal;
};
const std::array<Customer, 8> kCustomers = {{
    {"大野正樹", "ｵｵﾉﾏｻｷ", "東京都品川区東大井", "140-0011"},
    {"川口和子", "ｶﾜｸﾞﾁｶｽﾞｺ", "東京都大田区大森北", "143-0016"},
    {"有限会社南交通", "ﾐﾅﾐｺｳﾂｳ", "東京都目黒区中町", "153-0065"},
    {"西田修", "ﾆｼﾀﾞｵｻﾑ", "神奈川県川崎市幸区南幸町", "212-0016"},
    {"北村恵子", "ｷﾀﾑﾗｹｲｺ", "東京都世田谷区弦巻", "154-0016"},
    {"株式会社東光電機", "ﾄｳｺｳﾃﾞﾝｷ", "東京都港区芝浦", "108-0023"},
    {"松田亮", "ﾏﾂﾀﾞﾘｮｳ", "埼玉県川口市本町", "332-0012"},
    {"小野寺誠", "ｵﾉﾃﾞﾗﾏｺﾄ", "千葉県市川市八幡", "272-0021"},
}};
const std::array<const char*, 6> kTitles = {"車検整備",   "一般整備",     "板金塗装",
                                            "タイヤ交換", "１２ヶ月点検", "部品販売"};
const std::array<const char*, 6> kCars = {"プリウス",   "カローラ", "セレナ",
                                          "ハイエース", "タント",   "クラウン"};
const std::array<const char*, 6> kItems = {"エンジンオイル", "オイルエレメント", "ワイパー",
                                           "バッテリー",     "ブレーキパッド",   "冷却水"};

bool HasTable(const std::filesystem::path& dir, const char* name) {
    std::error_code ec;
    return std::filesystem::exists(dir / name, ec);
}

}  // namespace

int GenerateInvoices(const std::filesystem::path& dir, const InvoiceOptions& options) {
    if (HasTable(dir, "Request.DB") || HasTable(dir, "ReExpense.db"))
        throw std::invalid_argument(
            "「" + dir.string() +
            "」には請求書の表が既にあります。空のフォルダを指定してください。");
    ledger::DemoRandom rng(options.seed);
    const int last_day = options.settle_day > 0 ? options.settle_day : 28;
    const std::string label = MonthLabel(DateToEraString({options.year, options.month, 1}));

    // Jobs of the month the ledger already holds, when there is a ledger.
    struct Job {
        std::string title, reg_no, name;
    };
    std::vector<Job> jobs;
    if (HasTable(dir, "receive.DB")) {
        store::Database db(dir);
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        ledger.SetFilter(sj("(売上日 = ") + store::QuoteValue(label + "*") + ")");
        ledger.SetFiltered(true);
        for (int n = 1; n <= ledger.RecordCount() && jobs.size() < 50; ++n) {
            const store::Record r = ledger.ReadAt(n);
            if (!r.Text(ledger::rcv::kName).empty())
                jobs.push_back({r.Text(ledger::rcv::kTitle), r.Text(ledger::rcv::kRegNo),
                                r.Text(ledger::rcv::kName)});
        }
    }

    // Our own copies of the invoicing program's shapes: these files are made here.
    store::TableDef request_def = RequestTable(), expense_def = ExpenseTable();
    request_def.foreign = expense_def.foreign = false;
    store::Database db(dir);
    store::Table& requests = db.Open(request_def);
    store::Table& expenses = db.Open(expense_def);
    store::Transaction tx(db);
    size_t next_job = 0;
    for (int i = 0; i < options.invoices; ++i) {
        const Customer& c = rng.Pick(kCustomers);
        std::string title = sj(rng.Pick(kTitles));
        std::string name = sj(c.name);
        std::string reg_no =
            sj("品川500") + sj(rng.Pick(std::array<const char*, 4>{"さ", "す", "せ", "そ"})) +
            std::to_string(rng.Between(10, 99)) + "-" + std::to_string(rng.Between(10, 99));
        // Every third invoice is for a job already in the ledger, every
        // seventh an estimate the ledger does not take.
        if (i % 3 == 1 && next_job < jobs.size()) {
            const Job& job = jobs[next_job++];
            title = job.title;
            reg_no = job.reg_no;
            name = job.name;
        } else if (i % 7 == 3) {
            title = sj("見積　") + title;
        }
        const int day = rng.Between(1, last_day);
        const int inspection =
            title.find(sj("車検")) != std::string::npos ? rng.Between(30, 60) * 1000 : 0;
        const int billed = inspection + rng.Between(5, 150) * 1000;
        const int deposit = i % 4 == 2 ? rng.Between(1, 5) * 10000 : 0;
        const int parts = rng.Between(1, 30) * 1000;
        requests.Append();
        requests.SetText(sj("作成日"), DateToEraString({options.year, options.month, day}));
        requests.SetText(sj("タイトル"), title);
        requests.SetText(sj("自動車登録番号"), reg_no);
        requests.SetText(sj("氏名"), name);
        requests.SetText(sj("ふりがな"), sj(c.reading));
        requests.SetText(sj("入庫日"), DateToEraString({options.year, options.month, day}));
        requests.SetText(sj("出庫日"), DateToEraString({options.year, options.month, day}));
        requests.SetText(sj("車名"), sj(rng.Pick(kCars)));
        requests.SetText(sj("郵便番号"), c.postal);
        requests.SetText(sj("住所"), sj(c.address));
        requests.SetText(sj("電話番号"), "03-3761-" + std::to_string(rng.Between(1000, 9999)));
        requests.SetInt(sj("車検合計"), inspection);
        requests.SetInt(sj("請求額"), billed - deposit);
        requests.SetInt(sj("お預り"), deposit);
        requests.SetText(sj("種別"), sj(inspection > 0 ? "車検" : "整備"));
        requests.SetText(sj("走行距離"), std::to_string(rng.Between(5, 150) * 1000));
        requests.SetText(sj("型式"), "DBA-NZE" + std::to_string(rng.Between(100, 199)));
        requests.SetInt(sj("部品代合計"), parts);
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
