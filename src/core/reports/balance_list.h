#pragma once

// 売掛金残高一覧表: one line per customer (or name group) for a month period —
// brought forward, billed (fees and sales), received, adjusted and the
// balance — with totals that must equal the month's totals record; any
// difference is reported, never hidden.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/reports/aging.h"
#include "core/reports/report_ledger.h"

namespace ravelto::reports {

struct BalanceLine {
    std::string name, furigana;  // CP932
    int32_t party = 0;
    int64_t brought_forward = 0;  // 前月残 (先月残合計)
    int64_t fees = 0;             // 諸費用
    int64_t sales = 0;            // 売上
    int64_t received = 0;         // 今月入金 (お預り + 入金額1 + 入金額2)
    int64_t adjustment = 0;       // 調整額
    int64_t balance = 0;          // 今月残 (残金合計)
    int records = 0;
};

struct BalanceListOptions {
    int32_t period = 0;  // PeriodIndex of the month
    bool by_group = false;
    ReportOrder order = ReportOrder::Furigana;
};

struct BalanceList {
    std::string label;  // CP932 month label
    std::vector<BalanceLine> lines;
    BalanceLine total;
    bool has_totals_record = false;
    // Differences from the month's totals record, and records left out. CP932.
    std::vector<std::string> warnings;
};

BalanceList BuildBalanceList(const ReportLedger& ledger, const BalanceListOptions& options);

}  // namespace ravelto::reports
