// The table files in the database directory: how a new one comes to be, an
// empty one beside a ledger that holds records, the super-journals SQLite
// leaves behind, and a folder that cannot be written.

#include <gtest/gtest.h>
#include <sqlite3.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/storage_faults.h"
#include "support/store_fixture.h"
#include "support/workspace.h"

namespace ravelto::testing {
namespace {

namespace fs = std::filesystem;
using store::StoreError;
using store::Table;

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

int RefuseIndexes(void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_CREATE_INDEX ? SQLITE_DENY : SQLITE_OK;
}

TEST_F(StoreTest, ANewTableFileTakesItsNameOnlyWithItsSchema) {
    Totals();
    // The creation stops half way (its indexes refused): no file of the name.
    sqlite3_set_authorizer(Db().Handle(), RefuseIndexes, nullptr);
    EXPECT_THROW(Ledger(), StoreError);
    sqlite3_set_authorizer(Db().Handle(), nullptr, nullptr);
    EXPECT_EQ(FilesIn(Dir()), (std::vector<std::string>{".ravelto.db", "RcivTotal.db"}));
    // A leftover of a stopped creation is no hindrance to the next one.
    std::ofstream(Dir() / ".receive.DB.new") << "half";
    Add(Ledger(), {{"氏名", "a"}});
    EXPECT_EQ(FilesIn(Dir()),
              (std::vector<std::string>{".ravelto.db", "RcivTotal.db", "receive.DB"}));
    Reopen();
    EXPECT_EQ(Cur(Ledger(), "氏名"), "a");
}

TEST_F(StoreTest, AnEmptyTableFileBesideALedgerWithRecordsIsRefused) {
    struct Case {
        const char* name;
        const char* empty_file;   // made 0 bytes
        const char* with_record;  // "" for none
        bool companion_file;      // the other ledger table's file exists
        bool refused;
    };
    const Case cases[] = {
        {"ledger lost, totals kept", "receive.DB", "RcivTotal.db", true, true},
        {"totals lost, ledger kept", "RcivTotal.db", "receive.DB", true, true},
        {"fresh totals beside it", "receive.DB", "", true, false},
        {"nothing beside it", "receive.DB", "", false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = Dir() / ("case" + std::to_string(++n));
        {
            store::Database db(dir);
            Table& l = db.Open(ledger::ReceiveTable());
            Table& t = db.Open(ledger::TotalsTable());
            if (std::string(c.with_record) == "receive.DB") Add(l, {{"氏名", "a"}});
            if (std::string(c.with_record) == "RcivTotal.db")
                Add(t, {{"売上日", "平成１４年１２月"}, {"売上", "100"}});
        }
        if (!c.companion_file)
            fs::remove(dir /
                       (std::string(c.empty_file) == "receive.DB" ? "RcivTotal.db" : "receive.DB"));
        fs::resize_file(dir / c.empty_file, 0);

        store::Database db(dir);
        const auto& def = std::string(c.empty_file) == "receive.DB" ? ledger::ReceiveTable()
                                                                    : ledger::TotalsTable();
        if (c.refused) {
            try {
                db.Open(def);
                ADD_FAILURE() << "opened";
            } catch (const StoreError& e) {
                std::string m = e.what();
                EXPECT_NE(m.find(std::string("「") + c.empty_file + "」"), std::string::npos) << m;
                EXPECT_NE(m.find("バックアップから戻してください"), std::string::npos) << m;
            }
            EXPECT_EQ(fs::file_size(dir / c.empty_file), 0u);  // left for the restore
            EXPECT_EQ(db.Find(def.name), nullptr);
        } else {
            Table& t = db.Open(def);
            EXPECT_EQ(t.RecordCount(), 0);
            Add(t, {{"売上日", "平成１４年１２月"}});
            EXPECT_EQ(t.RecordCount(), 1);
        }
    }
}

TEST_F(StoreTest, ASuperJournalIsRemovedOnlyWhenNoJournalNamesIt) {
    Ledger();
    Totals();
    Reopen();
    // Left by a commit that failed: one still named by the journal of a table
    // not opened yet, one that no journal names.
    const fs::path named = Dir() / ".ravelto.db-mj0A1B2C3D";
    const fs::path orphan = Dir() / ".ravelto.db-mj4E5F6071";
    std::ofstream(named, std::ios::binary) << (Dir() / "RcivTotal.db-journal").string() << '\0';
    std::ofstream(orphan, std::ios::binary) << (Dir() / "receive.DB-journal").string() << '\0';
    std::ofstream(Dir() / "RcivTotal.db-journal", std::ios::binary)
        << std::string(512, '\0') << named.string() << std::string(20, '\x01');
    Ledger();
    EXPECT_TRUE(fs::exists(named));
    EXPECT_FALSE(fs::exists(orphan));
    EXPECT_TRUE(fs::exists(Dir() / "RcivTotal.db-journal"));
}

// Runs fn in a child process with an ordinary user's rights (root ignores
// file modes) and gives back what it wrote; "skip" when the rights could not
// be given up or the folder is still writable.
std::string WithoutRootRights(const fs::path& dir, const std::function<std::string()>& fn) {
#ifdef _WIN32
    // A folder's write bits are its access list's on Windows.
    return "skip";
#else
    return testing::InChildProcess(
        [&] {
            return (::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0)) &&
                   ::access(dir.c_str(), W_OK) != 0;
        },
        fn);
#endif
}

TEST_F(StoreTest, AFolderThatCannotBeWrittenIsNamedAsSuch) {
    Add(Ledger(), {{"氏名", "a"}});
    Reopen();
    // The files may be written; only the folder may not.
    fs::permissions(Workspace::Root(), fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
    for (const auto& e : fs::directory_iterator(Dir()))
        fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::group_read | fs::perms::group_write |
                                      fs::perms::others_read | fs::perms::others_write);
    fs::permissions(Dir(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec);
    std::string said = WithoutRootRights(Dir(), [&] {
        std::string out;
        store::Database db(Dir());
        Table& l = db.Open(ledger::ReceiveTable());
        out += Cur(l, "氏名") + "\n";
        l.Edit();
        l.SetText(sj("氏名"), "b");
        try {
            l.Post();
        } catch (const StoreError& e) {
            out += std::string(e.what()) + "\n";
        }
        try {
            db.Open(JobTable());  // a new file
        } catch (const StoreError& e) {
            out += e.what();
        }
        return out;
    });
    fs::permissions(Dir(), fs::perms::owner_all, fs::perm_options::add);
    if (said == "skip") GTEST_SKIP() << "the folder could not be made unwritable";
    const std::string folder =
        "データベースのフォルダ「" + Dir().string() + "」が読み取り専用のため、";
    EXPECT_EQ(said, "a\n" + folder + "「receive.DB」に書き込めません。\n" + folder +
                        "「Jobs.DB」に書き込めません。");
    Reopen();
    EXPECT_EQ(Cur(Ledger(), "氏名"), "a");
}

}  // namespace
}  // namespace ravelto::testing
