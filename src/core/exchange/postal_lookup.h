#pragma once

// The two lookups of the ledger window on the postal code table: by the
// beginning of a code (double-click on 住所) and by the beginning of an
// address (double-click on 郵便番号, and the window's 住所検索).

#include <string_view>

namespace ravelto::store {
class Table;
}

namespace ravelto::exchange {

// Moves the table's cursor to the first record whose 郵便番号７桁 starts with
// code and gives true; when there is none, to the first record, giving
// false. An empty code matches the first record.
bool LocatePostCode(store::Table& post_data, std::string_view code);

// The same by 住所.
bool LocatePostAddress(store::Table& post_data, std::string_view address);

}  // namespace ravelto::exchange
