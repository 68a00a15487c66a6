#pragma once

// What a command of the ledger window gives back on every way out, errors
// included: the flags of the main-window state (BulkUpdate, HoldTotals,
// TabSwitching…), a table's filter, the current record.

#include <cstdint>
#include <string>

#include "core/store/record_store.h"

namespace ravelto::ledgerwin {

class FlagRestore {
  public:
    explicit FlagRestore(int& flag) : flag_(flag), saved_(flag) {}
    ~FlagRestore() { flag_ = saved_; }
    FlagRestore(const FlagRestore&) = delete;
    FlagRestore& operator=(const FlagRestore&) = delete;
    // The value the flag holds now is the one it keeps.
    void Keep() { saved_ = flag_; }

  private:
    int& flag_;
    int saved_;
};

// A table's filter as it was, to be given back.
struct FilterWas {
    explicit FilterWas(const store::Table& table)
        : text(table.Filter()), filtered(table.Filtered()) {}
    void Restore(store::Table& table) const {
        if (table.Filter() != text) table.SetFilter(text);
        if (table.Filtered() != filtered) table.SetFiltered(filtered);
    }
    std::string text;
    bool filtered;
};

// Moves the cursor to the record `row_id` when the view still holds it.
inline void GoToRecord(store::Table& table, int64_t row_id) {
    if (row_id == 0 || table.RowId() == row_id) return;
    const int count = table.RecordCount();
    for (int n = 1; n <= count; ++n) {
        if (table.ReadAt(n).RowId() == row_id) {
            table.SetRecNo(n);
            return;
        }
    }
}

}  // namespace ravelto::ledgerwin
