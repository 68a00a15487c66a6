#include "core/exchange/invoicing_import.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/exchange/invoicing_tables.h"
#include "core/store/filter_expression.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

namespace rcv = ledger::rcv;

namespace {

// Fields of RcImport.DB.
constexpr int kMemoRow = 0;     // 明細番号: the invoice's row in Request.DB; 0 the month
constexpr int kMemoDate = 1;    // 作成日 (the month: the first day of its period)
constexpr int kMemoRegNo = 2;   // 自動車登録番号
constexpr int kMemoName = 3;    // 氏名
constexpr int kMemoMonth = 4;   // 売上月: the label of the month imported into
constexpr int kMemoRecord = 5;  // 台帳番号: the ledger record holding the invoice
constexpr int kMemoDigest = 6;  // 取込値: digest of the values written into it

const std::string& FieldCreated() {
    static const std::string f = sj("作成日");
    return f;
}
const std::string& FieldRegNo() {
    static const std::string f = sj("自動車登録番号");
    return f;
}
const std::string& FieldName() {
    static const std::string f = sj("氏名");
    return f;
}
const std::string& FieldTitle() {
    static const std::string f = sj("タイトル");
    return f;
}

// What the clerk types into a record: an imported record holding any of it
// is kept when its invoice goes.
bool ClerkTyped(const store::Record& r) {
    return !r.Text(rcv::kDepositDate).empty() || !r.Text(rcv::kPayDate1).empty() ||
           r.Int(rcv::kPayment1) != 0 || !r.Text(rcv::kPayDate2).empty() ||
           r.Int(rcv::kPayment2) != 0 || r.Int(rcv::kAdjustment) != 0 ||
           !r.Text(rcv::kDepositKind).empty() || !r.Text(rcv::kPayKind1).empty() ||
           !r.Text(rcv::kPayKind2).empty() || r.Text(rcv::kExcludeFromTotal) == "True";
}

// Amounts are counted into the month from what the record held when its
// edit began.
void Snap(const store::Table& ledger, accounting::AmountSnapshot& snapshot) {
    snapshot = accounting::ReadAmounts(ledger);
}

// ---- RcImport.DB ----------------------------------------------------------

struct MemoEntry {
    int64_t id = 0;   // the memo record's own row
    int64_t row = 0;  // 明細番号
    std::string date, reg_no, name, month;
    int64_t record = 0;
    std::string digest;
};

// The memo read once; every change is written through at once.
class ImportMemo {
  public:
    explicit ImportMemo(store::Table& table) : t_(table) {
        if (t_.Filtered()) t_.SetFiltered(false);
        if (!t_.Order().empty()) t_.SetOrder("");
        const int count = t_.RecordCount();
        for (int n = 1; n <= count; ++n) {
            const store::Record r = t_.ReadAt(n);
            MemoEntry e;
            e.id = r.RowId();
            e.row = r.Int(kMemoRow);
            e.date = r.Text(kMemoDate);
            e.reg_no = r.Text(kMemoRegNo);
            e.name = r.Text(kMemoName);
            e.month = r.Text(kMemoMonth);
            e.record = r.Int(kMemoRecord);
            e.digest = r.Text(kMemoDigest);
            order_.push_back(e.id);
            entries_.push_back(std::move(e));
            Index(entries_.back());
        }
    }

    MemoEntry* Month() { return Of(0); }
    MemoEntry* Of(int64_t row) {
        const auto it = by_row_.find(row);
        return it == by_row_.end() ? nullptr : it->second;
    }
    // Every remembered invoice (the month excluded).
    std::vector<MemoEntry*> Invoices() {
        std::vector<MemoEntry*> out;
        for (MemoEntry& e : entries_)
            if (e.id != 0 && e.row != 0) out.push_back(&e);
        return out;
    }

    void Remove(MemoEntry& e) {
        const auto at = std::find(order_.begin(), order_.end(), e.id);
        t_.SetRecNo(static_cast<int>(at - order_.begin()) + 1);
        t_.Delete();
        order_.erase(at);
        if (Of(e.row) == &e) by_row_.erase(e.row);
        e.id = 0;
    }
    MemoEntry& Add(MemoEntry e) {
        if (MemoEntry* was = Of(e.row)) Remove(*was);
        t_.Append();
        Write(e);
        t_.Post();
        e.id = t_.RowId();
        order_.push_back(e.id);
        entries_.push_back(std::move(e));
        Index(entries_.back());
        return entries_.back();
    }
    void Update(MemoEntry& e) {
        const auto at = std::find(order_.begin(), order_.end(), e.id);
        t_.SetRecNo(static_cast<int>(at - order_.begin()) + 1);
        t_.Edit();
        Write(e);
        t_.Post();
    }

