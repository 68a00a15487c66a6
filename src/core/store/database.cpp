// The Database: the connection and its main file, the table files attached to
// it (made, checked and brought up to this version's fields on open), the
// super-journals a failed commit left, and SQLite's errors in the user's words.

#include "core/store/record_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>

#include "core/store/file_modes.h"
#include "core/store/file_replace.h"
#include "core/store/read_only_folders.h"
#include "core/store/sqlite_build.h"
#include "core/store/store_internals.h"
#include "core/text/path_text.h"

namespace ravelto::store {

namespace {

// The column name of the earlier layout; index names still count fields this way.
std::string NumberedCol(int i) {
    return "c" + std::to_string(i + 1);
}

std::string QuoteIdent(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

bool FolderWritable(const fs::path& dir) {
#ifdef _WIN32
    return ::_waccess(dir.c_str(), 2) == 0;
#else
    return ::access(dir.c_str(), W_OK) == 0;
#endif
}

}  // namespace

std::string DbMessage(sqlite3* db, int rc, const std::string& table_utf8, const fs::path& dir) {
    std::string t = "「" + table_utf8 + "」";
    switch (rc & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            if ((db && sqlite3_extended_errcode(db) == SQLITE_READONLY_DIRECTORY) ||
                (!dir.empty() && !FolderWritable(dir)))
                return "データベースのフォルダ「" + PathUtf8(dir) + "」が読み取り専用のため、" + t +
                       "に書き込めません。";
            break;
        default:
            break;
    }
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return t + "は他のプログラムが使用中です。しばらくしてからやり直してください。";
        case SQLITE_READONLY:
            return t + "は読み取り専用のため書き込めません。";
        case SQLITE_FULL:
            return "ディスクに空きがないため" + t + "に書き込めません。";
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return t + "は壊れているか、表のファイルではありません。";
        case SQLITE_CANTOPEN:
            return t + "を開けません。";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return t + "を使う権限がありません。";
        case SQLITE_IOERR:
            return t + "の読み書きに失敗しました。";
        default:
            return t + "でエラーが起きました（" +
                   std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + "）。";
    }
}

void ThrowDbError(sqlite3* db, int rc, const std::string& table_utf8, const fs::path& dir) {
    std::string message = DbMessage(db, rc, table_utf8, dir);
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
        throw BrokenTableError(std::move(message));
    throw StoreError(std::move(message));
}

// ---------------------------------------------------------------------------
// Database

namespace {
const char* kSchemaMark = ".ravelto.db";
}

void Database::MakeDirectory(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    const std::string name = "データベースのフォルダ「" + PathUtf8(dir) + "」";
    const fs::file_status link = fs::symlink_status(dir, ec);
    if (fs::is_symlink(link)) {
        const fs::path target = fs::read_symlink(dir, ec);
        throw StoreError(name + "はリンクですが、リンク先「" + PathUtf8(target) +
                         "」がフォルダではありません（ないか、ファイルです）。");
    }
    if (fs::exists(link)) throw StoreError(name + "を作れません。同じ名前のファイルがあります。");
    MakeFolders(dir, ec);
    if (!ec && fs::is_directory(dir, ec)) return;
    std::string why;
    switch (ec.value()) {
        case EACCES:
        case EPERM:
            why = "上のフォルダに書き込む権限がありません";
            break;
        case EROFS:
            why = "読み取り専用の場所です";
            break;
        case ENOSPC:
            why = "ディスクに空きがありません";
            break;
        case ENOTDIR:
        case EEXIST:
            why = "途中の名前がフォルダではなくファイルです";
            break;
        case ENAMETOOLONG:
            why = "名前が長すぎます";
            break;
        default:
            why = "エラー番号 " + std::to_string(ec.value());
    }
    throw StoreError(name + "を作れません（" + why + "）。");
}

Database::Database(fs::path dir) : impl_(std::make_unique<Impl>()) {
    impl_->dir = std::move(dir);
    impl_->read_only = OnlyRead(impl_->dir);
    MakeDirectory(impl_->dir);
    std::error_code ec;
    // The main database is a small file of its own in the folder: SQLite keeps
    // a commit that spans several attached files atomic (its super-journal)
    // only when the main database has a file name. It never holds data.
    std::string main_path = PathUtf8(impl_->dir / kSchemaMark);
    // SQLite would make it with the umask's permissions, and its journals
    // take the permissions of their file.
    if (!impl_->read_only) MakeEmptyFile(impl_->dir / kSchemaMark, ec);
    // The files attached later are opened as the main one is.
    const int flags =
        impl_->read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(main_path.c_str(), &impl_->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(impl_->db);
        impl_->db = nullptr;
        rc = sqlite3_open_v2("", &impl_->db, flags, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close(impl_->db);
            throw StoreError("データベースを開けません（" + std::string(sqlite3_errstr(rc)) +
                             "）。");
        }
    }
    const std::string missing = MissingSqliteOptions(impl_->db);
    if (!missing.empty()) {
        sqlite3_close(impl_->db);
        impl_->db = nullptr;
        throw StoreError(missing);
    }
    sqlite3_extended_result_codes(impl_->db, 0);
    sqlite3_busy_timeout(impl_->db, impl_->busy_ms);
}

Database::~Database() {
    for (auto& t : impl_->tables)
        t->impl_->FinalizeAll();
    if (impl_->depth > 0) sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    impl_->tables.clear();
    sqlite3_close_v2(impl_->db);
}

fs::path Database::DirectoryFor(const fs::path& start_dir) {
#ifdef _WIN32
    const wchar_t* env = ::_wgetenv(L"CARDATA");
#else
    const char* env = std::getenv("CARDATA");
#endif
    if (env && *env) return fs::path(env);
    return start_dir / "CARDATA";
}

const fs::path& Database::Directory() const {
    return impl_->dir;
}
sqlite3* Database::Handle() {
    return impl_->db;
}
bool Database::InTransaction() const {
    return impl_->depth > 0;
}

void Database::SetBusyTimeout(int milliseconds) {
    impl_->busy_ms = milliseconds;
    sqlite3_busy_timeout(impl_->db, milliseconds);
}

Table* Database::Find(std::string_view name) {
    for (auto& t : impl_->tables)
        if (t->Name() == name) return t.get();
    return nullptr;
}

namespace {

std::string TypeName(FieldType t) {
    switch (t) {
        case FieldType::Text:
            return "text";
        case FieldType::Integer:
            return "integer";
        case FieldType::Logical:
            return "logical";
    }
    return "text";
}

std::shared_ptr<TableSchema> MakeSchema(const TableDef& def) {
    auto s = std::make_shared<TableSchema>();
    s->def = def;
    std::string name_utf8 = U(def.name);
    s->table = QuoteIdent(PathUtf8(PathFromUtf8(name_utf8).stem()));
    for (size_t i = 0; i < def.fields.size(); ++i) {
        s->columns.push_back(QuoteIdent(U(def.fields[i].name)));
        if (!s->index.emplace(def.fields[i].name, static_cast<int>(i)).second)
            throw StoreError("表「" + name_utf8 + "」の項目「" + U(def.fields[i].name) +
                             "」が重複しています。");
    }
    auto check = [&](const std::string& f) {
        if (!s->index.count(f))
            throw StoreError("表「" + name_utf8 + "」に項目「" + U(f) + "」はありません。");
    };
    OrderDef primary;
    for (const auto& o : def.orders)
        if (o.name.empty()) primary = o;
    s->orders.push_back(primary);
    for (const auto& o : def.orders) {
        for (const auto& k : o.keys)
            check(k.field);
        if (!o.name.empty()) s->orders.push_back(o);
    }
    for (const auto& ix : def.indexes)
        for (const auto& f : ix)
            check(f);
    return s;
}

}  // namespace

namespace {

// Removes a file and its rollback journal (a leftover of a stopped creation).
void RemoveWithJournal(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(fs::path(file) += "-journal", ec);
}

// Whether the table file holds at least one record. A file that cannot be
// read counts as holding records, so that an empty companion is never taken
// for a new table on a guess.
bool HoldsRecords(const fs::path& file, int busy_ms) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return false;
    auto size = fs::file_size(file, ec);
    if (ec) return true;
    if (size == 0) return false;
    sqlite3* c = nullptr;
    // Read-write, so that a hot journal is played back before the records are counted.
    int rc = sqlite3_open_v2(PathUtf8(file).c_str(), &c, SQLITE_OPEN_READWRITE, nullptr);
    bool holds = true;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(c, busy_ms);
        // The records' table is named after the file, or "records" in a file
        // not yet renamed.
        for (const std::string& table :
             {QuoteIdent(PathUtf8(file.stem())), std::string("records")}) {
            sqlite3_stmt* s = nullptr;
            rc = sqlite3_prepare_v2(c, ("SELECT 1 FROM " + table + " LIMIT 1").c_str(), -1, &s,
                                    nullptr);
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(s);
                holds = rc != SQLITE_DONE;
            } else if (rc == SQLITE_ERROR) {
                holds = false;  // a database without records: not a table of ours
            }
            sqlite3_finalize(s);
            if (rc != SQLITE_ERROR) break;
        }
    }
    sqlite3_close(c);
    return holds;
}

