#include "core/store/sqlite_build.h"

#include <vector>

namespace ravelto::store {

namespace {

// The program's own tables on one connection (see Database::Open).
constexpr int kAttachedTables = 10;
// FULL: a commit returns once its journal and file are on the disk.
constexpr int kSynchronousFull = 2;

int Synchronous(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA main.synchronous", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        value = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return value;
}

}  // namespace

std::string MissingSqliteOptions(sqlite3* db) {
    std::vector<std::string> missing;
    if (sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1) < kAttachedTables)
        missing.push_back("MAX_ATTACHED=" + std::to_string(kAttachedTables) + "（表を" +
                          std::to_string(kAttachedTables) + "個まで同時に開く）");
    if (Synchronous(db) != kSynchronousFull)
        missing.push_back("DEFAULT_SYNCHRONOUS=2（書き込みをディスクに届くまで待つ）");
    if (missing.empty()) return {};
    std::string list;
    for (const std::string& m : missing)
        list += (list.empty() ? "" : "、") + m;
    return "このラヴェルトの SQLite（" + std::string(sqlite3_libversion()) +
           "）は台帳に必要な設定で作られていません: " + list +
           "。台帳を守るため開きません。ラヴェルトを入れ直してください。";
}

}  // namespace ravelto::store