  private:
    void Index(MemoEntry& e) { by_row_[e.row] = &e; }
    void Write(const MemoEntry& e) {
        t_.SetInt(kMemoRow, e.row);
        t_.SetText(kMemoDate, e.date);
        t_.SetText(kMemoRegNo, e.reg_no);
        t_.SetText(kMemoName, e.name);
        t_.SetText(kMemoMonth, e.month);
        t_.SetInt(kMemoRecord, e.record);
        t_.SetText(kMemoDigest, e.digest);
    }

    store::Table& t_;
    std::deque<MemoEntry> entries_;  // references stay valid as it grows
    std::vector<int64_t> order_;     // memo rows in the table's order
    std::unordered_map<int64_t, MemoEntry*> by_row_;
};

bool SameInvoice(const store::Record& invoice, const MemoEntry& e) {
    return invoice.Text(FieldCreated()) == e.date && invoice.Text(FieldRegNo()) == e.reg_no &&
           invoice.Text(FieldName()) == e.name;
}

// ---- The month's invoices -------------------------------------------------

struct MonthInvoices {
    std::vector<store::Record> list;  // in the table's order
    std::unordered_map<int64_t, size_t> by_row;
    const store::Record* Of(int64_t row) const {
        const auto it = by_row.find(row);
        return it == by_row.end() ? nullptr : &list[it->second];
    }
};

// ---- The ledger view ------------------------------------------------------

struct MonthRecord {
    int64_t id = 0;
    std::string sales_date, title, reg_no, name;
    int32_t billed = 0;
    int mode = 0;
};

MonthRecord MonthRecordOf(const store::Record& r) {
    return {r.RowId(),          r.Text(rcv::kSalesDate), r.Text(rcv::kTitle),   r.Text(rcv::kRegNo),
            r.Text(rcv::kName), r.Int(rcv::kBilled),     r.Int(rcv::kWriteMode)};
}

// The ledger view's records in the primary order, kept in step with the
// writes of the cycle, so the searches need no query per invoice.
class MonthRecords {
  public:
    explicit MonthRecords(store::Table& ledger) : ledger_(ledger) {
        ledger_.SetOrder("");
        const int count = ledger_.RecordCount();
        records_.reserve(count);
        for (int n = 1; n <= count; ++n)
            records_.push_back(MonthRecordOf(ledger_.ReadAt(n)));
    }
    std::vector<MonthRecord>& All() { return records_; }
    // Index of the record `id` in the view, or -1.
    int IndexOf(int64_t id) const {
        for (size_t i = 0; i < records_.size(); ++i)
            if (records_[i].id == id) return static_cast<int>(i);
        return -1;
    }
    void MoveTo(int index) { ledger_.SetRecNo(index + 1); }
    // After the record at `index` was posted or deleted.
    void Posted(int index, int64_t id) {
        if (ledger_.RowId() == id) {
            records_.erase(records_.begin() + index);
            const int at = ledger_.RecNo() - 1;
            records_.insert(records_.begin() + at, MonthRecordOf(ledger_.ReadAt(at + 1)));
        } else {
            // It left the view.
            records_.erase(records_.begin() + index);
        }
    }
    void Deleted(int index) { records_.erase(records_.begin() + index); }
    // After a new record was posted; its id, 0 when it is not in the view.
    int64_t Appended() {
        const int64_t id = ledger_.RowId();
        if (id == 0 || ledger_.RecNo() < 1) return 0;
        const int at = ledger_.RecNo() - 1;
        const store::Record r = ledger_.ReadAt(at + 1);
        if (r.RowId() != id) return 0;
        records_.insert(records_.begin() + at, MonthRecordOf(r));
        return id;
    }

