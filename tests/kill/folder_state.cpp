/*
 * Reduces a start directory to a map from relative file name to a 64-bit hash, so that the state
 * before and after a killed command can be compared. Table files are opened with SQLite and hashed
 * over their schema rows and every row with its rowid. Settings files and archived documents are
 * hashed over their raw bytes. ReadFolderState walks the top directory, CARDATA, ARCHIVE and, when
 * asked, the snapshot folders. FormatState and ParseState carry a state through text, and
 * StateDifference names the entries that were lost, changed or added.
 */
#include "folder_state.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace ravelto::killtest {
namespace fs = std::filesystem;
namespace {

// Each byte is xored into the value, which is then multiplied by a fixed constant, starting from a
// fixed basis; the result depends on the order of the Add calls, not only on the bytes added.
class Hash {
  public:
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= 0x100000001b3ULL;
        }
    }
    void Add(int64_t v) { Add(&v, sizeof v); }
    uint64_t Value() const { return value_; }

  private:
    uint64_t value_ = 0xcbf29ce484222325ULL;
};

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Closes the handle on every path out of HashTableFile, including the exceptions Fail throws.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

[[noreturn]] void Fail(const fs::path& file, sqlite3* db, const char* what) {
    throw std::runtime_error("「" + file.string() + "」を読めません（" + what + ": " +
                             (db ? sqlite3_errmsg(db) : "") + "）");
}

// Nothing when the file holds no records: opening a table creates its file,
// which is no data of a command.
std::optional<uint64_t> HashTableFile(const fs::path& file) {
    Connection c;
    // Read-write: a journal a killed writer left is rolled back on the first read.
    if (sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        Fail(file, c.db, "open");
    sqlite3_busy_timeout(c.db, 5000);
    Hash hash;
    // Runs one query and hands each result row to on_row; the statement is finalized before a step
    // error is raised.
    auto each_row = [&](const std::string& sql, auto&& on_row) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            Fail(file, c.db, "prepare");
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            on_row(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) Fail(file, c.db, "step");
    };
    // Hashes the column count, then each column's type and value. Text and blobs are read as bytes
    // with their length first, so "ab","c" and "a","bc" hash differently. NULL adds only its type.
    auto add_row = [&](sqlite3_stmt* s) {
        const int n = sqlite3_column_count(s);
        hash.Add(n);
        for (int i = 0; i < n; ++i) {
            const int type = sqlite3_column_type(s, i);
            hash.Add(type);
            if (type == SQLITE_INTEGER) {
                hash.Add(static_cast<int64_t>(sqlite3_column_int64(s, i)));
            } else if (type == SQLITE_FLOAT) {
                const double d = sqlite3_column_double(s, i);
                hash.Add(&d, sizeof d);
            } else if (type != SQLITE_NULL) {
                const void* p = sqlite3_column_blob(s, i);
                const int size = sqlite3_column_bytes(s, i);
                hash.Add(size);
                if (size > 0) hash.Add(p, static_cast<size_t>(size));
            }
        }
    };
    std::vector<std::string> tables;
    int64_t records = 0;
    // Schema rows are hashed first, in a fixed order by type and name, so a changed table, index
    // or trigger definition changes the hash even when no record did.
    each_row(
        "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name",
        [&](sqlite3_stmt* s) {
            add_row(s);
            if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "table")
                tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        });
    for (const std::string& table : tables) {
        if (table.starts_with("sqlite_")) continue;
        // Quotes the name as an identifier, doubling each double quote: a"b becomes "a""b".
        std::string quoted = "\"";
        for (char ch : table) {
            quoted += ch;
            if (ch == '"') quoted += '"';
        }
        quoted += "\"";
        // The store's own list of the fields is no record.
        each_row("SELECT rowid, * FROM " + quoted + " ORDER BY rowid", [&](sqlite3_stmt* s) {
            add_row(s);
            // Rows of the fields table are hashed but not counted, so a file holding rows only
            // there gives no entry at all.
            if (table != "fields") ++records;
        });
    }
    if (records == 0) return std::nullopt;
    return hash.Value();
}

