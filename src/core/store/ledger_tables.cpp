/*
 * Defines receive.DB and RcivTotal.db, each built once on first use together with its CP932 order
 * names. The file also computes the sales-date key 項番 and carries out the January key mend. The
 * mend reads every record, collects those keyed by the old rule, then rewrites them and sets the
 * file mark in one transaction. After that, a later call only reads the mark.
 */
#include "core/store/ledger_tables.h"

#include <stdexcept>
#include <vector>

#include "core/store/january_key_mend.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::ledger {

using store::FieldDef;
using store::FieldType;
using store::OrderDef;
using store::TableDef;

namespace {

// Converts the UTF-8 name to CP932 with sj, the encoding every name in the definitions uses.
FieldDef F(const char* utf8, FieldType type) {
    return FieldDef{sj(utf8), type};
}

TableDef BuildReceive() {
    constexpr auto T = FieldType::Text;
    constexpr auto I = FieldType::Integer;
    TableDef d;
    d.name = "receive.DB";
    // These forty fields take positions 0 to 39 in rcv's order. The loops below add positions 40
    // to 63, ending with 項番 for 64 in all.
    d.fields = {F("売上日", T),       F("入庫日", T),       F("出庫日", T),   F("ふりがな", T),
                F("氏名", T),         F("タイトル", T),     F("登録番号", T), F("車名", T),
                F("郵便番号", T),     F("住所", T),         F("電話番号", T), F("先月立替残", I),
                F("先月売掛残", I),   F("先月残合計", I),   F("諸費用", I),   F("売上", I),
                F("請求合計", I),     F("お預り日", T),     F("お預り", I),   F("入金日1", T),
                F("入金額1", I),      F("入金日2", T),      F("入金額2", I),  F("調整額", I),
                F("立替残金", I),     F("売掛残金", I),     F("残金合計", I), F("書込モード", I),
                F("種別", T),         F("走行距離", T),     F("コメント", T), F("初度登録", T),
                F("型式", T),         F("型式指定番号", T), F("車台番号", T), F("原動機型式", T),
                F("類別区分番号", T), F("自賠責", I),       F("重量税", I),   F("印紙代", I)};
    // 諸費用1 to 諸費用10 at positions 40 to 49, matching kFee1 + 9.
    for (int i = 1; i <= 10; ++i)
        d.fields.push_back(F(("諸費用" + std::to_string(i)).c_str(), I));
    // Only items 8 to 10 have a name field, at positions 50 to 52.
    for (int i = 8; i <= 10; ++i)
        d.fields.push_back(F(("諸費用項目" + std::to_string(i)).c_str(), T));
    for (const char* n : {"車検合計", "部品代合計", "作業工賃合計", "消費税"})
        d.fields.push_back(F(n, I));
    for (const char* n : {"受付担当", "整備担当", "お預り種別", "入金1種別", "入金2種別"})
        d.fields.push_back(F(n, T));
    // 合計請求不含 at 62 is the only Logical field; 項番 follows it as the last field, outside the
    // backup's 63.
    d.fields.push_back(F("合計請求不含", FieldType::Logical));
    d.fields.push_back(F("項番", I));
    // The flag marks a descending key. 降順 sorts by 項番 newest first, and ふりがな alone ascends.
    d.orders = {
        OrderDef{sj("降順"), {{sj("項番"), true}}},
        OrderDef{sj("入庫日降順"), {{sj("入庫日"), true}}},
        OrderDef{sj("出庫日降順"), {{sj("出庫日"), true}}},
        OrderDef{sj("ふりがな"), {{sj("ふりがな"), false}}},
    };
    d.indexes = {{sj("売上日")}, {sj("氏名")}};
    // Each of the two tables lists the other as its companion.
    d.companions = {"RcivTotal.db"};
    return d;
}

TableDef BuildTotals() {
    constexpr auto I = FieldType::Integer;
    TableDef d;
    d.name = "RcivTotal.db";
    d.fields = {F("売上日", FieldType::Text),
                F("先月立替残", I),
                F("先月売掛残", I),
                F("先月残合計", I),
                F("諸費用", I),
                F("売上", I),
                F("請求合計", I),
                F("入金額", I),
                F("調整額", I),
                F("立替残金", I),
                F("売掛残金", I),
                F("残金合計", I),
                F("書込モード", I)};
    d.orders = {OrderDef{"", {{sj("売上日"), false}}}};
    d.companions = {"receive.DB"};
    return d;
}

}  // namespace

const TableDef& ReceiveTable() {
    static const TableDef def = BuildReceive();
    return def;
}

const TableDef& TotalsTable() {
    static const TableDef def = BuildTotals();
    return def;
}

// Each name is built once, so callers may keep the returned reference.
const std::string& OrderDescending() {
    static const std::string s = sj("降順");
    return s;
}
const std::string& OrderInDateDesc() {
    static const std::string s = sj("入庫日降順");
    return s;
}
const std::string& OrderOutDateDesc() {
    static const std::string s = sj("出庫日降順");
    return s;
}
const std::string& OrderFurigana() {
    static const std::string s = sj("ふりがな");
    return s;
}

