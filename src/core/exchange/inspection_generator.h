#pragma once

// Synthetic tables of the inspection program for demonstrations: INDATA.db
// with the customers and vehicles of the ledger in the same folder, as the
// ledger holds them (and, past them, further vehicles of the same customers),
// and Expense.DB. The same options always give the same tables.

#include <cstdint>
#include <filesystem>

namespace ravelto::exchange {

struct InspectionOptions {
    int vehicles = 20;
    uint64_t seed = 20030120;
    // The ledger's newest month (Western year and month): the next
    // inspections fall in the two years after it.
    int year = 2002;
    int month = 12;
};

// Writes INDATA.db and Expense.DB into dir, which must hold neither (refused
// with std::invalid_argument, Japanese). Returns the vehicles written.
int GenerateInspectionTables(const std::filesystem::path& dir, const InspectionOptions& options);

}  // namespace ravelto::exchange
