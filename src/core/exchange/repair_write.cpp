/*
 * Writes carried balances into one chosen field of the Request.DB statements of a period. Each
 * value written is kept in the memo table RcPutLast.DB, so the next run can take back its own
 * values. WriteRepairStatements works in one transaction: it filters statements, clears the last
 * write, sets 降順 order, matches balances to statements, adds them to the field's value and records
 * each sum. RequestViewWas restores filter and order.
 */
#include "core/exchange/repair_write.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string_view>

#include "core/store/filter_expression.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

namespace {

using store::FieldType;

// Memo fields (明細番号 and 項目名 are found by Locate).
constexpr int kMemoDate = 1;
constexpr int kMemoTitle = 2;
constexpr int kMemoName = 3;
constexpr int kMemoRegNo = 4;
constexpr int kMemoValue = 6;

// The whole text a decimal integer (a sign allowed), within 64 bits.
bool WholeInteger(std::string_view text, int64_t* value) {
    size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    // At most 18 digits, so v * 10 + digit stays inside int64_t; "", "-" and "1.5" give false.
    if (i == text.size() || text.size() - i > 18) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = text[0] == '-' ? -v : v;
    return true;
}

// What tells a statement from another in Request.DB.
struct Statement {
    // id is the record's row id, which the memo stores as 明細番号.
    int64_t id = 0;
    std::string date, title, name, reg_no, item;
};

Statement StatementAt(const store::Table& requests, int rec_no, int item_column) {
    const store::Record r = requests.ReadAt(rec_no);
    return {r.RowId(),          r.Text(sj("作成日")),         r.Text(sj("タイトル")),
            r.Text(sj("氏名")), r.Text(sj("自動車登録番号")), r.Text(item_column)};
}

// The memo record of statement s and the item; the cursor is on it.
bool FindMemo(store::Table& memo, const Statement& s, const std::string& item) {
    // Matches on row id and item only; MemoIsOf checks that the statement's identifying fields
    // still agree.
    return memo.Locate(sj("明細番号;項目名"), {std::to_string(s.id), item}, false);
}

bool MemoIsOf(const store::Table& memo, const Statement& s) {
    return memo.Text(kMemoDate) == s.date && memo.Text(kMemoTitle) == s.title &&
           memo.Text(kMemoName) == s.name && memo.Text(kMemoRegNo) == s.reg_no;
}

// Request.DB's filter and order, given back on every way out.
class RequestViewWas {
  public:
    explicit RequestViewWas(store::Table& t)
        : t_(t), filter_(t.Filter()), filtered_(t.Filtered()), order_(t.Order()) {}
    // view_was is declared before tx, so this runs after tx is destroyed. Errors are swallowed so
    // that the write's result or exception stands.
    ~RequestViewWas() {
        try {
            if (t_.Order() != order_) t_.SetOrder(order_);
            if (t_.Filter() != filter_) t_.SetFilter(filter_);
            if (t_.Filtered() != filtered_) t_.SetFiltered(filtered_);
        } catch (...) {
            // The view stays as the write left it; the write's own outcome stands.
        }
    }
    RequestViewWas(const RequestViewWas&) = delete;
    RequestViewWas& operator=(const RequestViewWas&) = delete;

  private:
    store::Table& t_;
    std::string filter_;
    bool filtered_;
    std::string order_;
};

}  // namespace

const store::TableDef& RepairWriteMemoTable() {
    static const store::TableDef def = [] {
        const FieldType T = FieldType::Text;
        store::TableDef d;
        d.name = "RcPutLast.DB";
        d.fields = {{sj("明細番号"), FieldType::Integer},
                    {sj("作成日"), T},
                    {sj("タイトル"), T},
                    {sj("氏名"), T},
                    {sj("自動車登録番号"), T},
                    {sj("項目名"), T},
                    {sj("書込値"), T}};
        d.indexes = {{sj("明細番号"), sj("項目名")}};
        return d;
    }();
    return def;
}

std::string StatementFilter(const RepairWriteContext& c) {
    // With settle_day 0, the period is 作成日 matching month_label plus *; otherwise it is
    // period_start to period_end. Both forms exclude titles starting with no_import_title, or with
    // 見積 when it is empty.
    const std::string word = c.no_import_title.empty() ? sj("見積") : c.no_import_title;
    const std::string title = sj(") and (タイトル <> ") + store::QuoteValue(word + "*") + ")";
    if (c.settle_day != 0)
        return sj("(作成日 >= ") + store::QuoteValue(c.period_start) + sj(") and  (作成日 <= ") +
               store::QuoteValue(c.period_end) + title;
    return sj("(作成日 = ") + store::QuoteValue(c.month_label + "*") + title;
}

std::string LedgerMonthFilter(const RepairWriteContext& c) {
    if (c.settle_day != 0)
        return sj("(売上日 >= ") + store::QuoteValue(c.period_start) + sj(") and  (売上日 <= ") +
               store::QuoteValue(c.period_end) + ")";
    return sj("(売上日 = ") + store::QuoteValue(c.month_label + "*") + ")";
}

