/*
 * Checks the linked SQLite against what the store needs, on a fresh in-memory connection per test.
 * MissingSqliteOptions returns an empty string for this build. For a connection whose attach limit
 * or synchronous setting differs, it names each option that differs, plus a request to reinstall.
 * The last test checks compile options and the matching behaviour of blobs.
 */
#include "core/store/sqlite_build.h"

#include <gtest/gtest.h>

#include <string>

namespace ravelto::store {
namespace {

class SqliteBuild : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK); }
    void TearDown() override { sqlite3_close(db_); }
    sqlite3* db_ = nullptr;
};

TEST_F(SqliteBuild, TheLibraryThisProgramRunsOnHasWhatTheStoreNeeds) {
    EXPECT_EQ(MissingSqliteOptions(db_), "");
}

TEST_F(SqliteBuild, ALibraryBuiltOtherwiseIsNamedWithWhatItLacks) {
    // Lowering the attach limit below 10 makes only MAX_ATTACHED show as lacking.
    sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 7);
    const std::string one = MissingSqliteOptions(db_);
    EXPECT_NE(one.find("MAX_ATTACHED=10"), std::string::npos) << one;
    EXPECT_EQ(one.find("DEFAULT_SYNCHRONOUS"), std::string::npos) << one;
    EXPECT_NE(one.find("ラヴェルトを入れ直してください"), std::string::npos) << one;

    // NORMAL is level 1, so it differs from DEFAULT_SYNCHRONOUS=2 and both options are reported.
    ASSERT_EQ(sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::string both = MissingSqliteOptions(db_);
    EXPECT_NE(both.find("MAX_ATTACHED=10"), std::string::npos) << both;
    EXPECT_NE(both.find("DEFAULT_SYNCHRONOUS=2"), std::string::npos) << both;
}

// The options that change what SQL answers are the same in both builds.
TEST_F(SqliteBuild, TheOptionsThatChangeAnswersAreDebians) {
    for (const char* option : {"LIKE_DOESNT_MATCH_BLOBS", "SECURE_DELETE", "MAX_ATTACHED=10",
                               "DEFAULT_RECURSIVE_TRIGGERS", "USE_URI", "TEMP_STORE=1"})
        EXPECT_TRUE(sqlite3_compileoption_used(option)) << option;
    sqlite3_stmt* s = nullptr;
    // x'41' is a blob; with LIKE_DOESNT_MATCH_BLOBS it does not match 'A', so the result is 0.
    ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT x'41' LIKE 'A'", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 0);
    sqlite3_finalize(s);
}

}  // namespace
}  // namespace ravelto::store
