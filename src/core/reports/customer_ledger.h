#pragma once

// 得意先元帳: one customer's (or name group's) account over a range of month
// periods — the balance brought into the first month, then every job and
// every payment in date order with the running balance — closing on the
// balance the ledger holds for the customer at the end of the last month.

#include <cstdint>
#include <string>
#include <vector>

#include "core/reports/report_ledger.h"

namespace ravelto::reports {

enum class EntryKind {
    Job,         // 売上: a job billed (諸費用, 売上)
    Payment,     // 入金: お預り, 入金額1 or 入金額2
    Adjustment,  // 調整: the adjustment of a job
    // 繰越調整: a balance brought into a month that differs from what the
    // closing carried out of the month before (typed by hand).
    CarryDifference,
};

struct LedgerEntry {
    EntryKind kind = EntryKind::Job;
    int32_t day = 0;
    std::string date;     // CP932 era date string (a bare label for a carry-over)
    std::string title;    // Job: タイトル; Payment: its kind
    std::string vehicle;  // Job: 登録番号 and 車名
    std::string name;     // 氏名 of the record (of interest in a name group)
    int64_t fees = 0, sales = 0;
    int64_t amount = 0;   // Payment / Adjustment: taken off; CarryDifference: added
    int64_t balance = 0;  // running balance after the entry
    int32_t job = 0;      // index into ReportLedger::jobs
};

struct CustomerLedger {
    std::string name;  // CP932: the customer or the group name
    std::vector<std::string> members;
    int32_t first_period = 0, last_period = 0;
    int64_t opening = 0;
    std::vector<LedgerEntry> entries;
    int64_t closing = 0;
    // What the ledger holds for the customer at the end of the last month:
    // the balances of that month and every balance of an earlier month that
    // no closing carried on. Equal to `closing` for a ledger in step.
    int64_t ledger_balance = 0;
};

// The names a party stands for: with by_group, the members of the group
// `name` belongs to (the ledger's names among them), else the name alone.
std::vector<int32_t> CustomersOf(const ReportLedger& ledger, const std::string& name, bool by_group,
                                 std::string* shown_name);

CustomerLedger BuildCustomerLedger(const ReportLedger& ledger,
                                   const std::vector<int32_t>& customers,
                                   const std::string& shown_name, int32_t first_period,
                                   int32_t last_period);

}  // namespace ravelto::reports
