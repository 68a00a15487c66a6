#pragma once

// Month closing (確定): the month's totals record marked closed, every open
// balance of the month carried into the next month, and the next month's
// totals record built from its records. Text is CP932.

#include <string>
#include <string_view>
#include <vector>

#include "core/text/eradate.h"

namespace ravelto::store {
class Table;
}

namespace ravelto::accounting {

// How closing groups the carried balances in the next month.
enum CarryOverMethod : int {
    kMergeByRegNoAndName = 0,  // 登録番号でまとめる
    kMergeByName = 1,          // 名前でまとめる
    kKeepSeparate = 2,         // すべて別々にする
};

// The month after a closed one.
struct NextMonth {
    std::string label;  // its month label, e.g. 平成１５年０１月
    std::string start;  // with a settlement day: the first day of its period
    std::string end;    // with a settlement day: the last day of its period
};

// The month after the one `label` names. Throws DateError for a text that is
// no month label or a next month outside the era dates.
NextMonth NextMonthOf(std::string_view label, int settle_day);

// The ledger filter of a month as the month view sets it: by label with
// settlement day 0, by period otherwise.
std::string LedgerMonthFilter(const NextMonth& month, int settle_day);
// The totals filter of a month: its label.
std::string TotalsMonthFilter(std::string_view label);

// A record of the ledger view that holds a payment without its date.
struct MissingDate {
    int rec_no = 0;             // its position in the view
    bool deposit_date = false;  // お預り日 missing (お預り not 0)
    bool pay_date1 = false;     // 入金日1 missing (入金額1 not 0)
    bool pay_date2 = false;     // 入金日2 missing (入金額2 not 0)
    std::string name, title, sales_date;
};
// Every record of the view, in view order, with お預り but no お預り日, or
// 入金額1 / 入金額2 but no 入金日1 / 入金日2. Reads without moving the cursor.
std::vector<MissingDate> FindMissingPaymentDates(const store::Table& ledger);
// The message that stops the closing: what to enter, then each record (氏名,
// タイトル, 売上日 and the dates it lacks), the first `max_listed` of them.
std::string MissingPaymentDatesMessage(const std::vector<MissingDate>& missing,
                                       size_t max_listed = 20);

struct ClosingSettings {
    std::string month_label;  // the month being closed (SelectedMonthLabel)
    int settle_day = 0;
    int carry_over_method = kMergeByRegNoAndName;
};

struct ClosingOutcome {
    NextMonth next;
    int carried = 0;  // records whose balance moved to the next month
    int created = 0;  // carry-over records begun for them
};

// Closes the month the ledger view and the totals view show (the ledger view
// may be narrowed to open balances; only records with a balance are
// carried). Marks the totals record closed (書込モード 2); carries each
// record of the view whose 残金合計 is not 0, whose 書込モード is not 3 and
// that does not already belong to the next month: marks it 3 and adds its
// balances to a record of the next month found by the method (or appends a
// carry-over record, 書込モード 2); then writes the next month's totals
// record (書込モード 1) from the sums of the next month's records,
// overwriting one it may have. The ledger and the totals views are left on
// the next month.
//
// Only records of the month shown are carried, and a record of the next
// month is a target only within the next month's period.
//
// Writes only: the caller holds the transaction and keeps the record events
// out of the way (BulkUpdate and HoldTotals 1). Throws AmountError when a
// target's balance or a total would leave 32 bits, DateError for a month
// label that is none, store::StoreError for a storage error.
ClosingOutcome CloseMonth(store::Table& ledger, store::Table& totals,
                          const ClosingSettings& settings, const Clock& clock);

}  // namespace ravelto::accounting
