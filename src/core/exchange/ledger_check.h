#pragma once

// The ledger check of the command-line tool: reads a ledger directory without
// writing to it and lists what the window would show wrong — monthly totals
// out of step with their records, 項番 that does not match 売上日, text that
// is not Shift-JIS, totals records whose month has no records — and, when
// asked, recalculates the drifted months in one transaction.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/text/eradate.h"

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::exchange {

// One total field of a month that differs from the sum of its records.
struct FieldDrift {
    std::string field;  // CP932
    int64_t stored = 0;
    int64_t sum = 0;
    bool operator==(const FieldDrift&) const = default;
};

// A month whose totals record differs from the sums of its records.
struct MonthDrift {
    std::string label;    // the totals record's 売上日 (CP932)
    bool closed = false;  // 書込モード 2: a settlement-day change legitimately leaves these
    std::vector<FieldDrift> fields;  // in table order
};

// A ledger record whose stored 項番 is not the key of its 売上日.
struct KeyMismatch {
    std::string sales_date;  // CP932
    std::string name;        // 氏名, CP932
    int32_t stored = 0;
    int32_t expected = 0;  // 0 when 売上日 is no date
};

// A field holding bytes that are not valid Shift-JIS.
struct BadText {
    bool totals = false;     // in RcivTotal.db (else receive.DB)
    std::string sales_date;  // CP932, may itself be the bad field
    std::string name;        // 氏名 of a ledger record
    std::string field;       // field name, CP932
};

struct LedgerCheck {
    std::vector<MonthDrift> drifted;        // open and closed, in the totals' order
    std::vector<KeyMismatch> keys;          // in the ledger's order of entry
    std::vector<BadText> texts;             // ledger first, then totals
    std::vector<std::string> empty_months;  // labels of totals records without records
    bool Clean() const {
        return drifted.empty() && keys.empty() && texts.empty() && empty_months.empty();
    }
};

// Checks both tables under the settlement day. The open month (書込モード 1)
// may rightly have no records yet (just closed into, nothing carried), so it
// is not listed among the months without records. Changes the tables'
// filters; writes nothing.
LedgerCheck CheckLedger(store::Table& ledger, store::Table& totals, int settle_day,
                        const Clock& clock);

// Recalculates the drifted months (closed ones only with include_closed) in
// one transaction: all or none. Returns the labels recalculated.
std::vector<std::string> FixDriftedMonths(store::Database& db, store::Table& ledger,
                                          store::Table& totals, const LedgerCheck& check,
                                          int settle_day, bool include_closed);

// ravelto-cli check. Exit statuses:
inline constexpr int kCheckClean = 0;       // nothing found (with --fix: nothing left)
inline constexpr int kCheckFound = 1;       // something found (with --fix: something left)
inline constexpr int kCheckUnreadable = 2;  // the ledger could not be read, or bad arguments
inline constexpr int kCheckInUse = 4;       // --fix refused: the program holds the ledger

struct CheckCommand {
    std::filesystem::path start_dir;  // Receive.INI; CARDATA below it unless $CARDATA
    std::filesystem::path data_dir;   // empty: as the program finds it
    bool fix = false;
    bool all = false;  // --fix also recalculates closed months
};

// Takes the program's lock of the ledger directory for as long as the
// command runs; false when the program holds it. --fix writes only under it.
using TakeLedger = std::function<bool(const std::filesystem::path& data_dir)>;

// Runs the check and writes its report (Japanese, UTF-8) to out, errors to
// err. Returns one of the exit statuses above.
int RunCheckCommand(const CheckCommand& command, const Clock& clock, std::ostream& out,
                    std::ostream& err, const TakeLedger& take_ledger);

// The usage text of `check --help` (Japanese and English).
const char* CheckUsage();

}  // namespace ravelto::exchange