RepairWriteOutcome WriteRepairStatements(store::Database& db, store::Table& requests,
                                         store::Table& memo,
                                         const std::vector<CarriedBalance>& balances,
                                         const RepairWriteContext& context) {
    const std::string& item = context.item;
    // Throws the store's error for a field Request.DB does not have.
    const int column = requests.FieldIndex(item);
    // MemoIsOf uses these four fields to identify a statement, so writing into one would make the
    // next run miss its own memo.
    for (const char* key : {"作成日", "タイトル", "氏名", "自動車登録番号"})
        if (item == sj(key))
            throw RepairWriteError("「" + Cp932ToUtf8(item) +
                                   "」には書き込めません。明細書を探すための項目です。"
                                   "書き込み設定で別の項目を指定してください。");

    RepairWriteOutcome outcome;
    RequestViewWas view_was(requests);
    store::Transaction tx(db);
    requests.SetFilter(StatementFilter(context));
    requests.SetFiltered(true);
    // count is taken once under the filter; record numbers 1..count refer to this filtered view.
    const int count = requests.RecordCount();
    outcome.statements = count;
    if (count == 0) {
        tx.Commit();
        return outcome;
    }
    // The memo must be unfiltered so that FindMemo sees every record.
    memo.SetFiltered(false);

    // Clear what the last write put there, and forget it.
    for (int n = 1; n <= count; ++n) {
        const Statement s = StatementAt(requests, n, column);
        bool clear = false;
        int64_t value = 0;
        // A memo of this statement clears the field only while the field still holds the written
        // value; memo 3000 with field 3000 clears, field 3500 stays. A memo whose statement fields
        // disagree counts as none, and then any nonzero integer is cleared.
        if (FindMemo(memo, s, item) && MemoIsOf(memo, s)) {
            clear = !s.item.empty() && s.item == memo.Text(kMemoValue);
        } else {
            clear = WholeInteger(s.item, &value) && value != 0;
        }
        // Every memo record of the pair goes, duplicates included, whether or not the field was
        // cleared.
        while (FindMemo(memo, s, item))
            memo.Delete();
        if (!clear) continue;
        requests.SetRecNo(n);
        requests.Edit();
        requests.SetText(column, "");
        requests.Post();
        ++outcome.cleared;
    }

    // Each balance to its statement: of several, the first in 降順.
    requests.SetOrder(sj("降順"));
    std::map<int64_t, int64_t> sums;
    std::vector<int64_t> found_order;
    auto locate = [&](std::string_view fields, const std::vector<std::string>& values) {
        // Tries an exact match first, then the Locate with its last argument true. Under 降順, the
        // first match found is the statement used.
        return requests.Locate(fields, values, false) || requests.Locate(fields, values, true);
    };
    for (const CarriedBalance& b : balances) {
        // A record without a name would match any statement.
        if (b.balance == 0 || b.name.empty()) continue;
        bool found = locate(sj("氏名;自動車登録番号"), {b.name, b.reg_no});
        if (!found && context.carry_over_method == 1) found = locate(sj("氏名"), {b.name});
        if (!found) continue;
        const int64_t id = requests.RowId();
        // found_order keeps each statement once, in the order its first balance matched; several
        // balances to one statement add up.
        if (sums.find(id) == sums.end()) found_order.push_back(id);
        sums[id] += b.balance;
    }

    std::map<int64_t, int> position;
    // Positions are taken after the 降順 order is set, so n addresses the same record that SetRecNo
    // does under that order.
    for (int n = 1; n <= count; ++n)
        position[requests.ReadAt(n).RowId()] = n;
    for (const int64_t id : found_order) {
        const int n = position.at(id);
        const Statement s = StatementAt(requests, n, column);
        int64_t base = 0;
        // The field is read again after clearing. An empty field counts as 0; any other
        // non-integer skips the statement, which is reported by name and date.
        if (!s.item.empty() && !WholeInteger(s.item, &base)) {
            outcome.not_numbers.push_back(s.name + " " + s.date);
            continue;
        }
        // Field 1500 with balances 2000 and -500 gives 3000.
        const int64_t total = base + sums[id];
        // A total outside int32 throws before tx.Commit, leaving the transaction uncommitted.
        if (total < std::numeric_limits<int32_t>::min() ||
            total > std::numeric_limits<int32_t>::max())
            throw RepairWriteError("「" + Cp932ToUtf8(s.name) + "」様の明細書（" +
                                   Cp932ToUtf8(s.date) + "）に書く額 " + std::to_string(total) +
                                   " 円が扱える額を超えます。何も書き込んでいません。");
        const std::string text = std::to_string(total);
        requests.SetRecNo(n);
        requests.Edit();
        requests.SetText(column, text);
        requests.Post();
        // Records the identifying fields and the exact text written, which the next run compares
        // against the field.
        memo.AppendRecord({std::to_string(id), s.date, s.title, s.name, s.reg_no, item, text});
        ++outcome.written;
    }
    tx.Commit();
    return outcome;
}

}  // namespace ravelto::exchange
