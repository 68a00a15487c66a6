#pragma once

// 売掛金の状況: the figures of the picture of the receivables — the aging
// buckets and the total balance at each of the last twelve month ends, and
// the ten customers with the most open for longer than two months.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/reports/aging.h"
#include "core/reports/report_ledger.h"

namespace ravelto::reports {

struct ChartMonth {
    int32_t period = 0;
    std::string label;  // CP932 month label
    Date as_of;         // the period's last day, or today for the period that holds today
    std::array<int64_t, 4> buckets{};
    int64_t credit = 0;
    int64_t Open() const { return buckets[0] + buckets[1] + buckets[2] + buckets[3] - credit; }
};

struct ChartCustomer {
    std::string name;     // CP932
    int64_t overdue = 0;  // open for longer than two months (2か月前 and 3か月以上)
    int64_t open = 0;
};

struct ReceivablesChart {
    std::vector<ChartMonth> months;  // oldest first, twelve of them
    std::vector<ChartCustomer> top;  // largest first, up to ten
    Date as_of;                      // of the top ten: today
};

ReceivablesChart BuildReceivablesChart(const ReportLedger& ledger, Date today,
                                       bool by_group = false);

}  // namespace ravelto::reports
