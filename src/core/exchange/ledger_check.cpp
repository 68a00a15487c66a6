/*
 * Checks a ledger directory for the command-line tool and can repair month totals that drifted
 * from their records. RunCheckCommand reads the settlement day from Receive.INI, requires both
 * table files to exist, takes the program's lock only for --fix, opens the database and runs a
 * page-level integrity check on each table's file before any record is read. CheckLedger collects
 * every finding into a LedgerCheck, which is printed kind by kind with at most kShownPerKind lines
 * each. CheckLedger and FixDriftedMonths both point the ledger's filter at the month a totals
 * label names through MonthFilter, and both leave the ledger unfiltered when they return normally.
 * With --fix, FixDriftedMonths recalculates the drifted months under one transaction, and the exit
 * status then tells whether any finding remains.
 */
#include "core/exchange/ledger_check.h"

#include <sqlite3.h>

#include <exception>
#include <ostream>

#include "core/accounting/balance.h"
#include "core/accounting/month_closing.h"
#include "core/accounting/recalculation.h"
#include "core/settings/startup_settings.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/month_period.h"
#include "core/text/path_text.h"

namespace ravelto::exchange {

namespace rcv = ledger::rcv;
namespace tot = ledger::tot;

namespace {

// Only these leading bytes of a totals 売上日 are taken as the month label; the whole stored field is
// still kept for the report and for finding the record again.
constexpr int kMonthLabelBytes = 16;
// Lines shown per kind of finding; a ledger after a wholesale mistake would
// otherwise bury the summary.
constexpr size_t kShownPerKind = 50;

// The ledger filter of the month a totals label names, as the month view sets it.
std::string MonthFilter(const std::string& label, int settle_day) {
    // With settlement day 0 the month carries only its label, and start and end stay empty.
    accounting::NextMonth month{label, {}, {}};
    if (settle_day != 0) {
        // PeriodOfLabel can throw on a label that names no month; CheckLedger catches that and
        // lists the record among the months without records.
        const MonthPeriod period = PeriodOfLabel(label, settle_day);
        month.start = period.first;
        month.end = period.last;
    }
    return accounting::LedgerMonthFilter(month, settle_day);
}

// Stored text is CP932 and the report is UTF-8; the lenient conversion is used because fields that
// fail the Shift-JIS check are printed as well.
std::string Show(const std::string& cp932) {
    return Cp932ToUtf8Lenient(cp932);
}

// Groups the digits of the magnitude in threes: for -1234567 the digits are "1234567", a comma
// goes in where the digits still to come number a multiple of three (before index 1 with 6 left,
// before index 4 with 3 left), giving "-1,234,567".
std::string Yen(int64_t v) {
    const std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out = v < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// SQLite opens a file whose header is sound even when a page further in is
// not, and the check reads only the records' own pages: a broken index
// would pass as a clean ledger (and --fix would write into it). Every page
// of the table's file is looked at first.
void RequireIntact(store::Database& db, const store::TableDef& def) {
    sqlite3* handle = db.Handle();
    std::string schema;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA database_list", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* file = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            if (file != nullptr && std::filesystem::path(file).filename() == def.name)
                schema = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        }
    sqlite3_finalize(s);
    s = nullptr;
    const std::string table = "「" + def.name + "」";
    // No matching schema is treated like a file that is no database, so it ends as
    // BrokenTableError rather than as a general failure.
    int rc = schema.empty()
                 ? SQLITE_NOTADB
                 : sqlite3_prepare_v2(handle, ("PRAGMA \"" + schema + "\".quick_check").c_str(), -1,
                                      &s, nullptr);
    bool intact = false;
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const auto* said = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The table counts as intact only when quick_check gives exactly one row reading "ok"; any
        // other first row, or a second row, means problems were listed.
        intact = said != nullptr && std::string(said) == "ok" && sqlite3_step(s) == SQLITE_DONE;
        rc = SQLITE_OK;
    }
    // Without a schema there is no statement whose error could be asked for, so the result code's
    // own description is used.
    const std::string why = schema.empty() ? sqlite3_errstr(rc) : sqlite3_errmsg(handle);
    sqlite3_finalize(s);
    // The mask reduces extended result codes to their primary code. OK, CORRUPT and NOTADB all
    // fall through to the intact test, which then throws BrokenTableError for the last two.
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw store::StoreError(
                table + "は他のプログラムが使用中です。しばらくしてからやり直してください。");
        default:
            throw store::StoreError(table + "を調べられません（" + why + "）。");
    }
    if (!intact)
        throw store::BrokenTableError(table + "は壊れているか、表のファイルではありません。");
}

}  // namespace

