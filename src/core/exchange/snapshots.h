#pragma once

// Snapshots: before a command that replaces or closes (確定, ﾘｽﾄｱ, データ整理,
// the settlement-day change, 再計算, 元に戻す) the ledger's own tables —
// receive.DB, RcivTotal.db, RcTotalName.DB and RcImport.DB — are copied
// whole into a folder of CARDATA/SNAPSHOTS, named with the time and the
// command, with a small description file. Nothing of what was issued or sent
// is copied, so putting a snapshot back never gives a document number twice
// or forgets a letter. A snapshot is complete (synced, its folder renamed into
// place) before the command begins, or the command does not run. Putting one
// back replaces the tables in one transaction. Text is CP932.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::exchange {

// A snapshot that could not be made or put back. what() is Japanese UTF-8.
class SnapshotError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// RcSnapshot.INI in the start directory, the program's own file: line 1 the
// snapshots kept (20), line 2 the room they may take in MB (2048), line 3 the
// days after which the newest backup is called old at start (7; 0 never).
struct SafetySettings {
    int keep = 20;
    int64_t max_megabytes = 2048;
    int remind_days = 7;
    static SafetySettings Read(const std::filesystem::path& start_dir);
    void Write(const std::filesystem::path& start_dir) const;
};
inline constexpr const char* kSafetySettingsFile = "RcSnapshot.INI";
// The newest snapshots kept whatever room they take.
inline constexpr int kSnapshotsAlwaysKept = 3;
// The folder in the database directory, and each snapshot's description.
inline constexpr const char* kSnapshotFolder = "SNAPSHOTS";
inline constexpr const char* kSnapshotDescription = "SNAPSHOT.TXT";
// The ledger as the command left it (row id and a digest of each record),
// written once the command has committed.
inline constexpr const char* kSnapshotAfter = "AFTER.TXT";

enum class SnapshotCommand { Closing, Restore, Cleanup, SettleDay, Recalculation, Undo };
// 確定, ﾘｽﾄｱ, データ整理, 決済日, 再計算, 元に戻す (CP932).
std::string CommandName(SnapshotCommand command);
// closing, restore, cleanup, settleday, recalc, undo: the folder's name part.
const char* CommandId(SnapshotCommand command);

// What a ledger holds: its records and the months their 売上日 fall in.
struct LedgerFigures {
    int records = 0;
    int months = 0;
    std::string first_month;  // the first 16 bytes of the lowest 売上日
    std::string last_month;
};
// Of the receive.DB file `file` (a missing file holds nothing), read on a
// connection of its own: what has been saved.
LedgerFigures FiguresOfFile(const std::filesystem::path& file);

struct SnapshotInfo {
    std::filesystem::path folder;
    std::string command;     // CP932 (確定…)
    std::string command_id;  // closing…
    std::string time;        // "2002/12/20 10:15:03"
    int64_t sequence = 0;    // grows with every snapshot of the folder
    LedgerFigures figures;
    int settle_day = 0;        // SettleDay when it was taken
    std::string closed_month;  // closing: the month label it closed
    uintmax_t bytes = 0;
};

// A ledger record changed or added by hand since a command (not by the
// import cycle), as the clerk knows it.
struct TypedRecord {
    std::string sales_date;  // 売上日
    std::string name;        // 氏名
    std::string title;       // タイトル
};
struct ChangesSince {
    std::vector<TypedRecord> typed;  // added or changed by hand
    int removed = 0;                 // records deleted by hand
    int imported = 0;                // records the import cycle added, changed or removed
    bool Nothing() const { return typed.empty() && removed == 0 && imported == 0; }
};

struct SnapshotOptions {
    // The time it is (tests set it); empty: the machine's clock.
    std::function<std::time_t()> now;
    int settle_day = 0;
    std::string closed_month;
    // Pages copied and pages in all; false stops the snapshot.
    std::function<bool(int64_t done, int64_t total)> progress;
};

class Snapshots {
  public:
    Snapshots(store::Database& db, SafetySettings settings);

    std::filesystem::path Folder() const;
    const SafetySettings& Settings() const { return settings_; }

    // Copies the tables into a new folder and then removes the oldest
    // snapshots past the limits. Not inside a Transaction. Throws
    // SnapshotError (a full disk says so); no folder is left then.
    SnapshotInfo Take(SnapshotCommand command, const SnapshotOptions& options);
    // Records the ledger as the command left it, for ChangesSince. Errors are
    // swallowed: without it the snapshot itself is compared.
    void MarkDone(const SnapshotInfo& info) const;
    // Removes a snapshot whose command changed nothing (it failed or was
    // cancelled after the snapshot).
    void Discard(const SnapshotInfo& info) const;

    // Newest first; folders that are not complete snapshots are left out.
    std::vector<SnapshotInfo> List() const;
    // Oldest first past `keep`, then past the room, never the newest three.
    void Rotate() const;

    // What was written into receive.DB since the command of `info` ended.
    ChangesSince Since(const SnapshotInfo& info) const;

    // Replaces the tables with the snapshot's, all in one transaction; a table
    // the snapshot lacks is emptied. Views are read again. Throws SnapshotError
    // or a store error; nothing changed then.
    void PutBack(const SnapshotInfo& info);

  private:
    std::vector<store::Table*> Tables(bool open_missing);
    store::Database& db_;
    SafetySettings settings_;
};

// The label of the newest closed month (書込モード 2) of the RcivTotal.db
// file `file`; empty when no month is closed.
std::string NewestClosedMonth(const std::filesystem::path& file);

// The tables a snapshot holds, in the order they are copied.
const std::vector<std::string>& SnapshotTableNames();

}  // namespace ravelto::exchange
