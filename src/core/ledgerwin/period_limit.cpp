#include "core/ledgerwin/period_limit.h"

#include "core/store/filter_expression.h"
#include "core/text/cp932.h"

namespace ravelto::ledgerwin {

std::vector<std::string> PeriodItems(const std::vector<std::string>& tab_captions) {
    if (tab_captions.size() < 2) return {};
    return {tab_captions.begin() + 1, tab_captions.end()};
}

int PeriodFromChanged(int from, int to) {
    return from >= 0 && to >= 0 && from < to ? to : from;
}

int PeriodToChanged(int from, int to) {
    return from >= 0 && to >= 0 && to > from ? from : to;
}

std::string PeriodRangeClause(const MainWindowState& state,
                              const std::vector<std::string>& tab_captions, int from, int to) {
    static const std::string from_text = sj("(売上日 >= ");
    static const std::string to_month_end = sj(") and (売上日 <= ");
    static const std::string to_settled = sj(") and  (売上日 <= ");
    static const std::string last_day = sj("３１日");
    const size_t from_tab = static_cast<size_t>(from) + 1, to_tab = static_cast<size_t>(to) + 1;
    if (state.SettleDay == 0)
        return from_text + store::QuoteValue(tab_captions.at(from_tab)) + to_month_end +
               store::QuoteValue(tab_captions.at(to_tab) + last_day) + ")";
    return from_text + store::QuoteValue(state.TabPeriodStart.at(from_tab)) + to_settled +
           store::QuoteValue(state.TabPeriodEnd.at(to_tab)) + ")";
}

}  // namespace ravelto::ledgerwin
