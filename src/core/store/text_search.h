#pragma once

// Finding records by a text one of their fields holds, in the store: the
// records are looked at by SQLite, not walked through the cursor, so a search
// over many month views costs one pass over the table and moves nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravelto::store {

class Table;

class TextSearch {
  public:
    // `field`: a field of `table` (an unknown name is a StoreError); `needle`:
    // CP932 text, not empty. A record holds the needle when the field, read as
    // text, contains its bytes starting where a character of the field begins
    // (a double-byte character's trail byte followed by the next character is
    // no match).
    TextSearch(Table& table, std::string_view field, std::string_view needle);

    // In the table's view, in its order: the position (1-based) of the first
    // record after `from` (forward; 0 starts at the first record) or the last
    // before it (backward; RecordCount() + 1 starts at the last), 0 when none.
    int InView(int from, bool forward);

    // Among the records the filter expression passes ("" passes every record),
    // in the table's current order: the row id of the first record holding
    // the needle, or with `last` of the last one; 0 when none. The table's
    // view and cursor stay as they are.
    int64_t InFilter(std::string_view filter, bool last);

    // The position (1-based) of a record in the table's view, 0 when the view
    // does not hold it.
    static int RecNoOf(Table& table, int64_t row_id);

  private:
    struct Query;
    bool Holds(std::string_view text) const;
    const std::vector<int64_t>& Candidates();

    Table& table_;
    int column_ = 0;
    std::string needle_;
    int searches_ = 0;
    bool have_candidates_ = false;
    std::vector<int64_t> candidates_;  // every record of the table holding the needle
};

}  // namespace ravelto::store