namespace {

// Walks the label a character at a time, so a second byte is never read as the start of 日. A lead
// byte that is the last byte is stepped over alone.
bool HasDayChar(std::string_view sales_date) {
    static const std::string day_char = sj("日");
    for (size_t i = 0; i < sales_date.size();) {
        if (IsLeadByte(static_cast<unsigned char>(sales_date[i])) && i + 1 < sales_date.size()) {
            if (sales_date.substr(i, 2) == day_char) return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

// The file mark of a ledger whose January month labels have their key in
// December of the year before.
constexpr int32_t kJanuaryLabelKeysMended = 1;

}  // namespace

// Example: 平成１５年０１月 with settle_day 20 has no 日, so the day becomes 20 and month 0 becomes
// December of 2002, giving 20021220. With settle_day 0 it stays 20030100. A dated label keeps its
// own day.
int32_t SalesDateKey(std::string_view sales_date, int settle_day, const Clock& clock) {
    const Date d = CharToDate(sales_date, clock);
    // Beyond these years the key would not fit, and no era date is written.
    if (d.year < kFirstEraDate.year || d.year > kLastEraDate.year)
        throw DateError(
            "　売上日の年が範囲外です。明治元年から平成９９年までの日付を入力してください。");
    int64_t year = d.year;
    int64_t month = d.month;
    int64_t day = d.day;
    if (!HasDayChar(sales_date)) {
        day = settle_day;
        if (settle_day != 0 && --month == 0) {
            month = 12;
            --year;
        }
    }
    return static_cast<int32_t>(year * 10000 + month * 100 + day);
}

int MendJanuaryLabelKeys(store::Database& db, store::Table& ledger,
                         const std::function<void(size_t done, size_t total)>& progress) {
    // A ledger already mended, or marked current, costs only this read.
    if (ledger.FileMark() >= kJanuaryLabelKeysMended) return 0;
    // Record numbers collected by ReadAt are used again with SetRecNo, so the table must be in the
    // browse state, unfiltered and in entry order, as it was opened.
    if (ledger.GetState() != store::State::Browse || ledger.Filtered() || !ledger.Order().empty())
        throw std::logic_error("MendJanuaryLabelKeys: the ledger must be as opened");
    // Reported every this many records: often enough for the bar to move,
    // seldom enough to cost nothing beside the reading.
    constexpr int kProgressEvery = 4096;
    const int count = ledger.RecordCount();
    // A null progress is skipped; the two-argument overload passes an empty one.
    auto report = [&](size_t done, size_t total) {
        if (progress) progress(done, total);
    };
    // Keyed by the old rule: month 00 with the settlement day as its day. No
    // other key has a month of 00 and a day.
    std::vector<int> stale;
    report(0, static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n) {
        const store::Record r = ledger.ReadAt(n);
        const int32_t key = r.Int(rcv::kSalesDateKey);
        // Old keys have month 00 (key % 10000 below 100) with a nonzero day and a label without 日.
        // 20030020 matches; 20030100 does not, since its remainder is 100.
        if (key > 0 && key % 10000 < 100 && key % 100 != 0 && !HasDayChar(r.Text(rcv::kSalesDate)))
            stale.push_back(n);
        if (n % kProgressEvery == 0) report(static_cast<size_t>(n), static_cast<size_t>(count));
    }
    // Progress counts reads and then edits. For example, 10000 records with 30 stale give a total
    // of 10030, so the bar keeps moving through the writes.
    const size_t total = static_cast<size_t>(count) + stale.size();
    report(static_cast<size_t>(count), total);
    store::Transaction transaction(db);
    size_t done = static_cast<size_t>(count);
    for (const int n : stale) {
        ledger.SetRecNo(n);
        const int32_t key = ledger.Int(rcv::kSalesDateKey);
        ledger.Edit();
        // Moves month 0 of a year to December of the year before: 20030020 becomes (2003 − 1) ×
        // 10000 + 1200 + 20 = 20021220.
        ledger.SetInt(rcv::kSalesDateKey, (key / 10000 - 1) * 10000 + 1200 + key % 100);
        ledger.Post();
        if (++done % kProgressEvery == 0) report(done, total);
    }
    // The mark is written inside the transaction, so it commits together with the mended keys.
    ledger.SetFileMark(kJanuaryLabelKeysMended);
    transaction.Commit();
    report(total, total);
    // After any edits the table is moved back to its first record.
    if (!stale.empty()) ledger.First();
    return static_cast<int>(stale.size());
}

// The same mend without progress reports.
int MendJanuaryLabelKeys(store::Database& db, store::Table& ledger) {
    return MendJanuaryLabelKeys(db, ledger, {});
}

// Only raises the mark; a ledger already marked is not written.
void MarkSalesDateKeysCurrent(store::Table& ledger) {
    if (ledger.FileMark() < kJanuaryLabelKeysMended) ledger.SetFileMark(kJanuaryLabelKeysMended);
}

}  // namespace ravelto::ledger
