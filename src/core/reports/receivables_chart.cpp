/*
 * Builds the receivables chart by aging the ledger twelve times, once for each of the last twelve
 * periods up to the one holding today. Each period is aged at its last day, and the current period
 * is aged at today instead. Only the newest aging supplies the customers, who are ranked by their
 * two oldest buckets.
 */
#include "core/reports/receivables_chart.h"

#include <algorithm>

namespace ravelto::reports {

ReceivablesChart BuildReceivablesChart(const ReportLedger& ledger, Date today, bool by_group) {
    ReceivablesChart out;
    out.as_of = today;
    const int32_t today_day = DayNumber(today);
    const int32_t newest = ledger.PeriodOfDay(today_day);
    for (int32_t period = newest - 11; period <= newest; ++period) {
        ChartMonth m;
        m.period = period;
        m.label = ledger.Label(period);
        m.as_of = DateOfDay(std::min(ledger.PeriodEnd(period), today_day));
        AgingOptions o;
        o.as_of = m.as_of;
        o.by_group = by_group;
        const Aging aging = AgeReceivables(ledger, o);
        m.buckets = aging.totals;
        m.credit = aging.credit;
        out.months.push_back(std::move(m));
        if (period != newest) continue;
        for (const AgingLine& line : aging.lines) {
            // AgingOptions keeps its default Months buckets, so buckets 2 and 3 are 2か月前 and
            // 3か月以上; only a positive sum is ranked, and ties keep aging line order.
            const int64_t overdue = line.buckets[2] + line.buckets[3];
            if (overdue > 0) out.top.push_back(ChartCustomer{line.name, overdue, line.Open()});
        }
    }
    std::stable_sort(
        out.top.begin(), out.top.end(),
        [](const ChartCustomer& a, const ChartCustomer& b) { return a.overdue > b.overdue; });
    if (out.top.size() > 10) out.top.resize(10);
    return out;
}

}  // namespace ravelto::reports
