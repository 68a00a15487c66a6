#pragma once

// Reading the records a filter expression passes, in the store, without
// touching the table's view: the cursor, the filter and a pending edit stay
// as they are. For documents and searches that gather records of another
// month or customer than the window shows.

#include <string_view>
#include <vector>

#include "core/store/record_store.h"

namespace ravelto::store {

class RecordQuery {
  public:
    // Every record of `table` the expression passes ("" passes all), in the
    // order the records were added. Errors of the expression are StoreError
    // quoting it.
    static std::vector<Record> Read(Table& table, std::string_view filter);
};

}  // namespace ravelto::store
