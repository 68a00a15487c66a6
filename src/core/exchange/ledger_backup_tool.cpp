/*
 * Backs up the ledger of a start directory into a CSV file, as a one-shot tool. It reads the
 * settle day from the start settings and requires both ledger tables to exist already. Both tables
 * are opened on one Database, and the ledger is put in 降順 order. When --from and --to name month
 * tabs, the ledger is limited to that range. WriteBackup then receives the Database, so both
 * tables are read inside one snapshot.
 */
#include "core/exchange/ledger_backup_tool.h"

#include <stdexcept>
#include <vector>

#include "core/accounting/data_cleanup.h"
#include "core/ledger/month_tabs.h"
#include "core/settings/startup_settings.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/path_text.h"

namespace ravelto::exchange {

namespace {

// Returns the index of the first tab with this exact label; for a label not in the tabs the error
// shows it converted from CP932 to UTF-8.
int TabOf(const std::vector<ledger::MonthTab>& tabs, const std::string& label) {
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].label == label) return static_cast<int>(i);
    throw std::runtime_error("月「" + Cp932ToUtf8Lenient(label) + "」は台帳にありません。");
}

}  // namespace

BackupResult BackupLedgerDirectory(const BackupToolOptions& options, const Clock& clock) {
    if (IsAddressBookFile(options.file)) throw std::runtime_error("住所録はリストアできません！");
    ReceiveIni receive;
    receive.Read(options.start_dir);

    const std::filesystem::path dir = store::Database::DirectoryFor(options.start_dir);
    const store::TableDef& ledger_def = ledger::ReceiveTable();
    const store::TableDef& totals_def = ledger::TotalsTable();
    // A backup makes no ledger where there is none.
    for (const store::TableDef* def : {&ledger_def, &totals_def})
        if (!std::filesystem::is_regular_file(dir / def->name))
            throw std::runtime_error("台帳「" + PathUtf8(dir / def->name) + "」がありません。");

    store::Database db(dir);
    // The program's own writes are short: wait for one under way rather
    // than fail.
    db.SetBusyTimeout(10000);
    store::Table& ledger = db.Open(ledger_def);
    store::Table& totals = db.Open(totals_def);
    ledger.SetOrder(sj("降順"));
    bool limited = false;
    // Either label alone is refused, so a range always has both ends.
    if (options.from_label || options.to_label) {
        if (!options.from_label || !options.to_label)
            throw std::runtime_error("期間は --from と --to の両方で指定してください。");
        const std::vector<ledger::MonthTab> tabs =
            ledger::MonthTabsFromTotals(totals, receive.SettleDay, clock);
        const int from_tab = TabOf(tabs, *options.from_label);
        const int to_tab = TabOf(tabs, *options.to_label);
        // Tabs run newest first.
        if (from_tab < to_tab)
            throw std::runtime_error("期間の始まり（--from）が終わり（--to）より後の月です。");
        const ledger::MonthTab& from = tabs[static_cast<size_t>(from_tab)];
        const ledger::MonthTab& to = tabs[static_cast<size_t>(to_tab)];
        ledger.SetFilter(accounting::MonthRangeFilter(
            {from.label, from.period_start, from.period_end},
            {to.label, to.period_start, to.period_end}, receive.SettleDay));
        limited = true;
    }
    // `limited` keeps the range filter on; without a range the ledger's filter is turned off and
    // every record is written.
    return WriteBackup(ledger, totals, BackupFileFor(options.file), limited, &db);
}

}  // namespace ravelto::exchange
