#pragma once

// The period dialog's two month lists (期間設定: "from" and "to", item 0 the
// newest month) and the date clause a chosen period gives. The personal
// view's period limit and the data cleanup both choose their months this way.
// Text is CP932.

#include <string>
#include <vector>

#include "core/ledgerwin/main_window_state.h"

namespace ravelto::ledgerwin {

// The lists' items: the month tab captions, newest first (tab 0 left out).
std::vector<std::string> PeriodItems(const std::vector<std::string>& tab_captions);

// FromComboBoxChange: a "from" month newer than the "to" month (a smaller
// item index) is set to the "to" month. -1 (no item) stays as it is.
int PeriodFromChanged(int from, int to);
// ToComboBoxChange: a "to" month older than the "from" month is set to it.
int PeriodToChanged(int from, int to);

// The 売上日 clause of the months from item `from` to item `to` (item i is
// tab i + 1). Month end: "(売上日 >= 'from label') and (売上日 <= 'to label３１日')";
// with a settlement day: "(売上日 >= 'TabPeriodStart') and  (売上日 <= 'TabPeriodEnd')".
std::string PeriodRangeClause(const MainWindowState& state,
                              const std::vector<std::string>& tab_captions, int from, int to);

}  // namespace ravelto::ledgerwin