// Walks every ledger record, then every totals record, without writing. A ledger record is listed
// when its stored 項番 differs from the key recomputed from its 売上日; each field of either table is
// tested as CP932.
LedgerCheck CheckLedger(store::Table& ledger, store::Table& totals, int settle_day,
                        const Clock& clock) {
    LedgerCheck check;
    // Both tables are read unfiltered so that RecordCount and ReadAt see every record whatever
    // filter was set before.
    ledger.SetFiltered(false);
    totals.SetFiltered(false);

    const int ledger_count = ledger.RecordCount();
    for (int n = 1; n <= ledger_count; ++n) {
        const store::Record r = ledger.ReadAt(n);
        const std::string& date = r.Text(rcv::kSalesDate);
        int32_t expected = 0;
        try {
            expected = ledger::SalesDateKey(date, settle_day, clock);
        } catch (const std::exception&) {
            expected = 0;
        }
        // An expected key of 0 means 売上日 is no date, so it is a finding even when the stored 項番 is
        // 0 too.
        if (expected != r.Int(rcv::kSalesDateKey) || expected == 0)
            check.keys.push_back({date, r.Text(rcv::kName), r.Int(rcv::kSalesDateKey), expected});
        for (int f = 0; f < static_cast<int>(r.FieldCount()); ++f)
            if (!IsValidCp932(r.Text(f)))
                check.texts.push_back(
                    {false, date, r.Text(rcv::kName), ledger.Def().fields[f].name});
    }

    const auto& total_names = accounting::TotalFieldNames();
    const int totals_count = totals.RecordCount();
    // All totals records are read before the loop, which afterwards only moves the ledger's
    // filter.
    std::vector<store::Record> months;
    for (int n = 1; n <= totals_count; ++n)
        months.push_back(totals.ReadAt(n));
    for (const store::Record& t : months) {
        const std::string& label_field = t.Text(tot::kSalesDate);
        for (int f = 0; f < static_cast<int>(t.FieldCount()); ++f)
            if (!IsValidCp932(t.Text(f)))
                check.texts.push_back({true, label_field, {}, totals.Def().fields[f].name});
        const std::string label = label_field.substr(0, kMonthLabelBytes);
        std::string filter;
        try {
            filter = MonthFilter(label, settle_day);
        } catch (const std::exception&) {
            // No month label: no record can belong to it.
            check.empty_months.push_back(label_field);
            continue;
        }
        ledger.SetFilter(filter);
        ledger.SetFiltered(true);
        const bool open_month = t.Int(tot::kWriteMode) == 1;
        if (ledger.RecordCount() == 0 && !open_month) check.empty_months.push_back(label_field);
        // The sums come from the filtered ledger, that is, the records of this month only. For
        // example, a stored 売上 of 100000 against records summing to 98000 gives the entry {売上,
        // 100000, 98000}; 書込モード 2 marks the drift as closed.
        const accounting::TotalAmounts sums = accounting::SumOfView(ledger);
        MonthDrift drift{label_field, t.Int(tot::kWriteMode) == 2, {}};
        for (int i = 0; i < accounting::kTotalCount; ++i)
            if (sums[i] != int64_t{t.Int(total_names[i])})
                drift.fields.push_back({total_names[i], t.Int(total_names[i]), sums[i]});
        if (!drift.fields.empty()) check.drifted.push_back(std::move(drift));
    }
    // Leaves the ledger unfiltered for the caller, which goes on to use the same table.
    ledger.SetFiltered(false);
    return check;
}

