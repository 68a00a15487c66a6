#pragma once

// The ledger as the reports read it: every record of receive.DB in a compact
// form (amounts, billing and payment days, customer and vehicle by number),
// the monthly totals and the name groups, all read in one read transaction
// so that a report is one consistent moment even while another command
// writes. Nothing is written.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/eradate.h"
#include "core/text/month_period.h"

namespace ravelto::store {
class Database;
}

namespace ravelto::reports {

// Days since 1970-01-01 (a day number); and back.
int32_t DayNumber(Date date);
Date DateOfDay(int32_t day);

// A month period as one number (year × 12 + month − 1), so that periods count.
inline int32_t PeriodIndex(YearMonth m) {
    return m.year * 12 + m.month - 1;
}
inline YearMonth PeriodMonth(int32_t index) {
    return YearMonth{index / 12, index % 12 + 1};
}

inline constexpr int32_t kNoDay = INT32_MIN;

struct Payment {
    int32_t amount = 0;
    int32_t day = kNoDay;  // kNoDay: no date written
    int16_t kind = -1;     // index into ReportLedger::texts, -1 for none
};

// One ledger record.
struct Job {
    int64_t row_id = 0;
    int32_t customer = 0;  // index into ReportLedger::customers
    int32_t vehicle = 0;   // index into ReportLedger::vehicles
    int32_t title = 0;     // index into ReportLedger::texts
    int32_t day = 0;       // sales date; a bare month label: the first day of its period
    int32_t period = 0;    // PeriodIndex of its month period
    bool bare_label = false;
    int8_t write_mode = 0;
    int32_t prev_advance = 0, prev_receivable = 0, prev_total = 0;
    int32_t fees = 0, sales = 0, billed = 0;
    std::array<Payment, 3> paid;  // お預り, 入金額1, 入金額2
    int32_t adjustment = 0;
    int32_t advance_left = 0, receivable_left = 0, balance = 0;

    int64_t Received() const { return int64_t{paid[0].amount} + paid[1].amount + paid[2].amount; }
};

// A customer: a 氏名 of the ledger, with the reading and address of its
// latest record.
struct Customer {
    std::string name, furigana, postal, address, phone;  // CP932
};

struct Vehicle {
    std::string reg_no, car;  // CP932
};

struct MonthTotals {
    std::string label;  // CP932
    int32_t period = 0;
    // 先月立替残, 先月売掛残, 先月残合計, 諸費用, 売上, 請求合計, 入金額, 調整額,
    // 立替残金, 売掛残金, 残金合計.
    std::array<int32_t, 11> amounts{};
    int write_mode = 0;
};

struct ReportLedger {
    int settle_day = 0;
    std::vector<Job> jobs;  // in the order of entry
    std::vector<Customer> customers;
    std::vector<Vehicle> vehicles;
    std::vector<std::string> texts;  // titles and payment kinds, CP932
    std::vector<MonthTotals> totals;
    // Each name group: [0] the group name, then its included names.
    std::vector<std::vector<std::string>> groups;
    // Jobs by customer, then period, day and order of entry.
    std::vector<int32_t> by_customer;
    // Records whose 売上日 is no date: left out of every figure, and said.
    std::vector<std::string> unreadable;  // "氏名 売上日", CP932

    // The first day of a period, and its label.
    int32_t PeriodStart(int32_t period) const;
    int32_t PeriodEnd(int32_t period) const;
    std::string Label(int32_t period) const;
    // The period a day belongs to under the settlement day.
    int32_t PeriodOfDay(int32_t day) const;
    // The newest and oldest periods of the ledger (jobs and totals); 0 when empty.
    int32_t NewestPeriod() const;
    int32_t OldestPeriod() const;
    const std::string& Text(int32_t index) const;
    int32_t FindCustomer(std::string_view name) const;  // -1 when the ledger has none
};

// Reads receive.DB, RcivTotal.db and RcTotalName.DB of db (opening them when
// needed) in one read transaction. Throws store::StoreError.
ReportLedger ReadReportLedger(store::Database& db, int settle_day);

// Who a customer is reported as: the customer alone, or the name group it
// belongs to (the group whose name begins with it, failing that the first
// whose included name n begins with it), as the personal view finds it.
struct ReportParty {
    std::string name;      // the customer's 氏名 or the group name
    std::string furigana;  // of the customer, or of the group's first customer found
    std::vector<int32_t> customers;
};
// Every customer of the ledger as a party of its own, or by name group.
// party_of[customer] is the party's index.
std::vector<ReportParty> Parties(const ReportLedger& ledger, bool by_group,
                                 std::vector<int32_t>& party_of);

// The text of an amount with thousands separators ("1,234,567", "-1,234").
std::string Separated(int64_t amount);

}  // namespace ravelto::reports
