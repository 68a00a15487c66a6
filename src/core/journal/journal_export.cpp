/*
 * Runs one export in a fixed order: the period, entries from a fresh read of the ledger, then the
 * whole file in memory. A value the format rejects therefore throws before any question is asked
 * or any file touched. Only after the overlap check passes is the file written and the export
 * logged in the book.
 */
#include "core/journal/journal_export.h"

#include "core/journal/export_book.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::journal {

ExportOutcome ExportJournal(store::Database& ledger_db, const ExportRequest& request,
                            const std::string& when,
                            const std::function<bool(const std::string&)>& overlap_ok) {
    ExportOutcome outcome;
    const JournalPeriod period = PeriodOfMonths(request.from, request.to, request.settle_day);
    const JournalResult result = BuildEntries(ReadJournalJobs(ledger_db), period, request.mapping,
                                              {request.rest_of_fees_is_advance});
    outcome.skipped = result.skipped;
    const std::string bytes = JournalFileBytes(request.format, result.entries);
    ExportBook book(ledger_db.Directory());
    const std::vector<ExportRecord> earlier = book.Overlapping(request.format, period);
    // Declining leaves written false and count 0 but still reports the skipped records.
    if (!earlier.empty() && !overlap_ok(OverlapQuestion(earlier))) return outcome;
    WriteJournalFile(request.file, bytes);
    outcome.written = true;
    outcome.count = static_cast<int32_t>(result.entries.size());
    for (const auto& e : result.entries)
        outcome.debits += e.DebitTotal();
    // The file already exists here, so a failed record is returned in record_error instead of
    // thrown.
    try {
        book.Record({FormatName(request.format), period.first, period.last,
                     FileTextOf(std::filesystem::absolute(request.file)), when, outcome.count,
                     outcome.debits});
    } catch (const std::exception& e) {
        outcome.record_error = e.what();
    }
    return outcome;
}

std::filesystem::path ProposedFile(const std::filesystem::path& folder, JournalFormat format,
                                   const std::string& from_label, const std::string& to_label) {
    std::string name = std::string(FormatName(format)) + "_" + from_label;
    // A one-month period names only its month, as yayoi_A.csv; otherwise yayoi_A～B.csv.
    if (to_label != from_label) name += "～" + to_label;
    return folder / std::filesystem::path(name + ".csv");
}

}  // namespace ravelto::journal