// Commit is reached only after every drift has been handled; an exception thrown by MonthFilter or
// RecalculateMonth leaves the loop before it.
std::vector<std::string> FixDriftedMonths(store::Database& db, store::Table& ledger,
                                          store::Table& totals, const LedgerCheck& check,
                                          int settle_day, bool include_closed) {
    std::vector<std::string> fixed;
    store::Transaction transaction(db);
    for (const MonthDrift& drift : check.drifted) {
        // Skipped closed months are not in the returned list, and RunCheckCommand compares that
        // list's size with the drift count to tell whether anything is left.
        if (drift.closed && !include_closed) continue;
        const std::string label = drift.label.substr(0, kMonthLabelBytes);
        ledger.SetFilter(MonthFilter(label, settle_day));
        ledger.SetFiltered(true);
        // The totals record itself, by its whole stored 売上日.
        totals.SetFiltered(false);
        // A linear search for the totals record whose whole stored 売上日 equals the label; it leaves
        // the table's current record at the match when RecalculateMonth is called.
        totals.First();
        bool found = false;
        static const std::string sales_date = sj("売上日");
        while (!totals.Eof()) {
            if (totals.Text(sales_date) == drift.label) {
                found = true;
                break;
            }
            totals.Next();
        }
        // A month whose totals record is not found is not recalculated and is not counted as
        // fixed.
        if (!found) continue;
        accounting::RecalculateMonth(ledger, totals, {label, false});
        fixed.push_back(drift.label);
    }
    transaction.Commit();
    ledger.SetFiltered(false);
    return fixed;
}

const char* CheckUsage() {
    return "使い方: ravelto-cli check [--fix [--all]] [台帳フォルダ]\n"
           "  開始フォルダ（今のフォルダ）の Receive.INI の決済日で、台帳（CARDATA、\n"
           "  または指定のフォルダ）を読むだけで調べます。\n"
           "  ・記録の合計と合わない月の合計（未確定の月と確定済みの月を分けて）\n"
           "  ・売上日と合わない項番\n"
           "  ・Shift-JIS として読めない文字\n"
           "  ・記録のない月の合計（未確定の当月を除く）\n"
           "  --fix  合わない未確定の月を一つの処理で再計算します（--all で確定済みの月も）。\n"
           "         プログラムが台帳を開いている間は行いません。\n"
           "  終了状態: 0 問題なし（--fix では残った問題なし）、1 問題あり、\n"
           "            2 台帳を読めない・引数の誤り、4 プログラムが台帳を使用中（--fix）\n"
           "\n"
           "Usage: ravelto-cli check [--fix [--all]] [LEDGER_DIR]\n"
           "  Reads the ledger (CARDATA, or the directory given) without writing and\n"
           "  reports, under the settlement day of Receive.INI in the current directory:\n"
           "  monthly totals that differ from the sums of their records (open and closed\n"
           "  months apart), 項番 keys that disagree with 売上日, text that is not valid\n"
           "  Shift-JIS, and totals records of months without records (except the open month).\n"
           "  --fix  recalculates the drifted open months in one transaction (--all: closed\n"
           "         months too); refused while the program holds the ledger.\n"
           "  Exit status: 0 clean (after --fix: nothing left), 1 found something,\n"
           "               2 the ledger could not be read or bad arguments,\n"
           "               4 --fix refused because the program holds the ledger.\n";
}

