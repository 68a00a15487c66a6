// Snapshots of the ledger's own tables: taken, listed, rotated, compared with
// what is there now, and put back.

#include "core/exchange/snapshots.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/accounting/name_groups.h"
#include "core/exchange/invoicing_import.h"
#include "core/settings/settings_file.h"
#include "core/store/file_modes.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/store/table_copies.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

namespace fs = std::filesystem;

namespace {

// Gives the path's UTF-8 bytes as a std::string, for sqlite3_open_v2 and for messages.
std::string PathText(const fs::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

// A read-only connection to one table file, closed on every way out.
class FileReader {
  public:
    // A missing or non-regular file leaves db_ null, so Open() is false and Each does nothing.
    // Readers of an absent file therefore return empty results instead of throwing.
    explicit FileReader(const fs::path& file) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return;
        if (sqlite3_open_v2(PathText(file).c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed before
            // the throw.
            sqlite3_close(db_);
            db_ = nullptr;
            throw SnapshotError("「" + PathText(file.filename()) + "」を読めません。");
        }
        // A locked file is retried for up to 2000 ms before a step fails.
        sqlite3_busy_timeout(db_, 2000);
        sqlite3_stmt* s = nullptr;
        // The records' table is the first table in sqlite_master by rowid, leaving out 'fields'
        // and sqlite_sequence. Its name is kept quoted for splicing into SQL. With no such table,
        // table_ stays empty and Open() is false.
        if (sqlite3_prepare_v2(db_,
                               "SELECT name FROM sqlite_master WHERE type='table' AND name NOT IN "
                               "('fields', 'sqlite_sequence') ORDER BY rowid",
                               -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            table_ =
                "\"" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + "\"";
        sqlite3_finalize(s);
    }
    ~FileReader() { sqlite3_close(db_); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool Open() const { return db_ != nullptr && !table_.empty(); }

    // Runs `sql` ({T} stands for the records' table) and calls row() per row.
    template <class Row>
    void Each(const std::string& sql, Row row) const {
        // Only the first {T} in the text is replaced.
        if (!Open()) return;
        std::string text = sql;
        const size_t at = text.find("{T}");
        if (at != std::string::npos) text.replace(at, 3, table_);
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, text.c_str(), -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                row(s);
        }
        sqlite3_finalize(s);
        // A failed prepare or a step error throws, but only after finalize, so the statement is
        // released either way.
        if (rc != SQLITE_DONE && rc != SQLITE_OK)
            throw SnapshotError(std::string("台帳の控えを読めません（") + sqlite3_errstr(rc) +
                                "）。");
    }

  private:
    sqlite3* db_ = nullptr;
    std::string table_;
};

// Returns the column's bytes as they are; NULL gives an empty string.
std::string ColumnBytes(sqlite3_stmt* s, int i) {
    const void* p = sqlite3_column_blob(s, i);
    const int n = sqlite3_column_bytes(s, i);
    return p == nullptr ? std::string()
                        : std::string(static_cast<const char*>(p), static_cast<size_t>(n));
}

// A record's digest: FNV-1a over every field with its kind, so that NULL, 0
// and "" stay apart.
uint64_t RowDigest(sqlite3_stmt* s, int first, int count) {
    // The hash uses the standard 64-bit FNV-1a constants. Columns run from `first` up to, but not
    // including, `count`, which is an end index, not a number of columns.
    uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](const void* data, size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ULL;
        }
    };
    // Each field adds its type code first. A NULL adds nothing more, an integer adds its 8 bytes,
    // and any other kind adds a 4-byte length and then its bytes. The length keeps ("ab", "c")
    // apart from ("a", "bc").
    for (int i = first; i < count; ++i) {
        const int type = sqlite3_column_type(s, i);
        const unsigned char mark = static_cast<unsigned char>(type);
        mix(&mark, 1);
        if (type == SQLITE_INTEGER) {
            const int64_t v = sqlite3_column_int64(s, i);
            mix(&v, sizeof v);
        } else if (type != SQLITE_NULL) {
            const std::string bytes = ColumnBytes(s, i);
            const uint32_t n = static_cast<uint32_t>(bytes.size());
            mix(&n, sizeof n);
            mix(bytes.data(), bytes.size());
        }
    }
    return h;
}

// A record's digest with its 書込モード. Since treats mode 1 as imported and any other as typed.
struct RowMark {
    uint64_t digest = 0;
    int write_mode = 0;
};

// Every record of a receive.DB file by row id. The columns after id in the
// table's own order; 書込モード found by its name.
std::map<int64_t, RowMark> MarksOfFile(const fs::path& file) {
    // The column name is converted from CP932 to UTF-8 for the SQL text. IFNULL turns a missing
    // mode into 0.
    std::map<int64_t, RowMark> marks;
    FileReader reader(file);
    const std::string mode = "\"" + Cp932ToUtf8Lenient(sj("書込モード")) + "\"";
    // The digest starts at column 2, so the id is the map key and is not hashed. This must stay in
    // line with Since, which hashes from the column after its id.
    reader.Each("SELECT IFNULL(" + mode + ", 0), * FROM {T}", [&](sqlite3_stmt* s) {
        // Column 0 the mode, 1 the id, the fields after.
        marks[sqlite3_column_int64(s, 1)] = {RowDigest(s, 2, sqlite3_column_count(s)),
                                             sqlite3_column_int(s, 0)};
    });
    return marks;
}

// Writes 16 zero-padded lower-case hex digits; Since reads them back with base 16.
std::string Hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// On POSIX the directory itself is fsynced, so a rename or new entry in it reaches the disk. On
// Windows nothing is done.
void SyncFolder([[maybe_unused]] const fs::path& dir) {
#ifndef _WIN32
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

// Removes a folder so that a kill midway leaves no half snapshot under a
// complete one's name: renamed out of the way first.
void RemoveFolder(const fs::path& folder) {
    // A leftover .old- folder of the same name is cleared first. If the rename fails, the folder
    // is removed where it is.
    std::error_code ec;
    fs::path gone = folder.parent_path() / (".old-" + PathText(folder.filename()));
    fs::remove_all(gone, ec);
    fs::rename(folder, gone, ec);
    if (ec) gone = folder;
    fs::remove_all(gone, ec);
}

// The folder form has no slashes or colons and sorts by time, e.g. 20021220-101500. The other form
// is the one shown to the user.
std::string TimeText(std::time_t t, bool for_folder) {
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    char text[32];
    std::strftime(text, sizeof text, for_folder ? "%Y%m%d-%H%M%S" : "%Y/%m/%d %H:%M:%S", &tm);
    return text;
}

// The description file: one "name=value" a line.
std::map<std::string, std::string> ReadDescription(const fs::path& file) {
    // Lines without '=' are ignored. A value keeps everything after the first '=', and a later
    // line with the same key wins.
    std::map<std::string, std::string> values;
    const SettingsFile f = SettingsFile::Read(file);
    for (const std::string& line : f.Lines()) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// A missing key or text that stoll cannot start a number from gives 0.
int64_t Number(const std::map<std::string, std::string>& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return 0;
    try {
        return std::stoll(it->second);
    } catch (...) {
        return 0;
    }
}

std::string Value(const std::map<std::string, std::string>& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

// Only the folder's own entries are summed. Entries whose size cannot be read are skipped, and a
// missing folder gives 0.
uintmax_t FolderBytes(const fs::path& folder) {
    uintmax_t bytes = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const uintmax_t size = entry.file_size(ec);
        if (!ec) bytes += size;
    }
    return bytes;
}

}  // namespace

// ---- Settings ---------------------------------------------------------------

SafetySettings SafetySettings::Read(const fs::path& start_dir) {
    // The three values come from their lines of the settings file, each with the struct's default
    // and the bounds shown. keep is at least kSnapshotsAlwaysKept.
    SafetySettings s;
    const SettingsFile f = SettingsFile::Read(start_dir, kSafetySettingsFile);
    s.keep = f.Int(1, s.keep, kSnapshotsAlwaysKept, 1000);
    s.max_megabytes = f.Int(2, static_cast<int>(s.max_megabytes), 1, 1024 * 1024);
    s.remind_days = f.Int(3, s.remind_days, 0, 3650);
    return s;
}

// Written in the order Read takes them: keep, megabytes, reminder days.
void SafetySettings::Write(const fs::path& start_dir) const {
    WriteSettingsFile(
        start_dir, kSafetySettingsFile,
        {std::to_string(keep), std::to_string(max_megabytes), std::to_string(remind_days)});
}

// ---- Names --------------------------------------------------------------------

std::string CommandName(SnapshotCommand command) {
    // The CP932 name is shown to the user and stored in the description. Values outside the enum
    // give an empty name.
    switch (command) {
        case SnapshotCommand::Closing:
            return sj("確定");
        case SnapshotCommand::Restore:
            return sj("ﾘｽﾄｱ");
        case SnapshotCommand::Cleanup:
            return sj("データ整理");
        case SnapshotCommand::SettleDay:
            return sj("決済日");
        case SnapshotCommand::Recalculation:
            return sj("再計算");
        case SnapshotCommand::Undo:
            return sj("元に戻す");
    }
    return {};
}

// The ASCII id goes into folder names, and List reads it back from there.
const char* CommandId(SnapshotCommand command) {
    switch (command) {
        case SnapshotCommand::Closing:
            return "closing";
        case SnapshotCommand::Restore:
            return "restore";
        case SnapshotCommand::Cleanup:
            return "cleanup";
        case SnapshotCommand::SettleDay:
            return "settleday";
        case SnapshotCommand::Recalculation:
            return "recalc";
        case SnapshotCommand::Undo:
            return "undo";
    }
    return "";
}

// The list is built once. Its order is the same as the definitions in Tables() and PutBack.
const std::vector<std::string>& SnapshotTableNames() {
    static const std::vector<std::string> names = {
        ledger::ReceiveTable().name, ledger::TotalsTable().name, accounting::TotalNameTable().name,
        ImportMemoTable().name};
    return names;
}

// One aggregate row gives the count, the distinct months (first 16 bytes of 売上日) and the smallest
// and largest month. An empty table gives NULL min and max, read as empty labels. A missing file
// gives zero figures.
LedgerFigures FiguresOfFile(const fs::path& file) {
    LedgerFigures figures;
    FileReader reader(file);
    const std::string date = "\"" + Cp932ToUtf8Lenient(sj("売上日")) + "\"";
    const std::string month = "substr(" + date + ", 1, 16)";
    reader.Each("SELECT count(*), count(DISTINCT " + month + "), min(" + month + "), max(" + month +
                    ") FROM {T}",
                [&](sqlite3_stmt* s) {
                    figures.records = sqlite3_column_int(s, 0);
                    figures.months = sqlite3_column_int(s, 1);
                    figures.first_month = ColumnBytes(s, 2);
                    figures.last_month = ColumnBytes(s, 3);
                });
    return figures;
}

// Returns the newest month among records with 書込モード 2. It is empty when there are none or the file
// is missing.
std::string NewestClosedMonth(const fs::path& file) {
    std::string month;
    FileReader reader(file);
    auto col = [](const char* field) { return "\"" + Cp932ToUtf8Lenient(sj(field)) + "\""; };
    reader.Each("SELECT max(substr(" + col("売上日") + ", 1, 16)) FROM {T} WHERE " +
                    col("書込モード") + " = 2",
                [&](sqlite3_stmt* s) { month = ColumnBytes(s, 0); });
    return month;
}

// ---- Snapshots ------------------------------------------------------------------

Snapshots::Snapshots(store::Database& db, SafetySettings settings)
    : db_(db), settings_(std::move(settings)) {}

// Snapshots live in a folder inside the database directory.
fs::path Snapshots::Folder() const {
    return db_.Directory() / kSnapshotFolder;
}

// There is one entry per definition, in fixed order. A table neither open nor present on disk is
// nullptr unless open_missing is set. PutBack pairs the result with its own definitions by index.
std::vector<store::Table*> Snapshots::Tables(bool open_missing) {
    std::vector<store::Table*> tables;
    const std::vector<const store::TableDef*> defs = {
        &ledger::ReceiveTable(), &ledger::TotalsTable(), &accounting::TotalNameTable(),
        &ImportMemoTable()};
    std::error_code ec;
    for (const store::TableDef* def : defs) {
        store::Table* table = db_.Find(def->name);
        if (table == nullptr && (open_missing || fs::exists(db_.Directory() / def->name, ec)))
            table = &db_.Open(*def);
        tables.push_back(table);
    }
    return tables;
}

// The tables are copied into a hidden .new- folder with a description file. The folder is then
// renamed to its final name and old snapshots are rotated. Every failure message starts with
// `refused`.
SnapshotInfo Snapshots::Take(SnapshotCommand command, const SnapshotOptions& options) {
    const std::string name_utf8 = Cp932ToUtf8Lenient(CommandName(command));
    const std::string refused = name_utf8 + "の前に台帳の控え（スナップショット）を作れないため、" +
                                name_utf8 + "は行いませんでした。\n";
    // No snapshot is taken while a transaction is open.
    if (db_.InTransaction()) throw SnapshotError(refused + "処理の途中です。");

    // A supplied clock replaces the system clock.
    const std::time_t now =
        options.now ? options.now()
                    : std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    SnapshotInfo info;
    info.command = CommandName(command);
    info.command_id = CommandId(command);
    info.time = TimeText(now, false);
    info.settle_day = options.settle_day;
    info.closed_month = options.closed_month;
    // The sequence is one past the largest listed, so List orders by taking order even when times
    // repeat or go back.
    int64_t last = 0;
    for (const SnapshotInfo& s : List())
        last = std::max(last, s.sequence);
    info.sequence = last + 1;

    const fs::path folder = Folder();
    const std::string base = TimeText(now, true) + "_" + info.command_id;
    std::error_code ec;
    // The name is the time and the command id; a clash adds ".2", ".3" and so on, which List cuts
    // off again at the dot.
    std::string name = base;
    for (int n = 2; fs::exists(folder / name, ec); ++n)
        name = base + "." + std::to_string(n);
    info.folder = folder / name;
    // The copy is built under a name starting with '.', which List skips and Rotate clears, so a
    // half-written copy never appears as a snapshot.
    const fs::path temp = folder / (".new-" + name);

    try {
        store::Database::MakeDirectory(folder);
        fs::remove_all(temp, ec);
        store::Database::MakeDirectory(temp);
        std::vector<store::Table*> tables = Tables(false);
        // Progress is reported against the pages of all tables together. Each table then advances
        // `before` by at least its full page count, so the next table starts from there.
        int64_t total = 0;
        for (store::Table* t : tables)
            if (t != nullptr) total += store::TablePages(*t);
        int64_t before = 0;
        for (store::Table* t : tables) {
            if (t == nullptr) continue;
            int64_t pages = 0;
            store::CopyTableFile(*t, temp / t->Name(), [&](int64_t done) {
                pages = done;
                return !options.progress || options.progress(before + done, total);
            });
            before += std::max(pages, store::TablePages(*t));
        }
        // The figures are taken from the copy, so the description matches what was saved.
        info.figures = FiguresOfFile(temp / ledger::ReceiveTable().name);
        std::vector<std::string> lines = {
            sj("コマンド=") + info.command,
            sj("日時=") + info.time,
            sj("件数=") + std::to_string(info.figures.records),
            sj("月数=") + std::to_string(info.figures.months),
            sj("最初の月=") + info.figures.first_month,
            sj("最新の月=") + info.figures.last_month,
            sj("決済日=") + std::to_string(info.settle_day),
            sj("番号=") + std::to_string(info.sequence),
        };
        // The closed month is written only when one was given.
        if (!info.closed_month.empty()) lines.push_back(sj("確定した月=") + info.closed_month);
        WriteSettingsFile(temp / kSnapshotDescription, lines);
        // The copied files are synced before the rename and the parent folder after it.
        SyncFolder(temp);
        fs::rename(temp, info.folder, ec);
        if (ec) throw SnapshotError("フォルダ「" + PathText(info.folder) + "」を作れません。");
        SyncFolder(folder);
    } catch (const std::exception& error) {
        fs::remove_all(temp, ec);
        throw SnapshotError(refused + error.what());
    }
    // Rotation runs after the new snapshot is complete, so the new one is counted in the limits.
    info.bytes = FolderBytes(info.folder);
    try {
        Rotate();
    } catch (...) {
        // An old snapshot left over is no reason to stop the command.
    }
    return info;
}

// Run after the command, this writes "id TAB digest TAB mode" for each record of the live receive
// table. Since then compares with the ledger as the command left it. Any error is swallowed, and
// Since falls back to the snapshot's own copy.
void Snapshots::MarkDone(const SnapshotInfo& info) const {
    try {
        const auto marks = MarksOfFile(db_.Directory() / ledger::ReceiveTable().name);
        std::vector<std::string> lines;
        lines.reserve(marks.size());
        for (const auto& [id, mark] : marks)
            lines.push_back(std::to_string(id) + "\t" + Hex(mark.digest) + "\t" +
                            std::to_string(mark.write_mode));
        // An empty file reads as missing: say so with a line of its own.
        if (lines.empty()) lines.push_back("-");
        WriteSettingsFile(info.folder / kSnapshotAfter, lines);
    } catch (...) {
        // Without it the snapshot itself is compared.
    }
}

void Snapshots::Discard(const SnapshotInfo& info) const {
    RemoveFolder(info.folder);
}

// Folders that are not directories, whose names start with '.', or that have no description file
// are skipped. The figures come from the description, not the tables.
std::vector<SnapshotInfo> Snapshots::List() const {
    std::vector<SnapshotInfo> list;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder(), ec)) {
        if (!entry.is_directory(ec)) continue;
        const std::string name = PathText(entry.path().filename());
        if (name.empty() || name.front() == '.') continue;
        const fs::path description = entry.path() / kSnapshotDescription;
        if (!fs::is_regular_file(description, ec)) continue;
        const auto values = ReadDescription(description);
        SnapshotInfo info;
        info.folder = entry.path();
        info.command = Value(values, sj("コマンド"));
        // The command id is the folder name after the first '_', up to any '.'.
        const size_t cut = name.find('_');
        info.command_id = cut == std::string::npos ? std::string() : name.substr(cut + 1);
        if (const size_t dot = info.command_id.find('.'); dot != std::string::npos)
            info.command_id.resize(dot);
        info.time = Value(values, sj("日時"));
        info.sequence = Number(values, sj("番号"));
        info.figures.records = static_cast<int>(Number(values, sj("件数")));
        info.figures.months = static_cast<int>(Number(values, sj("月数")));
        info.figures.first_month = Value(values, sj("最初の月"));
        info.figures.last_month = Value(values, sj("最新の月"));
        info.settle_day = static_cast<int>(Number(values, sj("決済日")));
        info.closed_month = Value(values, sj("確定した月"));
        info.bytes = FolderBytes(entry.path());
        list.push_back(std::move(info));
    }
    // Sorted by sequence descending, then by folder path descending, so index 0 is the newest. A
    // missing sequence reads as 0 and sorts last.
    std::sort(list.begin(), list.end(), [](const SnapshotInfo& a, const SnapshotInfo& b) {
        return a.sequence != b.sequence ? a.sequence > b.sequence : a.folder > b.folder;
    });
    return list;
}

// Leftover .new- and .old- folders are cleared first. The oldest snapshots are then dropped from
// the end of the list.
void Snapshots::Rotate() const {
    std::error_code ec;
    // What a kill left midway is no snapshot.
    for (const auto& entry : fs::directory_iterator(Folder(), ec)) {
        const std::string name = PathText(entry.path().filename());
        if (name.rfind(".new-", 0) == 0 || name.rfind(".old-", 0) == 0)
            fs::remove_all(entry.path(), ec);
    }
    std::vector<SnapshotInfo> list = List();
    // The limit is in bytes; e.g. 100 megabytes is 104857600.
    const uintmax_t room = static_cast<uintmax_t>(settings_.max_megabytes) * 1024 * 1024;
    uintmax_t used = 0;
    for (const SnapshotInfo& s : list)
        used += s.bytes;
    // Removal goes on while there are more than keep or the total exceeds the limit. It never goes
    // below kSnapshotsAlwaysKept, even if those alone exceed the size.
    const size_t keep = static_cast<size_t>(std::max(settings_.keep, kSnapshotsAlwaysKept));
    while (list.size() > static_cast<size_t>(kSnapshotsAlwaysKept) &&
           (list.size() > keep || used > room)) {
        used -= list.back().bytes;
        RemoveFolder(list.back().folder);
        list.pop_back();
    }
}

ChangesSince Snapshots::Since(const SnapshotInfo& info) const {
    // Each after-file line is parsed as id, hex digest and mode. Lines without two tabs, such as
    // "-", or with bad numbers are skipped, so an empty ledger gives an empty map.
    std::map<int64_t, RowMark> after;
    const fs::path after_file = info.folder / kSnapshotAfter;
    std::error_code ec;
    // Without an after file, the marks of the snapshot's own receive copy are used.
    if (fs::is_regular_file(after_file, ec)) {
        const SettingsFile f = SettingsFile::Read(after_file);
        for (const std::string& line : f.Lines()) {
            const size_t a = line.find('\t');
            const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
            if (b == std::string::npos) continue;
            try {
                after[std::stoll(line.substr(0, a))] = {
                    std::stoull(line.substr(a + 1, b - a - 1), nullptr, 16),
                    std::stoi(line.substr(b + 1))};
            } catch (...) {
            }
        }
    } else {
        after = MarksOfFile(info.folder / ledger::ReceiveTable().name);
    }

    ChangesSince changes;
    FileReader reader(db_.Directory() / ledger::ReceiveTable().name);
    auto col = [](const char* field) { return "\"" + Cp932ToUtf8Lenient(sj(field)) + "\""; };
    // Columns 0 to 3 are the mode, 売上日, 氏名 and タイトル. The table's own columns follow from 4, the id
    // first, so hashing from 5 matches MarksOfFile's columns after the id.
    reader.Each(
        "SELECT IFNULL(" + col("書込モード") + ", 0), " + col("売上日") + ", " + col("氏名") +
            ", " + col("タイトル") + ", * FROM {T} ORDER BY id",
        [&](sqlite3_stmt* s) {
            // A record is unchanged only when its id is in `after` with the same digest. Every
            // matched id is removed from `after`, so what is left there is gone from the ledger
            // now.
            const int64_t id = sqlite3_column_int64(s, 4);
            const uint64_t digest = RowDigest(s, 5, sqlite3_column_count(s));
            auto it = after.find(id);
            // A new or changed record with mode 1 is counted as imported. Any other mode is listed
            // with its date, name and title as typed.
            const bool same = it != after.end() && it->second.digest == digest;
            const int mode = sqlite3_column_int(s, 0);
            if (it != after.end()) after.erase(it);
            if (same) return;
            if (mode == 1)
                ++changes.imported;
            else
                changes.typed.push_back({ColumnBytes(s, 1), ColumnBytes(s, 2), ColumnBytes(s, 3)});
        });
    // Records gone since: mode 1 counts as imported, any other as removed.
    for (const auto& [id, mark] : after) {
        if (mark.write_mode == 1)
            ++changes.imported;
        else
            ++changes.removed;
    }
    return changes;
}

// Fails before changing anything if the snapshot has no receive file. Each table is then replaced
// from its copy, or emptied if the snapshot lacks it, inside one transaction committed only after
// every table is done.
void Snapshots::PutBack(const SnapshotInfo& info) {
    std::error_code ec;
    if (!fs::is_regular_file(info.folder / ledger::ReceiveTable().name, ec))
        throw SnapshotError("控え「" + PathText(info.folder.filename()) +
                            "」に台帳がありません。何も変えていません。");
    // Tables the snapshot holds are opened before the transaction begins.
    std::vector<store::Table*> tables;
    {
        // Tables missing from the database but held by the snapshot are opened here, before the
        // transaction, with indices kept in line with defs.
        const std::vector<store::Table*> present = Tables(false);
        const std::vector<const store::TableDef*> defs = {
            &ledger::ReceiveTable(), &ledger::TotalsTable(), &accounting::TotalNameTable(),
            &ImportMemoTable()};
        for (size_t i = 0; i < defs.size(); ++i) {
            store::Table* t = present[i];
            if (t == nullptr && fs::is_regular_file(info.folder / defs[i]->name, ec))
                t = &db_.Open(*defs[i]);
            tables.push_back(t);
        }
    }
    store::Transaction tx(db_);
    for (store::Table* t : tables) {
        if (t == nullptr) continue;
        const fs::path copy = info.folder / t->Name();
        if (fs::is_regular_file(copy, ec))
            store::ReplaceTableFrom(*t, copy);
        else
            t->DeleteAll();
    }
    tx.Commit();
}

}  // namespace ravelto::exchange
