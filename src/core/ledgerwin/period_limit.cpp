/*
 * Turns the month tab captions into the period dialog's items, keeps a chosen "from" no newer than
 * "to", and builds the range clause from the two tabs' labels and period bounds.
 */
#include "core/ledgerwin/period_limit.h"

#include "core/accounting/data_cleanup.h"

namespace ravelto::ledgerwin {

std::vector<std::string> PeriodItems(const std::vector<std::string>& tab_captions) {
    if (tab_captions.size() < 2) return {};
    return {tab_captions.begin() + 1, tab_captions.end()};
}

// Example: from 0 (newest), to 3 gives 3.
int PeriodFromChanged(int from, int to) {
    return from >= 0 && to >= 0 && from < to ? to : from;
}

int PeriodToChanged(int from, int to) {
    return from >= 0 && to >= 0 && to > from ? from : to;
}

std::string PeriodRangeClause(const MainWindowState& state,
                              const std::vector<std::string>& tab_captions, int from, int to) {
    // Item i is tab i + 1; an item past the last tab, or -1, makes at() throw std::out_of_range.
    const size_t f = static_cast<size_t>(from) + 1, t = static_cast<size_t>(to) + 1;
    return accounting::MonthRangeFilter(
        {tab_captions.at(f), state.TabPeriodStart.at(f), state.TabPeriodEnd.at(f)},
        {tab_captions.at(t), state.TabPeriodStart.at(t), state.TabPeriodEnd.at(t)},
        state.SettleDay);
}

}  // namespace ravelto::ledgerwin