uint64_t HashBytes(const fs::path& file) {
    const std::string bytes = ReadFileBytes(file);
    Hash hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.Value();
}

// Reads one level without descending. Only regular files ending in .db or .ini, in any letter
// case, are kept, under prefix plus file name. A missing directory leaves state unchanged, since
// the error code takes the failure.
void ReadFolder(const fs::path& dir, const std::string& prefix, FolderState& state) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        const std::string ext = Lower(entry.path().extension().string());
        // The store's main file holds no records; journals are not tables.
        if (name.starts_with(".")) continue;
        if (ext == ".db") {
            if (const auto hash = HashTableFile(entry.path())) state[prefix + name] = *hash;
        } else if (ext == ".ini")
            state[prefix + name] = HashBytes(entry.path());
    }
}

}  // namespace

std::string ReadFileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FolderState ReadFolderState(const fs::path& start_dir, bool with_snapshots) {
    FolderState state;
    ReadFolder(start_dir, "", state);
    ReadFolder(start_dir / "CARDATA", "CARDATA/", state);
    // The archive of issued documents, without the copies still being made.
    std::error_code ec;
    const fs::path archive = start_dir / "ARCHIVE";
    if (fs::is_directory(archive, ec)) {
        for (auto it = fs::recursive_directory_iterator(archive, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // A dotted directory is skipped together with everything beneath it; a dotted file is
            // only skipped itself.
            if (it->path().filename().string().starts_with(".")) {
                if (it->is_directory()) it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file())
                state["ARCHIVE/" + fs::relative(it->path(), archive).string()] =
                    HashBytes(it->path());
        }
    }
    if (!with_snapshots) return state;
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(start_dir / "CARDATA" / "SNAPSHOTS", ec))
        if (entry.is_directory() && !entry.path().filename().string().starts_with(".") &&
            fs::exists(entry.path() / "SNAPSHOT.TXT"))
            folders.push_back(entry.path());
    // Sorted by folder name, so the numbering below follows name order rather than the order of
    // the directory listing.
    std::sort(folders.begin(), folders.end());
    std::map<std::string, int> numbers;
    for (const fs::path& folder : folders) {
        const std::string name = folder.filename().string();
        // The command is the text between the first underscore and the next dot: x_restore.y gives
        // restore, and a second such folder becomes restore-2. With no underscore, npos + 1 is
        // zero and the whole name up to its first dot is used.
        std::string command = name.substr(name.find('_') + 1);
        command = command.substr(0, command.find('.'));
        const std::string prefix =
            "CARDATA/SNAPSHOTS/" + command + "-" + std::to_string(++numbers[command]) + "/";
        // The marker file is recorded only as present, with the value 1, not by its bytes.
        state[prefix + "SNAPSHOT.TXT"] = 1;
        ReadFolder(folder, prefix, state);
    }
    return state;
}

std::string FormatState(const FolderState& state) {
    std::ostringstream out;
    for (const auto& [name, hash] : state)
        out << name << ' ' << hash << '\n';
    return out.str();
}

FolderState ParseState(const std::string& text) {
    FolderState state;
    std::istringstream in(text);
    std::string name;
    uint64_t hash = 0;
    while (in >> name >> hash)
        state[name] = hash;
    return state;
}

// Lists expected entries that are gone or hashed differently, then found entries absent from
// expected, each as " name word;". An empty result means the two states match.
std::string StateDifference(const FolderState& expected, const FolderState& found) {
    std::string out;
    for (const auto& [name, hash] : expected) {
        auto it = found.find(name);
        if (it == found.end())
            out += " " + name + " missing;";
        else if (it->second != hash)
            out += " " + name + " differs;";
    }
    for (const auto& [name, hash] : found)
        if (!expected.count(name)) out += " " + name + " added;";
    return out;
}

}  // namespace ravelto::killtest