  private:
    store::Table& ledger_;
    std::vector<MonthRecord> records_;
};

// The record at `index` gives its invoice back: an imported record without
// anything typed is deleted; another loses the invoice's amounts.
void GiveBack(MonthRecords& month, int index, store::Table& ledger, store::Table& totals,
              const ImportContext& context, accounting::AmountSnapshot& snapshot) {
    const int64_t id = month.All()[index].id;
    month.MoveTo(index);
    const store::Record r = ledger.ReadAt(index + 1);
    const int mode = r.Int(rcv::kWriteMode);
    if (mode == 3) return;  // carried on by a closing
    if (mode == 1 && !ClerkTyped(r)) {
        ledger.Delete();  // its amounts leave the month's totals with it
        month.Deleted(index);
        return;
    }
    ledger.Edit();
    Snap(ledger, snapshot);
    // Kept in the month it was imported into.
    if (mode != 0) ledger.SetText(rcv::kSalesDate, context.tab_label);
    ledger.SetInt(rcv::kFees, 0);
    ledger.SetInt(rcv::kSales, 0);
    ledger.SetInt(rcv::kBilled, 0);
    ledger.SetInt(rcv::kDeposit, 0);
    accounting::CarCalc(ledger, totals, context.totals, snapshot);
    ledger.Post();
    month.Posted(index, id);
}

MonthInvoices ReadInvoices(InvoicingTables& tables, const ImportContext& context) {
    store::Table& requests = *tables.requests;
    // Set again every time: the invoicing program may have changed its table.
    requests.SetFilter(InvoiceFilter(context));
    if (!requests.Filtered()) requests.SetFiltered(true);
    if (!requests.Order().empty()) requests.SetOrder("");
    MonthInvoices out;
    const int count = requests.RecordCount();
    out.list.reserve(count);
    for (int n = 1; n <= count; ++n) {
        out.list.push_back(requests.ReadAt(n));
        out.by_row[out.list.back().RowId()] = out.list.size() - 1;
    }
    return out;
}

}  // namespace

const store::TableDef& ImportMemoTable() {
    static const store::TableDef def = [] {
        const store::FieldType T = store::FieldType::Text, I = store::FieldType::Integer;
        store::TableDef d;
        d.name = "RcImport.DB";
        d.fields = {{sj("明細番号"), I}, {sj("作成日"), T}, {sj("自動車登録番号"), T},
                    {sj("氏名"), T},     {sj("売上月"), T}, {sj("台帳番号"), I},
                    {sj("取込値"), T}};
        return d;
    }();
    return def;
}

void UndoImport(InvoicingTables& tables, store::Table& memo_table, store::Table& ledger,
                store::Table& totals, const ImportContext& context,
                accounting::AmountSnapshot& snapshot) {
    const MonthInvoices invoices = ReadInvoices(tables, context);
    ImportMemo memo(memo_table);
    MonthRecords month(ledger);
    for (MemoEntry* e : memo.Invoices()) {
        if (e->month != context.tab_label) continue;  // another month's
        const store::Record* invoice = invoices.Of(e->row);
        if (invoice != nullptr && SameInvoice(*invoice, *e)) continue;
        const int index = month.IndexOf(e->record);
        // A record outside the view stays as it is, with what holds it.
        if (index < 0) continue;
        GiveBack(month, index, ledger, totals, context, snapshot);
        memo.Remove(*e);
    }
}

std::string InvoiceFilter(const ImportContext& context) {
    const std::string word = context.no_import_title.empty() ? sj("見積") : context.no_import_title;
    const std::string title_clause =
        sj(") and (タイトル <> ") + store::QuoteValue(word + "*") + ")";
    if (context.settle_day > 0)
        return sj("(作成日 >= ") + store::QuoteValue(context.period_start) +
               sj(") and  (作成日 <= ") + store::QuoteValue(context.period_end) + title_clause;
    return sj("(作成日 = ") + store::QuoteValue(context.tab_label + "*") + title_clause;
}

