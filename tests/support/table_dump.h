#pragma once

// A table file's records as stored, every field of every row in row-id order
// with its kind, read on a connection of its own: two dumps are equal when the
// tables hold the same bytes.

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "core/text/path_text.h"

namespace ravelto::testing {

inline std::string DumpTableFile(const std::filesystem::path& file) {
    std::string out;
    if (!std::filesystem::exists(file)) return "(none)";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(PathUtf8(file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "(unreadable)";
    }
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_master WHERE type='table' AND name != 'fields' "
                       "ORDER BY name",
                       -1, &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
        out += "[" + name + "]\n";
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + name + "\" ORDER BY rowid").c_str(), -1, &rows,
                           nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(rows); ++i) {
                const int type = sqlite3_column_type(rows, i);
                out += std::to_string(type) + ":";
                if (type == SQLITE_INTEGER)
                    out += std::to_string(sqlite3_column_int64(rows, i));
                else if (type != SQLITE_NULL)
                    out += std::string(static_cast<const char*>(sqlite3_column_blob(rows, i)),
                                       static_cast<size_t>(sqlite3_column_bytes(rows, i)));
                out += "|";
            }
            out += "\n";
        }
        sqlite3_finalize(rows);
    }
    sqlite3_finalize(tables);
    sqlite3_close(db);
    return out;
}

// The ledger's own tables of a database directory, dumped together.
inline std::string DumpLedger(const std::filesystem::path& dir) {
    std::string out;
    for (const char* name : {"receive.DB", "RcivTotal.db", "RcTotalName.DB", "RcImport.DB"})
        out += std::string("== ") + name + "\n" + DumpTableFile(dir / name);
    return out;
}

}  // namespace ravelto::testing
