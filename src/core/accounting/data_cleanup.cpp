#include "core/accounting/data_cleanup.h"

#include <functional>
#include <utility>

#include "core/store/filter_expression.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::accounting {

std::string MonthRangeFilter(const MonthEnd& from, const MonthEnd& to, int settle_day) {
    static const std::string sales_date_from = sj("(売上日 >= ");
    if (settle_day == 0)
        return sales_date_from + store::QuoteValue(from.label) + sj(") and (売上日 <= ") +
               store::QuoteValue(to.label + sj("３１日")) + ")";
    return sales_date_from + store::QuoteValue(from.period_start) + sj(") and  (売上日 <= ") +
           store::QuoteValue(to.period_end) + ")";
}

namespace {

// Takes a table's record events off for a while and puts them back on every
// way out.
class EventsOff {
  public:
    explicit EventsOff(store::Table& table)
        : events_(table.Events()),
          before_delete_(std::exchange(events_.BeforeDelete, nullptr)),
          after_scroll_(std::exchange(events_.AfterScroll, nullptr)) {}
    ~EventsOff() {
        events_.BeforeDelete = std::move(before_delete_);
        events_.AfterScroll = std::move(after_scroll_);
    }
    EventsOff(const EventsOff&) = delete;
    EventsOff& operator=(const EventsOff&) = delete;

  private:
    store::TableEvents& events_;
    std::function<void()> before_delete_;
    std::function<void()> after_scroll_;
};

// From the last record back, so the view never closes a gap.
void DeleteAll(store::Table& table) {
    EventsOff off(table);
    table.Last();
    while (table.RecordCount() > 0)
        table.Delete();
}

}  // namespace

void DeleteViewed(store::Table& ledger, store::Table& totals) {
    DeleteAll(ledger);
    DeleteAll(totals);
}

}  // namespace ravelto::accounting