namespace {

// Fields copied whatever 表示項目のみ says.
const std::vector<std::pair<int, std::string>>& ShownFields() {
    static const std::vector<std::pair<int, std::string>> fields = {
        {rcv::kSalesDate, sj("作成日")},
        {rcv::kInDate, sj("入庫日")},
        {rcv::kOutDate, sj("出庫日")},
        {rcv::kFurigana, sj("ふりがな")},
        {rcv::kName, sj("氏名")},
        {rcv::kTitle, sj("タイトル")},
        {rcv::kRegNo, sj("自動車登録番号")},
        {rcv::kCarName, sj("車名")},
        {rcv::kPostCode, sj("郵便番号")},
        {rcv::kAddress, sj("住所")},
        {rcv::kPhone, sj("電話番号")},
    };
    return fields;
}

// The detail fields, copied as text when 表示項目のみ is off.
const std::vector<std::pair<int, std::string>>& DetailFields() {
    static const std::vector<std::pair<int, std::string>> fields = {
        {rcv::kJobKind, sj("種別")},
        {rcv::kMileage, sj("走行距離")},
        {rcv::kComment, sj("コメント")},
        {rcv::kFirstRegistration, sj("初度登録")},
        {rcv::kModel, sj("型式")},
        {rcv::kTypeDesignation, sj("型式指定番号")},
        {rcv::kChassisNo, sj("車台番号")},
        {rcv::kEngineModel, sj("原動機の型式")},
        {rcv::kClassNo, sj("類別区分番号")},
        {rcv::kCompulsoryInsurance, sj("自賠責")},
        {rcv::kWeightTax, sj("重量税")},
        {rcv::kStampFee, sj("印紙代")},
        {rcv::kFee1, sj("諸費用")},
        {rcv::kInspectionTotal, sj("車検合計")},
        {rcv::kPartsTotal, sj("部品代合計")},
        {rcv::kLabourTotal, sj("作業工賃合計")},
        {rcv::kConsumptionTax, sj("消費税")},
        {rcv::kReceptionStaff, sj("受付担当")},
        {rcv::kMechanic, sj("整備担当")},
    };
    return fields;
}

// One row of the fee lines: its ledger fields take the invoice's fields when
// the invoicing program holds at least `fees` fee items, else go empty.
struct FeeLine {
    int fees;
    std::vector<std::pair<int, std::string>> fields;
};

std::vector<FeeLine> FeeLines(bool item_names_34_33) {
    // Item names 9 and 10 from their own rows where the invoices have them.
    const std::string name9 = item_names_34_33 ? sj("作業内容34") : sj("作業内容35");
    const std::string name10 = item_names_34_33 ? sj("作業内容33") : sj("作業内容35");
    return {
        {2,
         {{rcv::kFee1 + 1, sj("部品代35")},
          {rcv::kFee1 + 7, sj("単価35")},
          {rcv::kFeeName8, sj("作業内容35")}}},
        {3, {{rcv::kFee1 + 2, sj("作業工賃35")}}},
        {4,
         {{rcv::kFee1 + 3, sj("部品代34")},
          {rcv::kFee1 + 8, sj("単価34")},
          {rcv::kFeeName8 + 1, name9}}},
        {5, {{rcv::kFee1 + 4, sj("作業工賃34")}}},
        {6,
         {{rcv::kFee1 + 5, sj("部品代33")},
          {rcv::kFee1 + 9, sj("単価33")},
          {rcv::kFeeName8 + 2, name10}}},
        {7, {{rcv::kFee1 + 6, sj("作業工賃33")}}},
    };
}

// What an invoice writes into its record: texts, then the four amounts.
struct InvoiceValues {
    std::vector<std::pair<int, std::string>> texts;
    std::vector<std::pair<int, int32_t>> amounts;
    std::string digest;
};

std::string DigestOf(const InvoiceValues& v) {
    // FNV-1a over every field and value, each ended by a byte no CP932 text
    // holds.
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](std::string_view bytes) {
        for (const unsigned char c : bytes) {
            h ^= c;
            h *= 1099511628211ull;
        }
        h ^= 0xff;
        h *= 1099511628211ull;
    };
    for (const auto& [field, text] : v.texts) {
        add(std::to_string(field));
        add(text);
    }
    for (const auto& [field, amount] : v.amounts) {
        add(std::to_string(field));
        add(std::to_string(amount));
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

class InvoiceReader {
  public:
    InvoiceReader(const InvoicingTables& tables, const ImportContext& context)
        : details_(!context.display_items_only),
          fees_(details_ ? tables.expenses->RecordCount() : 0),
          fee_lines_(FeeLines(tables.item_names_34_33)) {}

    // The values of `invoice`; AmountError when its amounts do not fit.
    InvoiceValues Read(const store::Record& invoice) const {
        static const std::string f_inspection = sj("車検合計"), f_billed = sj("請求額"),
                                 f_deposit = sj("お預り");
        const int64_t inspection = invoice.Int(f_inspection);
        const int64_t billed = int64_t{invoice.Int(f_billed)} + invoice.Int(f_deposit);
        const int64_t sales = billed - inspection;
        if (billed < INT32_MIN || billed > INT32_MAX || sales < INT32_MIN || sales > INT32_MAX)
            throw accounting::AmountError(
                "請求書（" + Cp932ToUtf8Lenient(invoice.Text(FieldCreated())) + " " +
                Cp932ToUtf8Lenient(invoice.Text(FieldName())) + " " +
                Cp932ToUtf8Lenient(invoice.Text(FieldTitle())) +
                "）の請求額とお預りの合計が大きすぎるため、取り込めません。");
        InvoiceValues v;
        for (const auto& [field, from] : ShownFields())
            v.texts.emplace_back(field, invoice.Text(from));
        if (details_) {
            for (const auto& [field, from] : DetailFields())
                v.texts.emplace_back(field, invoice.Text(from));
            for (const FeeLine& line : fee_lines_)
                for (const auto& [field, from] : line.fields)
                    v.texts.emplace_back(field,
                                         fees_ >= line.fees ? invoice.Text(from) : std::string());
        }
        v.amounts = {{rcv::kFees, static_cast<int32_t>(inspection)},
                     {rcv::kBilled, static_cast<int32_t>(billed)},
                     {rcv::kSales, static_cast<int32_t>(sales)},
                     {rcv::kDeposit, invoice.Int(f_deposit)}};
        v.digest = DigestOf(v);
        return v;
    }

  private:
    bool details_;
    int fees_;
    std::vector<FeeLine> fee_lines_;
};

// Whether the record holds the invoice's values as an earlier program
// version imported them.
bool Holds(const store::Record& r, const InvoiceValues& v) {
    for (const auto& [field, text] : v.texts)
        if (r.Text(field) != text) return false;
    for (const auto& [field, amount] : v.amounts)
        if (r.Int(field) != amount) return false;
    return true;
}

// The invoice's values into the ledger's current record (in edit or insert
// state), its balances and the month's totals after them, posted.
void WriteValues(store::Table& ledger, store::Table& totals, const InvoiceValues& v,
                 const ImportContext& context, accounting::AmountSnapshot& snapshot) {
    for (const auto& [field, text] : v.texts)
        ledger.SetText(field, text);
    for (const auto& [field, amount] : v.amounts)
        ledger.SetInt(field, amount);
    accounting::CarCalc(ledger, totals, context.totals, snapshot);
    ledger.Post();
}

bool Begins(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void ImportInvoices(InvoicingTables& tables, store::Table& memo_table, store::Table& ledger,
                    store::Table& totals, const ImportContext& context,
                    accounting::AmountSnapshot& snapshot) {
    const std::string order_was = ledger.Order();
    const MonthInvoices invoices = ReadInvoices(tables, context);
    const InvoiceReader reader(tables, context);
    ImportMemo memo(memo_table);

    // The month and where its period began when it was first imported: with
    // a month closed before it, records dated earlier belong to that month,
    // whatever period a later settlement day gives this one. A new month
    // forgets the invoices of the months before the one just closed: no
    // period reaches back that far.
    const std::string start_now = context.settle_day > 0 ? context.period_start : context.tab_label;
    std::string start = start_now;
    if (MemoEntry* m = memo.Month(); m != nullptr && m->month == context.tab_label) {
        start = m->date;
    } else {
        const std::string closed = m != nullptr ? m->month : std::string();
        for (MemoEntry* e : memo.Invoices())
            if (e->month != closed && e->month != context.tab_label) memo.Remove(*e);
        MemoEntry month;
        month.date = start_now;
        month.month = context.tab_label;
        if (m != nullptr) {
            m->date = month.date;
            m->month = month.month;
            memo.Update(*m);
        } else {
            memo.Add(std::move(month));
        }
    }
    const bool earlier_closed = !context.totals.single_month;
    auto closed = [&](const MonthRecord& r) {
        return r.mode == 3 || (earlier_closed && r.sales_date < start);
    };

    MonthRecords month(ledger);
    // Records that hold an invoice, of this month or another.
    std::unordered_set<int64_t> held;
    for (MemoEntry* e : memo.Invoices())
        held.insert(e->record);
    auto unheld = [&](const MonthRecord& r) { return !closed(r) && held.count(r.id) == 0; };
    // The first free record of the view that `match` accepts, or -1.
    auto find = [&](const auto& match) {
        const std::vector<MonthRecord>& all = month.All();
        for (size_t i = 0; i < all.size(); ++i)
            if (unheld(all[i]) && match(all[i])) return static_cast<int>(i);
        return -1;
    };

    for (const store::Record& invoice : invoices.list) {
        const InvoiceValues values = reader.Read(invoice);
        const std::string& title = invoice.Text(FieldTitle());
        const std::string& reg_no = invoice.Text(FieldRegNo());
        const std::string& name = invoice.Text(FieldName());
        const std::string& created = invoice.Text(FieldCreated());

        MemoEntry* entry = memo.Of(invoice.RowId());
        if (entry != nullptr && SameInvoice(invoice, *entry)) {
            // Imported before: into an earlier month, where it stays; or into
            // this one, refreshed only when the invoice changed. A record the
            // clerk deleted stays deleted.
            if (entry->month != context.tab_label || entry->digest == values.digest) continue;
            const int index = month.IndexOf(entry->record);
            if (index < 0) continue;
            month.MoveTo(index);
            ledger.Edit();
            Snap(ledger, snapshot);
            WriteValues(ledger, totals, values, context, snapshot);
            month.Posted(index, entry->record);
            entry->digest = values.digest;
            memo.Update(*entry);
            continue;
        }

        // A new invoice. First the record an earlier version of this program
        // imported it into (a hand-entered one only with the same billing);
        // then a record without a billing, by title, by vehicle, by name.
        int index = find([&](const MonthRecord& r) {
            return r.sales_date == created && r.title == title && r.reg_no == reg_no &&
                   r.name == name && (r.mode != 0 || r.billed == values.amounts[1].second);
        });
        bool into_found = index >= 0;
        if (!into_found) {
            index = find([&](const MonthRecord& r) {
                return Begins(r.title, title) && Begins(r.reg_no, reg_no) && Begins(r.name, name);
            });
            if (index < 0)
                index = find([&](const MonthRecord& r) {
                    return Begins(r.reg_no, reg_no) && Begins(r.name, name);
                });
            if (index < 0 && context.carry_over_method == 1)
                index = find([&](const MonthRecord& r) { return Begins(r.name, name); });
            into_found = index >= 0 && month.All()[index].billed == 0;
        }
        if (!into_found && index >= 0) {
            // A job entered by hand under the invoice's very title keeps its
            // billing under a title of its own.
            const MonthRecord& r = month.All()[index];
            if (r.mode == 0 && r.title == title) {
                const int64_t id = r.id;
                month.MoveTo(index);
                ledger.Edit();
                ledger.SetText(rcv::kTitle, r.title + "1");
                ledger.Post();
                month.Posted(index, id);
            }
        }

        int64_t id = 0;
        if (into_found) {
            id = month.All()[index].id;
            if (!Holds(ledger.ReadAt(index + 1), values)) {
                month.MoveTo(index);
                ledger.Edit();
                Snap(ledger, snapshot);
                WriteValues(ledger, totals, values, context, snapshot);
                month.Posted(index, id);
            }
        } else {
            ledger.Append();
            Snap(ledger, snapshot);
            ledger.SetInt(rcv::kWriteMode, 1);
            WriteValues(ledger, totals, values, context, snapshot);
            id = month.Appended();
        }
        held.insert(id);
        MemoEntry e;
        e.row = invoice.RowId();
        e.date = created;
        e.reg_no = reg_no;
        e.name = name;
        e.month = context.tab_label;
        e.record = id;
        e.digest = values.digest;
        memo.Add(std::move(e));
    }

    // What an earlier version of this program imported into the month and
    // no invoice claims any more.
    for (size_t i = 0; i < month.All().size();) {
        const MonthRecord& r = month.All()[i];
        // An imported record the clerk typed into and that holds no billing
        // any more was given back before.
        const bool stale =
            (r.mode == 2 && r.billed != 0) ||
            (r.mode == 1 && (r.billed != 0 || !ClerkTyped(ledger.ReadAt(static_cast<int>(i) + 1))));
        if (unheld(r) && stale) {
            const size_t count = month.All().size();
            GiveBack(month, static_cast<int>(i), ledger, totals, context, snapshot);
            // Deleted, or moved within the view: look at this place again only
            // when something else came to it.
            if (month.All().size() < count) continue;
            held.insert(month.All()[i].id);  // given back; not again
            continue;
        }
        ++i;
    }
    ledger.SetOrder(order_was);
}

}  // namespace ravelto::exchange
