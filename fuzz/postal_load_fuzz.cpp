// The load of the postal code table, on any bytes: it stores the file or
// refuses it with the table as it was, and what it says it stored is what
// the table holds. The first byte picks the columns read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/exchange/postal_load.h"
#include "core/exchange/postal_tables.h"
#include "core/store/record_store.h"
#include "core/store/store_error.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ravelto;
    static store::Database db(fuzz::ScratchDir() / "CARDATA");
    static store::Table& table = db.Open(exchange::PostDataTable());
    if (size == 0) return 0;

    // Mostly the standard file's columns; now and then others, some past the
    // line's end or past the columns kept.
    exchange::PostColumns columns{3, 7, 8, 9};
    if (data[0] >= 0xF0) {
        const int base = data[0] & 0x0F;
        columns = {base * 4 + 1, base * 3, 0, base * 5 + 2};
    }
    const std::string_view bytes = fuzz::Bytes(data + 1, size - 1);

    const int before = table.RecordCount();
    try {
        const exchange::PostLoadResult result = exchange::LoadPostData(bytes, db, table, columns);
        FUZZ_CHECK(result.records == table.RecordCount());
        FUZZ_CHECK(result.records >= 0 && result.joined_lines >= 0);
    } catch (const exchange::PostLoadError&) {
        FUZZ_CHECK(table.RecordCount() == before);
    } catch (const store::StoreError&) {
        FUZZ_CHECK(table.RecordCount() == before);
    }
    return 0;
}
