#include "support/storage_faults.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace ravelto::testing {

void RefuseWrites(const std::filesystem::path& file, const std::string& table,
                  const std::string& what) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    const std::string sql = "CREATE TRIGGER refuse BEFORE " + what + " ON " + table +
                            " BEGIN SELECT RAISE(ABORT, 'disk error'); END";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

}  // namespace ravelto::testing
