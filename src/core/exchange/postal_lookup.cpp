/*
 * Moves the postal table's cursor by a prefix of either the code field or the address field; both
 * lookups share one helper.
 */
#include "core/exchange/postal_lookup.h"

#include <string>
#include <vector>

#include "core/exchange/postal_tables.h"
#include "core/store/record_store.h"

namespace ravelto::exchange {

namespace {

// An empty prefix skips Locate and counts as found when the table has any record. A failed Locate
// leaves the cursor on the first record and gives false.
bool LocatePrefix(store::Table& table, int field, std::string_view prefix) {
    if (!prefix.empty() && table.Locate(PostDataTable().fields[static_cast<size_t>(field)].name,
                                        {std::string(prefix)}, true))
        return true;
    table.First();
    return prefix.empty() && table.RecordCount() > 0;
}

}  // namespace

bool LocatePostCode(store::Table& post_data, std::string_view code) {
    return LocatePrefix(post_data, post::kCode, code);
}

bool LocatePostAddress(store::Table& post_data, std::string_view address) {
    return LocatePrefix(post_data, post::kAddress, address);
}

}  // namespace ravelto::exchange