// Whether a rollback journal names the super-journal: SQLite writes the
// super-journal's path at the end of each journal of a commit that spans
// several files, and plays the journal back only while that file exists.
bool JournalNames(const fs::path& journal, const std::string& super_name) {
    std::ifstream in(journal, std::ios::binary);
    if (!in) return true;  // unreadable: keep the super-journal
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    std::streamoff from = std::max<std::streamoff>(0, size - 8192);
    in.seekg(from);
    std::string tail(static_cast<size_t>(size - from), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    return !in || tail.find(super_name) != std::string::npos;
}

// Removes the super-journals of the connection's main file that a failed
// commit left behind. SQLite deletes a super-journal itself once it has
// played back the journals that name it; one that no journal names any more
// keeps nothing. Called once an opened table has been read (a hot journal of
// its own has then been played back); a journal of a table not opened yet
// still names its super-journal, which then stays.
void RemoveLeftoverSuperJournals(const fs::path& dir) {
    const std::string prefix = std::string(kSchemaMark) + "-mj";
    std::error_code ec;
    std::vector<fs::path> supers, journals;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = PathUtf8(it->path().filename());
        if (name.rfind(prefix, 0) == 0)
            supers.push_back(it->path());
        else if (name.size() > 8 && name.compare(name.size() - 8, 8, "-journal") == 0)
            journals.push_back(it->path());
    }
    if (ec) return;
    for (const auto& super : supers) {
        std::string name = PathUtf8(super.filename());
        bool named = std::any_of(journals.begin(), journals.end(),
                                 [&](const fs::path& j) { return JournalNames(j, name); });
        if (!named) fs::remove(super, ec);
    }
}

