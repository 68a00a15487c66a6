#pragma once

// One export of journal entries, as the command line and the dialog run it:
// the ledger read in one moment, the entries built, the file made whole in
// memory (a value the program cannot hold stops here), an overlap with an
// earlier export of the same program asked about, the file written through a
// temporary one, and the export recorded in RcExport.DB.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/journal/journal_entries.h"
#include "core/journal/journal_formats.h"
#include "core/settings/account_mapping.h"

namespace ravelto::store {
class Database;
}

namespace ravelto::journal {

struct ExportRequest {
    JournalFormat format = JournalFormat::Yayoi;
    YearMonth from, to;
    int settle_day = 0;
    std::filesystem::path file;
    AccountMapping mapping;
    bool rest_of_fees_is_advance = false;
};

struct ExportOutcome {
    bool written = false;
    int32_t count = 0;
    int64_t debits = 0;
    std::vector<std::string> skipped;  // "氏名 売上日" (CP932) of records whose date is no date
    std::string record_error;          // the file is written but its record is not (UTF-8)
};

// `overlap_ok`(question, UTF-8) answers whether to write a period that meets
// an earlier export; false writes nothing. `when` is the written time as the
// record keeps it (yyyy/mm/dd hh:mm). Throws JournalError, store::StoreError.
ExportOutcome ExportJournal(store::Database& ledger_db, const ExportRequest& request,
                            const std::string& when,
                            const std::function<bool(const std::string&)>& overlap_ok);

// The file name proposed: <format>_<period>.csv in `folder` (the backup
// folder), the period as its month labels show it (UTF-8).
std::filesystem::path ProposedFile(const std::filesystem::path& folder, JournalFormat format,
                                   const std::string& from_label, const std::string& to_label);

}  // namespace ravelto::journal
