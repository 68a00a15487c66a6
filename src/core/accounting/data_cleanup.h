#pragma once

// The data cleanup's pieces: the filter of a range of months and the removal
// of everything a ledger view and a totals view hold.

#include <string>

namespace ravelto::store {
class Table;
}

namespace ravelto::accounting {

// One end of a range of months: its tab's label and period.
struct MonthEnd {
    std::string label;         // e.g. 平成１４年１０月 (CP932)
    std::string period_start;  // TabPeriodStart of its tab
    std::string period_end;    // TabPeriodEnd of its tab
};

// The filter of the months `from` (the older) to `to`, both included. With
// settle day 0 by month label, up to the label + "３１日"; otherwise from the
// period start of `from` to the period end of `to`. A month's totals record
// (売上日 the month label) passes the same filter as its records.
std::string MonthRangeFilter(const MonthEnd& from, const MonthEnd& to, int settle_day);

// Deletes every record of the ledger view, then every record of the totals
// view. No record events run for these deletions: the records go whole
// months at a time with their totals records, so nothing is subtracted from
// totals that go too, and the deletions are no moves of the user. Writes
// only; the caller holds the transaction.
void DeleteViewed(store::Table& ledger, store::Table& totals);

}  // namespace ravelto::accounting
