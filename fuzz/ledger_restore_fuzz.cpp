// The restore, on any bytes: a file is stored or refused with both tables as
// they were, what it reports stored is what the tables hold, and a dropped
// row names a line of the file. The first byte picks how: a replace or an
// add, and whether columns are given for a file without header lines.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/exchange/ledger_backup.h"
#include "core/exchange/ledger_restore.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/store/store_error.h"
#include "core/text/cp932.h"
#include "fuzz_check.h"

namespace {

std::vector<std::string> Names(const std::string& header) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t comma = header.find(',', start);
        names.push_back(header.substr(start, comma - start));
        if (comma == std::string::npos) return names;
        start = comma + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ravelto;
    static store::Database db(fuzz::ScratchDir() / "CARDATA");
    static store::Table& ledger = db.Open(ledger::ReceiveTable());
    static store::Table& totals = db.Open(ledger::TotalsTable());
    static const FixedClock clock(Date{2003, 3, 15});
    if (size == 0) return 0;
    const std::string_view bytes = fuzz::Bytes(data + 1, size - 1);

    exchange::RestoreOptions options;
    options.clock = &clock;
    options.settle_day = data[0] & 1 ? 20 : 0;
    // Adding grows the tables: only while they are small.
    options.append = (data[0] & 2) != 0 && ledger.RecordCount() < 500 && totals.RecordCount() < 500;
    if (data[0] & 4) {
        options.ask_columns = [](bool for_totals) -> std::optional<std::vector<std::string>> {
            return Names(for_totals ? exchange::TotalsBackupHeader()
                                    : exchange::LedgerBackupHeader());
        };
    }

    const int ledger_before = ledger.RecordCount();
    const int totals_before = totals.RecordCount();
    try {
        const exchange::RestoreResult result =
            exchange::RestoreBackup(bytes, db, ledger, totals, options);
        const int ledger_base = options.append ? ledger_before : 0;
        const int totals_base = options.append ? totals_before : 0;
        FUZZ_CHECK(ledger.RecordCount() == ledger_base + result.ledger_rows);
        FUZZ_CHECK(totals.RecordCount() == totals_base + result.totals_rows);
        const auto lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
        for (const exchange::DroppedRow& row : result.dropped) {
            FUZZ_CHECK(row.line >= 1 && row.line <= lines);
            FUZZ_CHECK(!row.reason.empty());
        }
        FUZZ_CHECK(IsValidCp932(exchange::RestoreSummaryMessage(result)));
    } catch (const exchange::RestoreError& e) {
        FUZZ_CHECK(*e.what() != '\0');
        FUZZ_CHECK(ledger.RecordCount() == ledger_before);
        FUZZ_CHECK(totals.RecordCount() == totals_before);
    } catch (const store::StoreError&) {
        FUZZ_CHECK(ledger.RecordCount() == ledger_before);
        FUZZ_CHECK(totals.RecordCount() == totals_before);
    }
    return 0;
}