// Gives a newly made table file its own name, durably: the file's contents
// reach the disk before the name does.
void PutInPlace(const fs::path& temp, const fs::path& file, const std::string& name_utf8) {
    auto fail = [&](const std::string& why) {
        RemoveWithJournal(temp);
        throw StoreError("「" + name_utf8 + "」を作れません（" + why + "）。");
    };
#ifdef _WIN32
    // Windows has no flush of a folder: the rename is written through.
    if (!FlushFileToDisk(temp)) fail("ディスクに書き出せません");
    const std::string why = ReplaceByRename(temp, file);
    if (!why.empty()) fail(why);
#else
    int fd = ::open(temp.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        fail(std::strerror(err));
    }
    ::close(fd);
    if (::rename(temp.c_str(), file.c_str()) != 0) fail(std::strerror(errno));
    int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#endif
}

}  // namespace

Table& Database::Open(const TableDef& def) {
    if (Table* t = Find(def.name)) return *t;
    Impl& d = *impl_;
    std::string name_utf8 = U(def.name);
    if (d.depth > 0) throw StoreError("「" + name_utf8 + "」: 処理の途中では表を開けません。");
    if (d.tables.size() >= 10)
        throw StoreError("「" + name_utf8 + "」: 一度に開ける表の数（10）を超えています。");
    auto schema = MakeSchema(def);
    std::string alias;
    for (int n = 1;; ++n) {
        alias = "t" + std::to_string(n);
        bool used = false;
        for (auto& t : d.tables)
            if (t->impl_->alias == alias) used = true;
        if (!used) break;
    }
    auto attach = [&](const fs::path& file) {
        std::string path = PathUtf8(file);
        sqlite3_stmt* s = nullptr;
        int rc =
            sqlite3_prepare_v2(d.db, ("ATTACH DATABASE ? AS " + alias).c_str(), -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(s, 1, path.c_str(), -1, SQLITE_TRANSIENT);
            rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_OK) ThrowDbError(d.db, rc, name_utf8, d.dir);
    };
    auto detach = [&] {
        return sqlite3_exec(d.db, ("DETACH DATABASE " + alias).c_str(), nullptr, nullptr, nullptr);
    };
    // Checks the attached file's fields and gives it what it lacks.
    auto prepare = [&] {
        // Reading the schema finds a file that is not a table of ours.
        d.Exec("SELECT count(*) FROM " + alias + ".sqlite_master", name_utf8);
        {
            // journal_mode answers a row; WAL would not keep attached files together.
            sqlite3_stmt* s = nullptr;
            int rc = sqlite3_prepare_v2(d.db, ("PRAGMA " + alias + ".journal_mode").c_str(), -1, &s,
                                        nullptr);
            std::string mode;
            if (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
                mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            sqlite3_finalize(s);
            // A sibling's file is only read: its journal is its program's.
            if (mode == "wal" && !def.foreign)
                d.Exec("PRAGMA " + alias + ".journal_mode = DELETE", name_utf8);
        }
        // A command that writes across many months (a cleanup of a year) dirties
        // pages all over a large ledger's indexes; in SQLite's default 2 MB
        // cache they would spill to the file in the middle of the transaction.
        d.Exec("PRAGMA " + alias + ".cache_size = -32768", name_utf8);
        // Existing fields must match by position; missing ones are added.
        std::vector<std::pair<std::string, std::string>> existing;
        auto has_table = [&](const std::string& table) {
            sqlite3_stmt* s = nullptr;
            int rc = sqlite3_prepare_v2(
                d.db,
                ("SELECT 1 FROM " + alias + ".sqlite_master WHERE type='table' AND name=?").c_str(),
                -1, &s, nullptr);
            if (rc != SQLITE_OK) ThrowDbError(d.db, rc, name_utf8, d.dir);
            sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
            bool found = sqlite3_step(s) == SQLITE_ROW;
            sqlite3_finalize(s);
            return found;
        };
        bool has_fields = has_table("fields");
        // A file of ours from before the columns were named after the fields.
        bool numbered = has_fields && has_table("records") &&
                        !has_table(PathUtf8(PathFromUtf8(name_utf8).stem()));
        if (has_fields) {
            sqlite3_stmt* s = nullptr;
            int rc = sqlite3_prepare_v2(
                d.db, ("SELECT name, type FROM " + alias + ".fields ORDER BY pos").c_str(), -1, &s,
                nullptr);
            if (rc != SQLITE_OK) ThrowDbError(d.db, rc, name_utf8, d.dir);
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                const void* p = sqlite3_column_blob(s, 0);
                int n = sqlite3_column_bytes(s, 0);
                existing.emplace_back(
                    std::string(static_cast<const char*>(p), static_cast<size_t>(n)),
                    reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            }
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE) ThrowDbError(d.db, rc, name_utf8, d.dir);
        }
        for (size_t i = 0; i < existing.size() && i < def.fields.size(); ++i) {
            if (existing[i].first != def.fields[i].name ||
                existing[i].second != TypeName(def.fields[i].type))
                throw StoreError("「" + name_utf8 + "」の項目 " + std::to_string(i + 1) + "（" +
                                 U(existing[i].first) + "）が、この版の表の形（" +
                                 U(def.fields[i].name) + "）と合いません。");
        }
        bool need_write = !has_fields || numbered || existing.size() < def.fields.size();
        if (def.foreign && (!has_fields || numbered || existing.size() != def.fields.size()))
            throw StoreError("「" + name_utf8 + "」の項目が、読み取る表の形と合いません。");
        std::vector<std::string> wanted_indexes;
        {
            auto index_sql = [&](const std::vector<std::pair<std::string, bool>>& cols) {
                std::string name = "ix";
                std::string list;
                for (size_t i = 0; i < cols.size(); ++i) {
                    int c = schema->index.at(cols[i].first);
                    bool text = def.fields[c].type == FieldType::Text;
                    const std::string& col = schema->columns[c];
                    name += "_" + NumberedCol(c) + (text ? "" : "z") + (cols[i].second ? "d" : "");
                    list += (i ? ", " : "") + (text ? col : "IFNULL(" + col + ",0)") +
                            (cols[i].second ? " DESC" : "");
                }
                wanted_indexes.push_back(name + "\n" + "CREATE INDEX IF NOT EXISTS " + alias + "." +
                                         name + " ON " + schema->table + " (" + list + ")");
            };
            for (const auto& o : schema->orders) {
                if (o.keys.empty()) continue;
                // Directions relative to the first key: the index is read
                // backwards for a descending first key (row ids then fall in
                // the direction of that key, as the order wants).
                std::vector<std::pair<std::string, bool>> cols;
                for (const auto& k : o.keys)
                    cols.emplace_back(k.field, k.descending != o.keys.front().descending);
                index_sql(cols);
            }
            for (const auto& ix : def.indexes) {
                std::vector<std::pair<std::string, bool>> cols;
                for (const auto& f : ix)
                    cols.emplace_back(f, false);
                index_sql(cols);
            }
        }
        {
            std::string have;
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(
                d.db, ("SELECT name FROM " + alias + ".sqlite_master WHERE type='index'").c_str(),
                -1, &s, nullptr);
            while (s && sqlite3_step(s) == SQLITE_ROW)
                have +=
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + "\n";
            sqlite3_finalize(s);
            for (const auto& w : wanted_indexes)
                if (have.find(w.substr(0, w.find('\n')) + "\n") == std::string::npos)
                    need_write = true;
        }
        // A sibling program's file is used as it is: an order it keeps no
        // index for is sorted without one.
        if (def.foreign) need_write = false;
        if (need_write) {
            d.Exec("BEGIN", name_utf8);
            try {
                std::string cols;
                for (size_t i = 0; i < def.fields.size() && !has_fields; ++i)
                    cols += ", " + schema->columns[i] +
                            (def.fields[i].type == FieldType::Text ? " BLOB" : " INTEGER");
                if (numbered) {
                    // Renaming keeps every row, index and trigger; the indexes
                    // follow the renamed columns.
                    d.Exec("ALTER TABLE " + alias + ".records RENAME TO " + schema->table,
                           name_utf8);
                    for (size_t i = 0; i < existing.size(); ++i)
                        d.Exec("ALTER TABLE " + alias + "." + schema->table + " RENAME COLUMN " +
                                   NumberedCol(static_cast<int>(i)) + " TO " + schema->columns[i],
                               name_utf8);
                }
                if (!has_fields) {
                    d.Exec("CREATE TABLE " + alias + "." + schema->table +
                               " (id INTEGER PRIMARY KEY" + cols + ")",
                           name_utf8);
                    d.Exec("CREATE TABLE " + alias +
                               ".fields (pos INTEGER PRIMARY KEY, name BLOB NOT NULL, type TEXT "
                               "NOT NULL)",
                           name_utf8);
                } else {
                    for (size_t i = existing.size(); i < def.fields.size(); ++i)
                        d.Exec("ALTER TABLE " + alias + "." + schema->table + " ADD COLUMN " +
                                   schema->columns[i] +
                                   (def.fields[i].type == FieldType::Text ? " BLOB" : " INTEGER"),
                               name_utf8);
                }
                for (size_t i = existing.size(); i < def.fields.size(); ++i) {
                    sqlite3_stmt* s = nullptr;
                    int rc = sqlite3_prepare_v2(
                        d.db, ("INSERT INTO " + alias + ".fields VALUES (?, ?, ?)").c_str(), -1, &s,
                        nullptr);
                    if (rc == SQLITE_OK) {
                        sqlite3_bind_int(s, 1, static_cast<int>(i + 1));
                        sqlite3_bind_blob(s, 2, def.fields[i].name.data(),
                                          static_cast<int>(def.fields[i].name.size()),
                                          SQLITE_TRANSIENT);
                        std::string tn = TypeName(def.fields[i].type);
                        sqlite3_bind_text(s, 3, tn.c_str(), -1, SQLITE_TRANSIENT);
                        rc = sqlite3_step(s);
                        if (rc == SQLITE_DONE) rc = SQLITE_OK;
                    }
                    sqlite3_finalize(s);
                    if (rc != SQLITE_OK) ThrowDbError(d.db, rc, name_utf8, d.dir);
                }
                for (const auto& w : wanted_indexes)
                    d.Exec(w.substr(w.find('\n') + 1), name_utf8);
                d.Exec("COMMIT", name_utf8);
            } catch (...) {
                sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        }
    };

    const fs::path file = d.dir / def.name;
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    const bool empty = exists && fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0;
    if (def.foreign && (!exists || empty))
        throw StoreError("「" + name_utf8 + "」が見つかりません（" + PathUtf8(d.dir) + "）。");
    if (d.read_only && (!exists || empty))
        throw StoreError("「" + name_utf8 + "」がありません（" + PathUtf8(d.dir) +
                         "）。台帳を読み取り専用で開いているため、作れません。");
    if (empty) {
        for (const auto& other : def.companions)
            if (HoldsRecords(d.dir / other, d.busy_ms))
                throw StoreError("「" + name_utf8 + "」が空（0バイト）になっています。「" +
                                 U(other) +
                                 "」にはデータがあるため、この表のファイルが失われたものと考え"
                                 "られます。バックアップから戻してください。");
    }
    if (!exists || empty) {
        // A new file gets its schema under a temporary name and takes its own
        // name only then: a stop half way never leaves an empty table file.
        const fs::path temp = d.dir / ("." + def.name + ".new");
        RemoveWithJournal(temp);
        // Made here with the folder's permissions: SQLite would give it the
        // umask's, and its journal copies them.
        MakeEmptyFile(temp, ec);
        attach(temp);
        try {
            prepare();
        } catch (...) {
            detach();
            RemoveWithJournal(temp);
            throw;
        }
        if (detach() != SQLITE_OK) {
            std::string why = DbMessage(d.db, sqlite3_errcode(d.db), name_utf8, d.dir);
            RemoveWithJournal(temp);
            throw StoreError(why);
        }
        // A journal beside the empty file would be played back into the new one.
        if (empty) fs::remove(fs::path(file) += "-journal", ec);
        PutInPlace(temp, file, name_utf8);
    }
    attach(file);
    try {
        prepare();
    } catch (...) {
        detach();
        throw;
    }
    if (!d.read_only) RemoveLeftoverSuperJournals(d.dir);

    auto impl = std::make_unique<Table::Impl>(d, *this);
    impl->schema = schema;
    impl->alias = alias;
    impl->qualified = alias + "." + schema->table;
    impl->name_utf8 = name_utf8;
    impl->order = 0;
    {
        Table::Impl& i = *impl;
        std::string cols = i.SelectColumns();
        i.sql_read_row = "SELECT " + cols + " FROM " + i.qualified + " WHERE id = ?";
        i.sql_insert = "INSERT INTO " + i.qualified + " (" + cols + ") VALUES (?";
        for (int f = 1; f < i.FieldCount(); ++f)
            i.sql_insert += ", ?";
        i.sql_insert += ")";
        i.sql_update = "UPDATE " + i.qualified + " SET ";
        for (int f = 0; f < i.FieldCount(); ++f)
            i.sql_update += (f ? ", " : "") + i.Col(f) + " = ?";
        i.sql_update += " WHERE id = ?";
    }
    d.tables.push_back(std::unique_ptr<Table>(new Table(std::move(impl))));
    return *d.tables.back();
}

void Database::Close(Table& table) {
    Impl& d = *impl_;
    auto it =
        std::find_if(d.tables.begin(), d.tables.end(), [&](auto& t) { return t.get() == &table; });
    if (it == d.tables.end()) return;
    Table::Impl& t = *table.impl_;
    if (t.busy > 0) t.Error("イベントの処理中は表を閉じられません。");
    if (d.depth > 0) t.Error("処理の途中では表を閉じられません。");
    t.FinalizeAll();
    std::string alias = t.alias;
    d.tables.erase(it);
    sqlite3_exec(d.db, ("DETACH DATABASE " + alias).c_str(), nullptr, nullptr, nullptr);
}
}  // namespace ravelto::store