// Steps run in a fixed order: settings, existence of both files, the lock (only for --fix),
// opening, integrity, check, report, then the optional fix.
int RunCheckCommand(const CheckCommand& command, const Clock& clock, std::ostream& out,
                    std::ostream& err, const TakeLedger& take_ledger) {
    ReceiveIni ini;
    // An empty data_dir means the directory the database finds from the start directory.
    const std::filesystem::path dir = command.data_dir.empty()
                                          ? store::Database::DirectoryFor(command.start_dir)
                                          : command.data_dir;
    try {
        ini.Read(command.start_dir);
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return kCheckUnreadable;
    }
    // Opening a missing table would create it: a directory without both is
    // no ledger to check.
    std::error_code ec;
    // Either file missing returns status 2 before anything is opened, so nothing is created.
    for (const store::TableDef* def : {&ledger::ReceiveTable(), &ledger::TotalsTable()}) {
        if (!std::filesystem::is_regular_file(dir / def->name, ec)) {
            err << "「" << PathUtf8(dir) << "」に台帳の表（" << def->name
                << "）がありません。台帳を読めません。\n";
            return kCheckUnreadable;
        }
    }
    if (command.fix) {
        // A plain check does not take the lock, so it can read while the program runs; only --fix
        // is refused.
        if (!take_ledger(dir)) {
            err << "ラヴェルトが台帳「" << PathUtf8(dir)
                << "」を使用中のため、修正できません。プログラムを終了してから実行してください。\n";
            return kCheckInUse;
        }
    }
    try {
        store::Database db(dir);
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        store::Table& totals = db.Open(ledger::TotalsTable());
        // Both files are checked before any record is read; a broken file throws, and the catch
        // below turns that into status 2.
        RequireIntact(db, ledger::ReceiveTable());
        RequireIntact(db, ledger::TotalsTable());
        LedgerCheck check = CheckLedger(ledger, totals, ini.SettleDay, clock);

        // Prints the first kShownPerKind entries of a list. With 120 entries, indexes 0 to 49 are
        // printed, index 50 prints "ほか 70 件" and returns false, and the caller stops.
        auto shown = [&](size_t count, size_t i) {
            if (i < kShownPerKind) return true;
            if (i == kShownPerKind) out << "  ほか " << (count - kShownPerKind) << " 件\n";
            return false;
        };
        // Drifts are listed in two groups split by their closed flag, each with its own count of
        // months.
        auto report_months = [&](bool closed, const char* title) {
            std::vector<const MonthDrift*> list;
            for (const MonthDrift& d : check.drifted)
                if (d.closed == closed) list.push_back(&d);
            if (list.empty()) return;
            out << title << "（" << list.size() << " か月）\n";
            for (size_t i = 0; i < list.size(); ++i) {
                if (!shown(list.size(), i)) break;
                out << "  " << Show(list[i]->label) << ":";
                for (const FieldDrift& f : list[i]->fields)
                    out << " " << Show(f.field) << " " << Yen(f.stored) << "（記録の和 "
                        << Yen(f.sum) << "）";
                out << "\n";
            }
        };
        report_months(false, "記録の合計と合わない月（未確定）");
        report_months(true, "記録の合計と合わない月（確定済み。決済日を変えた後なら正常です）");
        if (!check.keys.empty()) {
            out << "売上日と合わない項番（" << check.keys.size() << " 件）\n";
            for (size_t i = 0; i < check.keys.size(); ++i) {
                if (!shown(check.keys.size(), i)) break;
                const KeyMismatch& k = check.keys[i];
                out << "  " << Show(k.sales_date) << " " << Show(k.name) << ": 項番 " << k.stored;
                if (k.expected != 0)
                    out << "（売上日からは " << k.expected << "）\n";
                else
                    out << "（売上日が日付として読めません）\n";
            }
        }
        if (!check.texts.empty()) {
            out << "Shift-JIS として読めない文字（" << check.texts.size() << " 件）\n";
            for (size_t i = 0; i < check.texts.size(); ++i) {
                if (!shown(check.texts.size(), i)) break;
                const BadText& b = check.texts[i];
                out << "  " << (b.totals ? "月の合計 " : "台帳 ") << Show(b.sales_date);
                if (!b.totals) out << " " << Show(b.name);
                out << " の「" << Show(b.field) << "」\n";
            }
        }
        if (!check.empty_months.empty()) {
            out << "記録のない月の合計（" << check.empty_months.size() << " 件）\n";
            for (size_t i = 0; i < check.empty_months.size(); ++i) {
                if (!shown(check.empty_months.size(), i)) break;
                out << "  " << Show(check.empty_months[i]) << "\n";
            }
        }
        // A clean ledger returns before the fix step, so --fix on it writes nothing.
        if (check.Clean()) {
            out << "問題は見つかりませんでした。\n";
            return kCheckClean;
        }
        if (!command.fix) return kCheckFound;

        const std::vector<std::string> fixed =
            FixDriftedMonths(db, ledger, totals, check, ini.SettleDay, command.all);
        out << fixed.size() << " か月の合計を再計算しました。";
        for (const std::string& label : fixed)
            out << " " << Show(label);
        out << "\n";
        // --fix repairs month totals only, so any key, text or empty-month finding still gives
        // status 1, as does a drift left unfixed (closed without --all, or its record not found).
        const bool left = check.drifted.size() != fixed.size() || !check.keys.empty() ||
                          !check.texts.empty() || !check.empty_months.empty();
        return left ? kCheckFound : kCheckClean;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return kCheckUnreadable;
    }
}

}  // namespace ravelto::exchange
