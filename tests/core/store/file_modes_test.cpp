// Who may read the ledger and what is written from it: the tables and their
// journals, backups and settings files are their owner's alone, whatever
// the umask, or their group's too in a folder shared with a group.

#include "core/store/file_modes.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "core/exchange/ledger_backup.h"
#include "core/settings/settings_file.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/workspace.h"

namespace ravelto {
namespace {

namespace fs = std::filesystem;
using testing::Workspace;

#ifdef _WIN32

TEST(FileModes, OnWindowsTheFolderAccessListDecides) {
    GTEST_SKIP() << "file modes and the umask are not Windows's: its access lists decide";
}

#else

constexpr fs::perms kOwnerFile = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kGroupFile = kOwnerFile | fs::perms::group_read | fs::perms::group_write;

fs::perms Mode(const fs::path& p) {
    return fs::status(p).permissions() & fs::perms::mask;
}

// Sets the umask for one scope.
class Umask {
  public:
    explicit Umask(mode_t mask) : was_(::umask(mask)) {}
    ~Umask() { ::umask(was_); }

  private:
    mode_t was_;
};

// What one run of the writers leaves in `start` (its ledger in CARDATA
// below it, made by the store): each path with its permissions.
std::vector<std::pair<fs::path, fs::perms> > WriteEverything(const fs::path& start,
                                                             const fs::path& data) {
    std::vector<std::pair<fs::path, fs::perms> > seen;
    store::Database db(data);
    store::Table& ledger = db.Open(ledger::ReceiveTable());
    store::Table& totals = db.Open(ledger::TotalsTable());
    {
        store::Transaction t(db);
        ledger.Append();
        ledger.SetText(sj("氏名"), sj("山田一郎"));
        ledger.SetText(sj("住所"), sj("東京都品川区西大井１"));
        ledger.Post();
        // The journal holds the pages it will put back: records too.
        const fs::path journal = data / "receive.DB-journal";
        EXPECT_TRUE(fs::exists(journal));
        seen.emplace_back(journal, Mode(journal));
        t.Commit();
    }
    WriteSettingsFile(start / "RcPass.INI", {"secret"});
    exchange::WriteBackup(ledger, totals, start / "BACKUP.CSV", false, &db);
    for (const fs::path& p : {data / ".ravelto.db", data / "receive.DB", data / "RcivTotal.db",
                              start / "RcPass.INI", start / "BACKUP.CSV"})
        seen.emplace_back(p, Mode(p));
    return seen;
}

TEST(FileModes, WhatTheProgramWritesIsItsOwnersAloneWhateverTheUmask) {
    for (mode_t mask : {mode_t{022}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        Umask umask(mask);
        const fs::path start = Workspace::Root() / ("start" + std::to_string(mask));
        fs::create_directories(start);
        fs::permissions(start, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        // The folders the store makes, each one of them.
        const fs::path data = start / "ledgers" / "CARDATA";
        for (const auto& [path, mode] : WriteEverything(start, data))
            EXPECT_EQ(mode, kOwnerFile) << path;
        EXPECT_EQ(Mode(start / "ledgers"), fs::perms::owner_all);
        EXPECT_EQ(Mode(data), fs::perms::owner_all);
    }
}

// A folder its owner shared with a group (group-writable, set-group-ID so
// that files take its group) stays shared: new files there are the group's
// too, so a clerk of that group can keep the ledger.
TEST(FileModes, AFolderSharedWithAGroupGivesItsFilesToTheGroup) {
    Umask umask(077);
    const fs::path start = Workspace::Root() / "shared";
    fs::create_directories(start);
    const fs::perms shared = fs::perms::owner_all | fs::perms::group_all | fs::perms::set_gid;
    fs::permissions(start, shared);
    const fs::path data = start / "CARDATA";
    for (const auto& [path, mode] : WriteEverything(start, data))
        EXPECT_EQ(mode, kGroupFile) << path;
    EXPECT_EQ(Mode(data), shared);
}

// A file the program writes again keeps the permissions its owner gave it:
// made private (or shared), it never turns readable by all at the next write.
TEST(FileModes, AFileWrittenAgainKeepsItsPermissions) {
    Umask umask(022);
    const fs::path start = Workspace::StartDir();
    const fs::path settings = start / "RcPass.INI";
    const fs::path backup = start / "BACKUP.CSV";
    store::Database db(Workspace::DataDir());
    store::Table& ledger = db.Open(ledger::ReceiveTable());
    store::Table& totals = db.Open(ledger::TotalsTable());
    for (fs::perms given :
         {fs::perms::owner_read | fs::perms::owner_write,
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read}) {
        SCOPED_TRACE(static_cast<int>(given));
        WriteSettingsFile(settings, {"a"});
        exchange::WriteBackup(ledger, totals, backup, false, &db);
        fs::permissions(settings, given);
        fs::permissions(backup, given);
        WriteSettingsFile(settings, {"b"});
        exchange::WriteBackup(ledger, totals, backup, false, &db);
        EXPECT_EQ(Mode(settings), given);
        EXPECT_EQ(Mode(backup), given);
        EXPECT_EQ(testing::ReadFileBytes(settings), "b\r\n");
    }
}

#endif

// What the writers that cannot be told a mode are given: a file made empty
// beforehand, and never over one that is there.
TEST(FileModes, AnEmptyFileIsMadeOnlyWhereThereIsNone) {
#ifndef _WIN32
    Umask umask(022);
#endif
    const fs::path file = Workspace::StartDir() / "list.pdf";
    std::error_code ec;
    EXPECT_TRUE(store::MakeEmptyFile(file, ec));
#ifndef _WIN32
    EXPECT_EQ(Mode(file), kOwnerFile);
#endif
    testing::WriteFileBytes(file, "kept");
    EXPECT_FALSE(store::MakeEmptyFile(file, ec));
    EXPECT_FALSE(ec);
    EXPECT_EQ(testing::ReadFileBytes(file), "kept");
    EXPECT_FALSE(store::MakeEmptyFile(Workspace::StartDir() / "missing" / "list.pdf", ec));
    EXPECT_TRUE(ec);
    // A folder in the way is no folder to make.
    store::MakeFolders(file / "CARDATA", ec);
    EXPECT_EQ(ec, std::make_error_code(std::errc::not_a_directory));
}

}  // namespace
}  // namespace ravelto
